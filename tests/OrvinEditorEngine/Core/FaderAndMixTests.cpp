// The fader scale (gains, slider curve, level text typed and shown, normalising) and the mix gains
// folded from fader, normalise, mute and solo.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "OrvinEditorEngine/Core/FaderLevel.h"
#include "OrvinEditorEngine/Core/MultiTrackMix.h"
#include "OrvinEditorEngine/Models/SecondsGrid.h"
#include "tests/Support/ScopedLocale.h"

namespace orvin::editor {
namespace {

using platform::Uuid;
// Checks the conversions between decibels, linear gain, slider position and text, and then how a
// lane's settings combine into the one gain it plays at. The range runs from -60 dB, which counts
// as silence, to +12 dB. This constant is the gain at that top, 10^(12/20) or about 3.98; the
// fader and mix tests both feed in 20 dB and expect it back.
const float kPlus12 = std::pow(10.0f, 12.0f / 20.0f);

TEST(FaderLevelTest, TypedLevelsParseIntoTheFadersRange) {
  // Either decimal mark is read, the unit is optional in any case, and levels outside the range
  // are pulled to its nearer end, 99 to 12. Text that is no number, "nan" included, gives no
  // value, which differs from a typed 0.
  const std::pair<const char*, std::optional<float>> cases[] = {
      {" -6,5 dB ", -6.5f},  {"+3", 3.0f},          {"INF", -60.0f},        {"-∞ dB", -60.0f},  {"99", 12.0f},
      {"-99", -60.0f},       {"0db", 0.0f},         {"loud", std::nullopt}, {"", std::nullopt}, {"1.5.2", std::nullopt},
      {"- 3", std::nullopt}, {"nan", std::nullopt}, {"--3", std::nullopt},  {"3 dB\n", 3.0f},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(FaderLevel::parse(text), expected) << '"' << text << '"';
}

TEST(FaderLevelTest, GainsTextAndSliderFollowTheScale) {
  // Exactly zero, where the formula alone would give 10^(-60/20) = 0.001.
  EXPECT_EQ(FaderLevel::linearGain(-60), 0);
  EXPECT_EQ(FaderLevel::linearGain(std::nanf("")), 0);
  EXPECT_EQ(FaderLevel::linearGain(0), 1);
  EXPECT_FLOAT_EQ(FaderLevel::linearGain(20), kPlus12);
  EXPECT_FLOAT_EQ(FaderLevel::linearGain(-6), std::pow(10.0f, -0.3f));
  // This direction is not held to the fader's range: a gain of 0 gives minus infinity rather than
  // -60.
  EXPECT_EQ(FaderLevel::decibels(0), -INFINITY);
  EXPECT_EQ(FaderLevel::decibels(-1), 0);
  EXPECT_FLOAT_EQ(FaderLevel::decibels(0.1f), -20);
  EXPECT_TRUE(std::isnan(FaderLevel::clamped(std::nanf(""))));

  // The infinity sign starts at -60 itself: -59.96 rounds to "-60.0" but is still shown as a
  // number.
  const std::pair<float, const char*> texts[] = {{3, "+3.0"}, {0, "0.0"},  {-6.5f, "-6.5"}, {-59.96f, "-60.0"},
                                                 {-60, "-∞"}, {-80, "-∞"}, {40, "+12.0"}};
  for (const auto& [dB, text] : texts) EXPECT_EQ(FaderLevel::displayString(dB), text) << dB;

  EXPECT_EQ(FaderLevel::decibelsAtPosition(0), -60);
  EXPECT_FLOAT_EQ(FaderLevel::decibelsAtPosition(1), 12);
  // The slider is not linear in decibels: a straight line would put the middle at -60 + 72 / 2 =
  // -24 dB and 0 dB at about 0.83.
  EXPECT_NEAR(FaderLevel::decibelsAtPosition(0.5f), -11.0f, 0.1f);
  EXPECT_NEAR(FaderLevel::position(0), 0.72f, 0.01f);
  for (float dB = -59.5f; dB <= 12; dB += 3.5f)
    EXPECT_NEAR(FaderLevel::decibelsAtPosition(FaderLevel::position(dB)), dB, 1e-3f) << dB;
}

TEST(FaderLevelTest, LevelTextIsTheSameInEveryLocale) {
  // The panel runs under the user's locale, where printf would write "-6,5".
  testsupport::ScopedLocale german(testsupport::ScopedLocale::kGerman);
  // The German locale may not be installed; the test then reports a skip and not a pass that
  // checked nothing.
  if (!german.active()) GTEST_SKIP() << german.skipReason();
  EXPECT_EQ(FaderLevel::displayString(-6.5f), "-6.5");
  EXPECT_EQ(FaderLevel::displayString(3), "+3.0");
  EXPECT_EQ(FaderLevel::parse("-6.5"), -6.5f);
  EXPECT_EQ(SecondsGrids::label(2.5), "2.5 s");
  EXPECT_EQ(SecondsGrids::label(SecondsGrid::thirty), "30 s");
}

TEST(FaderLevelTest, NormalisingRaisesAtMost24dB) {
  // A peak of 0.01 lies at -40 dB and would need 39 dB to reach -1, so the limit of 24 applies.
  EXPECT_FLOAT_EQ(FaderLevel::normalizeGain(0.01f, -1), std::pow(10.0f, 24.0f / 20.0f));
  EXPECT_FLOAT_EQ(FaderLevel::normalizeGain(1.0f, -1), std::pow(10.0f, -1.0f / 20.0f));
  EXPECT_FLOAT_EQ(FaderLevel::normalizeGain(2.0f, 0), 0.5f);
  // A silent or NaN peak has no usable ratio to the target, so the gain stays at 1.
  EXPECT_EQ(FaderLevel::normalizeGain(0, -1), 1);
  EXPECT_EQ(FaderLevel::normalizeGain(std::nanf(""), -1), 1);
}

TEST(MultiTrackMixTest, MuteSoloFaderAndNormaliseFoldIntoOneGain) {
  const Uuid a = Uuid::random(), b = Uuid::random(), c = Uuid::random(), stranger = Uuid::random();
  // The first id is listed twice, yet the result has one entry per lane, hence the size of 3
  // below.
  const std::vector<Uuid> ids{a, b, c, a};

  const auto plain = MultiTrackMix::gains(ids, {{a, -60}, {b, 20}, {stranger, 0}}, {{a, 2}, {c, 0.5f}}, {}, {});
  EXPECT_EQ(plain.size(), 3u);
  EXPECT_EQ(plain.at(a), 0);  // silence even with a normalise gain
  EXPECT_FLOAT_EQ(plain.at(b), kPlus12);
  EXPECT_EQ(plain.at(c), 0.5f);

  const auto soloed = MultiTrackMix::gains(ids, {}, {}, {b}, {b, c});
  EXPECT_EQ(soloed.at(a), 0);  // not soloed
  EXPECT_EQ(soloed.at(b), 0);  // mute wins over solo
  EXPECT_EQ(soloed.at(c), 1);
  // A solo on a lane outside the list must not silence the listed ones.
  EXPECT_EQ(MultiTrackMix::gains(ids, {}, {}, {}, {stranger}).at(a), 1);  // unlisted ids are ignored
}

}  // namespace
}  // namespace orvin::editor
