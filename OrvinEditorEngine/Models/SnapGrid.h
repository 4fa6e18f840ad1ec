// SnapGrid: rounding a time to the snap interval, halves away from zero; an interval that is not
// positive leaves the time as it is. The engine snaps moves, trims and the playhead with it.
#pragma once

#include <cmath>

namespace orvin::editor::SnapGrid {

inline double snap(double value, double interval) {
  if (!(interval > 0)) return value;
  return std::round(value / interval) * interval;
}

}  // namespace orvin::editor::SnapGrid
