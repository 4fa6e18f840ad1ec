#include "Orvin2PanelUI/PanelShell/ImportRunWiring.h"

#include <set>

#include "Orvin2PanelUI/CoreManagers/RecentsManager.h"
#include "Orvin2PanelUI/CoreManagers/RecognitionManager.h"
#include "Orvin2PanelUI/CoreManagers/Settings/SettingsManager.h"
#include "Orvin2PanelUI/CoreServices/StereoContent/StereoContentService.h"
#include "Orvin2PanelUI/Models/Queue/PanelQueue.h"
#include "Orvin2PanelUI/PanelCore/PanelNavigation.h"
#include "Orvin2PanelUI/PanelCore/PanelNavigator.h"
#include "Orvin2PanelUI/PanelShell/AppContainer.h"
#include "Orvin2Shared/CoreManagers/SessionManager.h"
#include "Platform/Defaults/Defaults.h"

namespace orvin2 {

namespace {

constexpr std::string_view kLinkedBPMKey = "Orvin2.settings.linkedBPM";

}  // namespace

ImportRun::Dependencies importRunDependencies(const AppContainer& container) {
  ImportRun::Dependencies deps;
  deps.model = &container.importModel();
  deps.screen = [navigation = &container.navigation()] { return navigation->currentState(); };
  SessionManager* sessions = container.sessionManager();
  deps.currentSession = [sessions]() -> std::optional<varda::protools::SessionInfo> {
    return sessions ? sessions->currentSession() : std::nullopt;
  };
  deps.loadedAudioTrackNames = [sessions] { return sessions ? sessions->loadedAudioTrackNames() : std::vector<std::string>{}; };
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
  return deps;
}

}  // namespace orvin2
