// ProToolsSessionSelecting: selecting the whole session in the workstation, so that a bounce
// without a range of its own covers all of it rather than whatever the user had selected.
//
// The isolated bounce calls it before an export-mix bounce that has no range (the Bounce Mix
// dialog driver selects on its own). The helper's implementation is ProToolsSelectAll; tests may
// give another.
#pragma once

#include <stop_token>

namespace orvin2 {

class ProToolsSessionSelecting {
 public:
  virtual ~ProToolsSessionSelecting() = default;

  // Selects every track over the whole timeline. Throws CoreError::automationFailed when it cannot,
  // platform::CancellationError when `stop` is requested while it waits for its turn.
  virtual void selectWholeSession(std::stop_token stop) = 0;
};

}  // namespace orvin2
