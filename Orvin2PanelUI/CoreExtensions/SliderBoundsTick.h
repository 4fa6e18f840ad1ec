// SliderBoundsTick: when a slider gives its small tick for running into one of its ends.
//
// Sliders ask after every value change, with the old and the new value. The tick comes once, when
// the value arrives at or passes an end from inside the range; not while it stays at the end, not
// when it leaves it, and not when it was already beyond it. For a range of one point any change
// onto that point ticks. There is no haptic device here: the view gives the tick as its own small
// feedback (or none).
#pragma once

namespace orvin2 {

struct SliderBoundsTick {
  SliderBoundsTick() = delete;

  // Whether moving from `previous` to `value` over [lower, upper] ticks.
  static bool ticks(double lower, double upper, double previous, double value);
};

}  // namespace orvin2
