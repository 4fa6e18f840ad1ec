#include "Platform/Motion/SteppedSpring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/Support/SpringSettling.h"

namespace platform {
namespace {

using testsupport::SpringSettling;

// The stepped motion, step by step as a SpringAnimation moves it.
SpringSettling stepped(const SteppedSpring& spring) {
  double position = 0;
  double velocity = 0;
  SpringSettling settling;
  for (int step = 1; step <= 1000; ++step) {
    velocity += spring.spring * (1 - position) - spring.damping * velocity;
    position += velocity * kSpringAnimationStep;
    settling.overshoot = std::max(settling.overshoot, position - 1);
    if (std::fabs(1 - position) > testsupport::kSettledBand) settling.seconds = step * kSpringAnimationStep;
  }
  return settling;
}

struct SpringCase {
  double response;
  double dampingFraction;
};

class SteppedSpringTest : public testing::TestWithParam<SpringCase> {};

// The stepped motion overshoots as far as the spring it stands for, to a fifth of a percent of the
// distance, and settles with it (a step's movement ahead of it at most, as every step moves by the
// velocity it has just reached): under-damped, critically damped and creeping alike.
TEST_P(SteppedSpringTest, OvershootsAndSettlesAsTheSpringItStandsFor) {
  const SpringCase c = GetParam();
  const SpringSettling want = testsupport::springOnPaper(c.response, c.dampingFraction);
  const SpringSettling got = stepped(steppedSpring(c.response, c.dampingFraction));
  EXPECT_NEAR(got.overshoot, want.overshoot, 0.002);
  EXPECT_LE(got.seconds, want.seconds);
  EXPECT_GE(got.seconds, want.seconds - 1.25 * kSpringAnimationStep);
}

INSTANTIATE_TEST_SUITE_P(Springs, SteppedSpringTest,
                         testing::Values(SpringCase{0.4, 0.72}, SpringCase{0.4, 0.82}, SpringCase{0.42, 0.86},
                                         SpringCase{0.4, 0.88}, SpringCase{0.3, 0.5}, SpringCase{0.55, 1.0},
                                         SpringCase{0.4, 1.6}));

TEST(SteppedSpringEdgeTest, ANonPositiveResponseGivesASpringThatDoesNotMove) {
  for (const double response : {0.0, -1.0}) {
    const SteppedSpring spring = steppedSpring(response, 0.72);
    EXPECT_EQ(spring.spring, 0);
    EXPECT_EQ(spring.damping, 0);
  }
}

}  // namespace
}  // namespace platform
