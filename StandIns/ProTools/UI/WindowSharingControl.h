// WindowSharingControl: the system's small screen-sharing window that shows up among the
// application's windows while the screen is shared or recorded: an untitled "AXDialog", 160 × 60
// points (a switch makes it 161 wide, which the helper then takes for a dialog), one or two
// buttons carrying the mark "WindowSharingSessionButton" in their AXIdentifier (or AXTitle, or
// AXValue). It takes presses without doing anything, ignores keys and never becomes the key
// window.
#pragma once

#include <string>

#include "StandIns/ProTools/UI/UiWindow.h"

namespace standin::ui {

class WindowSharingControl final : public UiWindow {
 public:
  static constexpr std::string_view kMark = "WindowSharingSessionButton";

  // `mark` names where the buttons carry it: "identifier", "title" or "value".
  WindowSharingControl(double width, int buttons, std::string mark);

  std::string title(const UiModel&) const override { return {}; }
  std::optional<std::string> subrole() const override { return "AXDialog"; }
  Frame frame() const override { return Frame{1200, 30, width_, 60}; }
  bool hasCloseButton() const override { return false; }

 protected:
  void buildContent(ElementTree::Builder& builder, const std::string& windowId, UiModel& model) override;

 private:
  double width_;
  int buttons_;
  std::string mark_;
};

}  // namespace standin::ui
