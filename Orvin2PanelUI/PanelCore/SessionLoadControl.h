// SessionLoadControl: the dashboard's session or file load in flight, as the panel's screen changes
// see it: leaving a workspace cancels it (the load stops at its next check).
//
// The dashboard's view model implements it; the navigator calls it on the GUI thread.
#pragma once

namespace orvin2 {

class SessionLoadControl {
 public:
  virtual ~SessionLoadControl() = default;

  // Cancels the load in flight, if any, and forgets it.
  virtual void cancelLoad() = 0;
};

}  // namespace orvin2
