#include "Orvin2PanelUI/Controls/PanelMotion.h"


#include <cmath>
#include <numbers>

namespace orvin2 {

namespace {
// The step of QML's SpringAnimation, in seconds.
constexpr double kSpringStep = 0.016;
}  // namespace

SteppedSpring steppedSpring(const SpringMotion& motion) {
  if (motion.response <= 0) return {};
  const double omega = 2 * std::numbers::pi / motion.response;
  return {kSpringStep * omega * omega, kSpringStep * 2 * motion.dampingFraction * omega};
}

int PanelMotion::structuralSettleDuration() const {
  return static_cast<int>(std::lround(AppMotion::structural.response * 1.5 * 1000));
}

int PanelMotion::microFeedbackDuration() const {
  return static_cast<int>(std::lround(AppMotion::microFeedback.duration * 1000));
}

QVariantMap PanelMotion::spring(double response, double dampingFraction) const {
  const SteppedSpring stepped = steppedSpring({response, dampingFraction, 0});
  return {{QStringLiteral("spring"), stepped.spring}, {QStringLiteral("damping"), stepped.damping}};
}

}  // namespace orvin2
