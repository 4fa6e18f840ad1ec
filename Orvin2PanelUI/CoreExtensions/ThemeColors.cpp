/*
 * Builds the accent on the first call; later calls return that same object.
 */
#include "Orvin2PanelUI/CoreExtensions/ThemeColors.h"

namespace orvin2 {

const PanelColor& ThemeColors::accent() {
  static const PanelColor accent = PanelColor::fromDisplayP3(1, 0.42, 0.239);
  return accent;
}

}  // namespace orvin2
