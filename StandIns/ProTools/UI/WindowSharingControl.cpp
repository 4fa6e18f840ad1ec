/*
 * Builds the sharing window's buttons, placing each by its index and putting the mark in the one
 * attribute chosen at construction.
 */
#include "StandIns/ProTools/UI/WindowSharingControl.h"

#include "StandIns/ProTools/UI/UiModel.h"

namespace standin::ui {

using platform::ax::AxError;
using platform::ax::Value;

WindowSharingControl::WindowSharingControl(double width, int buttons, std::string mark)
    : width_(width), buttons_(buttons), mark_(std::move(mark)) {}

void WindowSharingControl::buildContent(ElementTree::Builder& builder, const std::string& windowId, UiModel&) {
  const Frame f = frame();
  for (int i = 0; i < buttons_; ++i) {
    UiElement button;
    button.role = "AXButton";
    // Buttons are 60 wide and 70 apart, so button 0 spans 10 to 70 and button 1 spans 80 to 140.
    button.frame = f.offset(10 + 70 * i, 20, 60, 24);
    // Without the mark the title is empty rather than absent.
    button.title = mark_ == "title" ? std::string(kMark) : std::string();
    if (mark_ == "identifier") button.with("AXIdentifier", Value::fromString(std::string(kMark)));
    if (mark_ == "value") button.with("AXValue", Value::fromString(std::string(kMark)));
    button.action("AXPress", [](UiModel&) { return AxError::success; });
    builder.add(windowId, elementKey("button" + std::to_string(i)), std::move(button));
  }
}

}  // namespace standin::ui
