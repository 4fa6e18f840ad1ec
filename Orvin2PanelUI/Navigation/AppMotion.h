// AppMotion: the shell's three shared animation curves, so that every screen moves alike.
//
// `screen` is the spring of whole-screen transitions (the processing and queue screens use it),
// `structural` animates structural changes of a screen such as a change of layout width (skipped
// when reduce motion is on), `microFeedback` serves the small feedback animations of controls.
// Views turn these into their own animations. Constants; safe from any thread.
#pragma once

namespace orvin2 {

struct SpringMotion {
  // Seconds for one period of the undamped spring.
  double response = 0;
  // 1 is critically damped; below 1 overshoots.
  double dampingFraction = 0;
  // Seconds over which a new target blends with a running animation.
  double blendDuration = 0;
};

struct EaseOutMotion {
  double duration = 0;
};

struct AppMotion {
  static constexpr SpringMotion screen{0.45, 0.72, 0};
  static constexpr SpringMotion structural{0.4, 0.72, 0};
  static constexpr EaseOutMotion microFeedback{0.15};
};

}  // namespace orvin2
