/*
 * Compares a zoom slider's previous and new value and counts the ticks that the change earns.
 */
#include "Orvin2PanelUI/Screens/Import/ZoomPanelRules.h"

#include "Orvin2PanelUI/CoreExtensions/SliderBoundsTick.h"

namespace orvin2 {

int ZoomPanelRules::horizontalTicks(double lower, double upper, double previous, double value) {
  if (previous == value) return 0;
  return SliderBoundsTick::ticks(lower, upper, previous, value) ? 1 : 0;
}

int ZoomPanelRules::verticalTicks(double lower, double upper, double previous, double value) {
  if (previous == value) return 0;
  // Strict on the old value, inclusive on the new: 0.8 to 1.0 counts, 1.0 to 1.2 does not.
  const bool crossesUnity = (previous < 1 && value >= 1) || (previous > 1 && value <= 1);
  return horizontalTicks(lower, upper, previous, value) + (crossesUnity ? 1 : 0);
}

}  // namespace orvin2
