/*
 * Converts the shared motion constants for QML: springs go through platform::steppedSpring, and
 * durations turn from seconds into whole milliseconds.
 */
#include "Orvin2PanelUI/Controls/PanelMotion.h"

#include <cmath>

namespace orvin2 {

platform::SteppedSpring steppedSpring(const SpringMotion& motion) {
  return platform::steppedSpring(motion.response, motion.dampingFraction);
}

int PanelMotion::structuralSettleDuration() const {
  // A response of 0.4 would give 0.4 * 1.5 * 1000 = 600; rounding keeps a product just below a
  // whole number from losing a millisecond.
  return static_cast<int>(std::lround(AppMotion::structural.response * 1.5 * 1000));
}

int PanelMotion::microFeedbackDuration() const {
  return static_cast<int>(std::lround(AppMotion::microFeedback.duration * 1000));
}

QVariantMap PanelMotion::spring(double response, double dampingFraction) const {
  const platform::SteppedSpring stepped = platform::steppedSpring(response, dampingFraction);
  return {{QStringLiteral("spring"), stepped.spring}, {QStringLiteral("damping"), stepped.damping}};
}

}  // namespace orvin2
