/*
 * Works out one frame of the lens: render() counts still frames to decide on drawing, while
 * transform() joins the motion's deformation with tilt(). The result is kept for the next frame's
 * comparison.
 */
#include "Orvin2PanelUI/Onboarding/PresenterLensHost.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvin2 {

double PresenterLensHost::tilt(PresenterVector velocity, bool reduceMotion) {
  if (reduceMotion) return 0;
  // At 900 points per second the lean is 2°, about 0.035 radians; from 1575 upwards it stays at
  // 3.5°.
  return std::clamp(velocity.dx / 450, -3.5, 3.5) * std::numbers::pi / 180;
}

PresenterLensTransform PresenterLensHost::transform(const PresenterMotion& motion, bool reduceMotion, double bob) {
  const auto d = AuroraChoreography::motionDeformation(motion.velocity, motion.acceleration, reduceMotion);
  // Turn the travel onto x, scale along and across it, turn back, then lean by the tilt.
  const double c = std::cos(d.angle), s = std::sin(d.angle);
  // The matrix is symmetric, so a12 serves as a21 below. For travel along x, c = 1 and s = 0 leave
  // the stretch in a11 and the squash in a22.
  const double a11 = d.stretch * c * c + d.squash * s * s;
  const double a12 = (d.stretch - d.squash) * c * s;
  const double a22 = d.stretch * s * s + d.squash * c * c;
  const double t = tilt(motion.velocity, reduceMotion);
  const double tc = std::cos(t), ts = std::sin(t);
  return {tc * a11 - ts * a12, tc * a12 - ts * a22, ts * a11 + tc * a12, ts * a12 + tc * a22, 0, bob};
}

PresenterLensHost::Frame PresenterLensHost::render(const PresenterMotion& motion, bool reduceMotion, double bob) {
  const auto& b = motion.bands;
  const bool active = std::hypot(motion.velocity.dx, motion.velocity.dy) > 4 ||
                      std::max({b.low, b.lowMid, b.highMid, b.high}) > 0.004;
  Frame frame;
  if (active) {
    idleFrames_ = 0;
    frame.draws = true;
  } else {
    ++idleFrames_;
    // Still frames 8, 16 and so on draw; an active frame restarts the count.
    frame.draws = idleFrames_ % 8 == 0;
  }
  frame.transform = transform(motion, reduceMotion, bob);
  frame.transformChanged = !(frame.transform == lastTransform_);
  lastTransform_ = frame.transform;
  return frame;
}

}  // namespace orvin2
