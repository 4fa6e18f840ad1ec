/*
 * Compares both values with each end: over [0, 10], 8 to 12 ticks, 12 to 9 does not.
 */
#include "Orvin2PanelUI/CoreExtensions/SliderBoundsTick.h"

namespace orvin2 {

bool SliderBoundsTick::ticks(double lower, double upper, double previous, double value) {
  if (value == previous) return false;
  const bool arrivesAtUpper = value >= upper && previous < upper;
  // With both ends at 5, arriving from 3 counts through arrivesAtUpper and from 7 through previous
  // > lower.
  if (value <= lower) return previous > lower || arrivesAtUpper;
  return arrivesAtUpper;
}

}  // namespace orvin2
