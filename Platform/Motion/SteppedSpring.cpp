#include "Platform/Motion/SteppedSpring.h"

#include <cmath>
#include <numbers>

namespace platform {

// Over one step h the stepped motion maps (distance, velocity) through a matrix whose determinant
// is 1 − damping and whose trace is 2 − damping − h × spring. The continuous spring's roots over one
// step are exp(−ζωh ± iω√(1 − ζ²)h): their product and sum fix the two numbers.
SteppedSpring steppedSpring(double response, double dampingFraction) {
  if (response <= 0) return {};
  const double h = kSpringAnimationStep;
  const double omega = 2 * std::numbers::pi / response;
  const double zeta = dampingFraction < 0 ? 0 : dampingFraction;
  const double decay = std::exp(-zeta * omega * h);
  const double turn = zeta < 1 ? std::cos(omega * std::sqrt(1 - zeta * zeta) * h)
                               : std::cosh(omega * std::sqrt(zeta * zeta - 1) * h);
  const double damping = 1 - decay * decay;
  const double trace = 2 * decay * turn;
  return {(2 - damping - trace) / h, damping};
}

}  // namespace platform
