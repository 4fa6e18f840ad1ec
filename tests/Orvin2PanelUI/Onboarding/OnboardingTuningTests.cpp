/*
 * Checks the timing of the onboarding cues and the step lookups that depend on a block's order.
 * The first tests squeeze a cue into a time budget, map intro seconds to hub cues and decide when
 * a new time is worth publishing. The others run the navigation policy over real catalogue steps
 * to find where a shared clip resumes and which step a reopened pane belongs to.
 */
#include "Orvin2PanelUI/Onboarding/OnboardingTuning.h"

#include <gtest/gtest.h>

#include "Orvin2PanelUI/Onboarding/OnboardingCatalog.h"
#include "Orvin2PanelUI/Onboarding/OnboardingNavigationPolicy.h"

namespace orvin2 {
namespace {

using Cue = OnboardingTuning::Cue;

// The four durations share one factor, while the number of passes stays whole and unscaled.
void ExpectScaled(const Cue& cue, double factor) {
  const Cue natural;
  EXPECT_NEAR(cue.settle, natural.settle * factor, 1e-4);
  EXPECT_NEAR(cue.rest, natural.rest * factor, 1e-4);
  EXPECT_NEAR(cue.sweep, natural.sweep * factor, 1e-4);
  EXPECT_NEAR(cue.hold, natural.hold * factor, 1e-4);
  EXPECT_EQ(cue.passes, natural.passes);
}

TEST(OnboardingTuningTest, ACueIsSqueezedIntoItsBudgetButNeverBelowTheFloor) {
  struct Row {
    int selections;
    int clicks;
    double within;
    double factor;  // 1: unchanged
  };
  // A lead of 0.65 comes off the budget first. With one selection in 2.0 seconds, 1.35 remains,
  // 0.3 of it is fixed, and the other 1.05 must hold 1.91 of natural time, hence 1.05 / 1.91. When
  // the lead alone exceeds the budget, as with 0.6, the cue is left unchanged instead of dropping
  // to the floor of 0.4.
  const Row rows[] = {
      {0, 0, 5.0, 1.0},            // nothing to fit
      {1, 0, 0.6, 1.0},            // the budget is used up by the lead
      {1, 0, 3.0, 1.0},            // 2.35 >= 0.3 + 1.91: fits
      {1, 0, 2.0, 1.05 / 1.91},    // squeezed
      {1, 0, 1.0, 0.4},            // the floor
      {0, 2, 2.0, 0.4},            // (1.35 - 0.6) / 2.51 = 0.2988, raised to the floor
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.selections << " selections, " << row.clicks << " clicks in " << row.within);
    ExpectScaled(Cue{}.fitted(row.selections, row.clicks, row.within), row.factor);
  }
}

TEST(OnboardingTuningTest, HubCuesCoverTheIntroFromThirteenToThirtyNineSeconds) {
  const auto& timeline = OnboardingTuning::hubTimeline();
  struct Row {
    double seconds;
    std::optional<std::size_t> cue;
  };
  // A cue includes its start and excludes its end: 13.0 is already cue 0, and 39.0 is past the
  // last one.
  const Row rows[] = {{12.99, std::nullopt}, {13.0, 0}, {16.0, 1}, {22.1, 3}, {38.99, 5}, {39.0, std::nullopt}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.seconds);
    const auto cue = OnboardingTuning::hubCue(row.seconds);
    ASSERT_EQ(cue.has_value(), row.cue.has_value());
    if (cue) {
      EXPECT_EQ(*cue, timeline[*row.cue]);
    }
  }
  EXPECT_EQ(OnboardingTuning::hubTimelineEnd(), 39.0);
  EXPECT_TRUE(timeline[5].walksChildren);
}

// Publishing depends on whether the two times fall in different cues, not on how far apart they
// are. 15.9 to 16.1 crosses into cue 1 and counts, while 14.0 to 15.0 stays in cue 0. Entering the
// timeline at 13 and leaving it at 39 count too.
TEST(OnboardingTuningTest, TheHubPublishesItsTimeOnlyWhenWhatItShowsChanges) {
  EXPECT_FALSE(OnboardingTuning::shouldPublishHubTime(14.0, 14.0));
  EXPECT_FALSE(OnboardingTuning::shouldPublishHubTime(14.0, 15.0));
  EXPECT_TRUE(OnboardingTuning::shouldPublishHubTime(15.9, 16.1));
  EXPECT_TRUE(OnboardingTuning::shouldPublishHubTime(38.5, 39.2));
  EXPECT_FALSE(OnboardingTuning::shouldPublishHubTime(2.0, 3.0));
  EXPECT_FALSE(OnboardingTuning::shouldPublishHubTime(40.0, 41.0));
  EXPECT_TRUE(OnboardingTuning::shouldPublishHubTime(12.0, 13.0));
}

TEST(OnboardingTuningTest, TheDemoGestureFollowsTheGate) {
  const auto& steps = OnboardingCatalog::importFlow().steps;
  EXPECT_EQ(OnboardingTuning::demoGesture(steps[1]), OnboardingDemoGesture::select);  // import-2a, Next
  // This list still contains the Pro Tools checks, so import-3 is at 6 here and at 5 in a walk.
  EXPECT_EQ(OnboardingTuning::demoGesture(steps[6]), OnboardingDemoGesture::click);   // import-3, a pane
}

TEST(OnboardingNavigationPolicyTest, AStepReachedBackwardResumesItsSharedClipWhereItsRunPutsIt) {
  const auto steps = OnboardingCatalog::exportFlow().withoutProToolsCheck().steps;
  const auto offsetOf = [&](std::string_view id) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
      if (steps[i].id == id) return OnboardingNavigationPolicy::narrationOffset(static_cast<int>(i), steps);
    }
    ADD_FAILURE() << id;
    // The type is spelled out because a lambda's deduced return type must be the same in every
    // return statement.
    return std::optional<double>();
  };
  // The first step of a shared clip has an offset of 0.0, which differs from no offset at all, as
  // for export-1.
  EXPECT_EQ(offsetOf("export-2c"), 0.0);
  EXPECT_NEAR(*offsetOf("export-2e"), 11.5, 1e-9);
  EXPECT_NEAR(*offsetOf("export-2g"), 18.6, 1e-9);
  EXPECT_NEAR(*offsetOf("export-4e"), 27.6, 1e-9);
  EXPECT_NEAR(*offsetOf("export-2j"), 5.6, 1e-9);
  EXPECT_EQ(offsetOf("export-1"), std::nullopt);
  // Indices on either side of the list give nullopt, so a caller need not check the range first.
  EXPECT_EQ(OnboardingNavigationPolicy::narrationOffset(-1, steps), std::nullopt);
  EXPECT_EQ(OnboardingNavigationPolicy::narrationOffset(static_cast<int>(steps.size()), steps), std::nullopt);

  const auto importSteps = OnboardingCatalog::importFlow().withoutProToolsCheck().steps;
  EXPECT_EQ(OnboardingNavigationPolicy::narrationOffset(2, importSteps), std::nullopt);  // import-2b: its own clip
  // A silent step has no offset.
  EXPECT_EQ(OnboardingNavigationPolicy::narrationOffset(1, OnboardingCatalog::importSettings().steps), std::nullopt);
}

TEST(OnboardingNavigationPolicyTest, RewindFindsTheFirstStepOfAnEarlierPane) {
  const auto steps = OnboardingCatalog::importFlow().withoutProToolsCheck().steps;
  // The result is the pane's first step, import-2a at index 1, not the nearest earlier one. It has
  // to lie before the current step: from index 1 itself there is nothing to rewind to. A pane the
  // flow does not visit and an empty list give nullopt as well.
  EXPECT_EQ(OnboardingNavigationPolicy::rewindIndex(ImportScreens::editor, 7, steps), 1);
  EXPECT_EQ(OnboardingNavigationPolicy::rewindIndex(ImportScreens::sessionSettings, 6, steps), std::nullopt);
  EXPECT_EQ(OnboardingNavigationPolicy::rewindIndex(ImportScreens::editor, 1, steps), std::nullopt);
  EXPECT_EQ(OnboardingNavigationPolicy::rewindIndex(ExportScreens::prints, 5, steps), std::nullopt);
  EXPECT_EQ(OnboardingNavigationPolicy::rewindIndex(ImportScreens::editor, 5, {}), std::nullopt);
}

}  // namespace
}  // namespace orvin2
