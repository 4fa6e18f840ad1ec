/*
 * Classifies each new width against the class already held, and signals the width first, then the
 * class if it changed.
 */
#include "Orvin2PanelUI/Navigation/PanelLayoutWidth.h"

namespace orvin2 {

static_assert(static_cast<int>(PanelLayoutWidth::Class::Narrow) == static_cast<int>(LayoutWidth::narrow));

void PanelLayoutWidth::setWidth(double width) {
  if (width == width_) return;
  width_ = width;
  emit widthChanged();
  const LayoutWidth classified = classifiedLayoutWidth(width, layoutWidth_);
  if (classified == layoutWidth_) return;
  // Compared before layoutWidth_ loses the old class.
  widened_ = isNarrower(layoutWidth_, classified);
  layoutWidth_ = classified;
  emit layoutWidthChanged();
}

}  // namespace orvin2
