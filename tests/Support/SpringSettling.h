// How a motion comes to rest, measured the same way for a spring on paper and for a view's
// animation on a stepped clock: how far past its target it goes (a share of the distance) and when
// it enters the 2 % band around the target for good. A spring test compares the two.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace testsupport {

struct SpringSettling {
  // Past the target, as a share of the distance travelled (0 for a motion that never passes it).
  double overshoot = 0;
  // Seconds from the start until the motion stays within 2 % of the distance from its target.
  double seconds = 0;
};

inline constexpr double kSettledBand = 0.02;

// The continuous spring of `response` seconds and `dampingFraction` from rest at 0 to 1,
// integrated finely (fourth-order steps of 0.05 ms) over four seconds.
inline SpringSettling springOnPaper(double response, double dampingFraction) {
  const double omega = 2 * std::numbers::pi / response;
  const auto acceleration = [&](double x, double v) { return omega * omega * (1 - x) - 2 * dampingFraction * omega * v; };
  const double h = 0.00005;
  double x = 0;
  double v = 0;
  SpringSettling settling;
  for (int i = 1; i * h <= 4; ++i) {
    const double k1x = v, k1v = acceleration(x, v);
    const double k2x = v + h / 2 * k1v, k2v = acceleration(x + h / 2 * k1x, v + h / 2 * k1v);
    const double k3x = v + h / 2 * k2v, k3v = acceleration(x + h / 2 * k2x, v + h / 2 * k2v);
    const double k4x = v + h * k3v, k4v = acceleration(x + h * k3x, v + h * k3v);
    x += h / 6 * (k1x + 2 * k2x + 2 * k3x + k4x);
    v += h / 6 * (k1v + 2 * k2v + 2 * k3v + k4v);
    settling.overshoot = std::max(settling.overshoot, x - 1);
    if (std::fabs(1 - x) > kSettledBand) settling.seconds = i * h;
  }
  return settling;
}

// Follows `value` from `from` to `to` frame by frame: `step(ms)` moves the clock on (a stepped
// animation clock's step), `value()` reads the moving property. Reads for `seconds` in frames of
// 16 ms.
inline SpringSettling followMotion(const std::function<void(int)>& step, const std::function<double()>& value,
                                   double from, double to, double seconds = 2) {
  const double distance = to - from;
  SpringSettling settling;
  const int frames = static_cast<int>(seconds * 1000 / 16);
  for (int frame = 1; frame <= frames; ++frame) {
    step(16);
    const double travelled = (value() - from) / distance;
    settling.overshoot = std::max(settling.overshoot, travelled - 1);
    if (std::fabs(1 - travelled) > kSettledBand) settling.seconds = frame * 0.016;
  }
  return settling;
}

}  // namespace testsupport
