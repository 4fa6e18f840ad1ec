/*
 * Checks how an onboarding spotlight gets its shape from measured frames. A target rectangle comes
 * from spotlightRect, which looks up the anchor's measured frame and pads it, and highlight then
 * turns that rectangle into a cutout plus the smaller zones lit inside it. The tests feed
 * hand-written frames through these steps in the same order, and they call make and outerRadius
 * directly for the rounding and clipping rules.
 */
#include "Orvin2PanelUI/Onboarding/OnboardingHighlightGeometry.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvin2 {
namespace {

using Anchor = OnboardingAnchorID;
constexpr double kInfiniteRadius = std::numeric_limits<double>::infinity();

// The share is 0.32 of the shorter side: a 40 by 30 column gets 30 × 0.32 = 9.6, while one 200
// wide has room for its full 16. The settings button and the infinite inset go past that share to
// half the shorter side, 15, which makes the ends fully round.
TEST(OnboardingHighlightGeometryTest, TheCutoutRadiusIsTheAnchorsCappedAtAShareOfTheShorterSide) {
  struct Row {
    const char* name;
    std::optional<Anchor> anchor;
    OnboardingRect target;
    double inset;
    double radius;
  };
  const Row rows[] = {
      {"a small column", Anchor::startImportColumn, {0, 0, 40, 30}, 8, 9.6},
      {"a large column", Anchor::startImportColumn, {0, 0, 200, 300}, 8, 16},
      {"a drop zone", Anchor::workflowDropZone, {0, 0, 200, 300}, 8, 20},
      {"a settings section", Anchor::settingsImportCategories, {0, 0, 400, 300}, 8, 28},
      {"the footer", Anchor::wizardFooter, {0, 0, 400, 300}, 8, 0},
      {"the settings button", Anchor::chromeSettingsButton, {0, 0, 40, 30}, 6, 15},
      {"no anchor", std::nullopt, {0, 0, 400, 300}, 0, 10},
      {"an infinite inset", Anchor::startImportColumn, {0, 0, 40, 30}, kInfiniteRadius, 15},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_NEAR(OnboardingHighlightGeometry::outerRadius(row.anchor, row.target, row.inset), row.radius, 1e-9);
  }
}

TEST(OnboardingHighlightGeometryTest, ZonesAreClippedToTheTargetAndDroppedWhenTooSmall) {
  const OnboardingRect target{0, 0, 200, 100};
  // The target is 200 by 100. "larger" is cut to 200 by 30, so its radius drops from 12 to 30 ×
  // 0.32 = 9.6. "tiny" keeps a strip just 10 wide and "outside" keeps nothing, so neither becomes
  // a zone. An infinite radius asks for a capsule: 30 / 2 = 15.
  const auto geometry = OnboardingHighlightGeometry::make(Anchor::startOrganizeColumn, target,
                                                          {{"larger", {-50, -50, 400, 80}, 12},
                                                           {"tiny", {190, 0, 40, 40}, 12},
                                                           {"round", {10, 60, 100, 30}, kInfiniteRadius},
                                                           {"outside", {300, 0, 40, 40}, 12}},
                                                          8);
  EXPECT_EQ(geometry.cutout, (OnboardingSpotlightCutout{target, 16}));
  ASSERT_EQ(geometry.zones.size(), 2u);
  EXPECT_EQ(geometry.zones[0].id, "larger");
  EXPECT_EQ(geometry.zones[0].rect, (OnboardingRect{0, 0, 200, 30}));
  EXPECT_NEAR(geometry.zones[0].cornerRadius, 9.6, 1e-9);
  EXPECT_EQ(geometry.zones[1], (OnboardingHighlightZone{"round", {10, 60, 100, 30}, 15}));
}

TEST(OnboardingHighlightGeometryTest, TheCentreClusterSpotlightsTheMeasuredEditorControls) {
  OnboardingMeasuredFrames frames;
  frames.overlayOrigin = {100, 50};
  // Measured frames and the overlay have different origins. Taking off the overlay origin {100,
  // 50} puts the control at {200, 100, 80, 30}, and a margin of 8 on each side gives the spotlight
  // {192, 92, 96, 46}.
  frames.editorControls["lcd"] = {300, 150, 80, 30};
  const auto spotlight = OnboardingHighlightGeometry::spotlightRect(Anchor::vizCenterCluster, frames);
  ASSERT_TRUE(spotlight);
  EXPECT_EQ(*spotlight, (OnboardingRect{192, 92, 96, 46}));
  auto geometry = OnboardingHighlightGeometry::highlight(Anchor::vizCenterCluster, *spotlight, frames);
  ASSERT_EQ(geometry.zones.size(), 1u);
  EXPECT_EQ(geometry.zones[0].id, "time-display");
  EXPECT_EQ(geometry.zones[0].rect, (OnboardingRect{194, 94, 92, 42}));  // grown by 6

  // With a second control the spotlight covers the union of both. The transport lands at {100,
  // 100, 90, 30}, the union is {100, 100, 180, 30}, and the margin of 8 makes it {92, 92, 196,
  // 46}.
  frames.editorControls["transport"] = {200, 150, 90, 30};
  EXPECT_EQ(OnboardingHighlightGeometry::spotlightRect(Anchor::vizCenterCluster, frames), (OnboardingRect{92, 92, 196, 46}));
  geometry = OnboardingHighlightGeometry::highlight(Anchor::vizCenterCluster, {92, 92, 196, 46}, frames);
  ASSERT_EQ(geometry.zones.size(), 2u);
  EXPECT_EQ(geometry.zones[0].id, "transport");
}

TEST(OnboardingHighlightGeometryTest, AnchorsAreLookedUpPaddedByTheirMargin) {
  OnboardingMeasuredFrames frames;
  frames.anchors[Anchor::wizardCommitBar] = {0, 500, 400, 50};
  frames.anchors[Anchor::importDestinationPicker] = {20, 20, 100, 30};
  frames.anchors[Anchor::importDestination] = {10, 10, 300, 80};
  // The commit bar's margin is 5 rather than 8, and the result may leave the overlay, here at x =
  // -5, because the lookup does not clip. An anchor with no measured frame gives nullopt instead
  // of an empty rectangle.
  EXPECT_EQ(OnboardingHighlightGeometry::spotlightRect(Anchor::wizardCommitBar, frames), (OnboardingRect{-5, 495, 410, 60}));
  EXPECT_EQ(OnboardingHighlightGeometry::spotlightRect(Anchor::exportFavorites, frames), std::nullopt);
  EXPECT_EQ(OnboardingHighlightGeometry::spotlightRect(std::nullopt, frames), std::nullopt);
  // The destination picker's zone is a capsule: half the shorter side of its clipped rectangle.
  const auto geometry = OnboardingHighlightGeometry::highlight(Anchor::importDestination, {2, 2, 316, 96}, frames);
  ASSERT_EQ(geometry.zones.size(), 1u);
  // The picker is 30 high and grows by 6 above and below, so its zone is 42 high and the radius is
  // 21.
  EXPECT_EQ(geometry.zones[0].cornerRadius, 21);
  EXPECT_TRUE(OnboardingHighlightGeometry::highlight(std::nullopt, {0, 0, 100, 100}, frames).zones.empty());
}

}  // namespace
}  // namespace orvin2
