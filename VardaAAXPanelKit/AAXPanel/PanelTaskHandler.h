// PanelTaskHandler: what a panel implements to answer the host's drop tasks, one operation per
// family. Each default refuses its family (unsupportedTask), so a handler overrides only the
// families it serves. The kit's adapter calls these on a thread of their own, never under a lock;
// `progress` may be called from any thread, any number of times (the adapter filters and orders
// what reaches the host); `stop` is requested when the host cancels the task, and a handler that
// waits should end soon after. Operations return their answer and never throw.
#pragma once

#include <functional>
#include <stop_token>

#include "VardaAAXPanelKit/AAXPanel/PanelTaskRequests.h"
#include "VardaAAXPanelKit/AAXPanel/PanelTaskResult.h"

namespace varda::panelkit {

class PanelTaskHandler {
 public:
  using Progress = std::function<void(double)>;

  virtual ~PanelTaskHandler() = default;

  virtual PanelTaskResult handle(const PanelDropToTrackRequest& request, const Progress& progress,
                                 std::stop_token stop);
  virtual PanelTaskResult handle(const PanelDropToTimelineRequest& request, const Progress& progress,
                                 std::stop_token stop);
  virtual PanelTaskResult handle(const PanelDropToHostRequest& request, const Progress& progress,
                                 std::stop_token stop);
  virtual PanelTaskResult handle(const PanelDropToFileRequest& request, const Progress& progress,
                                 std::stop_token stop);
};

}  // namespace varda::panelkit
