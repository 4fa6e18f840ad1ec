// WorkspaceProToolsLauncher: ProToolsLaunching over the desktop's workspace registry, as the
// helper's composition root hands it to the session manager.
//
// Which variants run and where Pro Tools is installed come from the process's ProToolsAppIdentity
// (its candidate bundle identifiers, in its order); opening goes through that identity's
// platform::Workspace (a launch of the bundle, or "openDocuments" to the running instance);
// termination is the process's liveness.
//
// Thread-safe as its identity and workspace are. The identity must outlive the launcher.
#pragma once

#include "Orvin2Shared/ProTools/ProToolsAppIdentity.h"
#include "Orvin2Shared/CoreManagers/ProToolsLaunching.h"

namespace orvin2 {

class WorkspaceProToolsLauncher final : public ProToolsLaunching {
 public:
  explicit WorkspaceProToolsLauncher(const ProToolsAppIdentity& identity) : identity_(identity) {}

  std::vector<std::string> runningBundleIdentifiers() const override;
  std::optional<std::filesystem::path> applicationURL() const override;
  platform::WorkspaceOpenResult open(const std::filesystem::path& application,
                                     const std::optional<std::filesystem::path>& document,
                                     bool activates) override;
  bool hasTerminated(pid_t pid) const override;

 private:
  const ProToolsAppIdentity& identity_;
};

}  // namespace orvin2
