// OnboardingRect: the rectangles, points and sizes of the guided tour's geometry (anchor frames,
// spotlights, the card area), in points with y growing downwards, without Qt so that the tour's
// rules are tested headless.
//
// The operations behave like the platform's rectangle functions the tour was tuned with: every
// operation reads the rectangle standardised (a negative width or height flipped), the intersection
// of disjoint rectangles is empty, and containment and overlap are false when either side is empty.
// A plain value.
#pragma once

#include <algorithm>
#include <cmath>

namespace orvin2 {

struct OnboardingPoint {
  double x = 0;
  double y = 0;
  friend bool operator==(const OnboardingPoint&, const OnboardingPoint&) = default;
};

struct OnboardingSize {
  double width = 0;
  double height = 0;
  friend bool operator==(const OnboardingSize&, const OnboardingSize&) = default;
};

struct OnboardingRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  friend bool operator==(const OnboardingRect&, const OnboardingRect&) = default;

  double minX() const { return std::min(x, x + width); }
  double minY() const { return std::min(y, y + height); }
  double maxX() const { return std::max(x, x + width); }
  double maxY() const { return std::max(y, y + height); }
  double midX() const { return x + width * 0.5; }
  double midY() const { return y + height * 0.5; }
  double absWidth() const { return std::abs(width); }
  double absHeight() const { return std::abs(height); }

  // Its minimum x and y, width and height are all finite (neither infinite nor not-a-number).
  bool isFinite() const {
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(width) && std::isfinite(height);
  }
  // No area: a zero (or not-a-number) width or height.
  bool isEmpty() const { return !(absWidth() > 0) || !(absHeight() > 0); }

  // The common part; the empty rectangle at the origin when they do not overlap.
  OnboardingRect intersection(const OnboardingRect& other) const {
    const double left = std::max(minX(), other.minX());
    const double top = std::max(minY(), other.minY());
    const double right = std::min(maxX(), other.maxX());
    const double bottom = std::min(maxY(), other.maxY());
    if (!(right > left) || !(bottom > top)) return {};
    return {left, top, right - left, bottom - top};
  }
  // The smallest rectangle holding both; an empty side does not count.
  OnboardingRect united(const OnboardingRect& other) const {
    if (isEmpty()) return other.standardized();
    if (other.isEmpty()) return standardized();
    const double left = std::min(minX(), other.minX());
    const double top = std::min(minY(), other.minY());
    return {left, top, std::max(maxX(), other.maxX()) - left, std::max(maxY(), other.maxY()) - top};
  }
  bool intersects(const OnboardingRect& other) const { return !intersection(other).isEmpty(); }
  // `other` lies wholly inside, touching the edges allowed.
  bool contains(const OnboardingRect& other) const {
    if (isEmpty() || other.isEmpty()) return false;
    return other.minX() >= minX() && other.maxX() <= maxX() && other.minY() >= minY() && other.maxY() <= maxY();
  }
  // Grown by `dx` on the left and right and `dy` at the top and bottom (shrunk when negative).
  OnboardingRect outset(double dx, double dy) const {
    return {minX() - dx, minY() - dy, absWidth() + 2 * dx, absHeight() + 2 * dy};
  }
  OnboardingRect standardized() const { return {minX(), minY(), absWidth(), absHeight()}; }
  OnboardingRect translated(double dx, double dy) const { return {x + dx, y + dy, width, height}; }
};

}  // namespace orvin2
