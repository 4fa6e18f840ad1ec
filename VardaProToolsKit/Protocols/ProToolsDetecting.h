// ProToolsDetecting: the probe that answers whether Pro Tools runs on this machine right now.
//
// The session watcher asks it on start and on every application launch or termination, and again
// after each end of its event subscription. In the helper and the panel it is the workspace
// detection (WorkspaceProToolsDetection); tests put their own behind it.
//
// Implementations are safe to call from any number of threads at once, also while an earlier call
// is still under way; a call answers promptly.
#pragma once

namespace varda::protools {

class ProToolsDetecting {
 public:
  virtual ~ProToolsDetecting() = default;

  // Whether Pro Tools runs at this moment. Never fails: whatever cannot be checked counts as not
  // running.
  virtual bool isProToolsRunning() = 0;
};

}  // namespace varda::protools
