// BounceProgressWindow: the floating "Progress" window the workstation shows while a bounce from the
// Bounce Mix dialog runs: an "AXProgressIndicator" and a text "Bouncing… Time Remaining 0:03" that
// follows the bounce (DialogBounce); as a switch says, an "AXDialog" with the text alone. Its title
// never contains "Bounce" (the dialog is found by that word). It never becomes the key window; Escape while it is up stops the bounce and closes it.
//
// startBounce() is what the dialog's confirmation does: it starts the bounce, puts the window up
// (after the switches' delay, or never) and watches the bounce every 100 ms, taking the window down
// once the files are complete, the window has been up its minimum time and any lingering time has
// passed.
//
// Not thread-safe: see UiWindow.
#pragma once

#include <memory>
#include <string>

#include "StandIns/ProTools/UI/DialogBounce.h"
#include "StandIns/ProTools/UI/UiWindow.h"

namespace standin::ui {

class BounceProgressWindow final : public UiWindow {
 public:
  static constexpr std::string_view kTitle = "Progress";
  static constexpr Frame kFrame{560, 380, 320, 80};
  static constexpr std::int64_t kWatchIntervalMs = 100;

  // Starts the bounce the session's bounce settings ask for; false when there is no session or no
  // renderer.
  static bool startBounce(UiModel& model);
  // Escape while a bounce's progress window is up: stops the bounce and takes the window down.
  // Whether there was one.
  static bool stopShownBounce(UiModel& model);

  // `textOnlyDialog`: an "AXDialog" that shows its text and no progress indicator.
  BounceProgressWindow(std::shared_ptr<DialogBounce> bounce, bool textOnlyDialog)
      : bounce_(std::move(bounce)), textOnlyDialog_(textOnlyDialog) {}

  std::string title(const UiModel&) const override { return std::string(kTitle); }
  std::optional<std::string> subrole() const override {
    return textOnlyDialog_ ? "AXDialog" : "AXFloatingWindow";
  }
  Frame frame() const override { return kFrame; }
  bool hasCloseButton() const override { return false; }

  const DialogBounce& bounce() const { return *bounce_; }

 protected:
  void buildContent(ElementTree::Builder& builder, const std::string& windowId, UiModel& model) override;

 private:
  std::shared_ptr<DialogBounce> bounce_;
  bool textOnlyDialog_ = false;
};

}  // namespace standin::ui
