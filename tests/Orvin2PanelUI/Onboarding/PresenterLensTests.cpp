#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>

#include "Orvin2PanelUI/Onboarding/PresenterLensHost.h"
#include "Orvin2PanelUI/Onboarding/PresenterLensShading.h"

namespace orvin2 {
namespace {

namespace lens = presenterlens;

TEST(PresenterLensUniformsTest, TheRecordsCarryTheShellsAndTheFramesNumbersWhereTheShadersReadThem) {
  static_assert(offsetof(LensBandUniform, shape) == 16 && offsetof(LensBandUniform, motion) == 32);
  static_assert(offsetof(LensUniforms, levels) == 16 && offsetof(LensUniforms, containment) == 128);
  static_assert(offsetof(LensUniforms, bands) == 144);

  const auto& low = lens::frequencyBands()[0];
  EXPECT_EQ(low.colour, (LensFloat4{1, 0.31F, 0.64F, 1}));
  EXPECT_FLOAT_EQ(low.shape.x, 0.6F);
  EXPECT_FLOAT_EQ(low.shape.y, static_cast<float>(3 * std::numbers::pi));
  EXPECT_EQ(low.motion, (LensFloat4{3, 0, 0.22F, 1.35F}));
  const auto& high = lens::frequencyBands()[3];
  EXPECT_FLOAT_EQ(high.shape.y, static_cast<float>(6 * std::numbers::pi));
  EXPECT_FLOAT_EQ(high.motion.y, 0.52F);

  const auto u = lens::uniforms({0.1, 0.2, 0.3, 0.4}, 0.25, {-0.5F, -0.87F}, 0.11F, 2, 244, 244);
  EXPECT_EQ(u.frame, (LensFloat4{244, 244, 0.25F, 0.86F}));
  EXPECT_EQ(u.levels, (LensFloat4{0.1F, 0.2F, 0.3F, 0.4F}));
  EXPECT_EQ(u.optics, (LensFloat4{-0.5F, -0.87F, 0.2F, 0.11F}));
  EXPECT_EQ(u.metrics, (LensFloat4{2, 0.68F, 0.28F, 0}));
  EXPECT_EQ(u.shape, (LensFloat4{0, 0, 0.06F, 0.42F}));
  EXPECT_EQ(u.bands, lens::frequencyBands());
  // A scale that is not a positive finite number draws at one pixel per point.
  for (const double scale : {0.0, -2.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_EQ(lens::uniforms({}, 0, {-0.5F, -0.87F}, 0, scale, 10, 10).metrics.x, 1) << scale;
  }
}

// A 120-pixel lens at one pixel per point, the key light at rest.
LensUniforms lensAt(const AuroraBands& bands, double pass = 0.3) {
  return lens::uniforms(bands, pass, AuroraChoreography::keyLight({}), 0, 1, 120, 120);
}
constexpr AuroraBands kSilent{};
constexpr AuroraBands kLoud{1, 1, 1, 1};

float unpremultipliedGrey(const LensColor& c) { return (c.r + c.g + c.b) / (3 * c.a); }

TEST(PresenterLensPortTest, WhatTheLensShowsAtItsCentreRimAndOutside) {
  const LensImage silent = lens::lensImage(lensAt(kSilent));
  const LensImage loud = lens::lensImage(lensAt(kLoud));
  ASSERT_EQ(silent.width, 120);
  ASSERT_EQ(silent.height, 120);
  struct Case {
    const char* where;
    int x, y;
  };
  // Outside the disc the lens is transparent, whatever the voice.
  for (const Case c : {Case{"upper left", 2, 2}, Case{"upper right", 117, 6}, Case{"lower left", 8, 113}}) {
    EXPECT_EQ(silent.at(c.x, c.y), LensColor{}) << c.where;
    EXPECT_EQ(loud.at(c.x, c.y), LensColor{}) << c.where;
  }
  // On the rim the glass shows a neutral edge, the same in silence and in speech, never above 0.72.
  for (const Case c : {Case{"top", 60, 1}, Case{"left", 1, 60}, Case{"lower right", 101, 101}}) {
    const LensColor s = silent.at(c.x, c.y), l = loud.at(c.x, c.y);
    EXPECT_GT(s.a, 0.02F) << c.where;
    EXPECT_LE(s.a, 0.72F) << c.where;
    EXPECT_EQ(s, l) << c.where;
    EXPECT_FLOAT_EQ(s.r, s.g) << c.where;
    EXPECT_FLOAT_EQ(s.g, s.b) << c.where;
  }
  // The key light at rest points along (-0.5, -0.87): the rim is lit on the side it faces.
  EXPECT_GT(unpremultipliedGrey(silent.at(101, 101)), unpremultipliedGrey(silent.at(18, 18)) + 0.3F);

  // Halfway out, silence shows nothing but clear glass; speech fills it with the shells' colour.
  const LensColor quietMiddle = silent.at(60, 35), loudMiddle = loud.at(60, 35);
  EXPECT_LT(quietMiddle.a, 0.01F);
  EXPECT_GT(loudMiddle.a, 0.1F);
  EXPECT_GT(std::max({loudMiddle.r, loudMiddle.g, loudMiddle.b}) - std::min({loudMiddle.r, loudMiddle.g, loudMiddle.b}), 0.1F);
  // At the centre the voice adds the glow and every shell's body; silence shows only the faint
  // bodies of the small resting rings.
  EXPECT_GT(loud.at(60, 60).a, silent.at(60, 60).a + 0.2F);
  EXPECT_LT(silent.at(60, 60).a, 0.3F);
}

TEST(PresenterLensPortTest, TheAuroraKeepsItsBoundsAndStaysOffTheBevel) {
  // Four thin resting rings and no centre glow in silence; 0.015 and below counts as silence.
  const LensImage silent = lens::auroraImage(lensAt(kSilent));
  EXPECT_TRUE(lens::auroraImage(lensAt({0.015, 0.01, 0.015, 0})).pixels == silent.pixels);
  const float restingLow = 60 * 0.06F + 3 * 0.42F;
  EXPECT_GT(silent.at(60, static_cast<int>(60 - restingLow)).a, 0.2F);  // on the low ring
  EXPECT_EQ(silent.at(60, 50).a, 0);                                      // outside every ring

  // At full level the low band's boundary swings within r + 0.6 × 60 × (1 ± 0.22 × 0.86): inside
  // the inner bound the body always covers, beyond the outer bound (and its edge) nothing does.
  const auto u = lensAt(kLoud, 0.37);
  const float inner = restingLow + 36 * (1 - 0.22F * 0.86F);
  const float outer = restingLow + 36 * (1 + 0.22F * 0.86F);
  for (int step = 0; step < 48; ++step) {
    const float theta = static_cast<float>(step) * 2 * std::numbers::pi_v<float> / 48;
    const auto at = [&](float r) { return lens::aurora(u, 60 + r * std::cos(theta), 60 + r * std::sin(theta)); };
    EXPECT_GT(at(inner - 3).a, 0.05F) << theta;
    EXPECT_EQ(at(outer + 4).a, 0) << theta;
  }
  // The aurora's alpha stays at or under 0.96; none of it reaches the outer bevel, where the glass
  // shows only its neutral rim.
  const LensImage loud = lens::auroraImage(u);
  EXPECT_LE(std::max_element(loud.pixels.begin(), loud.pixels.end(), [](auto a, auto b) { return a.a < b.a; })->a, 0.96F);
  const LensImage glass = lens::lensImage(u, loud);
  const float bevel = 120 * 0.2F;
  for (int y = 0; y < 120; ++y) {
    for (int x = 0; x < 120; ++x) {
      const float depth = -(std::hypot(x + 0.5F - 60, y + 0.5F - 60) - 60) / bevel;
      if (depth < 0 || depth >= 0.66F * 0.42F) continue;
      const LensColor c = glass.at(x, y);
      ASSERT_NEAR(c.r, c.g, 1e-6) << x << ", " << y;
      ASSERT_NEAR(c.g, c.b, 1e-6) << x << ", " << y;
    }
  }
}

TEST(PresenterLensHostTest, AStillSilentLensDrawsEveryEighthFrameAndAMovingOneAtOnce) {
  PresenterLensHost host;
  PresenterMotion still;
  int drawn = 0, lastDrawn = 0;
  for (int frame = 1; frame <= 10; ++frame) {
    if (host.render(still, false, 0).draws) {
      ++drawn;
      lastDrawn = frame;
    }
  }
  EXPECT_EQ(drawn, 1);
  EXPECT_EQ(lastDrawn, 8);
  EXPECT_EQ(host.idleFrames(), 10);

  for (const auto& [what, motion] : {std::pair{"moving", PresenterMotion{.velocity = {5, 0}}},
                                     std::pair{"speaking", PresenterMotion{.bands = {0, 0, 0.005, 0}}}}) {
    PresenterLensHost h;
    for (int frame = 0; frame < 3; ++frame) h.render(still, false, 0);
    EXPECT_TRUE(h.render(motion, false, 0).draws) << what;
    EXPECT_EQ(h.idleFrames(), 0) << what;
    EXPECT_FALSE(h.render(still, false, 0).draws) << what;  // the count starts again
  }
  // Just under the thresholds is still.
  PresenterLensHost idle;
  EXPECT_FALSE(idle.render({.velocity = {4, 0}, .bands = {0.004, 0.004, 0.004, 0.004}}, false, 0).draws);
}

TEST(PresenterLensHostTest, TheLensStretchesAlongItsTravelLeansAndBobs) {
  EXPECT_NEAR(PresenterLensHost::tilt({900, 0}, false), 0.0349, 1e-4);
  EXPECT_NEAR(PresenterLensHost::tilt({-2000, 0}, false), -3.5 * std::numbers::pi / 180, 1e-12);
  EXPECT_EQ(PresenterLensHost::tilt({900, 0}, true), 0);

  // Travel at 650 points per second in three directions: a point on the line of travel moves out
  // by 4.5 %, one across it in by 2.7 %, and the lens leans by the horizontal speed.
  const auto length = [](const PresenterLensTransform& t, double x, double y) {
    return std::hypot(t.m11 * x + t.m12 * y, t.m21 * x + t.m22 * y);
  };
  for (const double angle : {0.0, std::numbers::pi / 4, -2.0}) {
    const PresenterMotion motion{.velocity = {650 * std::cos(angle), 650 * std::sin(angle)}};
    const auto t = PresenterLensHost::transform(motion, false, 1.5);
    EXPECT_NEAR(length(t, std::cos(angle), std::sin(angle)), 1.045, 1e-9) << angle;
    EXPECT_NEAR(length(t, -std::sin(angle), std::cos(angle)), 0.973, 1e-9) << angle;
    const double tilt = PresenterLensHost::tilt(motion.velocity, false);
    // The lean turns the top of the lens toward the travel: the image of (0, -1) leaves the
    // vertical by the tilt (the stretch adds no turn when travelling along an axis).
    if (angle == 0) {
      EXPECT_NEAR(std::atan2(-t.m12, t.m22), tilt, 1e-9);
    }
    EXPECT_EQ(t.dy, 1.5);
    EXPECT_EQ(t.dx, 0);
  }
  // Reduced motion: no stretch and no lean, only the bob.
  const auto calm = PresenterLensHost::transform({.velocity = {2000, 900}, .acceleration = {9000, 0}}, true, 2);
  EXPECT_EQ(calm, (PresenterLensTransform{1, 0, 0, 1, 0, 2}));

  PresenterLensHost host;
  EXPECT_FALSE(host.render({}, false, 0).transformChanged);
  EXPECT_TRUE(host.render({}, false, 1).transformChanged);
  EXPECT_FALSE(host.render({}, false, 1).transformChanged);
  EXPECT_EQ(host.lastTransform().dy, 1);
}

}  // namespace
}  // namespace orvin2
