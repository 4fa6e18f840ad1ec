// TimeRange: a stretch of the timeline in seconds, start never after end: the editor's time
// selection and the selection-length readout use it. A plain value.
#pragma once

#include <algorithm>

namespace orvin::editor {

struct TimeRange {
  double start = 0;
  double end = 0;

  // The two times in either order; the smaller becomes the start.
  static TimeRange from(double a, double b) { return b < a ? TimeRange{b, a} : TimeRange{a, b}; }

  double duration() const { return end - start; }
  bool isEmpty() const { return start >= end; }
  // Half-open: the start is inside, the end outside.
  bool contains(double time) const { return start <= time && time < end; }
  // Both ends limited to [lower, upper] (upper wins a conflict), then re-ordered.
  TimeRange clamped(double lower, double upper) const {
    const auto limit = [&](double t) {
      if (t <= lower) t = lower;
      if (upper < t) t = upper;
      return t;
    };
    return from(limit(start), limit(end));
  }

  friend bool operator==(const TimeRange&, const TimeRange&) = default;
};

}  // namespace orvin::editor
