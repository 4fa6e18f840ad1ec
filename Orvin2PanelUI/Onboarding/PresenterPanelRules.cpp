#include "Orvin2PanelUI/Onboarding/PresenterPanelRules.h"

#include <algorithm>
#include <cmath>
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
  if (origin.y + size.height > area->maxY()) origin.y = pointer.y - gap - size.height;
  // The right and top bounds last, so that they hold in an area smaller than the window.
  origin.x = std::min(std::max(origin.x, area->minX()), area->maxX() - size.width);
  origin.y = std::max(std::min(origin.y, area->maxY() - size.height), area->minY());
  return origin;
}

PresenterBubblePhysics::Parameters presenterSpring(PresenterStyle style, bool reduceMotion) {
  constexpr double kMaxStep = 1.0 / 30;
  if (reduceMotion) return {.stiffness = 260, .damping = 1.0, .lift = 0, .maxStep = kMaxStep, .snaps = true};
  if (style == PresenterStyle::full) return {.stiffness = 900, .damping = 0.95, .lift = 1.5, .maxStep = kMaxStep};
  return {.stiffness = 300, .damping = 0.88, .lift = 4, .maxStep = kMaxStep};
}

double presenterLensBob(double seconds, bool reduceMotion) {
  if (reduceMotion) return 0;
  return 2 * std::sin(2 * std::numbers::pi * seconds / 2.6);
}

}  // namespace orvin2
