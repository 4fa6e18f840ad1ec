/*
 * Advances the bubble's spring and turns panel speed and voice into the aurora's phase and four
 * band levels, while the light direction and stretch are computed afresh from the velocity and
 * acceleration passed in. The spring and the band filters carry state from call to call and take
 * the elapsed seconds, so each should be advanced once per frame. Time constants are in seconds,
 * speeds in points per second.
 */
#include "Orvin2PanelUI/Onboarding/PresenterMotion.h"

#include <algorithm>
#include <cmath>

namespace orvin2 {

namespace {

// The acceleration follows the change of velocity with this time constant.
constexpr double kAccelerationSmoothing = 0.05;
// The panel's speed at which the aurora turns at full drive.
constexpr double kFullDriveSpeed = 1500;
constexpr double kPeakEnergyShare = 0.68;
constexpr double kVoiceDriveShare = 0.32;
// At rest and in silence the aurora still turns, one cycle in 500 s.
constexpr double kRestingDrive = 0.012;
constexpr double kFlowSeconds = 6;

// The one-pole filter's time constants per band, rising and falling.
constexpr std::array<double, 4> kRising{0.02, 0.016, 0.013, 0.011};
constexpr std::array<double, 4> kFalling{0.09, 0.08, 0.072, 0.065};

// The exponential keeps the response the same whatever the frame rate. With dt = 1/60 s, a rise
// from 0 to 1 with tau 0.02 reaches about 0.57, while a fall from 1 to 0 with tau 0.09 still
// stands at about 0.83.
double Smoothed(double current, double target, double dt, double rising, double falling) {
  const double tau = target > current ? rising : falling;
  return current + (1 - std::exp(-dt / tau)) * (target - current);
}

}  // namespace

void PresenterBubblePhysics::step(OnboardingPoint target, double dt, const Parameters& parameters) {
  // Tested before dt, so a snap lands on the target even when no time has passed. The lift is not
  // added here.
  if (parameters.snaps) {
    position = target;
    velocity = {};
    acceleration = {};
    return;
  }
  if (!(dt > 0)) return;
  const double h = std::min(parameters.maxStep, dt);
  const double k = parameters.stiffness;
  const double c = 2 * parameters.damping * std::sqrt(k);
  const OnboardingPoint goal{target.x, target.y + parameters.lift};
  const PresenterVector force{k * (goal.x - position.x) - c * velocity.dx, k * (goal.y - position.y) - c * velocity.dy};
  const PresenterVector next{velocity.dx + force.dx * h, velocity.dy + force.dy * h};
  // The position moves with the new velocity, not the old one, which is what keeps this
  // integration stable for a stiff spring. `velocity` must stay unchanged until the acceleration
  // below has taken its difference from `next`.
  position = {position.x + next.dx * h, position.y + next.dy * h};
  const double a = 1 - std::exp(-h / kAccelerationSmoothing);
  acceleration.dx += a * ((next.dx - velocity.dx) / h - acceleration.dx);
  acceleration.dy += a * ((next.dy - velocity.dy) / h - acceleration.dy);
  velocity = next;
}

void PresenterMotion::follow(double speed, const OnboardingVoiceMeter& voice, double dt) {
  const double s = std::clamp(speed / kFullDriveSpeed, 0.0, 1.0);
  const double energy = std::max(voice.rms, kPeakEnergyShare * voice.peak);
  // The stronger source wins and the two are not added. Full voice energy gives 0.32, the same
  // drive as a panel moving at 480 points per second.
  const double drive = std::max(s, kVoiceDriveShare * energy);
  flow = std::fmod(flow + (drive + kRestingDrive) * dt / kFlowSeconds, 1.0);
  const OnboardingVoiceSpectrum& spectrum = voice.spectrum;
  const double loudest = std::max({spectrum.low, spectrum.lowMid, spectrum.highMid, spectrum.high});
  // An exponential fall would only approach 0, so silence sets the levels to exactly 0.
  if (!(energy > 0) || !(loudest > 0)) {
    bands = {};
    return;
  }
  bands.low = Smoothed(bands.low, spectrum.low, dt, kRising[0], kFalling[0]);
  bands.lowMid = Smoothed(bands.lowMid, spectrum.lowMid, dt, kRising[1], kFalling[1]);
  bands.highMid = Smoothed(bands.highMid, spectrum.highMid, dt, kRising[2], kFalling[2]);
  bands.high = Smoothed(bands.high, spectrum.high, dt, kRising[3], kFalling[3]);
}

const std::array<AuroraFrequencyBand, 4>& AuroraChoreography::frequencyBands() {
  static const std::array<AuroraFrequencyBand, 4> kBands{{
      {{1, 0.31f, 0.64f}, {0.78f, 0.09f, 0.42f}, 0.6, 3, 1.67, 2, 3, 0, 0.22, 1.35},
      {{1, 0.7f, 0.24f}, {0.85f, 0.48f, 0}, 0.5, 4, 1.75, 2, 3, 0.18, 0.19, 1.25},
      {{0.82f, 0.96f, 1}, {0.24f, 0.68f, 0.82f}, 0.41, 5, 1.8, 2, 3, 0.35, 0.16, 1.15},
      {{0.05f, 0.72f, 0.96f}, {0.02f, 0.42f, 0.78f}, 0.33, 6, 1.83, 2, 3, 0.52, 0.14, 1.05},
  }};
  return kBands;
}

std::array<float, 2> AuroraChoreography::keyLight(PresenterVector velocity) {
  // The shift saturates at 405 points per second sideways and 360 vertically, so both components
  // of the result stay negative at any speed. The vector is not normalised.
  const double x = std::clamp(velocity.dx / 900, -0.45, 0.45);
  const double y = std::clamp(velocity.dy / 900, -0.4, 0.4);
  return {static_cast<float>(-0.5 - x), static_cast<float>(-0.87 - y)};
}

AuroraChoreography::MotionDeformation AuroraChoreography::motionDeformation(PresenterVector velocity,
                                                                            PresenterVector acceleration,
                                                                            bool reduceMotion) {
  if (reduceMotion) return {};
  const double speed = std::hypot(velocity.dx, velocity.dy);
  if (speed <= 1) return {};
  const double accelerationSize = std::hypot(acceleration.dx, acceleration.dy);
  // Speed gives at most 0.045 and acceleration 0.022, and their sum of 0.067 is cut to 0.058. At
  // 650 points per second without acceleration, stretch is 1.045 and squash 0.973.
  const double g = std::min(
      0.045 * std::sqrt(std::min(1.0, speed / 650)) + 0.022 * std::sqrt(std::min(1.0, accelerationSize / 5000)), 0.058);
  return {std::atan2(velocity.dy, velocity.dx), 1 + g, 1 - 0.6 * g};
}

}  // namespace orvin2
