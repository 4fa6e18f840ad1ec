// ProgressWindow: a window that only shows an operation running: a title ("Opening Session" while a
// session opens, "Progress" for other long operations, never containing "Bounce"), one
// "AXProgressIndicator" and a line of text. The helper's quiescence wait sees it as busy. It never
// becomes the key window; the model closes it when its time is up.
#pragma once

#include <string>

#include "StandIns/ProTools/UI/UiWindow.h"

namespace standin::ui {

class ProgressWindow final : public UiWindow {
 public:
  static constexpr Frame kFrame{560, 380, 320, 80};

  // `subrole` "AXFloatingWindow" (default) or "AXDialog" (a progress window that counts as a
  // modal: the stuck-dialog hazard of session opening).
  ProgressWindow(std::string title, std::string subrole = "AXFloatingWindow", std::string text = {});

  std::string title(const UiModel&) const override { return title_; }
  std::optional<std::string> subrole() const override { return subrole_; }
  Frame frame() const override { return kFrame; }
  bool hasCloseButton() const override { return false; }

 protected:
  void buildContent(ElementTree::Builder& builder, const std::string& windowId, UiModel& model) override;

 private:
  std::string title_;
  std::string subrole_;
  std::string text_;
};

}  // namespace standin::ui
