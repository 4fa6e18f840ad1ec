/*
 * Draws a bar and, below the title, an optional caption at fixed offsets inside the constant
 * frame.
 */
#include "StandIns/ProTools/UI/ProgressWindow.h"

namespace standin::ui {

using platform::ax::Value;

ProgressWindow::ProgressWindow(std::string title, std::string subrole, std::string text)
    : title_(std::move(title)), subrole_(std::move(subrole)), text_(std::move(text)) {}

void ProgressWindow::buildContent(ElementTree::Builder& builder, const std::string& windowId, UiModel&) {
  const Frame f = kFrame;
  builder.add(windowId, elementKey("indicator"), progressIndicator(f.offset(20, 40, 280, 12)));
  // With an empty text no caption element is added, so the bar is the only content.
  if (!text_.empty()) builder.add(windowId, elementKey("text"), staticText(text_, f.offset(20, 16, 280, 16)));
}

}  // namespace standin::ui
