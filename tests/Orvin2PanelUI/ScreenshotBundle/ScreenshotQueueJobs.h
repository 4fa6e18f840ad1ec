// ScreenshotQueueJobs: the screenshots of the processing screen need its cards in every state
// (running, done, done with issues, failed, waiting), which no scripted click can hold still: a run
// moves on. When the screenshot harness sets kVariable, the screenshot bundle's panel
// (ScreenshotPanelExports.cpp) starts with such jobs in its queue, each held in its state, and shows
// the processing screen; with the value kAfterCancel instead, the jobs a stopped run leaves (one
// done, one cancelled in its second step, one still waiting, nothing running). The export screen's "Run this
// print?" question needs jobs waiting, which no scripted click leaves either (a Print runs its job
// at once): kWaitingVariable, a count, queues that many export jobs, not run. Nothing happens
// without the variables.
#pragma once

#include <string_view>

namespace orvin2 {

class PanelQueue;

class ScreenshotQueueJobs final {
 public:
  ScreenshotQueueJobs() = delete;

  static constexpr const char* kVariable = "ORVIN2_PANEL_SCREENSHOT_HELD_JOBS";
  static constexpr const char* kWaitingVariable = "ORVIN2_PANEL_SCREENSHOT_WAITING_JOBS";
  static constexpr std::string_view kAfterCancel = "after-cancel";

  // Adds the held jobs to `queue` when kVariable is set; returns whether it did.
  static bool hold(PanelQueue& queue);
  // Queues kWaitingVariable's count (at most 9) of export jobs, "Waiting N" printing "Mix N".
  static void queueWaiting(PanelQueue& queue);
};

}  // namespace orvin2
