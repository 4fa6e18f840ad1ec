// SteppedSpring: a spring given as a response and a damping fraction, the terms the panel's and the
// editor's motions are specified in, turned into the two numbers a QML SpringAnimation takes.
//
// A SpringAnimation moves in steps of 16 ms: each step adds `spring` × distance − `damping` ×
// velocity to the velocity, then moves by velocity × 0.016. That is a discrete spring of its own,
// not the continuous one sampled, so the naive reading (spring = 0.016 ω², damping = 0.016 × 2ζω)
// comes to rest in about half the time with less than half the overshoot. steppedSpring() instead
// gives the step's two roots those of the continuous spring over one step, so the stepped motion
// overshoots and settles as the response and damping fraction say. Plain values; any thread.
#pragma once

namespace platform {

struct SteppedSpring {
  double spring = 0;
  double damping = 0;
};

// `response`: seconds for one period of the undamped spring; `dampingFraction`: 1 is critically
// damped, below 1 overshoots, above 1 creeps. A response of 0 or less gives {0, 0}: a spring that
// does not move.
SteppedSpring steppedSpring(double response, double dampingFraction);

// The length of one SpringAnimation step, in seconds.
inline constexpr double kSpringAnimationStep = 0.016;

}  // namespace platform
