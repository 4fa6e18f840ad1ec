// WorkspaceModelControl: what the panel's screen changes ask of the import and organize workspace's
// model: forget the previous session's tracks, choices and routing before a new one starts.
//
// The workspace's view model implements it; the navigator calls it on the GUI thread.
#pragma once

namespace orvin2 {

class WorkspaceModelControl {
 public:
  virtual ~WorkspaceModelControl() = default;

  virtual void resetForNewSession() = 0;
};

}  // namespace orvin2
