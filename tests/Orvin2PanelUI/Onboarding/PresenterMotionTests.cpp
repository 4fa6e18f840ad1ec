/*
 * Checks the presenter's motion arithmetic against values worked out by hand from rates, time
 * constants and limits. The spring is stepped toward a target, the aurora's flow and bands are fed
 * a speed, a voice meter and a frame time, and the light and deformation are asked for at given
 * velocities. A step builds on the state left by the one before, so a case that needs a known
 * start takes a fresh object.
 */
#include "Orvin2PanelUI/Onboarding/PresenterMotion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvin2 {
namespace {

TEST(PresenterBubblePhysicsTest, TheSpringSnapsIgnoresEmptyFramesAndCapsLongOnes) {
  PresenterBubblePhysics physics;
  physics.velocity = {10, 10};
  physics.step({100, 50}, 0.016, {.stiffness = 200, .damping = 0.8, .lift = 12, .maxStep = 1.0 / 30, .snaps = true});
  EXPECT_EQ(physics.position, (OnboardingPoint{100, 50}));
  EXPECT_EQ(physics.velocity, PresenterVector{});
  EXPECT_EQ(physics.acceleration, PresenterVector{});

  const PresenterBubblePhysics::Parameters spring{.stiffness = 200, .damping = 0.8, .lift = 12, .maxStep = 1.0 / 30};
  PresenterBubblePhysics still;
  still.step({100, 50}, 0, spring);
  still.step({100, 50}, -1, spring);
  EXPECT_EQ(still.position, OnboardingPoint{});

  PresenterBubblePhysics longFrame;
  PresenterBubblePhysics capped;
  // 0.2 s is cut to maxStep and taken as a single step, so a stalled frame loses time instead of
  // flinging the bubble.
  longFrame.step({100, 50}, 0.2, spring);
  capped.step({100, 50}, 1.0 / 30, spring);
  EXPECT_EQ(longFrame.position, capped.position);
  // Semi-implicit Euler toward the lifted goal: v = k × goal × h, then x = v × h.
  const double h = 1.0 / 30;
  // The goal's y is 50 + 12 of lift = 62; from rest, damping has nothing to act on yet, so v =
  // 12400 / 30, about 413.3.
  EXPECT_NEAR(capped.velocity.dy, 200 * 62 * h, 1e-9);
  EXPECT_NEAR(capped.position.y, 200 * 62 * h * h, 1e-9);
  EXPECT_NEAR(capped.acceleration.dy, (1 - std::exp(-h / 0.05)) * 200 * 62, 1e-6);
}

TEST(PresenterMotionTest, TheAuroraTurnsWithTheDriveAndFollowsTheVoicesBands) {
  PresenterMotion motion;
  motion.follow(0, {}, 1);
  EXPECT_NEAR(motion.flow, 0.002, 1e-12);
  EXPECT_EQ(motion.bands, AuroraBands{});

  PresenterMotion fast;
  fast.follow(3000, {}, 1);
  // Flow gains (drive + 0.012) / 6 a second: 0.002 at rest, about 0.169 here, where the drive is
  // 1.
  EXPECT_NEAR(fast.flow, (1 + 0.012) / 6, 1e-12);

  PresenterMotion peak;
  peak.follow(0, {.rms = 0, .peak = 1, .spectrum = {}}, 1);
  EXPECT_NEAR(peak.flow, (0.32 * 0.68 + 0.012) / 6, 1e-12);

  PresenterMotion voice;
  const double frame = 1.0 / 60;
  voice.follow(0, {.rms = 0.5, .peak = 0.5, .spectrum = {1, 0.5, 0, 0}}, frame);
  EXPECT_NEAR(voice.bands.low, 1 - std::exp(-frame / 0.02), 1e-12);
  EXPECT_NEAR(voice.bands.low, 0.565, 1e-3);
  // Bands rise with a 0.02 s time constant but fall with 0.09 s; starting from 1 shows the fall
  // alone.
  voice.bands.low = 1;
  voice.follow(0, {.rms = 0.5, .peak = 0.5, .spectrum = {0, 0.5, 0, 0}}, frame);
  EXPECT_NEAR(voice.bands.low, std::exp(-frame / 0.09), 1e-12);
  EXPECT_NEAR(voice.bands.low, 0.831, 1e-3);
  // A silent meter zeroes the bands at once, without the slow fall.
  voice.follow(0, {}, frame);
  EXPECT_EQ(voice.bands, AuroraBands{});

  PresenterMotion wrapping;
  wrapping.flow = 0.999;
  wrapping.follow(3000, {}, 1);
  EXPECT_GE(wrapping.flow, 0);
  EXPECT_LT(wrapping.flow, 1);
}

TEST(AuroraChoreographyTest, LightAndDeformationFollowTheMotion) {
  const auto atSpeed = AuroraChoreography::keyLight({900, 0});
  EXPECT_FLOAT_EQ(atSpeed[0], -0.95f);
  EXPECT_FLOAT_EQ(atSpeed[1], -0.87f);
  const auto clamped = AuroraChoreography::keyLight({-2000, 2000});
  EXPECT_FLOAT_EQ(clamped[0], -0.05f);
  EXPECT_FLOAT_EQ(clamped[1], -1.27f);

  const auto travelling = AuroraChoreography::motionDeformation({650, 0}, {}, false);
  EXPECT_NEAR(travelling.angle, 0, 1e-12);
  EXPECT_NEAR(travelling.stretch, 1.045, 1e-12);
  EXPECT_NEAR(travelling.squash, 0.973, 1e-12);
  EXPECT_NEAR(AuroraChoreography::motionDeformation({1e5, 1e5}, {1e6, 0}, false).stretch, 1.058, 1e-12);
  EXPECT_EQ(AuroraChoreography::motionDeformation({650, 0}, {}, true), AuroraChoreography::MotionDeformation{});
  // A crawl gives exactly no deformation, so the angle does not jitter with a tiny velocity.
  EXPECT_EQ(AuroraChoreography::motionDeformation({0.5, 0.5}, {}, false), AuroraChoreography::MotionDeformation{});
  EXPECT_EQ(AuroraChoreography::absorption(true), 0.11);
  EXPECT_EQ(AuroraChoreography::absorption(false), 0);
  EXPECT_EQ(AuroraChoreography::frequencyBands()[3].waves, 6);
}

}  // namespace
}  // namespace orvin2
