// PanelProcessServices: what every panel graph of one process shares: the desktop's workspace,
// the workstation's identity, launcher and focus (one each per process, as in the helper), the
// shipped default session template, the workers later work fills (PanelWorkers), and the user's
// account state (PanelAccess: a sign-in in one panel is the sign-in of every panel), the update
// store (PanelUpdateStore: one check of the published version serves every panel), the
// notification store (InAppNotificationStore: one unread dot, pop-up and list of removals for every
// panel) and the launch's interruptions (LaunchInterruptions).
//
// shared() is the process's, made on first use by the first graph and kept to the end of the
// process (the library that holds it is never unloaded): its workspace is the desktop's, its
// template lies in the plug-in bundle's resources, its account state asks the helper over a
// connection of its own and keeps the account in the product suite. Tests make their own.
//
// When the desktop's workspace registry cannot be used (an untrusted runtime folder) there is no
// workspace, identity, launcher or focus; that is logged, and the graphs then go without Pro Tools
// detection and session watching.
//
// Built and read on the GUI thread; the objects it holds document their own thread safety.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "Orvin2PanelUI/Models/Template/DefaultSessionTemplate.h"
#include "Orvin2PanelUI/PanelCore/PanelAccess.h"
#include "Orvin2PanelUI/Screens/Notifications/InAppNotificationStore.h"
#include "Orvin2PanelUI/Screens/Notifications/LaunchInterruptions.h"
#include "Orvin2PanelUI/Screens/Updates/PanelUpdateStore.h"
#include "Orvin2PanelUI/PanelShell/FinishedJobHandover.h"
#include "Orvin2PanelUI/PanelShell/KeptAsideNotice.h"
#include "Orvin2PanelUI/PanelShell/PanelWorkers.h"
#include "Orvin2Shared/CoreManagers/WorkspaceProToolsLauncher.h"
#include "Orvin2Shared/ProTools/ProToolsAppIdentity.h"
#include "Orvin2Shared/ProTools/ProToolsFocus.h"
#include "Platform/Concurrency/Sleeper.h"
#include "Platform/Workspace/Workspace.h"

namespace orvin2 {

class PanelProcessServices {
 public:
  // The folder of the panel's own support files (the installed default template), under the
  // user's Application Support.
  static constexpr std::string_view kSupportFolderName = "Orvin2";

  struct Sources {
    // The desktop's workspace registry; none: the graphs go without Pro Tools.
    std::optional<platform::Workspace> workspace;
    DefaultSessionTemplate::Location defaultTemplate;
    PanelWorkers workers;
    // The account state's link to the helper; absent: every account request is answered as by a
    // helper built without accounts, so nothing waits for a sign-in.
    std::unique_ptr<PanelAccountLink> accountLink;
    // Where the account is kept; absent: in memory.
    std::shared_ptr<platform::Defaults> accountDefaults;
    // Opens the account's pages and the update's download page; absent: nothing opens.
    PanelAccess::OpenPage openPage;
    // The update check; absent: every check is unanswered, so nothing is offered.
    PanelUpdateStore::Fetch updateCheck;
    // The installed panel's version the update store compares with.
    std::string installedVersion;
    // The notification feed; absent: every refresh is unanswered, so nothing is listed.
    InAppNotificationStore::Fetch notificationFeed;
    // Where the user's seen, popped-up and removed notifications are kept; absent: in memory.
    std::shared_ptr<platform::Defaults> notificationDefaults;
  };

  // `sleeper` (the identity's and focus's waits, the account request's) must outlive the services.
  PanelProcessServices(Sources sources, platform::Sleeper& sleeper);
  PanelProcessServices(const PanelProcessServices&) = delete;
  PanelProcessServices& operator=(const PanelProcessServices&) = delete;

  static PanelProcessServices& shared();
  // Where the process's services read the shipped template: the plug-in bundle's resources (none
  // before the kit recorded the library's bundle) and the panel's support folder.
  static DefaultSessionTemplate::Location defaultTemplateLocation();

  const std::optional<platform::Workspace>& workspace() const { return workspace_; }
  // Absent without a workspace.
  ProToolsAppIdentity* identity() const { return identity_.get(); }
  WorkspaceProToolsLauncher* launcher() const { return launcher_.get(); }
  ProToolsFocus* focus() const { return focus_.get(); }
  const DefaultSessionTemplate& defaultTemplate() const { return defaultTemplate_; }
  const PanelWorkers& workers() const { return workers_; }
  PanelAccess& access() const { return *access_; }
  PanelUpdateStore& updates() const { return *updates_; }
  InAppNotificationStore& notifications() const { return *notifications_; }
  // Opens a page in the user's browser when it is one the panel opens at all; nothing without an
  // opener.
  void openPage(const std::string& address) const {
    if (openPage_) openPage_(address);
  }
  LaunchInterruptions& launchInterruptions() const { return *launchInterruptions_; }
  // What the stores kept aside because they could not read it, told once in every panel's card.
  KeptAsideNotice& keptAside() const { return *keptAside_; }
  // The jobs a closed graph saw end, for the next graph of the process. Shared, so that a graph
  // torn down after these services (in tests) can still detach from it.
  const std::shared_ptr<FinishedJobHandover>& finishedJobs() const { return finishedJobs_; }

 private:
  std::optional<platform::Workspace> workspace_;
  std::unique_ptr<ProToolsAppIdentity> identity_;
  std::unique_ptr<WorkspaceProToolsLauncher> launcher_;
  std::unique_ptr<ProToolsFocus> focus_;
  DefaultSessionTemplate defaultTemplate_;
  PanelWorkers workers_;
  std::shared_ptr<platform::Defaults> accountDefaults_;
  PanelAccess::OpenPage openPage_;
  std::unique_ptr<PanelAccess> access_;
  std::unique_ptr<PanelUpdateStore> updates_;
  std::shared_ptr<platform::Defaults> notificationDefaults_;
  std::unique_ptr<InAppNotificationStore> notifications_;
  std::unique_ptr<LaunchInterruptions> launchInterruptions_;
  std::unique_ptr<KeptAsideNotice> keptAside_;
  std::shared_ptr<FinishedJobHandover> finishedJobs_ = std::make_shared<FinishedJobHandover>();
};

}  // namespace orvin2
