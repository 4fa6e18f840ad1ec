#include "Orvin2PanelUI/PanelShell/ImportRunWiring.h"

#include <QtConcurrent/QtConcurrent>

#include <exception>
#include <set>

#include "Orvin2PanelUI/CoreDAW/ProTools/ProToolsTrackPresetCatalogue.h"
#include "Orvin2PanelUI/CoreExtensions/PanelWorkers.h"
#include "Orvin2PanelUI/CoreManagers/RecentsManager.h"
#include "Orvin2PanelUI/CoreManagers/RecognitionManager.h"
#include "Orvin2PanelUI/CoreManagers/Settings/SettingsManager.h"
#include "Orvin2PanelUI/CoreServices/Detection/DAWDetectionService.h"
#include "Orvin2PanelUI/CoreServices/StereoContent/StereoContentService.h"
#include "Orvin2PanelUI/Models/Queue/PanelQueue.h"
#include "Orvin2PanelUI/PanelCore/DaemonRouteDiscovery.h"
#include "Orvin2PanelUI/PanelCore/PanelNavigation.h"
#include "Orvin2PanelUI/PanelCore/PanelNavigator.h"
#include "Orvin2PanelUI/PanelShell/AppContainer.h"
#include "Orvin2PanelUI/PanelShell/PanelEditorEngine.h"
#include "Orvin2PanelUI/PanelShell/PanelOnboardingRoot.h"
#include "Orvin2Shared/CoreManagers/SessionManager.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "Platform/Defaults/Defaults.h"
#include "VardaProToolsKit/Client/GRPCPTSLClient.h"

namespace orvin2 {

namespace {

constexpr std::string_view kLinkedBPMKey = "Orvin2.settings.linkedBPM";

}  // namespace

ImportRun::Dependencies importRunDependencies(const AppContainer& container) {
  ImportRun::Dependencies deps;
  deps.model = &container.importModel();
  orvin::editor::MultiTrackEngine* engine = &container.editor().engine();
  deps.tracks = [engine] { return engine->tracks(); };
  deps.gridIsMusical = [engine] { return engine->gridMode() == orvin::editor::MultiTrackEngine::GridMode::musical; };
  deps.tempo = [engine] { return engine->tempo(); };
  deps.isTempoBelieved = [engine] { return engine->isTempoBelieved(); };
  deps.screen = [navigation = &container.navigation()] { return navigation->currentState(); };
  SessionManager* sessions = container.sessionManager();
  deps.currentSession = [sessions]() -> std::optional<varda::protools::SessionInfo> {
    return sessions ? sessions->currentSession() : std::nullopt;
  };
  deps.loadedAudioTrackNames = [sessions] { return sessions ? sessions->loadedAudioTrackNames() : std::vector<std::string>{}; };
  deps.loadedEditorOrder = [sessions] { return sessions ? sessions->loadedEditorOrder() : std::vector<std::string>{}; };
  deps.loadedSession = [sessions] { return sessions ? sessions->loadedSession() : std::nullopt; };
  deps.loadedStereoPairs = [sessions] { return sessions ? sessions->loadedStereoPairs() : std::vector<StereoTrackPair>{}; };
  deps.importDefaults = [settings = &container.settingsManager()] { return settings->importDefaults(); };
  deps.linkedBPM = [defaults = &container.settingsDefaults()] {
    // On unless the user switched it off.
    return !defaults->object(kLinkedBPMKey).has_value() || defaults->boolValue(kLinkedBPMKey);
  };
  StereoContentService* stereo = &container.stereoContentService();
  deps.stereoVerdicts = [stereo] { return stereo->verdicts(); };
  deps.stereoOriginals = [stereo] { return stereo->originals(); };
  deps.stereoActions = [stereo] { return stereo->actions(); };
  deps.classification = [recognition = &container.recognitionManager()](const std::filesystem::path& file) {
    return recognition->classification(file);
  };
  if (auto* recents = qobject_cast<RecentsManager*>(container.recentsManager())) {
    deps.recordRecent = [recents = QPointer<RecentsManager>(recents)](const varda::protools::SessionInfo& session,
                                                                     AppState operation, std::uint64_t count) {
      if (recents) recents->record(session, operation, count);
    };
  }
  deps.sink.runNow = [queue = &container.queue()](const ImportJobPayload& payload, const std::string& title,
                                                  const std::string& subtitle) {
    const QueueJob job = queue->enqueue(QueueJobKind{payload}, title, subtitle);
    queue->startEngine(std::set{job.id});
  };
  deps.showProcessing = [navigator = &container.navigator()] { navigator->chooseFromWorkflow(AppState::processing); };
  deps.requireAccount = [access = &container.process().access()](const std::string& taskName,
                                                                 std::function<void()> proceed) {
    access->requireAccount(taskName, std::move(proceed));
  };
  return deps;
}

ImportSessionSettingsScreen::Dependencies importSettingsScreenDependencies(const AppContainer& container) {
  ImportSessionSettingsScreen::Dependencies deps{container.importModel()};
  deps.importDefaults = [settings = &container.settingsManager()] { return settings->importDefaults(); };
  SessionManager* sessions = container.sessionManager();
  deps.currentSession = [sessions]() -> std::optional<ImportSessionSettingsScreen::SessionFacts> {
    const auto session = sessions ? sessions->currentSession() : std::nullopt;
    if (!session) return std::nullopt;
    return ImportSessionSettingsScreen::SessionFacts{session->name, session->path, session->sampleRate,
                                                     session->bitDepth};
  };
  orvin::editor::MultiTrackEngine* engine = &container.editor().engine();
  deps.editorTracks = [engine] { return engine->tracks(); };
  deps.editorTempo = [engine] { return engine->tempo(); };
  deps.setTrackCategory = [engine](const platform::Uuid& track, const orvin::editor::TrackCategory& category) {
    engine->setTrackCategory(track, category);
  };
  deps.trackPresets = [](const std::optional<std::string>& folder) {
    return ProToolsTrackPresetCatalogue::presets(ProToolsTrackPresetCatalogue::searchFolder(folder));
  };
  StereoContentService* stereo = &container.stereoContentService();
  deps.stereoFacts = [stereo](const std::filesystem::path& file) {
    const auto verdict = stereo->verdicts().find(file);
    const auto action = stereo->actions().find(file);
    return std::pair{verdict != stereo->verdicts().end() ? verdict->second : FakeToMono::none,
                     action != stereo->actions().end() ? action->second : StereoContentAction{}};
  };
  deps.routeDiscovery = container.routeDiscovery();
  deps.ptsl = container.ptslClient();
  deps.openProTools = [detection = container.dawDetection()] {
    if (!detection) return;
    // Launching and activating wait for Pro Tools: never on the GUI thread.
    (void)QtConcurrent::run(&panelWorkers(), [detection] {
      try {
        detection->launchProToolsIfNeeded();
        detection->activateProTools();
      } catch (const std::exception& error) {
        Log::ptsl().error("could not bring Pro Tools forward: {}", error.what());
      }
    });
  };
  deps.leaveWithoutSource = [navigator = &container.navigator()] { navigator->leaveToHome(); };
  // The panel's part in the walkthrough, when the process has one.
  deps.routingInteraction = [&container] {
    if (PanelOnboardingRoot* root = container.onboardingRoot()) root->registerInteraction(OnboardingInteraction::routingPick);
  };
  return deps;
}

}  // namespace orvin2
