// The editor engine's selection: plain, Command and Shift clicks on tracks and clips, the anchor,
// range selection snapped and kept within the timeline, and the selection log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "Platform/Logging/LogCapture.h"
#include "tests/OrvinEditorEngine/Support/EngineHarness.h"

namespace orvin::editor {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using testing::EngineHarness;
using testing::makeClip;
using testing::makeTrack;

struct EditorEngineSelection : ::testing::Test {
  EditorEngineSelection() {
    h.engine.replaceTracks({kick, hat, snare, bass});
    h.loop.runUntilIdle();
  }
  EngineHarness h;
  TrackClip kickClip = makeClip(0, 4);
  TrackClip snareClip = makeClip(2, 8);
  Track kick = makeTrack("Kick", {kickClip}, 0);
  Track hat = makeTrack("Hat", {}, 1);
  Track snare = makeTrack("Snare", {snareClip}, 2);
  Track bass = makeTrack("Bass", {}, 3);
  platform::LogCapture log{{.subsystem = "OrvinEditorEngine", .category = "selection"}};
};

TEST_F(EditorEngineSelection, ShiftClickSelectsTheLanesBetweenTheAnchorAndTheTargetAndLogsThem) {
  h.engine.clickTrack(kick.id, false, false);
  h.engine.clickTrack(snare.id, false, true);
  EXPECT_THAT(h.engine.selectedTrackIDs(), UnorderedElementsAre(kick.id, hat.id, snare.id));
  EXPECT_EQ(h.engine.selectedTrackID(), kick.id);
  EXPECT_THAT(log.messages(), ElementsAre("selectTrack(replace) \u2192 selected=1 [Kick] anchor=Kick",
                                          "selectTrackRange(\u21e7) \u2192 selected=3 [Kick|Hat|Snare] anchor=Kick"));

  // Pivoting around the anchor: upward from it, the range replaces the previous one.
  h.engine.selectTrack(snare.id);
  h.engine.selectTrackRange(kick.id);
  EXPECT_THAT(h.engine.selectedTrackIDs(), UnorderedElementsAre(kick.id, hat.id, snare.id));
}

TEST_F(EditorEngineSelection, ShiftClickWithoutAnAnchorIsAPlainClickAndWithAnUnknownEndDoesNothing) {
  h.engine.selectTrackRange(hat.id);
  EXPECT_THAT(h.engine.selectedTrackIDs(), UnorderedElementsAre(hat.id));
  EXPECT_EQ(h.engine.selectedTrackID(), hat.id);
  log.clear();
  h.engine.selectTrackRange(platform::Uuid::random());
  EXPECT_THAT(h.engine.selectedTrackIDs(), UnorderedElementsAre(hat.id));
  EXPECT_TRUE(log.messages().empty());
}

TEST_F(EditorEngineSelection, CommandClickTogglesAndHandsTheAnchorOn) {
  h.engine.selectTrack(kick.id);
  h.engine.toggleTrackSelection(hat.id);
  EXPECT_EQ(h.engine.selectedTrackID(), hat.id);
  h.engine.toggleTrackSelection(kick.id);  // not the anchor: the anchor stays
  EXPECT_EQ(h.engine.selectedTrackID(), hat.id);
  h.engine.toggleTrackSelection(kick.id);
  h.engine.toggleTrackSelection(hat.id);  // the anchor leaves: the remaining track takes over
  EXPECT_EQ(h.engine.selectedTrackID(), kick.id);
  h.engine.clickTrack(kick.id, true, true);  // Command wins over Shift
  EXPECT_TRUE(h.engine.selectedTrackIDs().empty());
  EXPECT_FALSE(h.engine.selectedTrackID());
}

TEST_F(EditorEngineSelection, ClearingTheTrackSelectionLogsNoAnchor) {
  h.engine.selectTrack(std::nullopt);
  EXPECT_THAT(log.messages(), ElementsAre("selectTrack(replace) \u2192 selected=0 [] anchor=nil"));
}

TEST_F(EditorEngineSelection, ClipClicksSelectTheClipOrWithAKeyTheTrack) {
  h.engine.clickClip(snareClip.id, false, false);
  EXPECT_EQ(h.engine.selectedClipID(), snareClip.id);
  EXPECT_THAT(h.engine.selectedTrackIDs(), UnorderedElementsAre(snare.id));
  EXPECT_EQ(h.engine.selectedTrackID(), snare.id);

  h.engine.clickClip(kickClip.id, true, false);
  EXPECT_FALSE(h.engine.selectedClipID());
  EXPECT_THAT(h.engine.selectedTrackIDs(), UnorderedElementsAre(snare.id, kick.id));

  h.engine.selectClip(std::nullopt);  // the tracks stay selected
  EXPECT_THAT(h.engine.selectedTrackIDs(), UnorderedElementsAre(snare.id, kick.id));
  EXPECT_THAT(log.messages(), ::testing::Contains("clickClip command=true shift=false"));

  h.engine.clickClip(platform::Uuid::random(), false, true);  // unknown clip with a key: nothing
  EXPECT_THAT(h.engine.selectedTrackIDs(), UnorderedElementsAre(snare.id, kick.id));
}

TEST_F(EditorEngineSelection, RangesAreSnappedThenKeptWithinTheTimeline) {
  struct Case {
    double from, to;
    double start, end;
  };
  // The timeline lasts 10 s (Snare's clip ends there); snapping is on at a 1 s grid.
  const Case cases[] = {
      {2.4, 0.5, 1, 2},  // 0.5 rounds up to 1
      {-3, 14, 0, 10},
      {3.2, 3.4, 3, 3},  // an empty range is kept
  };
  for (const Case& c : cases) {
    h.engine.selectRange(c.from, c.to);
    ASSERT_TRUE(h.engine.selection());
    EXPECT_EQ(h.engine.selection()->start, c.start) << c.from << " " << c.to;
    EXPECT_EQ(h.engine.selection()->end, c.end) << c.from << " " << c.to;
  }
  h.engine.clearSelection();
  EXPECT_FALSE(h.engine.selection());
  EXPECT_THAT(h.engine.selectedTrackIDs(), ::testing::IsEmpty());
}

TEST(EditorEngineSelectionEmpty, WithoutClipsEveryRangeIsEmptyAtZero) {
  EngineHarness h;
  h.engine.selectRange(3, 7);
  EXPECT_EQ(h.engine.selection()->start, 0.0);
  EXPECT_EQ(h.engine.selection()->end, 0.0);
}

}  // namespace
}  // namespace orvin::editor
