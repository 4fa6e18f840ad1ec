// The engine's clip edits: splits, moves in time between neighbours (snapped), moves across lanes
// (refused on overlap, an emptied lane going with its mix state), deletes, edge trims bounded by
// neighbours, the file and the minimum length, and silence trims; each hands the player its tracks
// and the gains again, and is one undo entry.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "OrvinEditorEngine/Models/PeakPyramid.h"
#include "OrvinEditorEngine/Models/TrackModel.h"
#include "tests/OrvinEditorEngine/Support/EngineHarness.h"

namespace orvin::editor {
namespace {

using ::testing::ElementsAre;
using testing::EngineHarness;
using testing::makeClip;
using testing::makeModel;
using testing::makeTrack;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A mono 1,000 Hz model of `seconds` that sounds only from `soundFrom` to `soundUntil` seconds.
std::shared_ptr<const TrackModel> modelSounding(double seconds, double soundFrom, double soundUntil) {
  // Ten bins a second, from 1,000 Hz and the 100 frames per bin given to the pyramid below. Six
  // seconds make 60 bins and 6,000 frames. Lengths in whole tenths of a second keep the two in
  // step, as both conversions cut off fractions.
  const auto bins = static_cast<std::size_t>(seconds * 10);
  std::vector<float> mins(bins);
  std::vector<float> maxs(bins);
  for (std::size_t b = 0; b < bins; ++b) {
    const double at = static_cast<double>(b) / 10;
    // The sounding range is half open: a bin that begins exactly at soundUntil is silent. For 2 to
    // 4.5 s, bins 20 to 44 sound.
    maxs[b] = at >= soundFrom && at < soundUntil ? 0.8F : 0.0F;
    mins[b] = -maxs[b];
  }
  std::vector<std::shared_ptr<const PeakPyramid>> pyramids{
      std::make_shared<const PeakPyramid>(std::move(mins), std::move(maxs), std::vector<float>{}, 100)};
  return std::make_shared<const TrackModel>(1000.0, static_cast<std::int64_t>(seconds * 1000), 1, std::move(pyramids));
}

std::vector<double> startsOf(const Track& track) {
  std::vector<double> starts;
  for (const TrackClip& clip : track.clips) starts.push_back(clip.startTime);
  return starts;
}

class ClipEditsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The setup goes through the engine, so it leaves traces in the undo history and in the
    // player's call list. The loop runs before both are cleared, so that work still pending cannot
    // add to them once the test has begun.
    h.engine.replaceTracks({lane});
    h.loop.runUntilIdle();
    h.engine.clearUndoHistory();
    h.player->calls.clear();
  }
  // Reads the engine's current state, whereas the member lane keeps the original clips for
  // comparison and for their ids.
  const Track& laneNow() const { return h.engine.tracks().front(); }

  EngineHarness h;
  // Clips at 0–2, 5–7 and 10–12 s of 20-second files.
  Track lane = makeTrack("lane", {makeClip(0, 2, makeModel(20)), makeClip(5, 2, makeModel(20)), makeClip(10, 2, makeModel(20))});
};

TEST_F(ClipEditsTest, SplitsOnlyStrictlyInsideAndSelectsTheLeftHalf) {
  const TrackClip middle = lane.clips[1];
  // Both edges count as outside: a split at exactly 5 or 7 would leave one half with no length.
  // NaN is refused as well.
  for (const double outside : {5.0, 7.0, 8.0, kNaN}) {
    h.engine.splitClip(middle.id, outside);
    EXPECT_EQ(h.engine.orderVersion(), 0) << outside;
  }
  EXPECT_TRUE(h.player->calls.empty());

  // The clip spans 5 to 7 s, so 6.5 gives a left half of 1.5 s and a right half that enters the
  // file 1.5 s later than before.
  h.engine.splitClip(middle.id, 6.5);
  const auto& clips = laneNow().clips;
  ASSERT_EQ(clips.size(), 4u);
  EXPECT_THAT(startsOf(laneNow()), ElementsAre(0, 5, 6.5, 10));
  // Neither half keeps the old id, so an id held from before the split no longer finds a clip.
  EXPECT_NE(clips[1].id, middle.id);
  EXPECT_NE(clips[2].id, middle.id);
  EXPECT_EQ(clips[1].duration, 1.5);
  EXPECT_EQ(clips[2].sourceStart, 1.5);
  EXPECT_EQ(h.engine.selectedClipID(), clips[1].id);
  EXPECT_EQ(h.engine.orderVersion(), 1);
  EXPECT_THAT(h.player->calls, ElementsAre("setTracks", "setGains"));
  h.loop.runUntilIdle();
  EXPECT_EQ(h.engine.undoActionName(), "Edit Timeline");
  h.engine.undo();
  // Equality with the original clips includes the middle one's old id, so undo restores the clip
  // itself rather than joining the halves.
  EXPECT_EQ(laneNow().clips, lane.clips);
  EXPECT_FALSE(h.engine.selectedClipID()) << "the selection comes back with the clips";
}

TEST_F(ClipEditsTest, MovesInTimeWithinItsGapSnappedToTheGrid) {
  const platform::Uuid middle = lane.clips[1].id;
  struct Case {
    bool snap;
    double requested;
    double landed;
  };
  // The neighbours end at 2 and begin at 10, so a 2 s clip may start anywhere from 2 to 10 - 2 =
  // 8. On the grid, 6.3 / 0.5 = 12.6 rounds to 13 steps, or 6.5; 6.25 gives 12.5 steps, which also
  // goes up to 13.
  const Case cases[] = {
      {false, 100, 8},    // stops against the next clip
      {false, -5, 2},     // and against the previous one
      {false, 6.3, 6.3},
      {true, 6.3, 6.5},   // snapped to the 0.5 s grid
      {true, 6.25, 6.5},  // halves away from zero
  };
  h.engine.setSnapInterval(0.5);
  for (const Case& c : cases) {
    h.engine.setSnapEnabled(c.snap);
    h.engine.moveClip(lane.id, middle, c.requested);
    EXPECT_DOUBLE_EQ(laneNow().clips[1].startTime, c.landed) << c.requested;
    EXPECT_EQ(laneNow().clips[1].id, middle);
  }
  // Five moves, five steps: the last one counts too, although the clip was already at 6.5.
  EXPECT_EQ(h.engine.orderVersion(), 5);
  EXPECT_EQ(h.engine.effectiveSnapInterval(), 0.5);
  h.engine.setSnapEnabled(false);
  // Turning snapping off reports 0 while the interval set earlier stays stored.
  EXPECT_EQ(h.engine.effectiveSnapInterval(), 0);

  // Not a time: nothing at all happens (the clip would have gone to the end of its gap).
  h.engine.moveClip(lane.id, middle, kNaN);
  h.engine.moveClip(lane.id, middle, std::numeric_limits<double>::infinity());
  EXPECT_EQ(h.engine.orderVersion(), 5);
  EXPECT_DOUBLE_EQ(laneNow().clips[1].startTime, 6.5);
}

TEST_F(ClipEditsTest, AMoveToItsOwnStartStillHandsOverButLeavesNoUndoEntry) {
  // Muting first gives the later gains a value other than full level, so the test can tell that
  // the hand-over carries the mix state.
  h.engine.toggleMute(lane.id);
  h.loop.runUntilIdle();
  h.engine.clearUndoHistory();
  h.player->calls.clear();
  h.engine.moveClip(lane.id, lane.clips[0].id, 0);
  h.loop.runUntilIdle();
  EXPECT_EQ(h.engine.orderVersion(), 1);
  EXPECT_THAT(h.player->calls, ElementsAre("setTracks", "setGains"));
  EXPECT_EQ(h.player->lastGains.at(lane.id), 0.0F) << "the muted lane stays silent";
  EXPECT_FALSE(h.engine.canUndo());

  EngineHarness empty;
  const Track single = makeTrack("single", {makeClip(3, 1)});
  empty.engine.replaceTracks({single});
  // With no clip before it, the lower bound is the start of the timeline. Snapping comes first and
  // the bound second; a bound applied before the snap would not hold the result to it.
  empty.engine.moveClip(single.id, single.clips[0].id, -1.25);
  EXPECT_EQ(empty.engine.tracks()[0].clips[0].startTime, 0) << "-1.5 on the grid, then kept at 0";
}

TEST_F(ClipEditsTest, TrimsEdgesWithinNeighboursTheFileAndTheMinimumLength) {
  const platform::Uuid middle = lane.clips[1].id;  // 5–7 s, from the file's start
  struct Case {
    const char* what;
    bool start;
    double requested;
    double expectedStart, expectedSourceStart, expectedDuration;
  };
  // The minimum length is 0.05 s. A start pushed past the end stops at 7 - 0.05 = 6.95, and the
  // source start moves along by the same 1.95. A start of 3 lies in free time, but the clip
  // already begins at the file's first sample, so it stays at 5. The end may go as far as the next
  // clip at 10, which gives 5 s.
  const Case cases[] = {
      {"start past the end leaves the minimum", true, 50, 6.95, 1.95, 0.05},
      {"start before the file's first sample", true, 3, 5, 0, 2},
      {"end past the next clip", false, 30, 5, 0, 5},
      {"end before the start leaves the minimum", false, 1, 5, 0, 0.05},
      {"end inside", false, 6, 5, 0, 1},
  };
  for (const Case& c : cases) {
    if (c.start) {
      h.engine.trimClipStart(middle, c.requested);
    } else {
      h.engine.trimClipEnd(middle, c.requested);
    }
    const TrackClip& clip = laneNow().clips[1];
    EXPECT_NEAR(clip.startTime, c.expectedStart, 1e-9) << c.what;
    EXPECT_NEAR(clip.sourceStart, c.expectedSourceStart, 1e-9) << c.what;
    EXPECT_NEAR(clip.duration, c.expectedDuration, 1e-9) << c.what;
    // A start trim moves the start and the source start, so the lane is put back before the next
    // case. End trims change just the duration and can follow one another.
    if (c.start) h.engine.replaceTracks({lane});
  }
  // The end trims made since the last reset leave the order version at 0, unlike splits, moves and
  // deletes.
  EXPECT_EQ(h.engine.orderVersion(), 0);
  // Not a time: the clip keeps its edges (they would all have become NaN).
  const TrackClip before = laneNow().clips[1];
  h.engine.trimClipStart(middle, kNaN);
  h.engine.trimClipEnd(middle, kNaN);
  EXPECT_EQ(laneNow().clips[1], before);

  // The end of the file wins over the minimum length.
  EngineHarness shortFile;
  // The clip enters a 1.02 s file at 1 s, so 0.02 s of material is left, less than the 0.05 s
  // minimum.
  const Track alone = makeTrack("alone", {makeClip(0, 1, makeModel(1.02), 1)});
  shortFile.engine.replaceTracks({alone});
  shortFile.engine.trimClipEnd(alone.clips[0].id, 100);
  EXPECT_NEAR(shortFile.engine.tracks()[0].clips[0].duration, 0.02, 1e-9);
}

TEST_F(ClipEditsTest, MovesAcrossLanesUnlessItOverlaps) {
  const Track other = makeTrack("other", {makeClip(2, 3.5), makeClip(8, 1)});
  h.engine.replaceTracks({lane, other});
  struct Case {
    const char* what;
    platform::Uuid clip;
    platform::Uuid to;
    bool moved;
  };
  // The refused moves come first, while both lanes are still as built. Touching is no overlap: a
  // clip ending at 2 may sit before one starting at 2.
  const Case cases[] = {
      {"to its own lane", lane.clips[0].id, lane.id, false},
      {"to an unknown lane", lane.clips[0].id, platform::Uuid::random(), false},
      {"an unknown clip", platform::Uuid::random(), other.id, false},
      {"5-7 s onto 2-5.5 s", lane.clips[1].id, other.id, false},
      {"0-2 s touching 2-5.5 s", lane.clips[0].id, other.id, true},
      {"10-12 s into free time", lane.clips[2].id, other.id, true},
  };
  for (const Case& c : cases) EXPECT_EQ(h.engine.moveClip(c.clip, c.to), c.moved) << c.what;
  // Moved clips are put in by start time, not appended.
  EXPECT_THAT(startsOf(h.engine.tracks()[1]), ElementsAre(0, 2, 8, 10));
  EXPECT_THAT(startsOf(h.engine.tracks()[0]), ElementsAre(5));
  // Two accepted moves; the four refusals did not count.
  EXPECT_EQ(h.engine.orderVersion(), 2);
}

TEST_F(ClipEditsTest, TheLastClipLeavingALaneTakesTheLaneAndItsMixState) {
  const Track single = makeTrack("single", {makeClip(20, 1)});
  h.engine.replaceTracks({lane, single});
  h.engine.toggleSolo(single.id);
  h.engine.toggleMute(single.id);  // a muted lane is no longer soloed
  h.engine.setFaderDB(-6, single.id);
  h.engine.selectTrack(single.id);
  h.loop.runUntilIdle();
  h.engine.clearUndoHistory();

  // The clip at 20 to 21 s is clear of the lane's clips, so the move is accepted and its old lane
  // is left empty.
  ASSERT_TRUE(h.engine.moveClip(single.clips[0].id, lane.id));
  ASSERT_EQ(h.engine.tracks().size(), 1u);
  EXPECT_FALSE(h.engine.mutedTrackIDs().contains(single.id));
  EXPECT_FALSE(h.engine.soloedTrackIDs().contains(single.id));
  EXPECT_FALSE(h.engine.faderDB().contains(single.id));
  EXPECT_FALSE(h.engine.lanePeaks().contains(single.id));
  EXPECT_FALSE(h.engine.selectedTrackID()) << "the anchor was the removed lane";
  EXPECT_TRUE(h.engine.selectedTrackIDs().empty());
  h.loop.runUntilIdle();
  h.engine.undo();
  EXPECT_EQ(h.engine.tracks().size(), 2u);
  EXPECT_TRUE(h.engine.mutedTrackIDs().contains(single.id)) << "one undo entry brings it all back";

  // The selected clip takes the track selection with it.
  h.engine.selectClip(single.clips[0].id);
  h.engine.selectTrack(single.id);
  h.engine.selectClip(single.clips[0].id);
  ASSERT_TRUE(h.engine.moveClip(single.clips[0].id, lane.id));
  // With the clip itself selected, the track selection follows it to the new lane; above, where
  // just the track was selected, it was cleared.
  EXPECT_EQ(h.engine.selectedTrackID(), lane.id);
  EXPECT_EQ(h.engine.selectedTrackIDs(), MultiTrackEngine::IDSet{lane.id});
}

TEST_F(ClipEditsTest, DeletingTheOnlyClipRemovesTheLaneAndDeselectsTheClip) {
  const Track single = makeTrack("single", {makeClip(20, 1)});
  h.engine.replaceTracks({lane, single});
  h.engine.toggleMute(single.id);
  h.engine.selectClip(single.clips[0].id);
  // Drops the calls made by the setup lines above, so that the check below sees those of the
  // delete alone.
  h.player->calls.clear();
  h.engine.deleteClip(single.clips[0].id);
  EXPECT_EQ(h.engine.tracks().size(), 1u);
  EXPECT_FALSE(h.engine.mutedTrackIDs().contains(single.id));
  EXPECT_FALSE(h.engine.selectedClipID());
  EXPECT_THAT(h.player->calls, ElementsAre("setTracks", "setGains"));

  // This lane still has two clips after the delete, so it stays.
  h.engine.deleteClip(lane.clips[1].id);
  EXPECT_THAT(startsOf(laneNow()), ElementsAre(0, 10));
  EXPECT_EQ(h.engine.orderVersion(), 2);
}

TEST(EditorEngineSilenceTrims, CutSilentEdgesAndLeaveSoundingOnesAlone) {
  EngineHarness h;
  // The clip lies at 1 to 7 s on the timeline and sounds from 2 to 4.5 s of its file. The leading
  // trim takes 2 s off the front: start 3, source start 2. The trailing trim takes 1.5 s off the
  // end, which leaves 6 - 2 - 1.5 = 2.5 s.
  const TrackClip clip = makeClip(1, 6, modelSounding(6, 2, 4.5));
  const TrackClip full = makeClip(10, 6, modelSounding(6, 0, 6));
  const Track track = makeTrack("t", {clip, full});
  h.engine.replaceTracks({track});
  h.loop.runUntilIdle();
  h.engine.clearUndoHistory();

  h.engine.trimLeadingSilence(clip.id);
  h.engine.trimTrailingSilence(clip.id);
  const TrackClip& trimmed = h.engine.tracks()[0].clips[0];
  EXPECT_DOUBLE_EQ(trimmed.startTime, 3);
  EXPECT_DOUBLE_EQ(trimmed.sourceStart, 2);
  EXPECT_DOUBLE_EQ(trimmed.duration, 2.5);
  // A trim keeps the clip's id, where a split gives new ones.
  EXPECT_EQ(trimmed.id, clip.id);
  h.loop.runUntilIdle();
  EXPECT_TRUE(h.engine.canUndo());
  h.engine.clearUndoHistory();

  const int announcedBefore = h.announced[EngineProperty::tracks];
  // This clip sounds from its first bin to its last, so there is nothing to cut and it must come
  // back equal in every field compared.
  h.engine.trimLeadingSilence(full.id);
  h.loop.runUntilIdle();
  EXPECT_EQ(h.engine.tracks()[0].clips[1], full);
  EXPECT_GT(h.announced[EngineProperty::tracks], announcedBefore) << "still written back";
  EXPECT_FALSE(h.engine.canUndo()) << "but no undo entry for a non-change";
}

}  // namespace
}  // namespace orvin::editor
