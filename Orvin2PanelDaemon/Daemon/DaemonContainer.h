// DaemonContainer: the helper's composition root. It builds the helper's long-lived services once,
// at start, decides which service gets which scripting client, and starts the work that runs in
// the background for the life of the process.
//
// What it builds, in order:
//   0. The hold on the workstation's user interface: one accessibility client whose system-wide
//      messaging time-out is set to 2.0 s first (it bounds every accessibility request of the
//      process), the backend and input poster over it, and the one window-operations object every
//      subsystem that works in the workstation's windows is handed (DAWWindowOps). It reads the
//      palette from the helper's defaults and the track list through the third client. Beside it,
//      the English check (ProToolsLanguageGate), which reads the workstation's language
//      preferences with the desktop's reader of preferences: this desktop has no system defaults
//      tool, and the workstation ships one (kWorkstationDefaultsTool) in its bundle's executable
//      folder.
//   1. Pro Tools detection over the workspace registry of running applications.
//   2. One scripting transport to Pro Tools (PTSLEndpoint::host, the port from PTSL_PORT or
//      31416) shared by four scripting clients, each with an empty label and the current request
//      header version: the first for the session-info repository, the second for the session
//      watcher, the third for the Pro Tools automation and routing, the fourth for the template
//      reader. Nothing connects until a client is first used, so the container builds with Pro
//      Tools not running.
//   3. The session watcher (second client, the detection, retry interval 1.0 s) over the
//      workspace's launch and termination notifications.
//   4. The session-info repository (first client).
//   5. The sound classifier (the model among the helper app's resources, loaded in the
//      background once now, failures ignored) and the account service, unless the caller's
//      workers already fill those slots.
//   6. The daily log file sink, started. Besides its own passes it writes after every step a job
//      reports and at every job's end, on the job's thread.
//   4c. (Built right after the window operations.) Route discovery and output routing over those
//      window operations, both taking the WorkstationGate for each gesture sequence: one
//      ProToolsRouteDiscovery fills the routes slot (unless the caller's workers fill it), and one
//      ProToolsRouting (its track selection through the third client) serves the routing retry.
//      Beside them the jobs: the whole-session selection, the isolated bounce (third client, the
//      Bounce Mix dialog driver of 4e) and the one Pro Tools automation over the third client, that
//      route discovery and bounce, the window operations, the routing, the English check, the
//      WorkstationGate and the helper's own defaults. The automation slot (unless the caller's
//      workers fill it) is a ProToolsJobAutomation: imports, exports and the routing retry on that
//      automation. Without accessibility there is none of these.
//   4e. (Right after the English check.) The one Bounce Mix dialog driver over the window
//      operations, the English check and the WorkstationGate, for the export's bounces that
//      bypass effects and its "Add MP3" clean-up. Without accessibility there is none.
//   4d. (Right after.) The template reader over the fourth client, that route discovery, the
//      template staging in Pro Tools' Session Templates folder (the one the session manager uses
//      too), the default support root and the helper's Pro Tools launch, activation and focus: it
//      fills the templates slot (unless the caller's workers fill it). Without accessibility there
//      is none, and the helper refuses template reads as commands it does not implement.
//   7. The session manager, unless the caller's workers fill the sessions slot: over the
//      session-info repository, the watcher, a template staging in Pro Tools' Session Templates
//      folder, the workspace's launcher of Pro Tools and the accessibility reads of its dialogs and
//      loading windows, handing organizes to that Pro Tools automation. It fills the sessions slot
//      (SessionManagerPreparation); its watching (the sweep of leftover staging, the watcher's
//      start, the initial refresh, then one refresh per session event) starts as the very last
//      step of building. Every session it publishes is passed on to the running job's session check
//      (ProToolsAutomation::noteOpenSession). Without a usable workspace
//      registry or accessibility there is no watcher or launcher, and so no session manager: the
//      helper then refuses jobs as commands it does not implement.
// It also owns the helper's WorkstationGate, which every driver of the workstation's user interface
// takes for each gesture sequence.
//
// The job and service workers (DaemonWorkers) are the slots later work fills: the Pro Tools
// automation, route discovery and the template reader; the third client is kept for them. Slots given by the caller (a
// test program's fakes) are kept as they are.
//
// The isolation journal (IsolationJournal, beside the logs folder in the product's Application
// Support container) is made with the isolated bounce and handed to it and to the automation; what
// a run that did not end left there is put back by putBackIsolationLeftover(), the tracks it left
// shown hidden again through route discovery's Tracks list, which the automation also uses to show
// hidden tracks for the export's solo-routing read. The import journal (ImportJournal, beside it)
// is made with it and handed to the automation, whose import and organize jobs record there the
// tracks they create.
//
// The folders of the temporary import folder and of the stereo-merge folder that no running process
// owns any more (an earlier run's, a closed panel's) are purged by purgeLeftovers(). The entry point builds the container only while it holds the helper lock, and
// purges right after: a second helper started by mistake never builds one, so it never deletes the
// folders of the one that runs, writes its log files or watches the workstation beside it.
//
// Construction never fails: a workspace registry that cannot be used (an untrusted runtime
// folder) leaves the helper without Pro Tools detection and watching, which is logged.
//
// Threads: build, finish and destroy it on the entry point's thread. The accessors may be called
// from any thread; the services they return document their own thread safety.
#pragma once

#include <array>
#include <chrono>
#include <memory>
#include <string_view>
#include <thread>

#include "Orvin2PanelDaemon/CoreAudio/CoreMLAudioAnalysis.h"
#include "Orvin2PanelDaemon/CoreAutomation/AXUIAutomator.h"
#include "Orvin2PanelDaemon/CoreAutomation/ProToolsLanguageGate.h"
#include "Orvin2PanelDaemon/CoreAutomation/ProToolsWindowOps.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsAutomation.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsBounceDialogDriver.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsIsolatedBounce.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsRouteDiscovery.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsRouting.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsSelectAll.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTemplateReader.h"
#include "Orvin2Shared/ProTools/ProToolsTemplateStaging.h"
#include "Orvin2Shared/CoreDAW/DAWAutomation.h"
#include "Orvin2Shared/CoreManagers/SessionManager.h"
#include "Orvin2Shared/CoreManagers/WorkspaceProToolsLauncher.h"
#include "Orvin2PanelDaemon/CoreNetworking/PanelAccountService.h"
#include "Orvin2PanelDaemon/CoreServices/Diagnostics/LogFileSink.h"
#include "Platform/Accessibility/EndpointBackend.h"
#include "Platform/Defaults/Defaults.h"
#include "Platform/Accessibility/SocketEndpointClient.h"
#include "Platform/Events/EndpointInputPoster.h"
#include "Platform/Http/CurlHttpClient.h"
#include "Orvin2PanelDaemon/Daemon/DaemonWorkers.h"
#include "Orvin2PanelDaemon/CoreAutomation/WorkstationGate.h"
#include "Platform/Workspace/WorkspaceNotificationCenter.h"
#include "VardaProToolsKit/Client/GRPCChannelPTSLTransport.h"
#include "VardaProToolsKit/Client/GRPCPTSLClient.h"
#include "VardaProToolsKit/Protocols/ProToolsDetecting.h"
#include "VardaProToolsKit/Session/PTSLSessionInfoRepository.h"
#include "VardaProToolsKit/Session/PTSLSessionWatcher.h"

namespace orvin2 {

class DaemonContainer {
 public:
  static constexpr double kWatcherRetryInterval = 1.0;
  // Bounds every accessibility request the helper makes.
  static constexpr std::chrono::milliseconds kMessagingTimeout{2000};
  // What the sound classifier is built with (its verdicts use thresholds of their own by model kind).
  static constexpr double kConfidenceThreshold = 0.6;
  // The desktop's reader of preferences, in the workstation bundle's executable folder.
  static constexpr std::string_view kWorkstationDefaultsTool = "standin-defaults";
  // Which scripting client serves which service.
  enum class ClientRole { sessionInfo = 0, watcher = 1, automation = 2, templateReader = 3 };

  explicit DaemonContainer(DaemonWorkers workers);
  // Stops watching and the log file sink (as finish() does, without the last pass).
  ~DaemonContainer();

  DaemonContainer(const DaemonContainer&) = delete;
  DaemonContainer& operator=(const DaemonContainer&) = delete;

  const DaemonWorkers& workers() const { return workers_; }

  std::shared_ptr<varda::protools::GRPCChannelPTSLTransport> transport() const { return transport_; }
  std::shared_ptr<varda::protools::GRPCPTSLClient> client(ClientRole role) const;
  // Absent when the workspace registry could not be used.
  std::shared_ptr<varda::protools::ProToolsDetecting> proToolsDetection() const { return detection_; }
  std::shared_ptr<varda::protools::PTSLSessionInfoRepository> sessionInfo() const { return repository_; }
  // Absent when the workspace registry could not be used.
  varda::protools::PTSLSessionWatcher* watcher() const { return watcher_.get(); }
  // Absent when the caller's workers fill the sessions slot, or without a watcher or accessibility.
  SessionManager* sessionManager() const { return sessionManager_.get(); }
  // The one window-operations object and the automation layer under it; absent when the workspace
  // registry could not be used.
  DAWWindowOps* windowOps() const { return windowOps_.get(); }
  AXUIAutomator* automator() const { return automator_.get(); }
  // Whether the workstation shows its English user interface; absent when the workspace registry
  // could not be used.
  ProToolsLanguageGate* languageGate() const { return languageGate_.get(); }
  // The helper's route reader (also in the routes slot unless the caller filled it) and its output
  // routing; absent without accessibility.
  ProToolsRouteDiscovery* routeDiscovery() const { return routeDiscovery_.get(); }
  DAWRouting* routing() const { return routing_.get(); }
  // The helper's Bounce Mix dialog driver; absent without accessibility.
  ProToolsBounceDialogDriving* bounceDialog() const { return bounceDialog_.get(); }
  // The helper's template reader (also in the templates slot unless the caller filled it); absent
  // without accessibility.
  ProToolsTemplateReader* templateReader() const { return templateReader_.get(); }
  LogFileSink& diagnostics() const { return *diagnostics_; }
  // The one gate every gesture sequence on the workstation's user interface takes (see
  // WorkstationGate.h and PanelCommandRouter.h).
  WorkstationGate& workstationGate() { return workstationGate_; }

  // Removes the folders of the temporary import folder and of the stereo-merge folder
  // (StereoMergeFolder) whose owner is gone, leaving those of panels still running, in their
  // places in the cache folder and in the runtime folder where earlier builds kept them; failures
  // are ignored. Call it only while this helper holds the helper lock.
  void purgeLeftovers() noexcept;

  // Sets aside the partial files of a bounce a run that did not end left in progress, then, when
  // the isolation journal holds a record such a run left (see IsolationJournal.h),
  // puts it back on a thread of its own, over a scripting client of its own, into the session open
  // in Pro Tools; a workstation not reachable leaves it to the first job. Call it once, right after
  // purgeLeftovers(), while this helper holds the helper lock.
  void putBackIsolationLeftover();

  // Stops watching Pro Tools (the first step of finish(), taken early when the helper has drained
  // so that it says nothing more after saying it is exiting). Harmless when repeated.
  void stopWatching() noexcept;

  // The helper's orderly end: stops reading and watching Pro Tools, then stops the log file sink
  // with one last pass, so the day's file holds everything logged until now. Once only.
  void finish() noexcept;

 private:
  void buildSessionManager();
  void buildRouting();
  void buildTemplateReader();
  // What the window operations read besides the user interface.
  ProToolsWindowOps::Sources windowOpsSources() const;

  // First, so it outlives every service that drives the workstation with it.
  WorkstationGate workstationGate_;
  DaemonWorkers workers_;
  std::unique_ptr<LogFileSink> diagnostics_;
  std::unique_ptr<platform::WorkspaceNotificationCenter> notifications_;
  std::shared_ptr<varda::protools::ProToolsDetecting> detection_;
  std::shared_ptr<varda::protools::GRPCChannelPTSLTransport> transport_;
  std::array<std::shared_ptr<varda::protools::GRPCPTSLClient>, 4> clients_;
  std::unique_ptr<varda::protools::PTSLSessionWatcher> watcher_;
  std::shared_ptr<varda::protools::PTSLSessionInfoRepository> repository_;
  std::shared_ptr<CoreMLAudioAnalysis> audioAnalysis_;
  std::unique_ptr<platform::CurlHttpClient> accountHttp_;
  std::shared_ptr<platform::ax::SocketEndpointClient> accessibilityClient_;
  std::unique_ptr<platform::ax::EndpointBackend> accessibility_;
  std::unique_ptr<platform::EndpointInputPoster> inputPoster_;
  std::unique_ptr<AXUIAutomator> automator_;
  std::unique_ptr<ProToolsWindowOps> windowOps_;
  std::unique_ptr<ProToolsLanguageGate> languageGate_;
  std::unique_ptr<ProToolsBounceDialogDriver> bounceDialog_;
  std::shared_ptr<ProToolsRouteDiscovery> routeDiscovery_;
  std::unique_ptr<ProToolsRouting> routing_;
  std::unique_ptr<ProToolsSelectAll> sessionSelection_;
  std::unique_ptr<IsolationJournal> isolationJournal_;
  std::unique_ptr<ImportJournal> importJournal_;
  std::unique_ptr<ProToolsIsolatedBounce> isolatedBounce_;
  // The helper's own defaults, where the jobs store the workstation's palette.
  std::unique_ptr<platform::Defaults> helperDefaults_;
  // Imports, organizes, exports and the routing retry.
  std::unique_ptr<ProToolsAutomation> automation_;
  std::shared_ptr<PanelAccountService> account_;
  // Shared by the template reader and the session manager, so neither sweeps the other's groups.
  std::unique_ptr<ProToolsTemplateStaging> templateStaging_;
  std::unique_ptr<WorkspaceProToolsLauncher> launcher_;
  std::shared_ptr<ProToolsTemplateReader> templateReader_;
  // Loads the sound model once in the background; joined before the classifier goes away.
  std::jthread modelPreload_;
  // The start's put-back of the isolation journal; joined by finish() and the destructor.
  std::jthread journalPutBack_;
  // Last, so its threads stop before anything they read goes away.
  std::unique_ptr<SessionManager> sessionManager_;
  bool finished_ = false;
};

}  // namespace orvin2
