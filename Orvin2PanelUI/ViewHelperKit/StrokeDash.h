// StrokeDash: the dash pattern of a stroke: alternating painted and unpainted lengths along the
// path and how far into the pattern the path starts. No lengths means a solid line. A plain value;
// any thread.
#pragma once

#include <utility>
#include <vector>

namespace orvin2 {

struct StrokeDash {
  std::vector<double> values;
  double phase = 0;

  static StrokeDash solid() { return {}; }
  static StrokeDash dashed(double length, double gap, double phase) { return {{length, gap}, phase}; }
  static StrokeDash pattern(std::vector<double> values, double phase) {
    return {std::move(values), phase};
  }

  bool isSolid() const { return values.empty(); }

  friend bool operator==(const StrokeDash&, const StrokeDash&) = default;
};

}  // namespace orvin2
