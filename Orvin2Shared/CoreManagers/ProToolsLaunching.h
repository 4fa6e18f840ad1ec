// ProToolsLaunching: what the session manager needs of the desktop to start Pro Tools: which Pro
// Tools variants run, where Pro Tools is installed, opening it (with a session document or none)
// and whether a launched process has already ended.
//
// The helper passes a WorkspaceProToolsLauncher over its ProToolsAppIdentity; tests pass fakes.
// Implementations are safe to call from any thread; open() may block for the spawn or for one
// request to the running application.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Workspace/WorkspaceOpenResult.h"

namespace orvin2 {

class ProToolsLaunching {
 public:
  virtual ~ProToolsLaunching() = default;

  // The Pro Tools bundle identifiers that have a running process; empty when none runs.
  virtual std::vector<std::string> runningBundleIdentifiers() const = 0;
  // Where the Pro Tools application to launch is installed; nothing when it is not.
  virtual std::optional<std::filesystem::path> applicationURL() const = 0;
  // Opens the application at `application`, with `document` when given. `activates` false leaves
  // the front where it is.
  virtual platform::WorkspaceOpenResult open(const std::filesystem::path& application,
                                             const std::optional<std::filesystem::path>& document,
                                             bool activates) = 0;
  // Whether the process `pid` has terminated.
  virtual bool hasTerminated(pid_t pid) const = 0;
};

}  // namespace orvin2
