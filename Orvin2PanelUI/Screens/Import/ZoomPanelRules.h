// ZoomPanelRules: when the workspace's zoom sliders give their small tick: at either end of a
// slider's range, and for the vertical zoom also when it crosses the natural size (1.0) — arriving at
// 1.0 from either side ticks, leaving it does not, so a drag across 1.0 ticks once.
//
// There is no haptic device here: the workspace counts the ticks and gives no other feedback. Pure.
#pragma once

namespace orvin2 {

struct ZoomPanelRules {
  ZoomPanelRules() = delete;

  // How many ticks a change of the horizontal zoom from `previous` to `value` over [lower, upper]
  // gives: 0 or 1.
  static int horizontalTicks(double lower, double upper, double previous, double value);
  // The same for the vertical zoom, plus one when it crosses or reaches 1.0 from the other side.
  static int verticalTicks(double lower, double upper, double previous, double value);
};

}  // namespace orvin2
