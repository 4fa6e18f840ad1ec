/*
 * Decides from plain numbers whether a window qualifies for growth and computes its centred frame,
 * keeping no state between calls.
 */
#include "Orvin2PanelUI/PanelShell/PanelUndockGrowth.h"

#include <algorithm>
#include <cmath>

namespace orvin2 {

bool PanelUndockGrowth::wantsGrowth(const Window& window, double panelWidth) {
  if (window.isSheet) return false;
  if (window.frame.width >= kWorkingWidth) return false;
  if (std::abs(window.contentWidth - panelWidth) >= kFillTolerance) return false;
  return panelWidth > 0;
}

PanelUndockGrowth::Rect PanelUndockGrowth::grownFrame(const Window& window, const Rect& visibleFrame) {
  // A frame 628 high around 600 of content has 28 of decorations, so 28 + 726 = 754 is wanted; a
  // free area 700 high cuts that to 700.
  const double chrome = window.frame.height - window.contentHeight;
  const double wantedHeight = std::max(chrome + kLeastContentHeight, window.frame.height);
  Rect grown;
  grown.width = std::min(visibleFrame.width, kWorkingWidth);
  grown.height = std::min(visibleFrame.height, wantedHeight);
  grown.x = visibleFrame.x + (visibleFrame.width - grown.width) / 2;
  grown.y = visibleFrame.y + (visibleFrame.height - grown.height) / 2;
  return grown;
}

}  // namespace orvin2
