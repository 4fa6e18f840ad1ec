// OnboardingFrameChangePolicy: whether a newly published map of tour frames (anchor ids, or the
// editor's control names, to rectangles) differs enough from the stored one to replace it.
//
// Tagged views publish their frames on every layout pass, mostly unchanged or moved by a fraction
// of a point; every surface that keeps such a map (the tour's anchor registries, the editor's
// control frames) stores a new one only when this test says so, with a tolerance of 0.25 points, so
// the spotlight is not redrawn for nothing. Pure.
#pragma once

#include <cmath>

#include "Orvin2PanelUI/CoreExtensions/OnboardingRect.h"

namespace orvin2 {

class OnboardingFrameChangePolicy final {
 public:
  OnboardingFrameChangePolicy() = delete;

  static constexpr double kTolerance = 0.25;

  // True when the maps hold different numbers of entries, when a key of `next` is missing from
  // `stored`, or when one of its rectangles moved or resized by more than `tolerance` in x, y,
  // width or height. Rectangles with a part that is not finite are compared exactly. `Map` is any
  // associative container of OnboardingRect values with find() and size().
  template <class Map>
  static bool hasMeaningfulChange(const Map& stored, const Map& next, double tolerance = kTolerance) {
    if (stored.size() != next.size()) return true;
    for (const auto& [key, rect] : next) {
      const auto found = stored.find(key);
      if (found == stored.end()) return true;
      if (differs(found->second, rect, tolerance)) return true;
    }
    return false;
  }

 private:
  static bool differs(const OnboardingRect& a, const OnboardingRect& b, double tolerance) {
    if (!a.isFinite() || !b.isFinite()) return !sameExactly(a, b);
    return std::abs(a.x - b.x) > tolerance || std::abs(a.y - b.y) > tolerance ||
           std::abs(a.width - b.width) > tolerance || std::abs(a.height - b.height) > tolerance;
  }
  // Equal part by part, where two not-a-number parts count as equal (two null rectangles match).
  static bool sameExactly(const OnboardingRect& a, const OnboardingRect& b) {
    const auto same = [](double p, double q) { return p == q || (std::isnan(p) && std::isnan(q)); };
    return same(a.x, b.x) && same(a.y, b.y) && same(a.width, b.width) && same(a.height, b.height);
  }
};

}  // namespace orvin2
