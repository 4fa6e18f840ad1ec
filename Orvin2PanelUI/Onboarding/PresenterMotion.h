// PresenterBubblePhysics, PresenterMotion and AuroraChoreography: the numbers behind the floating
// presenter's motion. The bubble rides beside the pointer on a damped spring; each display frame
// the presenter steps the spring toward its resting point, copies the spring's velocity and
// acceleration into the motion state and feeds it the spring's speed and the narration's meter,
// which turn the aurora inside the lens and drive its light and deformation.
//
// Nothing here draws: the lens renderer reads the motion state and the shell table. The presenter
// window owns one spring and one motion state for its life. GUI thread (the presenter's frame
// callback); the shell table is built once (thread-safe) and never changes.
#pragma once

#include <array>

#include "Orvin2PanelUI/CoreExtensions/OnboardingRect.h"
#include "Orvin2PanelUI/Onboarding/OnboardingVoiceSpectrumAnalyzer.h"

namespace orvin2 {

// A vector in points (per second, per second squared).
struct PresenterVector {
  double dx = 0;
  double dy = 0;
  friend bool operator==(const PresenterVector&, const PresenterVector&) = default;
};

struct PresenterBubblePhysics {
  struct Parameters {
    // The spring constant k, per second squared.
    double stiffness = 0;
    // The damping ratio ζ (1 is critical).
    double damping = 1;
    // Points added to the target's y.
    double lift = 0;
    // The longest time step integrated at once, in seconds; the rest of a longer frame is dropped.
    double maxStep = 1.0 / 30;
    // Jump to the target with no motion (reduced motion).
    bool snaps = false;
  };

  // The panel's origin (y down).
  OnboardingPoint position;
  PresenterVector velocity;
  // Smoothed with a time constant of 0.05 s.
  PresenterVector acceleration;

  // Advances the spring toward `target` by `dt` seconds (semi-implicit Euler); nothing for dt <= 0.
  void step(OnboardingPoint target, double dt, const Parameters& parameters);
};

// The smoothed band levels that drive the aurora, each 0 to 1.
struct AuroraBands {
  double low = 0;
  double lowMid = 0;
  double highMid = 0;
  double high = 0;
  friend bool operator==(const AuroraBands&, const AuroraBands&) = default;
};

struct PresenterMotion {
  PresenterVector velocity;
  PresenterVector acceleration;
  AuroraBands bands;
  // The aurora's phase in cycles, in [0, 1).
  double flow = 0;

  // Advances `flow` by the drive of the panel's `speed` (points per second) and the voice's
  // energy, and moves `bands` toward the voice's spectrum (at once to 0 in silence).
  void follow(double speed, const OnboardingVoiceMeter& voice, double dt);
};

struct AuroraColor {
  float red = 0;
  float green = 0;
  float blue = 0;
  friend bool operator==(const AuroraColor&, const AuroraColor&) = default;
};

// The look of one aurora shell.
struct AuroraFrequencyBand {
  AuroraColor bright;
  // A darker companion carried with the band; the lens takes its colour from `bright`.
  AuroraColor deep;
  // How far the shell expands with its level, as a share of half the lens height.
  double reach = 0;
  // Lobes of the primary boundary wave.
  double waves = 0;
  // Secondary to primary lobes.
  double ripples = 0;
  // Phase advance of the primary and secondary waves, in cycles per cycle of `flow`.
  double speed = 0;
  double drift = 0;
  // Phase offset in cycles.
  double phase = 0;
  // Depth of the boundary wave.
  double taper = 0;
  // Half-width of the bright edge, in points.
  double thickness = 0;
};

class AuroraChoreography final {
 public:
  AuroraChoreography() = delete;

  struct MotionDeformation {
    // The direction of motion, in radians.
    double angle = 0;
    // Scale along and across that direction.
    double stretch = 1;
    double squash = 1;
    friend bool operator==(const MotionDeformation&, const MotionDeformation&) = default;
  };

  // The four shells in band order: low, low-mid, high-mid, high.
  static const std::array<AuroraFrequencyBand, 4>& frequencyBands();
  // The key light's direction: (−0.5, −0.87) at rest, shifted against the direction of motion.
  static std::array<float, 2> keyLight(PresenterVector velocity);
  // The lens's absorption: 0.11 in the dark appearance, 0 otherwise.
  static double absorption(bool darkAppearance) { return darkAppearance ? 0.11 : 0; }
  // The lens stretched along its travel (at most 5.8 %) and narrowed across it; neutral under
  // reduced motion or at rest.
  static MotionDeformation motionDeformation(PresenterVector velocity, PresenterVector acceleration, bool reduceMotion);
};

}  // namespace orvin2
