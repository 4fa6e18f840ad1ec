// ThemeColors: the panel's brand colours, converted once to the sRGB the views draw in.
//
// The accent (buttons, selected delegates, progress) is given in Display P3 as (1, 0.42, 0.239);
// it is the second colour of the ember glow. Safe to read from any thread.
#pragma once

#include "Orvin2PanelUI/CoreExtensions/PanelColor.h"

namespace orvin2 {

class ThemeColors {
 public:
  ThemeColors() = delete;

  static const PanelColor& accent();
};

}  // namespace orvin2
