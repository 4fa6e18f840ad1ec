/*
 * Works out where the presenter rests and how it moves, by arithmetic on the arguments alone, with
 * no state kept between calls. A resting place begins as one spot beside the pointer, held inside
 * the screen area. When there are rectangles to avoid, a second spot left of the pointer joins it
 * and presenterClearOrigin chooses between the two. The corner placement hands the same chooser
 * two bottom corners instead, so both placements avoid rectangles by one set of rules.
 */
#include "Orvin2PanelUI/Onboarding/PresenterPanelRules.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace orvin2 {

OnboardingSize presenterSize(PresenterStyle style) {
  return style == PresenterStyle::full ? OnboardingSize{184, 124} : OnboardingSize{124, 76};
}

OnboardingPoint presenterRestingOrigin(OnboardingPoint pointer, PresenterStyle style,
                                       const std::optional<OnboardingRect>& area) {
  const OnboardingSize size = presenterSize(style);
  const double gap = style == PresenterStyle::full ? 14 : 2;
  OnboardingPoint origin{pointer.x + gap, pointer.y + gap};
  if (!area) return origin;
  // Mini look, pointer y 1050, area bottom 1080: the top edge would be 1052 and the bottom edge
  // 1128, so the window flips above the pointer to 1050 - 2 - 76 = 972.
  if (origin.y + size.height > area->maxY()) origin.y = pointer.y - gap - size.height;
  // The right and top bounds last, so that they hold in an area smaller than the window.
  origin.x = std::min(std::max(origin.x, area->minX()), area->maxX() - size.width);
  // std::clamp can't replace these nested calls: its behaviour is undefined when the low bound
  // exceeds the high one, as happens in an area smaller than the window.
  origin.y = std::max(std::min(origin.y, area->maxY() - size.height), area->minY());
  return origin;
}

namespace {

// The rectangle of `clear` that a `size` frame at `origin` meets, the one reaching highest first
// (carrying the frame above it clears it at once); none when it meets none.
const OnboardingRect* Met(OnboardingPoint origin, OnboardingSize size, const std::vector<OnboardingRect>& clear) {
  const OnboardingRect frame{origin.x, origin.y, size.width, size.height};
  // Points into `clear`, so the result is valid only while that vector is unchanged. On equal tops
  // the earlier rectangle stays.
  const OnboardingRect* met = nullptr;
  for (const OnboardingRect& each : clear) {
    if (frame.intersects(each) && (met == nullptr || each.minY() < met->minY())) met = &each;
  }
  return met;
}

}  // namespace

OnboardingPoint presenterClearOrigin(const std::vector<OnboardingPoint>& candidates, OnboardingSize size,
                                     const std::vector<OnboardingRect>& clear, double top, double gap) {
  if (candidates.empty()) return {};
  for (const OnboardingPoint& each : candidates) {
    if (Met(each, size, clear) == nullptr) return each;
  }
  // Copied, because the walk moves it. With a height of 76 and a gap of 2, a frame at y 500 that
  // meets a rectangle starting at 520 goes to 520 - 2 - 76 = 442, then is tested against the whole
  // list again.
  for (OnboardingPoint each : candidates) {
    // Each step goes above a rectangle the frame met, so the frame only rises and the walk ends.
    while (const OnboardingRect* met = Met(each, size, clear)) each.y = met->minY() - gap - size.height;
    if (each.y >= top) return each;
  }
  // The unmoved first candidate: it overlaps something, but keeps the place its caller worked out.
  return candidates.front();
}

OnboardingPoint presenterRestingOrigin(OnboardingPoint pointer, PresenterStyle style,
                                       const std::optional<OnboardingRect>& area,
                                       const std::vector<OnboardingRect>& clear) {
  const OnboardingPoint beside = presenterRestingOrigin(pointer, style, area);
  if (clear.empty()) return beside;
  const OnboardingSize size = presenterSize(style);
  // Must equal the gap in the overload above, or the two sides would stand at different distances
  // from the pointer.
  const double gap = style == PresenterStyle::full ? 14 : 2;
  OnboardingPoint left{pointer.x - gap - size.width, beside.y};
  if (area) left.x = std::min(std::max(left.x, area->minX()), area->maxX() - size.width);
  // Without an area there is no upper limit, so minus infinity lets a carried-up place pass at
  // whatever height it ends.
  const double top = area ? area->minY() : -std::numeric_limits<double>::infinity();
  return presenterClearOrigin({beside, left}, size, clear, top, gap);
}

OnboardingPoint presenterCornerOrigin(const OnboardingRect& bounds, OnboardingSize size, double margin,
                                      const std::vector<OnboardingRect>& clear) {
  const double bottom = bounds.maxY() - margin - size.height;
  return presenterClearOrigin(
      {{bounds.maxX() - margin - size.width, bottom}, {bounds.minX() + margin, bottom}}, size, clear,
      bounds.minY() + margin, margin);
}

PresenterBubblePhysics::Parameters presenterSpring(PresenterStyle style, bool reduceMotion) {
  constexpr double kMaxStep = 1.0 / 30;
  if (reduceMotion) return {.stiffness = 260, .damping = 1.0, .lift = 0, .maxStep = kMaxStep, .snaps = true};
  if (style == PresenterStyle::full) return {.stiffness = 900, .damping = 0.95, .lift = 1.5, .maxStep = kMaxStep};
  return {.stiffness = 300, .damping = 0.88, .lift = 4, .maxStep = kMaxStep};
}

double presenterLensBob(double seconds, bool reduceMotion) {
  if (reduceMotion) return 0;
  // Starts at 0, reaches 2 at 0.65 s and -2 at 1.95 s, and is back at 0 after 2.6 s.
  return 2 * std::sin(2 * std::numbers::pi * seconds / 2.6);
}

}  // namespace orvin2
