// The editor engine's state and transport: initial values, the tracks observer (lane numbering,
// lane peaks, announcements), timeline duration, relative seeks, looping and clearing; and the
// main loop's delayed posts the engine defers its steps to.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "OrvinEditorEngine/Core/TrackDecodeGate.h"
#include "tests/OrvinEditorEngine/Support/EngineHarness.h"

namespace orvin::editor {
namespace {

using namespace std::chrono_literals;
using testing::EngineHarness;
using testing::makeClip;
using testing::makeModel;
using testing::makeTrack;

// The 20 ms step is posted before the 10 ms one, so running in posting order would fail here.
TEST(EditorMainLoop, DelayedPostsRunAtTheirTimeInOrderUnlessCancelled) {
  platform::VirtualClock clock;
  ManualMainLoop loop(clock);
  std::vector<std::string> ran;
  loop.postDelayed(20ms, [&] { ran.push_back("b@20"); });
  loop.postDelayed(10ms, [&] { ran.push_back("a@10"); });
  const DelayedPost cancelled = loop.postDelayed(15ms, [&] { ran.push_back("cancelled"); });
  loop.post([&] { ran.push_back("next turn"); });
  cancelled.cancel();

  // Runs what is due without moving the clock, so only the undelayed post runs.
  loop.runPending();
  EXPECT_EQ(ran, std::vector<std::string>{"next turn"});
  loop.advance(10ms);
  EXPECT_EQ(ran, (std::vector<std::string>{"next turn", "a@10"}));
  EXPECT_EQ(clock.now().time_since_epoch(), 10ms);
  // The clock passes 15 ms on the way to 20 ms, and the cancelled step still leaves no trace.
  loop.advance(10ms);
  EXPECT_EQ(ran, (std::vector<std::string>{"next turn", "a@10", "b@20"}));
}

// Building an engine must have no side effects: the player has recorded no call, and the loop has
// no step queued, which is what the count of 0 from running it until idle shows.
TEST(EditorEngineState, ANewEngineHoldsTheInitialValuesAndHasCalledNothing) {
  EngineHarness h;
  const MultiTrackEngine& e = h.engine;
  EXPECT_TRUE(e.tracks().empty());
  EXPECT_FALSE(e.isPlaying());
  EXPECT_TRUE(e.isFollowingPlayhead());
  EXPECT_FALSE(e.isLooping());
  EXPECT_EQ(e.snapInterval(), 1.0);
  EXPECT_TRUE(e.isSnapEnabled());
  EXPECT_EQ(e.tempo().bpm(), 120.0);
  EXPECT_EQ(e.tempo().signature(), TimeSignature::common());
  EXPECT_EQ(e.gridMode(), MultiTrackEngine::GridMode::seconds);
  EXPECT_EQ(e.gridDivision(), GridDivision::note(4));
  EXPECT_EQ(e.tempoSource(), MultiTrackEngine::TempoSource::none);
  EXPECT_EQ(e.waveformDisplayScale(), 1.0F);
  EXPECT_FALSE(e.canUndo());
  EXPECT_FALSE(e.loadError());
  EXPECT_EQ(e.decodeBatchWidth(), 3);
  EXPECT_TRUE(h.player->calls.empty());
  EXPECT_EQ(h.loop.runUntilIdle(), 0U);
}

// With no permit at all, a decode that waits for one could never begin, so both the engine and the
// gate raise 0 to 1. The engine does the same for negative widths.
TEST(EditorEngineState, ADecodeWidthBelowOneGivesOnePermit) {
  for (const std::int64_t width : {0, -4}) {
    EngineHarness h(width);
    EXPECT_EQ(h.engine.decodeBatchWidth(), 1) << width;
  }
  TrackDecodeGate gate(0);
  EXPECT_EQ(gate.availablePermits(), 1);
}

// A track's index must equal its position in the list. Given 5, 6 and 7, the engine has to correct
// them to 0, 1 and 2, and observers hear of the tracks twice: once for the new list and once for
// the correction. Given 0, 1 and 2 there is nothing to correct, so one announcement is enough.
TEST(EditorEngineState, TracksAreRenumberedByPositionAnnouncingTheRenumberingToo) {
  struct Case {
    std::vector<std::int64_t> given;
    int announcements;
  };
  for (const Case& c : {Case{{5, 6, 7}, 2}, Case{{0, 1, 2}, 1}}) {
    EngineHarness h;
    std::vector<Track> tracks;
    for (const auto index : c.given) tracks.push_back(makeTrack("t", {}, index));
    h.engine.replaceTracks(tracks);
    ASSERT_EQ(h.engine.tracks().size(), 3U);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(h.engine.tracks()[i].index, static_cast<std::int64_t>(i));
    EXPECT_EQ(h.announced[EngineProperty::tracks], c.announcements) << c.given.front();
    EXPECT_EQ(h.engine.lanePeaks().size(), 3U);
  }
}

// A lane's peak comes from the part of the source its clips use, not from the whole file. The
// first track starts at timeline 0 but reads source seconds 5 to 10, so it must show 0.08. Using
// the timeline position instead of the source position would give 0.8.
TEST(EditorEngineState, LanePeaksCoverOnlyTheMaterialTheClipsPlay) {
  EngineHarness h;
  // 10 s, loud (0.8) for the first 5 s, quiet (0.08) after.
  const auto model = makeModel(10, 0.8F, 5);
  const Track secondHalf = makeTrack("second half", {makeClip(0, 5, model, 5)});
  const Track whole = makeTrack("whole", {makeClip(0, 10, model, 0)});
  const Track empty = makeTrack("empty");
  // Times that give no sample range count as nothing rather than faulting.
  const Track broken = makeTrack("broken", {makeClip(0, std::numeric_limits<double>::infinity(), model, 0),
                                            makeClip(std::nan(""), 1, model, std::nan(""))});
  h.engine.replaceTracks({secondHalf, whole, empty, broken});
  EXPECT_NEAR(h.engine.lanePeaks().at(secondHalf.id), 0.08F, 1e-6);
  EXPECT_FLOAT_EQ(h.engine.lanePeaks().at(whole.id), 0.8F);
  // A track without clips still has an entry with peak 0; at() would throw if the entry were
  // absent.
  EXPECT_EQ(h.engine.lanePeaks().at(empty.id), 0.0F);
  EXPECT_EQ(h.engine.lanePeaks().at(broken.id), 0.0F);
}

// The duration is the largest start plus duration over all tracks: 2.5 + 10 is 12.5 and 10 + 20 is
// 30, so 30 wins. Tracks without clips add nothing.
TEST(EditorEngineState, TimelineDurationIsTheLatestClipEnd) {
  EngineHarness h;
  EXPECT_EQ(h.engine.timelineDuration(), 0.0);
  h.engine.replaceTracks({makeTrack("a"), makeTrack("b")});
  EXPECT_EQ(h.engine.timelineDuration(), 0.0);
  h.engine.replaceTracks({makeTrack("a", {makeClip(2.5, 10)}), makeTrack("b", {makeClip(10, 20)})});
  EXPECT_EQ(h.engine.timelineDuration(), 30.0);
}

// The target is the player's current time plus the delta, held between 0 and the 30 s end of the
// only clip: 3 - 5 becomes 0 and 25 + 10 becomes 30. A delta that is not finite must not reach the
// player at all, not even as a seek to a limit; infinity is dropped rather than taken as the end.
TEST(EditorEngineTransport, RelativeSeeksStayWithinTheTimeline) {
  struct Case {
    double at;
    double delta;
    std::optional<double> seeksTo;  // none: no seek at all
  };
  const Case cases[] = {
      {3, -5, 0.0},
      {25, 10, 30.0},
      {10, 2.5, 12.5},
      {10, std::nan(""), std::nullopt},
      {10, std::numeric_limits<double>::infinity(), std::nullopt},
  };
  for (const Case& c : cases) {
    EngineHarness h;
    h.engine.replaceTracks({makeTrack("a", {makeClip(0, 30)})});
    // The main loop is not run in this test, so the player is handed the tracks directly.
    h.player->setTracks(h.engine.tracks());
    h.player->time = c.at;
    h.engine.seekBy(c.delta);
    if (c.seeksTo) {
      EXPECT_THAT(h.player->seeks, ::testing::ElementsAre(*c.seeksTo)) << c.at << " " << c.delta;
    } else {
      EXPECT_TRUE(h.player->seeks.empty()) << c.delta;
    }
  }
}

// The published state is what the player reports after a call, not what was asked of it, so a play
// that fails to start leaves it false.
TEST(EditorEngineTransport, IsPlayingFollowsThePlayerAfterEachTransportCall) {
  EngineHarness h;
  h.player->failsToStart = true;
  h.engine.play();
  EXPECT_FALSE(h.engine.isPlaying());
  h.player->failsToStart = false;
  h.engine.play();
  EXPECT_TRUE(h.engine.isPlaying());
  h.engine.seek(4);
  EXPECT_TRUE(h.engine.isPlaying());
  h.engine.pause();
  EXPECT_FALSE(h.engine.isPlaying());
  h.engine.setOutputDevice("sink-2");
  EXPECT_EQ(h.player->device, "sink-2");
  // The failed play counts too: the engine passes each request on once and does not retry by
  // itself.
  EXPECT_THAT(h.player->calls, ::testing::ElementsAre("play", "play", "seek", "pause", "setOutputDevice"));

  // A transport that stops by itself (its output stopped asking for sound) is published too.
  h.engine.play();
  // The earlier transport calls may have announced this property already, so only the increase is
  // checked.
  const int announcedBefore = h.announced[EngineProperty::isPlaying];
  h.player->stopByItself();
  EXPECT_FALSE(h.engine.isPlaying());
  EXPECT_EQ(h.announced[EngineProperty::isPlaying], announcedBefore + 1);
}

// A loop range needs both a selection and looping switched on. Either one alone gives none, and
// the order in which they are set does not matter to the result.
TEST(EditorEngineTransport, TheLoopRangeIsTheSelectionOnlyWhileLooping) {
  EngineHarness h;
  h.engine.replaceTracks({makeTrack("a", {makeClip(0, 10)})});
  h.engine.toggleLooping();
  EXPECT_FALSE(h.engine.loopRange());  // looping without a selection
  h.engine.selectRange(2, 4);
  EXPECT_EQ(h.engine.loopRange()->start, 2.0);
  h.engine.toggleLooping();
  EXPECT_FALSE(h.engine.loopRange());
  h.engine.toggleFollowPlayhead();
  EXPECT_FALSE(h.engine.isFollowingPlayhead());
}

// Clearing drops what belongs to the session: tracks, peaks, mutes, selections, markers and the
// undo history. Looping is a setting and survives, although the range it applied to is gone.
TEST(EditorEngineClearing, ClearingEmptiesTheSessionWithoutAnUndoEntryAndKeepsTheSettings) {
  EngineHarness h;
  const Track a = makeTrack("a", {makeClip(0, 10)});
  h.engine.replaceTracks({a});
  h.loop.runUntilIdle();
  // Makes sure there is history to lose; otherwise the later check that undo is unavailable would
  // prove nothing.
  ASSERT_TRUE(h.engine.canUndo());
  h.engine.selectTrack(a.id);
  h.engine.toggleMute(a.id);
  h.engine.setMarkers({Marker{platform::Uuid::random(), 2, "Verse"}});
  h.engine.selectRange(1, 3);
  h.engine.toggleLooping();
  // Steps deferred by the edits above must run before the call list is emptied, or their calls to
  // the player would be counted as part of the clearing.
  h.loop.runUntilIdle();
  h.player->calls.clear();

  h.engine.clearTracks();
  h.loop.runUntilIdle();

  EXPECT_TRUE(h.engine.tracks().empty());
  EXPECT_TRUE(h.engine.lanePeaks().empty());
  EXPECT_TRUE(h.engine.mutedTrackIDs().empty());
  EXPECT_FALSE(h.engine.selectedTrackID());
  EXPECT_TRUE(h.engine.selectedTrackIDs().empty());
  // The old session's markers and time range go with it.
  EXPECT_TRUE(h.engine.markers().empty());
  EXPECT_FALSE(h.engine.selection());
  EXPECT_FALSE(h.engine.canUndo());
  EXPECT_FALSE(h.engine.canRedo());
  EXPECT_EQ(h.engine.tempoSource(), MultiTrackEngine::TempoSource::none);
  EXPECT_TRUE(h.engine.isLooping());
  // The match is exact: clearing hands the player its empty track list first and then the gains,
  // once each, with no transport call between them.
  EXPECT_THAT(h.player->calls, ::testing::ElementsAre("setTracks", "setGains"));
  EXPECT_TRUE(h.player->lastTracks.empty());
}

}  // namespace
}  // namespace orvin::editor
