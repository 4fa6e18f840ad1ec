#include "Orvin2PanelUI/PanelShell/Sheets/PanelSheetsHost.h"

#include <QDesktopServices>
#include <QUrl>

#include "Orvin2PanelUI/CoreManagers/RecognitionManager.h"
#include "Orvin2PanelUI/CoreManagers/Settings/SettingsManager.h"
#include "Orvin2PanelUI/Models/Queue/PanelQueue.h"
#include "Orvin2PanelUI/Navigation/PanelLinks.h"
#include "Orvin2PanelUI/PanelCore/DaemonRouteDiscovery.h"
#include "Orvin2PanelUI/PanelCore/DaemonTemplateReader.h"
#include "Orvin2PanelUI/PanelCore/DiagnosticsCollector.h"
#include "Orvin2PanelUI/PanelCore/EditorEngineControl.h"
#include "Orvin2PanelUI/PanelCore/PanelDiagnosticsExport.h"
#include "Orvin2PanelUI/PanelCore/PanelNavigation.h"
#include "Orvin2PanelUI/PanelCore/PanelNavigator.h"
#include "Orvin2PanelUI/PanelShell/Orvin2PanelGraph.h"
#include "Orvin2PanelUI/PanelShell/PanelEditorEngine.h"
#include "Orvin2PanelUI/Screens/Import/ImportRun.h"
#include "Orvin2PanelUI/Screens/Import/ProToolsImportSessionViewModel.h"
#include "Orvin2PanelUI/Screens/Import/ImportSessionSettingsScreen.h"
#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "OrvinEditorEngine/Views/MultiTrackEngineModel.h"
#include "Orvin2PanelUI/PanelShell/SessionManagerObservers.h"
#include "Orvin2Shared/CoreManagers/SessionManager.h"
#include "Orvin2PanelUI/PanelShell/PanelVersion.h"
#include "Orvin2PanelUI/PanelShell/Sheets/PanelImportWorkspace.h"
#include "Orvin2PanelUI/Screens/Settings/PreviewOutputChoices.h"
#include "Orvin2PanelUI/Screens/Settings/SettingsPanesHost.h"
#include "Orvin2PanelUI/Screens/Settings/SettingsWindowModel.h"
#include "Orvin2PanelUI/Screens/Settings/SystemAddresses.h"
#include "Orvin2PanelUI/PanelShell/Sheets/PanelSettingsSheet.h"
#include "Orvin2PanelUI/PanelShell/Sheets/PanelSheets.h"
#include "Orvin2PanelUI/PanelShell/Sheets/PanelWorkflowSheet.h"
#include "Orvin2PanelUI/Controls/ControlClock.h"
#include "Platform/AudioOutput/AudioDeviceRegistry.h"
#include "Platform/Bundle/Bundle.h"
#include "VardaAAXPanelKit/AAXPanelClient/PanelClockTimers.h"
#include "VardaProToolsKit/Client/GRPCChannelPTSLTransport.h"
#include "VardaProToolsKit/Client/GRPCPTSLClient.h"
#include "VardaProToolsKit/Envelope/PTSLEndpoint.h"
#include "VardaProToolsKit/Envelope/PTSLHeaderVersion.h"
#include "VardaAAXPanelKit/AAXPanelHost/PanelBundleContext.h"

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
std::unique_ptr<QObject> makeDiagnosticsExport(AppContainer& container, const platform::Workspace& workspace) {
  std::optional<std::filesystem::path> script;
  if (const std::optional<platform::Bundle> bundle = varda::panelkit::PanelBundleContext::pluginBundle()) {
    script = bundle->resourcesFolder() /
             (std::string(DiagnosticsCollector::kScriptName) + "." + std::string(DiagnosticsCollector::kScriptExtension));
  }
  auto* timers = new DiagnosticsTimers(container.clock());
  auto exporter = std::make_unique<PanelDiagnosticsExport>(
      PanelDiagnosticsExport::Services{container.settingsDefaults(), workspace, std::move(script), timers->timers});
  timers->setParent(exporter.get());
  return exporter;
}

}  // namespace

PanelSheetsHost::PanelSheetsHost(QObject* parent) : QObject(parent) {}

PanelSheetsHost::~PanelSheetsHost() {
  clear();
  useClock(nullptr);
}

QObject* PanelSheetsHost::graph() const { return graph_; }

void PanelSheetsHost::setGraph(QObject* graph) {
  if (graph == graph_) return;
  disconnect(graphGone_);
  graph_ = graph;
  // The sheets read the graph's services: they go before it does.
  if (graph != nullptr) {
    graphGone_ = connect(graph, &QObject::destroyed, this, [this] {
      clear();
      useClock(nullptr);
      emit navigationChanged();
    });
  }
  rebuild();
}

QObject* PanelSheetsHost::navigation() const {
  if (auto* panelGraph = qobject_cast<Orvin2PanelGraph*>(graph_.data())) return &panelGraph->container().navigation();
  return navigation_;
}

void PanelSheetsHost::setNavigation(QObject* navigation) {
  auto* typed = qobject_cast<PanelNavigation*>(navigation);
  if (typed == navigation_) return;
  navigation_ = typed;
  rebuild();
}

QObject* PanelSheetsHost::queue() const {
  if (auto* panelGraph = qobject_cast<Orvin2PanelGraph*>(graph_.data())) return &panelGraph->container().queue();
  return queue_;
}

void PanelSheetsHost::setQueue(QObject* queue) {
  auto* typed = qobject_cast<PanelQueue*>(queue);
  if (typed == queue_) return;
  queue_ = typed;
  rebuild();
}

void PanelSheetsHost::chooseFromHomeScreen(const QString& state) {
  if (!navigator_) return;
  for (const AppState choice : {AppState::organize, AppState::exportScreen, AppState::import}) {
    if (state.toStdString() == codingKey(choice)) navigator_->chooseFromHomeScreen(choice);
  }
}

QObject* PanelSheetsHost::sheetsObject() const { return sheets_.get(); }
QObject* PanelSheetsHost::workflowObject() const { return workflow_.get(); }
QObject* PanelSheetsHost::settingsObject() const { return settings_.get(); }
QObject* PanelSheetsHost::navigatorObject() const { return navigator_; }
QObject* PanelSheetsHost::controlClockObject() const { return controlClock_.get(); }

void PanelSheetsHost::useClock(platform::Sleeper* sleeper) {
  if (sleeper == clockSleeper_) return;
  controlClock_.reset();
  clockSleeper_ = sleeper;
  if (sleeper != nullptr) controlClock_ = std::make_unique<ControlClock>(*sleeper);
}

void PanelSheetsHost::clear() {
  // Dependents first: the commit holds the navigator and the sheets.
  importWorkspace_.reset();
  settings_.reset();
  sessionSubscription_.reset();
  settingsPanes_.reset();
  workflow_.reset();
  sheets_.reset();
  navigator_ = nullptr;
  ownNavigator_.reset();
}

void PanelSheetsHost::rebuild() {
  clear();
  auto* panelGraph = qobject_cast<Orvin2PanelGraph*>(graph_.data());
  useClock(panelGraph != nullptr ? &panelGraph->container().clock() : nullptr);
  if (panelGraph != nullptr) {
    buildOverGraph(*panelGraph);
  } else if (navigation_ != nullptr) {
    buildOverNavigation();
  }
  emit navigationChanged();
}

void PanelSheetsHost::buildOverGraph(Orvin2PanelGraph& graph) {
  AppContainer& container = graph.container();
  PanelNavigation& navigation = container.navigation();
  navigator_ = &container.navigator();
  EditorEngineControl* engine = container.engine();

  PanelSheets::Services sheetsServices;
  if (engine != nullptr) sheetsServices.stopEngine = [engine] { engine->stop(); };
  sheetsServices.audioNormalize = [&manager = container.settingsManager()] {
    return manager.importDefaults().audioNormalize;
  };
  sheetsServices.settings = &container.settingsDefaults();
  sheets_ = std::make_unique<PanelSheets>(navigation, std::move(sheetsServices));

  PanelWorkflowSheet::Services workflowServices;
  workflowServices.queue = &container.queue();
  workflowServices.isRecognizing = [&recognition = container.recognitionManager()] {
    return recognition.isRecognizing();
  };
  workflowServices.isDiscoveringRoutes = [model = &container.importModel()] { return model->isDiscoveringRoutes(); };
  workflowServices.isLoadingPlacementAnchors = [model = &container.importModel()] {
    return model->isLoadingPlacementAnchors();
  };
  workflowServices.isOpeningSession = [manager = container.sessionManager()] {
    return manager != nullptr && manager->loadPhase().kind() == LoadPhase::Kind::opening;
  };
  orvin::editor::MultiTrackEngine* editor = &container.editor().engine();
  workflowServices.hasTimeSelection = [editor] { return editor->selection().has_value(); };
  workflowServices.clearTimeSelection = [editor] { editor->clearSelection(); };
  workflowServices.trackCount = [editor] { return static_cast<int>(editor->tracks().size()); };
  workflowServices.run = &container.importRun();
  workflowServices.settingsScreen = &container.importSettingsScreen();
  workflowServices.engine = &container.editor().model();
  workflow_ = std::make_unique<PanelWorkflowSheet>(navigation, std::move(workflowServices),
                                                   [navigator = navigator_] { navigator->leaveToHome(); });
  SettingsPanesHost::Dependencies panesDependencies;
  panesDependencies.reader = container.templateReader();
  panesDependencies.discovery = container.routeDiscovery();
  panesDependencies.sessionPath = [manager = container.sessionManager()]() -> std::optional<std::string> {
    if (manager == nullptr) return std::nullopt;
    const auto session = manager->currentSession();
    if (!session) return std::nullopt;
    return session->path ? session->path->string() : session->name;
  };
  if (container.transport()) {
    // A client of its own: each folder read connects and closes it, which must not cut the session
    // reads' client off.
    panesDependencies.folderClient = std::make_shared<varda::protools::GRPCPTSLClient>(
        std::string(varda::protools::PTSLEndpoint::host), varda::protools::PTSLEndpoint::portFromEnvironment(),
        container.transport(), std::string(), varda::protools::PTSLHeaderVersion::current);
    panesDependencies.currentSession = [manager = container.sessionManager()] {
      return manager != nullptr ? manager->currentSession() : std::nullopt;
    };
  }
  panesDependencies.defaultTemplate = &container.process().defaultTemplate();
  panesDependencies.settings = &container.settingsManager();
  panesDependencies.clock = &container.clock();
  panesDependencies.factoryDefaults = [&process = container.process()] {
    return ImportDefaults::factoryDefaults(process.defaultTemplate().content());
  };
  settingsPanes_ = std::make_unique<SettingsPanesHost>(std::move(panesDependencies));
  if (SessionManagerObservers* observers = container.sessionObservers()) {
    sessionSubscription_ = observers->subscribe([panes = settingsPanes_.get()] { panes->sessionPublished(); });
  }
  PanelSettingsSheet::Services settingsServices;
  settingsServices.makeWindow = [&container, panes = settingsPanes_.get()](std::function<void()> onDone) {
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
        .openInBrowser =
            [](const QString& address) {
              PanelLinks::open(address.toStdString(), [](std::string_view link) {
                QDesktopServices::openUrl(QUrl(QString::fromUtf8(link.data(), static_cast<qsizetype>(link.size())),
                                               QUrl::StrictMode));
              });
            },
    };
    auto window = std::make_unique<SettingsWindowModel>(std::move(dependencies));
    panes->attach(*window);
    window->registerPaneService({.name = "outputDevices",
                                 .builtFor = {SettingsSection::visualizer},
                                 .make = [] {
                                   return std::make_unique<PreviewOutputChoices>(platform::AudioDeviceRegistry::system());
                                 }});
    if (const auto& workspace = container.process().workspace()) {
      window->registerPaneService({.name = "diagnostics",
                                   .builtFor = {SettingsSection::general},
                                   .make = [&container, workspace = *workspace] {
                                     return makeDiagnosticsExport(container, workspace);
                                   }});
    }
    return window;
  };
  settings_ = std::make_unique<PanelSettingsSheet>(navigation, std::move(settingsServices));
  importWorkspace_ = std::make_unique<PanelImportWorkspace>(container.queue(), *navigator_, *sheets_);
}

void PanelSheetsHost::buildOverNavigation() {
  PanelNavigator::Services services;
  services.queue = queue_;
  ownNavigator_ = std::make_unique<PanelNavigator>(*navigation_, std::move(services));
  navigator_ = ownNavigator_.get();
  sheets_ = std::make_unique<PanelSheets>(*navigation_, PanelSheets::Services{});
  PanelWorkflowSheet::Services workflowServices;
  workflowServices.queue = queue_;
  workflow_ = std::make_unique<PanelWorkflowSheet>(*navigation_, std::move(workflowServices),
                                                   [navigator = navigator_] { navigator->leaveToHome(); });
  settings_ = std::make_unique<PanelSettingsSheet>(*navigation_, PanelSettingsSheet::Services{});
  if (queue_ != nullptr) {
    importWorkspace_ = std::make_unique<PanelImportWorkspace>(*queue_, *navigator_, *sheets_);
  }
}

}  // namespace orvin2
