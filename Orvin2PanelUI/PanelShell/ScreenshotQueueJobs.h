// ScreenshotQueueJobs: the screenshots of the processing screen need its cards in every state
// (running, done, done with issues, failed, waiting), which no scripted click can hold still: a run
// moves on. When the screenshot harness sets kVariable, the panel starts with such jobs in its
// queue, each held in its state, and shows the processing screen. Nothing happens otherwise.
#pragma once

namespace orvin2 {

class PanelQueue;

class ScreenshotQueueJobs final {
 public:
  ScreenshotQueueJobs() = delete;

  static constexpr const char* kVariable = "ORVIN2_PANEL_SCREENSHOT_HELD_JOBS";

  // Adds the held jobs to `queue` when kVariable is set; returns whether it did.
  static bool hold(PanelQueue& queue);
};

}  // namespace orvin2
