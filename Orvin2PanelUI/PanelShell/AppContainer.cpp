/*
 * Builds the panel's object graph in the constructor and takes it down in a chosen order in the
 * destructor. The build steps run in dependency order, because later objects keep bare pointers or
 * references to earlier ones: helper link and queue, Pro Tools session, settings, navigation,
 * screens, sheets. The Pro Tools pieces live in one shared ProToolsSession, and services that may
 * still be reading hold aliases of it. Without the desktop services the session has no manager,
 * and the later steps leave out or empty what depends on it. Changes travel between the parts by
 * Qt signals and by subscriptions to the session observers.
 */
#include "Orvin2PanelUI/PanelShell/AppContainer.h"

#include <stdlib.h>

#include <QCoreApplication>
#include <QPointer>
#include <QUrl>
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

#include "Orvin2PanelUI/CoreDAW/ProTools/ProToolsTemplateCatalog.h"
#include "Orvin2PanelUI/CoreExtensions/PanelTheme.h"
#include "Orvin2PanelUI/CoreManagers/FileRevealer.h"
#include "Orvin2PanelUI/CoreManagers/RecentsManager.h"
#include "Orvin2PanelUI/CoreExtensions/RememberedFolders.h"
#include "Orvin2PanelUI/CoreManagers/RecognitionManager.h"
#include "Orvin2PanelUI/CoreManagers/Settings/PanelSettingsStore.h"
#include "Orvin2PanelUI/CoreManagers/Settings/SettingsManager.h"
#include "Orvin2PanelUI/CoreServices/Detection/MacDAWDetection.h"
#include "Orvin2PanelUI/CoreServices/Naming/TrackNamingService.h"
#include "Orvin2PanelUI/CoreServices/StereoContent/StereoContentService.h"
#include "Orvin2PanelUI/Navigation/EditorStartDefaults.h"
#include "Orvin2PanelUI/Navigation/PanelLayoutWidth.h"
#include "Orvin2PanelUI/PanelCore/DaemonAudioAnalysis.h"
#include "Orvin2PanelUI/PanelCore/DaemonRouteDiscovery.h"
#include "Orvin2PanelUI/PanelCore/DaemonTemplateReader.h"
#include "Orvin2PanelUI/PanelCore/PanelDaemonPublisher.h"
#include "Orvin2PanelUI/PanelCore/PanelNavigation.h"
#include "Orvin2PanelUI/PanelCore/PanelNavigator.h"
#include "Orvin2PanelUI/PanelShell/PanelOnboardingRoot.h"
#include "Orvin2Shared/ProTools/ProToolsAppIdentity.h"
#include "Orvin2PanelUI/Models/Queue/PanelQueue.h"
#include "Orvin2PanelUI/CoreManagers/PrintLibraryManager.h"
#include "Orvin2PanelUI/Navigation/DefaultDestinationFolder.h"
#include "Orvin2PanelUI/PanelShell/EditorTrackSource.h"
#include "Orvin2PanelUI/PanelShell/ExportPrintLibrary.h"
#include "Orvin2PanelUI/PanelShell/ExportRefreshSource.h"
#include "Orvin2PanelUI/PanelShell/ExportSessionManagerService.h"
#include "Orvin2PanelUI/PanelShell/HomeSessionManagerSource.h"
#include "Orvin2PanelUI/PanelShell/ImportRoutingSource.h"
#include "Orvin2PanelUI/PanelShell/ImportRunWiring.h"
#include "Orvin2PanelUI/PanelShell/PanelEditorEngine.h"
#include "Orvin2PanelUI/PanelShell/PanelResumeTargets.h"
#include "Orvin2PanelUI/PanelShell/PanelSheetsWiring.h"
#include "Orvin2PanelUI/PanelShell/Sheets/PanelImportWorkspace.h"
#include "Orvin2PanelUI/PanelShell/Sheets/PanelPrintShortcuts.h"
#include "Orvin2PanelUI/Screens/Processing/QueueJobResumer.h"
#include "OrvinEditorEngine/Views/ControlBar/ControlBarModel.h"
#include "OrvinEditorEngine/Views/MultiTrackEngineModel.h"
#include "VardaAAXPanelKit/AAXPanelClient/PanelClientPromise.h"
#include "VardaAAXPanelKit/AAXPanelClient/PanelClockTimers.h"
#include "Orvin2PanelUI/Screens/Editor/EditSessionScreen.h"
#include "Orvin2PanelUI/Screens/Editor/EditorPlaybackSettings.h"
#include "Orvin2PanelUI/Screens/Editor/SessionLoadStatusModel.h"
#include "Orvin2PanelUI/Screens/Home/HomeScreenModel.h"
#include "Orvin2PanelUI/Screens/Home/HomeViewModel.h"
#include "Orvin2PanelUI/PanelShell/PanelNoopAutomation.h"
#include "Orvin2PanelUI/PanelShell/SessionManagerObservers.h"
#include "Orvin2PanelUI/Models/Settings/PrintShortcutBindings.h"
#include "Orvin2PanelUI/Screens/Export/ExportSessionScreen.h"
#include "Orvin2PanelUI/Screens/Export/ProToolsExportSessionViewModel.h"
#include "Orvin2PanelUI/Screens/Import/ProToolsImportSessionViewModel.h"
#include "Orvin2PanelUI/Screens/Import/ImportSessionSettingsScreen.h"
#include "Orvin2Shared/CoreManagers/SessionManager.h"
#include "Orvin2Shared/CoreUtils/ImportTempFiles.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Orvin2Shared/ProTools/ProToolsPalette.h"
#include "Orvin2Shared/ProTools/ProToolsTemplateStaging.h"
#include "Platform/Concurrency/SteadyClock.h"
#include "Platform/Defaults/Defaults.h"
#include "Platform/Workspace/WorkspaceNotificationCenter.h"
#include "VardaAAXPanelKit/AAXPanelHost/PanelAppDefaults.h"
#include "VardaProToolsKit/Client/GRPCChannelPTSLTransport.h"
#include "VardaProToolsKit/Client/GRPCPTSLClient.h"
#include "VardaProToolsKit/Envelope/PTSLEndpoint.h"
#include "VardaProToolsKit/Envelope/PTSLHeaderVersion.h"
#include "VardaProToolsKit/Session/PTSLSessionInfoRepository.h"
#include "VardaProToolsKit/Session/PTSLSessionWatcher.h"

namespace orvin2 {

namespace protools = varda::protools;

namespace {

// The print shortcut bindings in force, read afresh from the product suite at each call.
std::function<PrintShortcutBindings()> storedPrintShortcuts(std::shared_ptr<platform::Defaults> defaults) {
  // The closure shares ownership of the defaults, so it stays usable wherever a screen keeps it.
  // An absent value reaches load() as empty text rather than as a separate case.
  return [defaults = std::move(defaults)] {
    return PrintShortcutBindings::load(defaults->string(PrintShortcutBindings::kDefaultsKey).value_or(std::string()));
  };
}

// The temporary import folder of the converted stereo copies; without a trusted runtime folder,
// one under the system's temporary folder.
ImportTempFiles ContainerImportTempFiles() {
  try {
    return ImportTempFiles::forHelper();
  } catch (const std::exception& error) {
    Log::general().error("no private runtime folder for import copies: {}", error.what());
    // The error_code overload is used because this already runs in a handler: a failing lookup of
    // the temporary folder does not throw a second file system error from here.
    std::error_code ignored;
    return ImportTempFiles(std::filesystem::temp_directory_path(ignored) / ImportTempFiles::kRootFolderName);
  }
}

// Where the queue shows finished exports' folders when the desktop's registry cannot be used: a
// private registry of its own that nothing reads, so a reveal goes nowhere.
platform::Workspace ContainerFallbackWorkspace() {
  std::error_code ignored;
  std::string pattern = (std::filesystem::temp_directory_path(ignored) / "orvin2-workspace.XXXXXX").string();
  // mkdtemp creates the folder with access for its owner alone and replaces the six X characters
  // in place, so afterwards pattern holds the real path. It therefore has to be a writable string.
  // The exception leaves through buildHelperLink() and ends the container's construction.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no private folder for the panel's workspace");
  return platform::Workspace(pattern);
}

// The editor's start defaults as the navigator takes them.
PanelNavigator::EditorStartDefaults ContainerEditorStartDefaults(const platform::Defaults* defaults) {
  // Null defaults are allowed here, since the preferences domain may not have opened; the built-in
  // values of EditorStartDefaults then apply.
  const EditorStartDefaults stored = defaults != nullptr ? EditorStartDefaults::read(*defaults) : EditorStartDefaults{};
  PanelNavigator::EditorStartDefaults start;
  // The two secondsGrid members mean different things. The stored one is the choice between the
  // grids and becomes the mode text; the navigator's one is the grid spacing, which is passed on
  // in bpm mode as well. A stored true gives "seconds" together with the stored spacing.
  start.gridMode = stored.secondsGrid ? "seconds" : "bpm";
  start.secondsGrid = stored.secondsGridSpacing;
  start.snapEnabled = stored.snapEnabled;
  return start;
}

}  // namespace

// Everything a read of the open session reaches, held as one: the workers that read through the
// manager or the repository hold (aliases of) this, so none of it goes while one still runs.
struct AppContainer::ProToolsSession {
  // The order of declaration matters, because members are destroyed from the bottom up. The
  // watcher is built over the notifications, and the manager over the automation, the repository,
  // the watcher and the template staging, so what is used stands above its user.
  std::unique_ptr<protools::PTSLSessionInfoRepository> repository;
  std::unique_ptr<ProToolsTemplateStaging> templateStaging;
  std::unique_ptr<platform::WorkspaceNotificationCenter> notifications;
  std::unique_ptr<protools::PTSLSessionWatcher> watcher;
  std::unique_ptr<PanelNoopAutomation> automation;
  std::unique_ptr<SessionManager> manager;
  std::unique_ptr<SessionManagerObservers> observers;

  ~ProToolsSession() {
    // The observers give the manager's slot back; the manager's threads read the watcher and the
    // repository, so they stop before those go.
    observers.reset();
    manager.reset();
    // Null when buildProTools() returned before making a watcher. The watcher object itself goes
    // afterwards with the members, still ahead of the notifications it was built over.
    if (watcher) watcher->stop();
  }
  // Ends the watching at once, whoever still holds the pieces.
  void stopWatching() const {
    // Destroys nothing, since a worker may still be using the pieces through its alias. When the
    // last holder lets go, the destructor stops the watcher once more, so stop() can run twice on
    // the same watcher.
    if (manager) manager->stopWatching();
    if (watcher) watcher->stop();
  }
};

// The order of the calls is a dependency order. Recognition in buildSettings() needs the audio
// analysis of buildHelperLink(); buildNavigation() creates the editor, the home loader, the
// navigator and the onboarding root that the screens capture; buildSheets() hands over the
// container itself and so comes after the screens. Moving a step up would dereference or capture a
// null pointer.
AppContainer::AppContainer(Dependencies dependencies) : process_(dependencies.process), clock_(dependencies.clock) {
  buildHelperLink(dependencies);
  buildProTools();
  buildSettings();
  buildNavigation(dependencies.preferencesDomain);
  buildExportScreen();
  buildHomeScreen();
  buildImportScreens();
  buildEditorScreen();
  buildSheets();
  // Last: watching begins with every service in place.
  if (session_->manager) session_->manager->startWatching();
  // The newest graph shows what an earlier one, closed while its jobs ran, saw end.
  finishedJobs_ = process_.finishedJobs();
  // The subscriber holds the queue as a bare pointer, so the token has to be detached before
  // queue_ is destroyed. That is why the destructor begins with stopTakingFinishedJobs().
  finishedJobsToken_ = process_.finishedJobs()->attach(
      [queue = queue_.get()](FinishedJobHandover::Jobs jobs) { queue->adoptFinishedElsewhere(std::move(jobs)); });
}

// The handover belongs to the process and is held weakly here. If it has already gone there is
// nothing left to detach from, and the call does nothing.
void AppContainer::stopTakingFinishedJobs() {
  if (const std::shared_ptr<FinishedJobHandover> handover = finishedJobs_.lock()) handover->detach(finishedJobsToken_);
}

// The resets are written out because the objects refer to one another by bare pointer or
// reference, which the compiler cannot order. Users go before what they use, and a session
// subscription goes before the object it notifies. A new member that captures another one needs
// its place in this sequence.
AppContainer::~AppContainer() {
  stopTakingFinishedJobs();
  // The sheets read every screen's services; the commit holds the navigator and the root's sheets.
  printShortcuts_.reset();
  importWorkspace_.reset();
  settingsSheet_.reset();
  // This subscription calls the panes through a bare pointer, so it must end before they do.
  settingsPanesSessionWatch_.reset();
  settingsPanes_.reset();
  workflowSheet_.reset();
  sheets_.reset();
  loadStatusWatch_.reset();
  loadStatus_.reset();
  controlBar_.reset();
  editSession_.reset();
  importSessionWatch_.reset();
  // The screen goes before the run: it is the context object of connections whose lambdas also
  // hold the run as a bare pointer, and Qt drops those connections when the screen is destroyed.
  importSettingsScreen_.reset();
  importRun_.reset();
  resumer_.reset();
  resumeTargets_.reset();
  // The export screen holds a subscription to the manager's notices, which go before the manager.
  exportScreen_.reset();
  homeSessionWatch_.reset();
  homeScreen_.reset();
  // The load in flight is cancelled while the loader and the services it captured still exist. The
  // home screen and the resume targets, which refer to the loader, are already gone at this point.
  if (homeLoader_) homeLoader_->cancelLoad();
  homeLoader_.reset();
  homeSession_.reset();
  // Kept until after the loader, whose wait service starts its delays through a bare pointer to
  // these timers.
  homeTimers_.reset();
  exportModel_.reset();
  exportSession_.reset();
  importModel_.reset();
  // A read still running keeps the session's pieces until it ends (its screen, gone now, asked it
  // to stop); the watching ends here either way.
  session_->stopWatching();
  // Gives up the container's share. If a worker still holds an alias, the pieces are destroyed
  // later, on whichever thread releases the last one.
  session_.reset();
}

protools::PTSLSessionInfoRepository& AppContainer::sessionInfoRepository() const { return *session_->repository; }
// This and the two accessors below return null when buildProTools() stopped early, so callers must
// test them. The repository is made before that point, which is why its accessor can return a
// reference.
protools::PTSLSessionWatcher* AppContainer::sessionWatcher() const { return session_->watcher.get(); }
SessionManager* AppContainer::sessionManager() const { return session_->manager.get(); }
SessionManagerObservers* AppContainer::sessionObservers() const { return session_->observers.get(); }

void AppContainer::buildHelperLink(Dependencies& dependencies) {
  // Moves the daemon connection out of the dependencies, which is why they arrive as a mutable
  // reference. The constructor still reads preferencesDomain from the same object later, and this
  // step leaves that field untouched.
  daemonClient_ = std::make_shared<PanelDaemonClient>(std::move(dependencies.daemon), clock_);
  publisher_ = std::make_unique<PanelDaemonPublisher>(*daemonClient_);
  // The fallback is evaluated only when the process has no workspace, so its private folder is not
  // created in the normal case.
  queue_ = std::make_unique<PanelQueue>(*daemonClient_, clock_,
                                        process_.workspace() ? *process_.workspace() : ContainerFallbackWorkspace());
  // The three adapters share ownership of the client, so one that is handed on to a model can be
  // used without regard to when the container drops its own pointer.
  routeDiscovery_ = std::make_shared<DaemonRouteDiscovery>(daemonClient_);
  audioAnalysis_ = std::make_shared<DaemonAudioAnalysis>(daemonClient_);
  templateReader_ = std::make_shared<DaemonTemplateReader>(daemonClient_);
}

// Works in two stages. The transport, the clients, the repository and the template services are
// made in every case; detection, watching and the session manager follow only when the desktop
// services are there. After an early return session_ itself is still valid, and later code tests
// its members instead.
void AppContainer::buildProTools() {
  const std::uint16_t port = protools::PTSLEndpoint::portFromEnvironment();
  transport_ = std::make_shared<protools::GRPCChannelPTSLTransport>(std::string(protools::PTSLEndpoint::host), port);
  const auto makeClient = [&] {
    return std::make_shared<protools::GRPCPTSLClient>(std::string(protools::PTSLEndpoint::host), port, transport_,
                                                      std::string(), protools::PTSLHeaderVersion::current);
  };
  // One client serves the repository and the export model, the other belongs to the watcher. Both
  // run over the same transport, so the watcher has a client object of its own without opening a
  // second channel object.
  ptslClient_ = makeClient();
  watcherClient_ = makeClient();
  session_ = std::make_shared<ProToolsSession>();
  session_->repository = std::make_unique<protools::PTSLSessionInfoRepository>(ptslClient_);
  sessionTemplates_ = std::make_unique<ProToolsTemplateCatalog>();
  session_->templateStaging = std::make_unique<ProToolsTemplateStaging>();

  // The watcher and the manager need the workspace, the launcher and the focus together; with one
  // of them absent none of the following pieces is made, and the screens run without a session
  // manager.
  if (!process_.workspace() || process_.launcher() == nullptr || process_.focus() == nullptr) return;
  // The session wiring sleeps on the shared steady clock and not on clock_, so a container given
  // another clock still waits in real time here.
  platform::Sleeper& steady = platform::SteadyClock::shared();
  // Made before the step that can fail, so the home screen and the onboarding can still ask
  // whether Pro Tools is running when the notification center could not be created.
  detection_ = std::make_shared<MacDAWDetection>(*process_.launcher(), *process_.focus());
  try {
    session_->notifications = std::make_unique<platform::WorkspaceNotificationCenter>(*process_.workspace(), steady);
  } catch (const std::exception& error) {
    Log::ptsl().error("the panel cannot watch for Pro Tools: {}", error.what());
    return;
  }
  session_->watcher = std::make_unique<protools::PTSLSessionWatcher>(watcherClient_, detection_, kWatcherRetryInterval,
                                                                     *session_->notifications, steady);
  session_->automation = std::make_unique<PanelNoopAutomation>(detection_);
  SessionManager::Settings settings;
  // The wait for a session is limited to 180 seconds, three minutes, with polls from 1000 to 4000
  // ms apart. At the widest spacing that leaves room for about 45 polls, so the timeout and the
  // poll limits should be changed with each other in mind.
  settings.sessionWaitTimeout = std::chrono::duration<double>(180.0);
  settings.sessionWaitInitialPollMs = 1000;
  settings.sessionWaitMaxPollMs = 4000;
  settings.modalProbeInterval = std::chrono::duration<double>(8.0);
  settings.safetyPollInterval = std::nullopt;
  // The manager is given its services by reference. Four of them sit beside it in the same
  // ProToolsSession, so an alias of the session keeps them valid; the launcher belongs to the
  // process and the sleeper is the shared clock.
  session_->manager = std::make_unique<SessionManager>(
      SessionManager::Dependencies{.automation = *session_->automation,
                                   .sessionInfoRepository = *session_->repository,
                                   .watcher = *session_->watcher,
                                   .templateStaging = *session_->templateStaging,
                                   .launcher = *process_.launcher(),
                                   .sleeper = steady},
      settings);
  // The home screen, the import screens, the load status, the settings panes and the export
  // service all hear of session changes through this one object, instead of each registering with
  // the manager.
  session_->observers = std::make_unique<SessionManagerObservers>(*session_->manager);
}

void AppContainer::buildSettings() {
  settingsDefaults_ = varda::panelkit::PanelAppDefaults::open(std::string(kSettingsSuite)).defaults;
  if (!settingsDefaults_) {
    // No configuration folder at all: the settings live in memory for this graph, never in a
    // folder other users could read or plant.
    settingsDefaults_ = std::make_shared<platform::Defaults>(platform::Defaults::inMemory(std::string(kSettingsSuite)));
  }
  // The palette is passed as a function and read from the defaults when asked for, so it reflects
  // the stored value at that moment. The closure holds its own share of the defaults.
  settingsManager_ = std::make_shared<SettingsManager>(SettingsManager::Dependencies{
      .defaults = *settingsDefaults_,
      .defaultTemplate = process_.defaultTemplate(),
      .paletteCells = [defaults = settingsDefaults_] { return ProToolsPalette::cells(*defaults); },
  });
  settingsStore_ = std::make_unique<PanelSettingsStore>(*settingsDefaults_, settingsManager_);

  naming_ = std::make_shared<const TrackNamingService>();
  // Classification is handed to the daemon adapter. The closure owns a share of it, so a
  // classification can be requested without a pointer back to the container.
  recognition_ = std::make_unique<RecognitionManager>(
      [analysis = audioAnalysis_](platform::FileUrl file) { return analysis->classify(std::move(file)); }, naming_,
      [] { return true; });
  // The stereo setting is fetched through the settings manager at each call, so a change made in
  // the settings applies to the next files without rebuilding the service.
  stereoContent_ = std::make_unique<StereoContentService>(
      [manager = settingsManager_] { return manager->importDefaults().stereoContent; }, ContainerImportTempFiles());
}

// Creates what the screens have in common. The editor comes first because the playback settings,
// the track source, the home loader and the resume targets all take it; the navigator comes after
// them because its services point to them.
void AppContainer::buildNavigation(const std::string& preferencesDomain) {
  viewDefaults_ = varda::panelkit::PanelAppDefaults::open(preferencesDomain).defaults;
  // Both a missing factory and a factory that returns null lead to the silent engine, so the code
  // from here on uses editor_ without testing it.
  if (process_.workers().makeEngine) editor_ = process_.workers().makeEngine(clock_);
  if (!editor_) editor_ = PanelEditorEngine::silent(clock_);
  editorPlayback_ = std::make_unique<EditorPlaybackSettings>(*settingsDefaults_, editor_->engine());
  navigation_ = std::make_unique<PanelNavigation>();
  exportModel_ = std::make_unique<ProToolsExportSessionViewModel>();
  // The import model keeps its values in the standard domain, while viewDefaults_ above comes from
  // the domain the container was given. The two must not be merged.
  importModel_ = std::make_unique<ProToolsImportSessionViewModel>(
      varda::panelkit::PanelAppDefaults::open(varda::panelkit::PanelAppDefaults::standardDomain()).defaults);
  importModel_->setSessionTemplateCatalog(sessionTemplates_.get());
  importRouting_ = std::make_unique<ImportRoutingSource>(*importModel_);
  editorTracks_ = std::make_unique<EditorTrackSource>(editor_->model());
  exportRefresh_ = std::make_unique<ExportRefreshSource>(*exportModel_);
  PanelNavigator::Services services;
  services.exportModel = exportModel_.get();
  services.workspace = importModel_.get();
  services.engine = editor_.get();
  services.queue = queue_.get();
  // Called here rather than from the constructor, because the navigator's services and the resume
  // targets just below need homeLoader_. It relies on the editor, the settings, the recognition
  // and the stereo service, which exist by now.
  buildHomeLoader();
  services.sessionLoader = homeLoader_.get();
  // Reopening a queued job passes from the navigator to the resumer and from there to these
  // targets, which reach the editor, both session models and the loader. The session pointer is
  // null when there is no manager.
  resumeTargets_ = std::make_unique<PanelResumeTargets>(PanelResumeTargets::Dependencies{
      .editor = *editor_,
      .importModel = *importModel_,
      .exportModel = *exportModel_,
      .loader = *homeLoader_,
      .sessions = session_->manager.get()});
  resumer_ = std::make_unique<QueueJobResumer>(*resumeTargets_);
  services.restorer = resumer_.get();
  services.resetRecognition = [recognition = recognition_.get()] { recognition->reset(); };
  services.resetStereoContent = [stereo = stereoContent_.get()] { stereo->reset(); };
  // The defaults are read when the navigator asks, not now, so each editor start sees the latest
  // stored values.
  services.editorStartDefaults = [defaults = viewDefaults_] { return ContainerEditorStartDefaults(defaults.get()); };
  // Onboarding is optional. The navigator receives a bare pointer to its state, or null, so the
  // process's onboarding object has to outlive the navigator.
  const std::shared_ptr<PanelOnboarding>& onboarding = process_.workers().onboarding;
  services.onboarding = onboarding ? &onboarding->state() : nullptr;
  navigator_ = std::make_unique<PanelNavigator>(*navigation_, std::move(services));
  // A job that ran on after the last panel closed is shown by the next one on the processing
  // screen, when the panel opens on Home and no walkthrough has the user.
  QObject::connect(queue_.get(), &PanelQueue::finishedElsewhereJoined, navigator_.get(),
                   [navigation = navigation_.get(), navigator = navigator_.get(),
                    onboarding = process_.workers().onboarding.get()] {
                     if (navigation->currentState() != AppState::dashboard) return;
                     if (onboarding != nullptr && onboarding->state().isEngaged()) return;
                     navigator->chooseFromWorkflow(AppState::processing);
                   });
  // Without onboarding neither the revealer nor the root is made, and buildEditorScreen() skips
  // its connection to the root for the same reason.
  if (onboarding) {
    const std::optional<platform::Workspace>& workspace = process_.workspace();
    fileRevealer_ = std::make_unique<FileRevealer>(
        QDBusConnection::sessionBus(), [workspace](const std::filesystem::path& folder) {
          // The lambda holds its own copy of the optional workspace. With no workspace it answers
          // false, which tells the revealer that the folder was not opened.
          return workspace && workspace->openFolder(folder);
        });
    onboardingRoot_ = std::make_unique<PanelOnboardingRoot>(PanelOnboardingRoot::Services{
        .onboarding = onboarding,
        .navigation = *navigation_,
        .navigator = *navigator_,
        .queue = *queue_,
        .sessionIsOpen = [manager = session_->manager.get()] {
          // A missing manager counts as no open session, so the root needs no separate case for
          // it.
          return manager != nullptr && manager->currentSession().has_value();
        },
        .reportTour = [client = std::weak_ptr<PanelDaemonClient>(daemonClient_)](bool active) {
          // The weak pointer keeps the root from extending the client's life. A report made after
          // the client is gone is dropped.
          if (const auto link = client.lock()) link->report(PanelAnalyticsRequest::tour(active));
        },
        .demoMaterials = process_.workers().demoMaterials,
        .skipAllowed = [&access = process_.access()] { return access.onboardingSkip(); },
        .revealFiles = [revealer = fileRevealer_.get()](const std::vector<std::filesystem::path>& files,
                                                        std::function<void(bool)> done) {
          // The revealer distinguishes several outcomes, but the caller wants yes or no: whatever
          // is not an outright failure is reported as true. The callback may be empty, so it is
          // tested first.
          revealer->reveal(files, [done = std::move(done)](FileRevealer::Outcome outcome) {
            if (done) done(outcome != FileRevealer::Outcome::failed);
          });
        },
        .proTools = onboardingProTools()});
    // The print editor's gates: opened, a print created, closed without one.
    QObject::connect(exportModel_.get(), &ProToolsExportSessionViewModel::isEditorPresentedChanged,
                     onboardingRoot_.get(), [root = onboardingRoot_.get(), model = exportModel_.get()] {
                       // The second argument tells the root whether a print had been created by
                       // the time the editor opened or closed, which separates closing after a
                       // creation from closing without one.
                       root->printEditorPresented(model->isEditorPresented(), model->lastCreatedPrintID().has_value());
                     });
    QObject::connect(exportModel_.get(), &ProToolsExportSessionViewModel::lastCreatedPrintIDChanged,
                     onboardingRoot_.get(), [root = onboardingRoot_.get(), model = exportModel_.get()] {
                       // The signal is also raised when the identifier is cleared, so only a value
                       // that is present is reported as a creation.
                       if (model->lastCreatedPrintID()) root->printCreated();
                     });
  }
  theme_ = std::make_unique<PanelTheme>();
  workflowLayoutWidth_ = std::make_unique<PanelLayoutWidth>();
}

// Fills in just the actions this graph can carry out. An action whose service is absent stays an
// empty function, so it has to be tested before it is called.
OnboardingProTools AppContainer::onboardingProTools() const {
  OnboardingProTools proTools;
  if (detection_) {
    proTools.isRunning = [detection = detection_] { return detection->isProToolsRunning(); };
    proTools.launchIfNeeded = [detection = detection_] { detection->launchProToolsIfNeeded(); };
  }
  if (session_->manager) {
    // An aliasing pointer: it points to the manager but owns the whole ProToolsSession. A refresh
    // still running while the container is destroyed therefore keeps the repository and the
    // watcher that the manager uses.
    proTools.refreshedSession = [manager = std::shared_ptr<SessionManager>(session_, session_->manager.get())](
                                    std::stop_token stop) {
      manager->refreshSession(std::move(stop));
      return manager->currentSession();
    };
  }
  // The demo pack's session goes to Pro Tools as a document, which starts it when it is not running.
  if (process_.workspace() && process_.identity() != nullptr) {
    proTools.openSessionFile = [&workspace = *process_.workspace(),
                                &identity = *process_.identity()](const std::filesystem::path& sessionFile) {
      // The application's location is looked up at the moment of opening, so an installation made
      // while the panel is open is found. Without one the request is logged and dropped.
      const std::optional<std::filesystem::path> application = identity.applicationURL();
      if (!application) {
        Log::ptsl().error("the demo session cannot be opened: Pro Tools is not installed");
        return;
      }
      static_cast<void>(workspace.open(*application, {sessionFile}, true));
    };
  }
  return proTools;
}

void AppContainer::buildExportScreen() {
  if (session_->manager) {
    // All three pointers alias session_, so while the export service is held, the manager, the
    // repository and the observers stay alive together. Without a manager exportSession_ stays
    // null and is passed to the model that way.
    exportSession_ = std::make_shared<ExportSessionManagerService>(
        std::shared_ptr<SessionManager>(session_, session_->manager.get()),
        std::shared_ptr<protools::SessionInfoRepository>(session_, session_->repository.get()),
        std::shared_ptr<SessionManagerObservers>(session_, session_->observers.get()));
  }
  // The process's one library, shared with every other graph; none until it is built.
  std::shared_ptr<PrintLibraryManaging> library;
  // The process holds the library manager under a more general type. If it is null or of another
  // type the cast gives null, and the export model is set up without a library.
  if (auto manager = std::dynamic_pointer_cast<PrintLibraryManager>(process_.workers().printLibraryManager)) {
    library = std::make_shared<ExportPrintLibrary>(std::move(manager));
  }
  ExportSessionScreen::Dependencies screen{.model = *exportModel_, .queue = *queue_};
  screen.clock = &clock_;
  screen.printShortcuts = storedPrintShortcuts(settingsDefaults_);
  // A factory that the screen calls to obtain the model's services. It reads the members through
  // this at that moment, so the screen must not outlive the container; the session and the library
  // are held by the closure itself.
  screen.modelDependencies = [this, session = exportSession_, library] {
    ProToolsExportSessionViewModel::Dependencies dependencies;
    dependencies.sessionManager = session;
    dependencies.settings = settingsManager_;
    dependencies.printLibrary = library;
    dependencies.routeDiscovery = routeDiscovery_;
    dependencies.ptsl = ptslClient_;
    dependencies.naming = naming_;
    dependencies.defaultDestinationFolder = [defaults = settingsDefaults_] { return DefaultDestinationFolder::url(*defaults); };
    return dependencies;
  };
  screen.showProcessing = [navigator = navigator_.get()] { navigator->chooseFromWorkflow(AppState::processing); };
  screen.showPage = [navigation = navigation_.get()](int page) {
    // Page 1 is the print settings. Other numbers, such as 0 or 2, lead to the list of prints.
    navigation->setExportSubScreen(page == 1 ? ExportScreens::printSettings : ExportScreens::prints);
  };
  screen.rememberPrintFolder = [defaults = settingsDefaults_](const QUrl& folder) {
    RememberedFolders(*defaults).remember(FilePickerLocation::printFolder, folder.toLocalFile().toStdString());
  };
  screen.printFolderStart = [defaults = settingsDefaults_](const QUrl& fallback) {
    std::optional<std::filesystem::path> given;
    // A URL that is not a local file gives no path, so RememberedFolders receives an empty
    // optional instead of an empty path.
    if (fallback.isLocalFile()) given = fallback.toLocalFile().toStdString();
    const auto start = RememberedFolders(*defaults).startFolder(FilePickerLocation::printFolder, given);
    // An empty URL tells the screen that there is neither a remembered folder nor a usable
    // fallback.
    return start ? QUrl::fromLocalFile(QString::fromStdString(start->string())) : QUrl();
  };
  if (auto recents = std::dynamic_pointer_cast<RecentsManager>(process_.workers().recentsManager)) {
    screen.recordRecent = [recents](const varda::protools::SessionInfo& session, int tracksCount) {
      // The count is raised to at least 0 before the conversion to an unsigned type. Without that,
      // -1 would be recorded as 18446744073709551615 tracks.
      recents->record(session, AppState::exportScreen, static_cast<std::uint64_t>(std::max(tracksCount, 0)));
    };
  }
  exportScreen_ = std::make_unique<ExportSessionScreen>(std::move(screen));
}

// Assembles the services through which the loader takes in files and sessions. Most are closures
// over bare pointers to the recognition and the stereo service, so both have to exist already and
// must outlast the loader.
void AppContainer::buildHomeLoader() {
  if (session_->manager) {
    // Stays null without a manager. The loader here and the home screen later receive the same
    // pointer and have to cope with its absence.
    homeSession_ = std::make_shared<HomeSessionManagerSource>(
        std::shared_ptr<SessionManager>(session_, session_->manager.get()),
        std::shared_ptr<protools::SessionInfoRepository>(session_, session_->repository.get()));
  }
  HomeLoadServices services;
  services.editor = &editor_->model();
  services.session = homeSession_;
  services.importDefaults = [manager = settingsManager_] { return manager->importDefaults(); };
  services.resolveStereo = [stereo = stereoContent_.get()](std::vector<std::filesystem::path> files) {
    return stereo->resolve(std::move(files));
  };
  services.mergeStereoPairs = [stereo = stereoContent_.get()](std::vector<std::filesystem::path> files) {
    return stereo->mergePairs(std::move(files));
  };
  services.convertStereo = [stereo = stereoContent_.get()](std::vector<std::filesystem::path> files) {
    return stereo->convert(std::move(files));
  };
  services.stereoMaySplit = [stereo = stereoContent_.get()] { return stereo->maySplitFiles(); };
  // The loader stores verdicts it already has here and has the remaining files recognized through
  // the next service. The classification lookup reads the same RecognitionManager, so the results
  // of both ways are found in one place.
  services.storeClassification = [recognition = recognition_.get()](const std::filesystem::path& file,
                                                                   AudioClassification verdict) {
    recognition->store(file, std::move(verdict));
  };
  services.recognize = [recognition = recognition_.get()](std::vector<std::filesystem::path> files,
                                                          RecognitionProgress progress) {
    return recognition->recognize(std::move(files), std::move(progress));
  };
  services.classification = [recognition = recognition_.get()](const std::filesystem::path& file) {
    return recognition->classification(file);
  };
  services.markInterleaved = [stereo = stereoContent_.get()](const std::filesystem::path& file) {
    stereo->interleaved.insert(file);
  };
  services.trackNames = [naming = naming_](const std::vector<std::string>& files, RenameMode rename,
                                           NamingStyle style) { return naming->trackNames(files, rename, style); };
  if (auto recents = std::dynamic_pointer_cast<RecentsManager>(process_.workers().recentsManager)) {
    services.recordRecent = [recents](const varda::protools::SessionInfo& session, AppState operation,
                                      std::uint64_t tracks) { recents->record(session, operation, tracks); };
  }
  homeTimers_ = std::make_unique<varda::panelkit::PanelClockTimers>(clock_, *queue_);
  // Turns a timer callback into something the loader can await: the timer resolves the promise
  // after the delay and the coroutine goes on. The captured pointer is used before the coroutine
  // first suspends, and nothing captured is touched after the wait, so the closure need not live
  // that long.
  services.wait = [timers = homeTimers_.get()](std::chrono::milliseconds delay) -> QCoro::Task<void> {
    varda::panelkit::PanelClientPromise<bool> woken;
    timers->startAfter(delay, [woken]() mutable { woken.resolve(true); });
    auto waking = woken.wait();
    co_await waking;
  };
  homeLoader_ = std::make_unique<HomeViewModel>(std::move(services));
}

EditorEngineControl* AppContainer::engine() const { return editor_.get(); }

// Both dependency sets are drawn from the container itself, so the members they reach must have
// been built. That places this step after the navigation and home steps.
void AppContainer::buildImportScreens() {
  importRun_ = std::make_unique<ImportRun>(importRunDependencies(*this));
  importSettingsScreen_ = std::make_unique<ImportSessionSettingsScreen>(importSettingsScreenDependencies(*this));
  // The lambdas below hold both objects as bare pointers. This is sound because the screen is
  // their context object and is destroyed before the run, which ends the connections while both
  // still exist.
  ImportRun* run = importRun_.get();
  ImportSessionSettingsScreen* screen = importSettingsScreen_.get();
  // The run's texts and the screen's values follow the editor, the settings and the session.
  orvin::editor::MultiTrackEngineModel* editor = &editor_->model();
  QObject::connect(editor, &orvin::editor::MultiTrackEngineModel::tracksChanged, screen, [run, screen] {
    // The screen takes in the change before the run is refreshed, so the run's texts are worked
    // out after the screen has followed the editor. The tempo and settings handlers below keep the
    // same order.
    screen->tracksChanged();
    run->refresh();
  });
  QObject::connect(editor, &orvin::editor::MultiTrackEngineModel::tempoChanged, screen, [run, screen] {
    screen->tempoChanged();
    run->refresh();
  });
  // The tempo the run would write depends on where the tempo came from and how sure detection is.
  for (const auto signal : {&orvin::editor::MultiTrackEngineModel::gridModeChanged,
                            &orvin::editor::MultiTrackEngineModel::tempoSourceChanged,
                            &orvin::editor::MultiTrackEngineModel::tempoEstimateChanged}) {
    // The loop works because the three signals have the same member pointer type; one with other
    // parameters would need a connection of its own.
    QObject::connect(editor, signal, run, &ImportRun::refresh);
  }
  QObject::connect(settingsStore_.get(), &PanelSettingsStore::settingsChanged, screen, [run, screen] {
    screen->settingsChanged();
    run->refresh();
  });
  QObject::connect(navigation_.get(), &PanelNavigation::currentStateChanged, run, &ImportRun::refresh);
  if (SessionManagerObservers* observers = session_->observers.get()) {
    importSessionWatch_ = observers->subscribe([run = QPointer<ImportRun>(run),
                                                        screen = QPointer<ImportSessionSettingsScreen>(screen)] {
      // The update is queued to the thread of the application object, whichever thread the notice
      // came on. Ending the subscription does not call back an update already queued, so the
      // pointers are tested at delivery, when the screen or the run may have been destroyed.
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [run, screen] {
            if (screen) screen->sessionChanged();
            if (run) run->refresh();
          },
          Qt::QueuedConnection);
    });
  }
}

void AppContainer::buildHomeScreen() {
  HomeScreenModel::Services services;
  services.loader = homeLoader_.get();
  services.session = homeSession_;
  // Without detection the answer is false, so the home screen shows Pro Tools as not running
  // rather than needing a third state.
  services.isProToolsRunning = [detection = detection_] { return detection && detection->isProToolsRunning(); };
  services.choose = [navigator = navigator_.get()](AppState state) { navigator->chooseFromHomeScreen(state); };
  services.folders = settingsDefaults_.get();
  homeScreen_ = std::make_unique<HomeScreenModel>(std::move(services));
  if (SessionManagerObservers* observers = session_->observers.get()) {
    // Posted to the application's thread with a guarded pointer, as in buildImportScreens(): an
    // update queued just before the destructor can arrive after the screen is gone and then does
    // nothing.
    homeSessionWatch_ = observers->subscribe([screen = QPointer<HomeScreenModel>(homeScreen_.get())] {
      QMetaObject::invokeMethod(
          QCoreApplication::instance(), [screen] { if (screen) screen->sessionChanged(); }, Qt::QueuedConnection);
    });
  }
}

void AppContainer::buildEditorScreen() {
  EditSessionScreen::Services screen;
  screen.importDefaults = [manager = settingsManager_] { return manager->importDefaults(); };
  screen.classification = [recognition = recognition_.get()](const std::filesystem::path& file) {
    return recognition->classification(file);
  };
  // Files added from the editor go through the home loader, so they pass the same stereo handling
  // and recognition as files loaded from the home screen.
  screen.addFiles = [loader = homeLoader_.get()](std::vector<std::filesystem::path> files) {
    loader->addFiles(std::move(files));
  };
  screen.leave = [navigator = navigator_.get()] { navigator->leaveToHome(); };
  editSession_ = std::make_unique<EditSessionScreen>(editor_->engine(), clock_, *settingsDefaults_, std::move(screen));
  QObject::connect(settingsStore_.get(), &PanelSettingsStore::settingsChanged, editSession_.get(),
                   &EditSessionScreen::categoriesChanged);
  if (onboardingRoot_) {
    // The tour's spotlights on the editor's transport, time display and grid controls and on the
    // first track header's mute, solo and fader.
    QObject::connect(editSession_.get(), &EditSessionScreen::controlFramesChanged, onboardingRoot_.get(),
                     [root = onboardingRoot_.get(), screen = editSession_.get()] {
                       root->editorControlFramesChanged(screen->controlFrameRects());
                     });
  }
  // The editor's transport seeks 10 s at a time.
  controlBar_ = std::make_unique<orvin::editor::ControlBarModel>(editor_->engine(), 10);
  SessionLoadStatusModel::Services status;
  SessionManager* manager = session_->manager.get();
  // Without a manager these five functions stay empty. Otherwise they hold it as a bare pointer
  // rather than an alias, which is enough because the destructor removes the status model before
  // it releases the session.
  if (manager != nullptr) {
    status.loadPhase = [manager] { return manager->loadPhase(); };
    status.isOpenInFlight = [manager] { return manager->isOpenInFlight(); };
    status.cancelLoad = [manager] { manager->cancelLoad(); };
    status.beginRetry = [manager] { return manager->beginRetry(); };
    status.acknowledgeFailure = [manager] { manager->acknowledgeLoadFailure(); };
  }
  status.recognition = [recognition = recognition_.get()] {
    return SessionLoadStatus::Recognition{recognition->inProgressCount(), recognition->batchCompleted(),
                                          recognition->batchTotal()};
  };
  // Try Again runs the panel's own session intake for the failed session: the manager's retry
  // alone would open it in Pro Tools and leave the editor empty.
  status.reopen = [loader = homeLoader_.get(), navigation = navigation_.get()](std::filesystem::path session) {
    // The screen is noted when the retry is requested, so a later change of screen does not alter
    // the operation the session is loaded for.
    const AppState operation = navigation->currentState();
    // The session path is copied into the task, because the task can run on after this function
    // has returned. The loader's own stop token reaches setSession(), so cancelling the load also
    // ends a retry.
    loader->runExclusively([loader, session, operation](std::stop_token stop) {
      return loader->setSession(session, operation, std::move(stop));
    });
  };
  status.leave = [navigator = navigator_.get()] { navigator->leaveToHome(); };
  loadStatus_ = std::make_unique<SessionLoadStatusModel>(std::move(status));
  SessionLoadStatusModel* shown = loadStatus_.get();
  QObject::connect(recognition_.get(), &RecognitionManager::inProgressChanged, shown, &SessionLoadStatusModel::refresh);
  QObject::connect(recognition_.get(), &RecognitionManager::progressChanged, shown, &SessionLoadStatusModel::refresh);
  // The failure card lives only as long as the visit of the workspace whose load failed.
  QObject::connect(navigation_.get(), &PanelNavigation::currentStateChanged, shown,
                   [shown, navigation = navigation_.get(), wasInWorkspace = std::make_shared<bool>(false)] {
                     const AppState state = navigation->currentState();
                     const bool inWorkspace = state == AppState::import || state == AppState::organize;
                     // Compares workspace membership, not the screens themselves. Dashboard to
                     // import goes from false to true and reports an entry; import to organize
                     // stays true and returns here, so the failure card remains; organize to
                     // processing goes to false and reports a departure. The flag sits behind a
                     // shared pointer because the lambda's own captures are constant.
                     if (inWorkspace == *wasInWorkspace) return;
                     *wasInWorkspace = inWorkspace;
                     if (inWorkspace) {
                       shown->workspaceEntered();
                     } else {
                       shown->workspaceLeft();
                     }
                   });
  if (SessionManagerObservers* observers = session_->observers.get()) {
    // The observer only asks for a refresh; the model then fetches the phase from the manager
    // itself. Several notices queued close together therefore show the newest state and not a
    // series of old ones.
    loadStatusWatch_ = observers->subscribe([shown = QPointer<SessionLoadStatusModel>(shown)] {
      QMetaObject::invokeMethod(
          QCoreApplication::instance(), [shown] { if (shown) shown->refresh(); }, Qt::QueuedConnection);
    });
  }
}

// The sheets come last among the parts, as their services are taken from the finished container.
// Inside the step, sheets_ precedes the import workspace and the print shortcuts, which use it,
// and settingsPanes_ precedes the settings sheet, which receives it by reference.
void AppContainer::buildSheets() {
  sheets_ = std::make_unique<PanelSheets>(*navigation_, sheetsServices(*this));
  // The stored normalising reaches the editor now; later writes re-apply it.
  sheets_->applyNormalizeSetting();
  workflowSheet_ = std::make_unique<PanelWorkflowSheet>(*navigation_, workflowSheetServices(*this),
                                                        [navigator = navigator_.get()] { navigator->leaveToHome(); });
  settingsPanes_ = std::make_unique<SettingsPanesHost>(settingsPanesDependencies(*this));
  if (SessionManagerObservers* observers = session_->observers.get()) {
    // Called directly on the notifying thread and not posted as the other watches are, so
    // sessionPublished() must not assume the GUI thread.
    settingsPanesSessionWatch_ = observers->subscribe([panes = settingsPanes_.get()] { panes->sessionPublished(); });
  }
  settingsSheet_ = std::make_unique<PanelSettingsSheet>(*navigation_, settingsSheetServices(*this, *settingsPanes_));
  importWorkspace_ = std::make_unique<PanelImportWorkspace>(*queue_, *navigator_, *sheets_);
  PanelPrintShortcuts::Services shortcuts;
  // The request is unpacked into the model's separate arguments, and askName is passed along so
  // that the model can ask for a name in the course of creating the print.
  shortcuts.createPrint = [model = exportModel_.get(), ptsl = ptslClient_](SelectionPrintRequest request,
                                                                          PanelPrintShortcuts::AskName askName) {
    return model->createPrintFromSelection(ptsl, request.individualTracks, request.solo, request.wholeMix,
                                           std::move(askName));
  };
  shortcuts.isQueueProcessing = [queue = queue_.get()] { return queue->isProcessing(); };
  // Reads the same stored value as the export screen's bindings, afresh at each call, so both
  // follow a changed shortcut without being told.
  shortcuts.bindings = storedPrintShortcuts(settingsDefaults_);
  shortcuts.showMessage = [sheets = sheets_.get()](std::string message) { sheets->setPrintShortcutMessage(std::move(message)); };
  printShortcuts_ = std::make_unique<PanelPrintShortcuts>(std::move(shortcuts));
}

}  // namespace orvin2
