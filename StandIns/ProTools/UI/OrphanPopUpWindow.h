// OrphanPopUpWindow: a pop-up menu window left behind without its menu: an untitled "AXDialog"
// window, 200 × 120 points, with no buttons at all. Like an open pop-up menu it takes the keys
// before any window does; Escape closes it on the first press, the second, or never, as the switch
// that puts it up says (the helper sends at most two, 150 ms apart).
#pragma once

#include <string>

#include "StandIns/ProTools/UI/UiWindow.h"

namespace standin::ui {

class OrphanPopUpWindow final : public UiWindow {
 public:
  // Closes after `escapes` Escapes (0: never), at `origin`.
  OrphanPopUpWindow(int escapes, platform::ax::Point origin);

  std::string title(const UiModel&) const override { return {}; }
  std::optional<std::string> subrole() const override { return "AXDialog"; }
  Frame frame() const override { return Frame{origin_.x, origin_.y, 200, 120}; }
  bool hasCloseButton() const override { return false; }
  bool isPopUpMenu() const override { return true; }

  std::optional<std::string> key(UiModel& model, const KeyPress& press) override;

 protected:
  void buildContent(ElementTree::Builder&, const std::string&, UiModel&) override {}

 private:
  int escapesLeft_;
  platform::ax::Point origin_;
};

}  // namespace standin::ui
