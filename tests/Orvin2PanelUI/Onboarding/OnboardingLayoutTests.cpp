/*
 * Checks where the onboarding card goes and when new measurements are worth storing. The layout
 * functions build on one another: cardBounds yields the area a card may use, clampCard keeps a
 * centre inside it, bestCardCenter picks among candidate centres around the lit hole, and cardSize
 * and cardCenter settle a whole CardPlacement. The last test covers the frame change policy, which
 * compares two maps of frames with a tolerance. The expected values are exact coordinates, so a
 * changed margin or gap shows up here first.
 */
#include "Orvin2PanelUI/Onboarding/OnboardingLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "Orvin2PanelUI/CoreExtensions/OnboardingFrameChangePolicy.h"

namespace orvin2 {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The bounds are first shrunk by 6 on each side, then the spotlight is cut to what is left. {-20,
// 100, 100, 40} ends at x = 80 and now starts at 6, which leaves 74. A visible part 20 wide is
// still refused, and so are bounds whose shrunken inside is too small, such as 30 by 30, which
// leaves 18 by 18.
TEST(OnboardingLayoutTest, ASpotlightIsCutToTheInnerBoundsAndRefusedWhenTooSmall) {
  struct Row {
    const char* name;
    OnboardingRect spotlight;
    OnboardingRect bounds;
    std::optional<OnboardingRect> expected;
  };
  const Row rows[] = {
      {"inside", {50, 50, 100, 40}, {0, 0, 400, 600}, OnboardingRect{50, 50, 100, 40}},
      {"sticking out", {-20, 100, 100, 40}, {0, 0, 400, 600}, OnboardingRect{6, 100, 74, 40}},
      {"bounds 12 wide", {0, 0, 100, 100}, {0, 0, 12, 600}, std::nullopt},
      {"bounds 30 × 30", {0, 0, 30, 30}, {0, 0, 30, 30}, std::nullopt},
      {"visible part 20 wide", {-4, 100, 30, 30}, {0, 0, 400, 600}, std::nullopt},
      {"negative width", {50, 50, -30, 40}, {0, 0, 400, 600}, std::nullopt},
      {"not finite", {kNaN, 50, 30, 40}, {0, 0, 400, 600}, std::nullopt},
      {"bounds not finite", {50, 50, 30, 40}, {0, 0, kInfinity, 600}, std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(OnboardingLayout::sanitizedSpotlight(row.spotlight, row.bounds), row.expected);
  }
}

TEST(OnboardingLayoutTest, TheCardAreaKeepsItsMarginsBelowTheInsetAndAboveTheFooter) {
  const OnboardingRect bounds{0, 0, 400, 600};
  // The top is the inset 28 plus the margin 12, so 40, and the bottom is 600 - 12 = 588, which
  // leaves a height of 548.
  EXPECT_EQ(OnboardingLayout::cardBounds(bounds, std::nullopt, 28), (OnboardingRect{12, 40, 376, 548}));
  // The footer's top edge replaces the bottom of the bounds: 520 - 12 = 508, and 508 - 40 = 468. A
  // footer that starts below the bounds, at 700, must not stretch the area past 588.
  EXPECT_EQ(OnboardingLayout::cardBounds(bounds, OnboardingRect{0, 520, 400, 80}, 28), (OnboardingRect{12, 40, 376, 468}));
  EXPECT_EQ(OnboardingLayout::cardBounds(bounds, OnboardingRect{0, 700, 400, 80}, 28), (OnboardingRect{12, 40, 376, 548}));
  // A negative or NaN inset counts as zero, so the area starts at the plain margin of 12.
  EXPECT_EQ(OnboardingLayout::cardBounds(bounds, std::nullopt, -5), (OnboardingRect{12, 12, 376, 576}));
  EXPECT_EQ(OnboardingLayout::cardBounds(bounds, std::nullopt, kNaN), (OnboardingRect{12, 12, 376, 576}));
  // Two margins of 12 need more than the 10 available, and the size stops at zero instead of
  // turning negative.
  EXPECT_EQ(OnboardingLayout::cardBounds({0, 0, 10, 10}, std::nullopt, 0), (OnboardingRect{12, 12, 0, 0}));
}

TEST(OnboardingLayoutTest, ACardTooWideForItsAreaIsCentredOnThatAxis) {
  const OnboardingRect area{12, 12, 300, 400};
  // The card is 320 wide in an area of 300, so no x fits and it takes the middle, 12 + 150 = 162.
  // The height does fit, so y is clamped in the usual way to 12 + 100 = 112.
  EXPECT_EQ(OnboardingLayout::clampCard({0, 0}, {320, 200}, area), (OnboardingPoint{162, 112}));
  EXPECT_EQ(OnboardingLayout::clampCard({500, 500}, {100, 100}, area), (OnboardingPoint{262, 362}));
  // A NaN coordinate falls back to the middle of its axis and leaves the other one alone.
  EXPECT_EQ(OnboardingLayout::clampCard({kNaN, 100}, {100, 100}, area), (OnboardingPoint{162, 100}));
}

TEST(OnboardingLayoutTest, TheBestCardCentreFitsFirstThenAvoidsTheHoleThenOverlapsItLeast) {
  const OnboardingRect area{12, 12, 296, 400};
  const OnboardingSize card{296, 200};
  // Candidates come in order of preference: below, above, right, left. Each keeps a gap of 12 from
  // the hole, and 100 and 148 are half the card's height and width. The order matters because it
  // decides ties.
  const auto around = [&](const OnboardingRect& hole) {
    return std::vector<OnboardingPoint>{{hole.midX(), hole.maxY() + 12 + 100},
                                        {hole.midX(), hole.minY() - 12 - 100},
                                        {hole.maxX() + 12 + 148, hole.midY()},
                                        {hole.minX() - 12 - 148, hole.midY()}};
  };
  const OnboardingRect high{20, 40, 280, 60};
  EXPECT_EQ(OnboardingLayout::bestCardCenter(around(high), card, high, area), (OnboardingPoint{160, 212}));
  // Below the hole the centre would be 380 + 112 = 492 and the card would run to 592, past the
  // area's end at 412. Above, it spans 88 to 288 and clears the hole.
  const OnboardingRect low{20, 300, 280, 80};
  EXPECT_EQ(OnboardingLayout::bestCardCenter(around(low), card, low, area), (OnboardingPoint{160, 188}));
  // Nothing fits and every clamped card touches the hole: the least overlap, the earlier on a tie.
  const OnboardingRect middle{20, 100, 280, 240};
  // Clamped below, the card spans 212 to 412 and covers 128 of the hole's height; clamped above,
  // it spans 12 to 212 and covers 112. Both side candidates are pushed back over the hole and
  // cover 200.
  EXPECT_EQ(OnboardingLayout::bestCardCenter(around(middle), card, middle, area), (OnboardingPoint{160, 112}));  // above
  // Here the clamped cards below and above both cover 100 of the hole's height, so only the
  // candidate order separates them.
  const OnboardingRect centred{20, 112, 280, 200};
  EXPECT_EQ(OnboardingLayout::bestCardCenter(around(centred), card, centred, area), (OnboardingPoint{160, 312}));  // tie: below
  EXPECT_EQ(OnboardingLayout::bestCardCenter({{0, 0}}, card, middle, area), OnboardingLayout::clampCard({0, 0}, card, area));
}

TEST(OnboardingLayoutTest, TheStepCardSitsUnderItsColumnInACornerOrLowInTheMiddle) {
  OnboardingLayout::CardPlacement placement;
  placement.area = {12, 40, 376, 548};
  placement.showsPTStatus = true;
  placement.column = OnboardingRect{20, 60, 120, 200};
  placement.hole = OnboardingRect{20, 60, 120, 40};
  // The column's centre is x = 80, but the card must keep 160 from the area's left edge at 12,
  // which gives 172. The y of 376 lies under the column's bottom at 260, not just under the hole's
  // at 100.
  EXPECT_EQ(OnboardingLayout::cardCenter(placement), (OnboardingPoint{172, 376}));  // x clamped into the area

  placement.showsPTStatus = false;
  placement.hole.reset();
  placement.anchor = OnboardingAnchorID::chromeSettingsButton;
  // The card goes to the top right corner, 160 in from the area's right edge at 388. The column is
  // still set here and in the next case, so a column alone does not attract the card.
  EXPECT_EQ(OnboardingLayout::cardCenter(placement), (OnboardingPoint{228, 140}));

  placement.anchor.reset();
  placement.measuredHeight = 100;
  EXPECT_NEAR(OnboardingLayout::cardCenter(placement).y, 40 + 0.62 * 548, 1e-9);
}

// A spotlight over most of its surface (the settings window's categories table) leaves the full
// card no place clear of it: the card narrows into the wider side's room and sits there, clear of
// what it lights. With less room than a readable card, it keeps its width and overlaps least.
TEST(OnboardingLayoutTest, ACardWithNoRoomBesideALargeSpotlightNarrowsIntoTheWiderSide) {
  OnboardingLayout::CardPlacement placement;
  placement.area = {12, 12, 856, 588};
  placement.hole = OnboardingRect{228, 108, 640, 400};
  placement.measuredHeight = 150;
  // Left of the hole there is 228 - 12 = 216, and the gap of 12 leaves 204 for the card. The right
  // side has no room, and the strips above and below, 96 and 92 high, cannot take a card 150 high.
  const OnboardingSize size = OnboardingLayout::cardSize(placement);
  EXPECT_EQ(size, (OnboardingSize{204, 150}));
  const OnboardingPoint center = OnboardingLayout::cardCenter(placement);
  const OnboardingRect card{center.x - size.width / 2, center.y - size.height / 2, size.width, size.height};
  EXPECT_FALSE(card.intersects(*placement.hole));
  EXPECT_TRUE(placement.area.contains(card));

  // The full width fits below: nothing narrows.
  placement.hole = OnboardingRect{228, 108, 640, 200};
  EXPECT_EQ(OnboardingLayout::cardSize(placement).width, OnboardingLayout::kCardMaximumWidth);
  // Too little room on either side: the full width, over the hole where it overlaps least.
  placement.hole = OnboardingRect{150, 108, 640, 400};
  EXPECT_EQ(OnboardingLayout::cardSize(placement).width, OnboardingLayout::kCardMaximumWidth);
}

TEST(OnboardingFrameChangePolicyTest, OnlyAChangeBeyondTheToleranceReplacesTheStoredFrames) {
  using Frames = std::map<std::string, OnboardingRect>;
  // Infinity minus infinity is NaN, so a plain difference cannot tell that two such frames are
  // equal. They have to match as a case of their own, or an unchanged null frame would not be
  // recognised as unchanged.
  const OnboardingRect null{kInfinity, kInfinity, 0, 0};
  const Frames stored{{"a", {10, 10, 100, 40}}, {"b", null}};
  struct Row {
    const char* name;
    Frames next;
    bool changes;
  };
  // The tolerance of 0.25 is inclusive and applies to position and size alike. The values 10.25,
  // 9.75 and 100.25 are exact in binary, so that row sits right on the limit without rounding
  // error. A differing set of keys counts as a change whatever the frames are.
  const Row rows[] = {
      {"the same", stored, false},
      {"moved by the tolerance", {{"a", {10.25, 9.75, 100.25, 40}}, {"b", null}}, false},
      {"moved by a hair more", {{"a", {10.2501, 10, 100, 40}}, {"b", null}}, true},
      {"fewer entries", {{"a", {10, 10, 100, 40}}}, true},
      {"another key", {{"a", {10, 10, 100, 40}}, {"c", null}}, true},
      {"null replaced by a frame", {{"a", {10, 10, 100, 40}}, {"b", {0, 0, 1, 1}}}, true},
      {"a frame replaced by null", {{"a", null}, {"b", null}}, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(OnboardingFrameChangePolicy::hasMeaningfulChange(stored, row.next), row.changes);
  }
  EXPECT_FALSE(OnboardingFrameChangePolicy::hasMeaningfulChange(Frames{}, Frames{}));
  // Two null frames match, and a later key that moved is still found.
  EXPECT_TRUE(OnboardingFrameChangePolicy::hasMeaningfulChange(Frames{{"a", null}, {"b", {0, 0, 5, 5}}},
                                                               Frames{{"a", null}, {"b", {0, 0, 6, 5}}}));
}

}  // namespace
}  // namespace orvin2
