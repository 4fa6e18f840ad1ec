/*
 * Connects the sheets and the settings window to the panel's object graph. Each public function
 * fills a struct with pointers and callbacks drawn from the AppContainer, and the callbacks query
 * the live objects when called, so later changes are seen without rebuilding the struct. The
 * structs borrow much of what they point to, so the container has to outlive them and the windows
 * made from them. Parts a panel may lack, such as the session manager, onboarding, transport or
 * workspace, are tested before use, and what depends on them is left unset or answers empty.
 */
#include "Orvin2PanelUI/PanelShell/PanelSheetsWiring.h"


#include <filesystem>
#include <optional>
#include <string>

#include "Orvin2PanelUI/CoreManagers/RecognitionManager.h"
#include "Orvin2PanelUI/CoreManagers/Settings/SettingsManager.h"
#include "Orvin2PanelUI/Models/Queue/PanelQueue.h"
#include "Orvin2PanelUI/Onboarding/PanelOnboarding.h"
#include "Orvin2PanelUI/PanelCore/DaemonRouteDiscovery.h"
#include "Orvin2PanelUI/PanelCore/DaemonTemplateReader.h"
#include "Orvin2PanelUI/PanelCore/DiagnosticsCollector.h"
#include "Orvin2PanelUI/PanelCore/EditorEngineControl.h"
#include "Orvin2PanelUI/PanelCore/PanelDaemonClient.h"
#include "Orvin2PanelUI/PanelCore/PanelDiagnosticsExport.h"
#include "Orvin2PanelUI/PanelShell/AppContainer.h"
#include "Orvin2PanelUI/PanelShell/PanelEditorEngine.h"
#include "Orvin2PanelUI/PanelShell/PanelVersion.h"
#include "Orvin2PanelUI/Screens/Editor/EditSessionScreen.h"
#include "Orvin2PanelUI/Screens/Editor/SessionLoadStatusModel.h"
#include "Orvin2PanelUI/Screens/Account/AccountPaneModel.h"
#include "Orvin2PanelUI/Screens/Import/ImportRun.h"
#include "Orvin2PanelUI/Screens/Import/ImportSessionSettingsScreen.h"
#include "Orvin2PanelUI/Screens/Import/ProToolsImportSessionViewModel.h"
#include "Orvin2PanelUI/Screens/Settings/PreviewOutputChoices.h"
#include "Orvin2PanelUI/Screens/Settings/SettingsWindowModel.h"
#include "Orvin2PanelUI/Screens/Settings/SystemAddresses.h"
#include "Orvin2Shared/CoreManagers/SessionManager.h"
#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "OrvinEditorEngine/Views/ControlBar/ControlBarModel.h"
#include "OrvinEditorEngine/Views/MultiTrackEngineModel.h"
#include "Platform/AudioOutput/AudioDeviceRegistry.h"
#include "Platform/Bundle/Bundle.h"
#include "VardaAAXPanelKit/AAXPanelClient/PanelClockTimers.h"
#include "VardaAAXPanelKit/AAXPanelHost/PanelBundleContext.h"
#include "VardaProToolsKit/Client/GRPCChannelPTSLTransport.h"
#include "VardaProToolsKit/Client/GRPCPTSLClient.h"
#include "VardaProToolsKit/Envelope/PTSLEndpoint.h"
#include "VardaProToolsKit/Envelope/PTSLHeaderVersion.h"

namespace orvin2 {
namespace {

// Owns the clock timers the diagnostics export's time limit runs on; made a child of the export so
// that it goes after the export's own members.
class DiagnosticsTimers final : public QObject {
 public:
  explicit DiagnosticsTimers(platform::Sleeper& clock) : timers(clock, *this) {}
  varda::panelkit::PanelClockTimers timers;
};

// The General pane's "Export Debug Logs…": the collector among the plug-in bundle's resources.
std::unique_ptr<QObject> makeDiagnosticsExport(const AppContainer& container, const platform::Workspace& workspace) {
  // Stays empty when there is no plug-in bundle; the export object is still made and receives no
  // script path.
  std::optional<std::filesystem::path> script;
  if (const std::optional<platform::Bundle> bundle = varda::panelkit::PanelBundleContext::pluginBundle()) {
    script = bundle->resourcesFolder() /
             (std::string(DiagnosticsCollector::kScriptName) + "." + std::string(DiagnosticsCollector::kScriptExtension));
  }
  // The timers have to exist before the exporter, whose services refer to them, so they start
  // without a parent and are handed to the exporter once it is built.
  auto* timers = new DiagnosticsTimers(container.clock());
  auto exporter = std::make_unique<PanelDiagnosticsExport>(
      PanelDiagnosticsExport::Services{container.settingsDefaults(), workspace, std::move(script), timers->timers});
  timers->setParent(exporter.get());
  return exporter;
}

// The settings window's part in the walkthrough: it opens on the section the current step names,
// follows the steps to the sections they name, reports the sections the user picks, restarts the
// walkthrough (its hub then shows in the panel) and keeps Escape while it runs.
void joinOnboarding(SettingsWindowModel::Dependencies& dependencies, OnboardingState& state) {
  // Read once, when the window's dependencies are put together; later steps reach the window
  // through the callbacks below. With no current step the default opening section stands.
  if (const OnboardingStep* step = state.currentStep()) dependencies.openingSection = step->settingsSection;
  dependencies.currentOnboardingStep = [&state]() -> std::optional<SettingsWindowModel::FollowedStep> {
    const OnboardingStep* step = state.currentStep();
    if (step == nullptr) return std::nullopt;
    // waitsForNext is true just for a step whose gate is of kind none.
    return SettingsWindowModel::FollowedStep{
        .id = step->id, .section = step->settingsSection, .waitsForNext = step->gate.is(OnboardingGate::Kind::none)};
  };
  dependencies.observeOnboarding = [&state](std::function<void()> observer) -> std::shared_ptr<void> {
    const std::size_t id = state.observe(std::move(observer));
    // The returned handle is the subscription: a shared_ptr runs its deleter when the last copy
    // goes, even though the pointer it holds is null, and that removes the observer. The caller
    // must keep the handle to stay subscribed, and must not test it for null, since it always
    // compares equal to nullptr. The onboarding state has to outlive it, because the deleter calls
    // into it.
    return std::shared_ptr<void>(nullptr, [&state, id](void*) { state.unobserve(id); });
  };
  dependencies.userSelectedSection = [&state](SettingsSection section) { state.userSelectedSettingsPane(section); };
  dependencies.resetOnboarding = [&state] { state.resetAll(); };
  dependencies.onboardingEngaged = [&state] { return state.onboardingEngaged(); };
}

// An empty target stays empty. Turning it into 0 would be wrong, because 0 dBFS is a level in its
// own right. A set value such as -14.0 is narrowed to float.
std::optional<float> asTarget(std::optional<double> dbfs) {
  return dbfs ? std::optional<float>(static_cast<float>(*dbfs)) : std::nullopt;
}

}  // namespace

PanelSheets::Services sheetsServices(const AppContainer& container) {
  PanelSheets::Services services;
  services.stopEngine = [engine = container.engine()] { engine->stop(); };
  services.cancelRouteDiscovery = [model = &container.importModel()] { model->cancelRouteDiscovery(); };
  // Asks the settings manager at each call, so a changed import default takes effect without new
  // services.
  services.audioNormalize = [&manager = container.settingsManager()] { return manager.importDefaults().audioNormalize; };
  // Playback and waveform scale are separate targets: one can be set while the other is empty, and
  // both are written on every call, so an empty one is passed on as empty.
  services.setNormalizeTargets = [editor = &container.editor().engine()](PanelSheets::NormalizeTargets targets) {
    editor->setNormalizeTargetDBFS(asTarget(targets.playbackDBFS));
    editor->setWaveformScaleTargetDBFS(asTarget(targets.waveformScaleDBFS));
  };
  services.settings = &container.settingsDefaults();
  return services;
}

PanelWorkflowSheet::Services workflowSheetServices(const AppContainer& container) {
  PanelWorkflowSheet::Services services;
  services.queue = &container.queue();
  services.isRecognizing = [&recognition = container.recognitionManager()] { return recognition.isRecognizing(); };
  services.isDiscoveringRoutes = [model = &container.importModel()] { return model->isDiscoveringRoutes(); };
  services.isLoadingPlacementAnchors = [model = &container.importModel()] { return model->isLoadingPlacementAnchors(); };
  // The manager pointer is fixed when the services are built, and without one no session counts as
  // opening. The load phase itself is read at each call.
  services.isOpeningSession = [manager = container.sessionManager()] {
    return manager != nullptr && manager->loadPhase().kind() == LoadPhase::Kind::opening;
  };
  // The three callbacks below share this pointer to the engine and read its selection and tracks
  // at the time they are called.
  orvin::editor::MultiTrackEngine* editor = &container.editor().engine();
  services.hasTimeSelection = [editor] { return editor->selection().has_value(); };
  // Escape in the sheet lets the highlight ease out rather than vanish.
  services.clearTimeSelection = [editor] { editor->clearSelection(0.2); };
  services.trackCount = [editor] { return static_cast<int>(editor->tracks().size()); };
  services.isAskingForAccount = [&access = container.process().access()] { return access.isAskingForAccount(); };
  services.leaveAccountGate = [&access = container.process().access()] { access.requestAccountGateLeave(); };
  // From here on the sheet receives plain pointers to objects that belong to the panel's graph; it
  // must not delete them.
  services.run = &container.importRun();
  services.settingsScreen = &container.importSettingsScreen();
  services.engine = &container.editor().model();
  services.editSession = &container.editSession();
  services.controlBar = &container.controlBar();
  services.loadStatus = &container.loadStatus();
  // Left at its default in a panel without onboarding, so users of the field have to allow for
  // that.
  if (PanelOnboarding* onboarding = container.onboarding()) services.onboarding = &onboarding->state();
  return services;
}

SettingsPanesHost::Dependencies settingsPanesDependencies(const AppContainer& container) {
  SettingsPanesHost::Dependencies dependencies;
  dependencies.reader = container.templateReader();
  dependencies.discovery = container.routeDiscovery();
  // Answers the path of the open session, or its name when it has no path, so the text is not
  // certain to be a file path. It is empty without a manager or an open session.
  dependencies.sessionPath = [manager = container.sessionManager()]() -> std::optional<std::string> {
    if (manager == nullptr) return std::nullopt;
    const auto session = manager->currentSession();
    if (!session) return std::nullopt;
    return session->path ? session->path->string() : session->name;
  };
  // folderClient and currentSession are set together or not at all. A panel without a transport
  // leaves both at their defaults.
  if (container.transport()) {
    // A client of its own: each folder read connects and closes it, which must not cut the session
    // reads' client off.
    dependencies.folderClient = std::make_shared<varda::protools::GRPCPTSLClient>(
        std::string(varda::protools::PTSLEndpoint::host), varda::protools::PTSLEndpoint::portFromEnvironment(),
        container.transport(), std::string(), varda::protools::PTSLHeaderVersion::current);
    dependencies.currentSession = [manager = container.sessionManager()] {
      return manager != nullptr ? manager->currentSession() : std::nullopt;
    };
  }
  dependencies.defaultTemplate = &container.process().defaultTemplate();
  dependencies.settings = &container.settingsManager();
  return dependencies;
}

PanelSettingsSheet::Services settingsSheetServices(const AppContainer& container, SettingsPanesHost& panes) {
  PanelSettingsSheet::Services services;
  // Runs once for each window opened, well after this function may have returned. It captures the
  // container and the panes host by reference, so both must still exist whenever the settings are
  // opened.
  services.makeWindow = [&container, &panes](std::function<void()> onDone) {
    SettingsWindowModel::Dependencies dependencies{
        .settings = container.settingsManager(),
        .suite = container.settingsDefaults(),
        .clock = container.clock(),
        .factoryDefaults = [&process = container.process()] {
          return ImportDefaults::factoryDefaults(process.defaultTemplate().content());
        },
        .manualAddress = SystemAddresses::manual(),
        .bugReportFormAddress = SystemAddresses::bugReportForm(),
        .featureRequestFormAddress = SystemAddresses::featureRequestForm(),
        .versionDetail = PanelVersion::detail(),
        .onDone = std::move(onDone),
        .openInBrowser = [&process = container.process()](const QString& address) {
          process.openPage(address.toStdString());
        },
    };
    // This has to happen before the dependencies are moved into the window on the next line.
    // Onboarding is looked up anew for each window.
    if (PanelOnboarding* onboarding = container.onboarding()) joinOnboarding(dependencies, onboarding->state());
    auto window = std::make_unique<SettingsWindowModel>(std::move(dependencies));
    panes.attach(*window);
    // A pane service is a name, the sections it is built for and a factory that makes the object.
    // The factory is handed over here, and nothing is made by this call itself.
    window->registerPaneService({.name = "outputDevices",
                                 .builtFor = {SettingsSection::visualizer},
                                 .make = [] {
                                   return std::make_unique<PreviewOutputChoices>(platform::AudioDeviceRegistry::system());
                                 }});
    window->registerPaneService({.name = "account",
                                 .builtFor = {SettingsSection::account},
                                 .make = [&access = container.process().access(), window = window.get()] {
                                   // A log-out closes the settings window.
                                   return std::make_unique<AccountPaneModel>(access, [window] { window->done(); });
                                 }});
    // Without a workspace the diagnostics service is not registered at all. With one, the factory
    // keeps its own copy of it, so it does not depend on the process still holding the value when
    // it runs.
    if (const auto& workspace = container.process().workspace()) {
      window->registerPaneService({.name = "diagnostics",
                                   .builtFor = {SettingsSection::general},
                                   .make = [&container, workspace = *workspace] {
                                     return makeDiagnosticsExport(container, workspace);
                                   }});
    }
    return window;
  };
  // This is the sheet's own share in onboarding, apart from what joinOnboarding() gives the window
  // inside it. It is decided once, when the services are built; without onboarding both callbacks
  // stay unset.
  if (PanelOnboarding* onboarding = container.onboarding()) {
    OnboardingState* state = &onboarding->state();
    services.currentOnboardingStep = [state]() -> std::optional<PanelSettingsSheet::OnboardingStep> {
      const OnboardingStep* step = state->currentStep();
      if (step == nullptr) return std::nullopt;
      // Reduces the step to two flags: whether it names a settings section at all, not which one,
      // and whether it is shown in the print editor.
      return PanelSettingsSheet::OnboardingStep{.pointsAtSettingsSection = step->settingsSection.has_value(),
                                                .rendersInPrintEditor = step->rendersInPrintEditor};
    };
    services.dismissOnboarding = [state] { state->dismissOnboarding(); };
  }
  return services;
}

}  // namespace orvin2
