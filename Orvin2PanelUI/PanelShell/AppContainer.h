// AppContainer: the one place where the services of one panel graph are built and wired, the panel
// counterpart of the helper's composition root. The graph (Orvin2PanelGraph) builds exactly one,
// keeps it for its life, and hands its services to the views.
//
// What it builds, in order:
//   1. The link to the helper: the daemon client (the configuration given) and the object that
//      publishes its state to the views, the job queue over the client, and the helper-backed
//      services (route discovery, audio analysis, template reader), which hold the client weakly.
//   2. The scripting connection to Pro Tools: one transport (PTSLEndpoint::host, the port from
//      PTSL_PORT or 31416) and two clients over it, each with an empty label and the current
//      header version: the first reads the session (the session-info repository), the second
//      serves only the session watcher. Nothing connects until a client is first used.
//   3. Pro Tools detection (over the process's launcher and focus) and the session watcher (the
//      second client, the detection, a retry interval of 1 s) over the workspace's launch and quit
//      notifications; the session-template catalogue at its default root; the template staging.
//   4. The session manager over the repository, the watcher, the staging and the process's Pro
//      Tools launcher, with an automation that never drives Pro Tools (PanelNoopAutomation); waits
//      for a session at most 180 s, polling from 1 s up to 4 s, checking dialogs every 8 s, no
//      safety poll.
//   5. The settings in the product suite "com.varda-co.orvin2" (the process's standard domain when
//      that cannot be opened), seeded and migrated once as the settings manager is made, and the
//      store that publishes them to the views.
//   6. Track naming, recognition (helper-backed, always with the model), stereo content (its rules
//      read from the import settings at each resolve, its copies in the temporary import folder).
//   7. The editor engine (PanelWorkers::makeEngine on the container's clock, else a silent one), the
//      navigation state and its navigator over the queue, the editor, the recognition and stereo
//      resets, the editor's start defaults, read from the views' settings domain
//      (PanelAppDefaults), and the resumer that reopens a queued job into the editor and the
//      screens' models; the theme; the workflow sheet's width class; what the toolbar's routing
//      controls and the export refresh act on (over the import and export models and the editor).
//   8. The import and organize screens' model (the template-tracks flag read from the process's
//      standard domain), handed to the navigator, which resets it for each new workspace; the run
//      that commits it (ImportRun) and the session settings screen (ImportSessionSettingsScreen),
//      both told when the session, the settings or the editor's tracks and tempo change.
//   9. The export screen: its model (one per graph, kept across visits, handed to the navigator),
//      and the screen object the export view reads, which attaches the model at each appearance to
//      the session manager (through the shared SessionManagerObservers, which hold the manager's
//      one observer for every user), the settings, the process's print library, the route
//      discovery, the scripting client, the naming and the stored destination folder, and
//      commits to the queue.
//  10. The sheets over the panel's column (PanelSheetsWiring): the root's sheets and toast, the
//      workflow window, the settings window with its panes' template loader, and the workspace's
//      commit into the queue; the editor takes the stored normalising at once. The print
//      shortcuts' runner, which makes its prints through the export model over the scripting
//      client, drops shortcuts while the queue processes, reads the stored bindings and shows its
//      messages in the root's toast.
//  11. Session watching starts, as the very last step, so it begins with every service in place.
// The recents and the print library are the process's (PanelWorkers), not built here.
//
// Without a workspace (PanelProcessServices) there is no detection, watcher or session manager:
// sessionManager() is null, and that was logged when the process's services were made.
// Construction never waits for Pro Tools or the helper: failures surface later in the services.
//
// GUI thread: build, use and destroy it there. Destroying it stops session watching, then drops
// the queue (a run still in flight is left to the helper) and the client (which closes its socket
// without a shutdown). The session's pieces (repository, watcher, manager and what they read) are
// held together and shared with the workers that read through them (Home's refresh, open and
// arrangement read, the export load): a read still running when the container goes keeps them until
// it ends, its stop requested by the screen that started it, and the last to let go destroys them.
#pragma once

#include <memory>

#include "Orvin2PanelUI/PanelCore/PanelDaemonClient.h"
#include "Orvin2PanelUI/PanelShell/PanelProcessServices.h"
#include "Platform/Concurrency/Sleeper.h"

namespace platform {
class Defaults;
class WorkspaceNotificationCenter;
}  // namespace platform

namespace orvin::editor {
class ControlBarModel;
}  // namespace orvin::editor

namespace varda::protools {
class GRPCChannelPTSLTransport;
class GRPCPTSLClient;
class PTSLSessionInfoRepository;
class PTSLSessionWatcher;
}  // namespace varda::protools

namespace varda::panelkit {
class PanelClockTimers;
}

namespace orvin2 {

class DAWDetectionService;
struct OnboardingProTools;
class DaemonAudioAnalysis;
class DaemonRouteDiscovery;
class DaemonTemplateReader;
class EditorEngineControl;
class EditorPlaybackSettings;
class EditSessionScreen;
class SessionLoadStatusModel;
class EditorTrackListing;
class ExportRefreshModel;
class ImportRoutingModel;
class HomeScreenModel;
class HomeSessionManagerSource;
class HomeViewModel;
class ImportRun;
class ImportSessionSettingsScreen;
class PanelEditorEngine;
class PanelImportWorkspace;
class PanelPrintShortcuts;
class PanelSettingsSheet;
class PanelSheets;
class PanelWorkflowSheet;
class SettingsPanesHost;
class PanelResumeTargets;
class QueueJobResumer;
class PanelDaemonPublisher;
class PanelLayoutWidth;
class PanelNavigation;
class PanelNavigator;
class PanelNoopAutomation;
class PanelQueue;
class PanelSettingsStore;
class PanelTheme;
class ExportSessionScreen;
class ExportSessionService;
class ProToolsExportSessionViewModel;
class ProToolsImportSessionViewModel;
class SessionManagerObservers;
class ProToolsTemplateCatalog;
class ProToolsTemplateStaging;
class RecognitionManager;
class FileRevealer;
class PanelOnboarding;
class PanelOnboardingRoot;
class SessionManager;
class SettingsManager;
class StereoContentService;
class TrackNamingService;

class AppContainer {
 public:
  // The product suite every "Orvin2.settings.*" key lives in.
  static constexpr std::string_view kSettingsSuite = "com.varda-co.orvin2";
  static constexpr double kWatcherRetryInterval = 1.0;

  struct Dependencies {
    // The helper link's configuration; the product's in the panel.
    PanelDaemonClient::Configuration daemon;
    // The client's time-outs and waits, and the queue's dates; must outlive the container.
    platform::Sleeper& clock;
    // Must outlive the container.
    const PanelProcessServices& process;
    // The domain of the views' persisted settings (the editor's start defaults).
    std::string preferencesDomain;
  };

  explicit AppContainer(Dependencies dependencies);
  ~AppContainer();
  AppContainer(const AppContainer&) = delete;
  AppContainer& operator=(const AppContainer&) = delete;

  // The clock the session's waits run on (the steady clock in the product).
  platform::Sleeper& clock() const { return clock_; }
  const PanelProcessServices& process() const { return process_; }

  // The helper link.
  const std::shared_ptr<PanelDaemonClient>& daemonClient() const { return daemonClient_; }
  PanelDaemonPublisher& daemon() const { return *publisher_; }
  PanelQueue& queue() const { return *queue_; }
  // Stops this graph's queue taking the jobs closed graphs saw end (FinishedJobHandover).
  void stopTakingFinishedJobs();
  const std::shared_ptr<DaemonRouteDiscovery>& routeDiscovery() const { return routeDiscovery_; }
  const std::shared_ptr<DaemonTemplateReader>& templateReader() const { return templateReader_; }

  // Pro Tools.
  const std::shared_ptr<varda::protools::GRPCPTSLClient>& ptslClient() const { return ptslClient_; }
  const std::shared_ptr<varda::protools::GRPCPTSLClient>& watcherClient() const { return watcherClient_; }
  const std::shared_ptr<varda::protools::GRPCChannelPTSLTransport>& transport() const { return transport_; }
  varda::protools::PTSLSessionInfoRepository& sessionInfoRepository() const;
  ProToolsTemplateCatalog& sessionTemplates() const { return *sessionTemplates_; }
  // Absent without a workspace.
  const std::shared_ptr<DAWDetectionService>& dawDetection() const { return detection_; }
  varda::protools::PTSLSessionWatcher* sessionWatcher() const;
  SessionManager* sessionManager() const;
  // Every panel user of the manager's notices subscribes here; absent with the manager.
  SessionManagerObservers* sessionObservers() const;
  // The open session as the export model reads it (shared with its workers); absent with the manager.
  const std::shared_ptr<ExportSessionService>& exportSessionService() const { return exportSession_; }

  // Settings and the services that read them.
  SettingsManager& settingsManager() const { return *settingsManager_; }
  PanelSettingsStore& settings() const { return *settingsStore_; }
  // The product suite the settings live in.
  platform::Defaults& settingsDefaults() const { return *settingsDefaults_; }
  const std::shared_ptr<const TrackNamingService>& trackNamingService() const { return naming_; }
  RecognitionManager& recognitionManager() const { return *recognition_; }
  StereoContentService& stereoContentService() const { return *stereoContent_; }

  // Navigation and what the views share.
  PanelNavigation& navigation() const { return *navigation_; }
  PanelNavigator& navigator() const { return *navigator_; }
  PanelTheme& theme() const { return *theme_; }
  PanelLayoutWidth& workflowLayoutWidth() const { return *workflowLayoutWidth_; }
  // The navigator's controls of the editor.
  EditorEngineControl* engine() const;
  // The multitrack editor of this graph; always there.
  PanelEditorEngine& editor() const { return *editor_; }
  // Reopens queued jobs into the editor and the screens.
  QueueJobResumer& resumer() const { return *resumer_; }
  QObject* recentsManager() const { return process_.workers().recentsManager.get(); }
  QObject* printLibraryManager() const { return process_.workers().printLibraryManager.get(); }

  // The export screen's model and what its view reads.
  ProToolsExportSessionViewModel& exportModel() const { return *exportModel_; }
  ExportSessionScreen& exportScreen() const { return *exportScreen_; }
  // The import and organize screens' model (one per graph, kept across visits, reset by the
  // navigator when a workspace is entered from another screen).
  ProToolsImportSessionViewModel& importModel() const { return *importModel_; }
  // The workspace's commit and its session settings step, over that model and the editor.
  ImportRun& importRun() const { return *importRun_; }
  ImportSessionSettingsScreen& importSettingsScreen() const { return *importSettingsScreen_; }
  // What the toolbar's routing controls and the export refresh act on: the import model's routing
  // selection and destinations, the editor's tracks, the export model's reads.
  ImportRoutingModel& importRouting() const { return *importRouting_; }
  EditorTrackListing& editorTracks() const { return *editorTracks_; }
  ExportRefreshModel& exportRefresh() const { return *exportRefresh_; }
  // The home screen and the panel's one load slot behind it.
  HomeScreenModel& homeScreen() const { return *homeScreen_; }
  HomeViewModel& homeLoader() const { return *homeLoader_; }
  EditSessionScreen& editSession() const { return *editSession_; }
  orvin::editor::ControlBarModel& controlBar() const { return *controlBar_; }
  SessionLoadStatusModel& loadStatus() const { return *loadStatus_; }

  // This panel's part in the process's walkthrough; null when the process has none.
  PanelOnboardingRoot* onboardingRoot() const { return onboardingRoot_.get(); }
  // The process's walkthrough; null when there is none.
  PanelOnboarding* onboarding() const { return process_.workers().onboarding.get(); }

  // The sheets the root view lays over the panel's column, and the workspace's commit.
  PanelSheets& sheets() const { return *sheets_; }
  PanelWorkflowSheet& workflowSheet() const { return *workflowSheet_; }
  PanelSettingsSheet& settingsSheet() const { return *settingsSheet_; }
  PanelImportWorkspace& importWorkspace() const { return *importWorkspace_; }
  // The print shortcuts' runner over the export screen's model and the root's toast.
  PanelPrintShortcuts& printShortcuts() const { return *printShortcuts_; }

 private:
  void buildHelperLink(Dependencies& dependencies);
  void buildProTools();
  void buildSettings();
  void buildNavigation(const std::string& preferencesDomain);
  // The tour's readiness row over the detection, the session manager and the workspace.
  OnboardingProTools onboardingProTools() const;
  void buildExportScreen();
  void buildHomeLoader();
  void buildHomeScreen();
  void buildImportScreens();
  void buildEditorScreen();
  void buildSheets();

  // The open session's reading: the repository, the watcher and the manager with what they read.
  struct ProToolsSession;

  const PanelProcessServices& process_;
  platform::Sleeper& clock_;

  // Declared so that what is built later goes first.
  std::shared_ptr<PanelDaemonClient> daemonClient_;
  std::unique_ptr<PanelDaemonPublisher> publisher_;
  std::unique_ptr<PanelQueue> queue_;
  std::weak_ptr<FinishedJobHandover> finishedJobs_;
  std::uint64_t finishedJobsToken_ = 0;
  std::shared_ptr<DaemonRouteDiscovery> routeDiscovery_;
  std::shared_ptr<DaemonAudioAnalysis> audioAnalysis_;
  std::shared_ptr<DaemonTemplateReader> templateReader_;

  std::shared_ptr<varda::protools::GRPCChannelPTSLTransport> transport_;
  std::shared_ptr<varda::protools::GRPCPTSLClient> ptslClient_;
  std::shared_ptr<varda::protools::GRPCPTSLClient> watcherClient_;
  std::shared_ptr<DAWDetectionService> detection_;
  // Shared with the workers still reading the session; never null.
  std::shared_ptr<ProToolsSession> session_;
  std::unique_ptr<ProToolsTemplateCatalog> sessionTemplates_;

  std::shared_ptr<platform::Defaults> settingsDefaults_;
  std::shared_ptr<SettingsManager> settingsManager_;
  std::unique_ptr<PanelSettingsStore> settingsStore_;
  std::shared_ptr<const TrackNamingService> naming_;
  std::unique_ptr<RecognitionManager> recognition_;
  std::unique_ptr<StereoContentService> stereoContent_;

  std::shared_ptr<platform::Defaults> viewDefaults_;
  std::unique_ptr<PanelEditorEngine> editor_;
  // The stored playback settings applied to the editor (after the engine and the settings).
  std::unique_ptr<EditorPlaybackSettings> editorPlayback_;
  std::unique_ptr<PanelNavigation> navigation_;
  std::unique_ptr<PanelNavigator> navigator_;
  // Shows the walkthrough's demo audio in the desktop's file manager.
  std::unique_ptr<FileRevealer> fileRevealer_;
  std::unique_ptr<PanelOnboardingRoot> onboardingRoot_;
  std::unique_ptr<PanelTheme> theme_;
  std::unique_ptr<PanelLayoutWidth> workflowLayoutWidth_;

  std::unique_ptr<ProToolsImportSessionViewModel> importModel_;
  std::shared_ptr<ExportSessionService> exportSession_;
  std::unique_ptr<ProToolsExportSessionViewModel> exportModel_;
  std::unique_ptr<ExportSessionScreen> exportScreen_;
  std::unique_ptr<ImportRoutingModel> importRouting_;
  std::unique_ptr<EditorTrackListing> editorTracks_;
  std::unique_ptr<ExportRefreshModel> exportRefresh_;
  std::shared_ptr<HomeSessionManagerSource> homeSession_;
  std::unique_ptr<HomeViewModel> homeLoader_;
  std::unique_ptr<HomeScreenModel> homeScreen_;
  std::shared_ptr<void> homeSessionWatch_;
  // The drop zone's short wait, on the container's clock.
  std::unique_ptr<varda::panelkit::PanelClockTimers> homeTimers_;
  std::unique_ptr<PanelResumeTargets> resumeTargets_;
  std::unique_ptr<QueueJobResumer> resumer_;
  std::unique_ptr<ImportRun> importRun_;
  std::unique_ptr<ImportSessionSettingsScreen> importSettingsScreen_;
  std::shared_ptr<void> importSessionWatch_;
  std::unique_ptr<EditSessionScreen> editSession_;
  std::unique_ptr<orvin::editor::ControlBarModel> controlBar_;
  std::unique_ptr<SessionLoadStatusModel> loadStatus_;
  std::shared_ptr<void> loadStatusWatch_;
  std::unique_ptr<PanelSheets> sheets_;
  std::unique_ptr<PanelWorkflowSheet> workflowSheet_;
  // The Import & Organize and Export panes' template loader, kept with the panel, not the window.
  std::unique_ptr<SettingsPanesHost> settingsPanes_;
  std::shared_ptr<void> settingsPanesSessionWatch_;
  std::unique_ptr<PanelSettingsSheet> settingsSheet_;
  std::unique_ptr<PanelImportWorkspace> importWorkspace_;
  std::unique_ptr<PanelPrintShortcuts> printShortcuts_;
};

}  // namespace orvin2
