// ScreenshotQueueJobs: the screenshots of the processing screen need its cards in every state
// (running, done, done with issues, failed, waiting), which no scripted click can hold still: a run
// moves on. When the screenshot harness sets kVariable, the screenshot bundle's panel
// (ScreenshotPanelExports.cpp) starts with such jobs in its queue, each held in its state, and shows
// the processing screen; with the value kAfterCancel instead, the jobs a stopped run leaves (one
// done, one cancelled in its second step, one still waiting, nothing running). The export screen's "Run this
// print?" question needs jobs waiting, which no scripted click leaves either (a Print runs its job
// at once): kWaitingVariable, a count, queues that many export jobs, not run. Nothing happens
// without the variables.
//
// The running job's row explains its phase once the phase has lasted a while on the panel's clock:
// the held run's shots run on the ScreenshotClock (holdsARun()), and explainRunningRow() runs it
// ahead until the row shows that explanation, so that every machine, slow or fast, takes the row
// as it then stands. The processing view's text then says kExplained, for the shot to wait on.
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
  static constexpr const char* kExplained = "running row explained";

  // Whether kVariable asks for the held jobs with one running.
  static bool holdsARun();
  // Once the running job's row shows, runs the ScreenshotClock ahead until it explains its phase,
  // then sets the processing view's text to kExplained.
  static void explainRunningRow();

  // Adds the held jobs to `queue` when kVariable is set; returns whether it did.
  static bool hold(PanelQueue& queue);
  // Queues kWaitingVariable's count (at most 9) of export jobs, "Waiting N" printing "Mix N".
  static void queueWaiting(PanelQueue& queue);
};

}  // namespace orvin2
