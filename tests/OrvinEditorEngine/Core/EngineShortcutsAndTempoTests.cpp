// Tempo detection as the engine schedules it (a burst of triggers gives one analysis 0.4 s after the
// last, on the virtual clock; what an automatic and a manual run apply; cancellation by a new
// metre and by clearing) and the timeline shortcuts the engine performs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <random>

#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "OrvinEditorEngine/Core/TempoAnalysis.h"
#include "OrvinEditorEngine/Models/PeakPyramid.h"
#include "OrvinEditorEngine/Models/TrackModel.h"
#include "tests/OrvinEditorEngine/Support/EngineHarness.h"

namespace orvin::editor {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using testing::EngineHarness;
using testing::makeClip;
using testing::makeTrack;
using Source = MultiTrackEngine::TempoSource;

// `seconds` of struck clicks at `bpm` as the decoder's pyramid would hold them: 48 kHz, 256-frame
// bins, each click loud at once and dying away over a tenth of a second, silence between.
std::shared_ptr<const TrackModel> clickModel(double bpm, double seconds) {
  constexpr double kRate = 48000;
  constexpr std::int64_t kBin = 256;
  // The division is cut to whole bins: 20 s give 20 * 48000 / 256 = 3750. At 120 BPM a beat is
  // 93.75 bins, so clicks do not all fall on the start of a bin.
  const auto bins = static_cast<std::size_t>(seconds * kRate / kBin);
  const double beat = 60.0 / bpm;
  std::vector<float> mins(bins);
  std::vector<float> maxs(bins);
  for (std::size_t b = 0; b < bins; ++b) {
    const double at = static_cast<double>(b) * kBin / kRate;
    // The remainder is the time since the latest click, which restarts the decay at each beat; the
    // first click is at 0.
    const double sinceClick = std::fmod(at, beat);
    // The level is 0.901 at the click and about 0.03 a tenth of a second later. The added 0.001
    // keeps quiet bins just above zero.
    maxs[b] = static_cast<float>(0.9 * std::exp(-sinceClick / 0.03) + 0.001);
    mins[b] = -maxs[b];
  }
  std::vector<std::shared_ptr<const PeakPyramid>> pyramids{
      std::make_shared<const PeakPyramid>(std::move(mins), std::move(maxs), std::vector<float>{}, kBin)};
  // The length in frames is counted from the bins and not from the seconds, so the model is
  // exactly as long as its pyramid covers.
  return std::make_shared<const TrackModel>(kRate, static_cast<std::int64_t>(bins) * kBin, 1, std::move(pyramids));
}

Track clickTrack(double bpm) { return makeTrack("clicks", {makeClip(0, 20, clickModel(bpm, 20))}); }

// 20 seconds of noise as the decoder's pyramid would hold it: every bin's level drawn at random,
// with no beat for detection to be sure of.
Track noiseTrack() {
  constexpr double kRate = 48000;
  constexpr std::int64_t kBin = 256;
  const auto bins = static_cast<std::size_t>(20 * kRate / kBin);
  // The fixed seed repeats the same levels on each run, so the low confidence expected of this
  // noise does not depend on chance.
  std::minstd_rand draw(7);
  std::uniform_real_distribution<float> level(0.05f, 0.9f);
  std::vector<float> mins(bins);
  std::vector<float> maxs(bins);
  for (std::size_t b = 0; b < bins; ++b) {
    maxs[b] = level(draw);
    mins[b] = -maxs[b];
  }
  std::vector<std::shared_ptr<const PeakPyramid>> pyramids{
      std::make_shared<const PeakPyramid>(std::move(mins), std::move(maxs), std::vector<float>{}, kBin)};
  return makeTrack("noise", {makeClip(0, 20, std::make_shared<const TrackModel>(kRate, static_cast<std::int64_t>(bins) * kBin,
                                                                                1, std::move(pyramids)))});
}

// Calls the analysis directly, without engine, loop or clock. The track without clips adds nothing
// to the lane count, and the duration is the end of the last clip.
TEST(EditorTempoAnalysis, CopiesTheTimelineAndFindsTheClicksTempo) {
  const auto input = TempoAnalysis::Input::of({clickTrack(120), makeTrack("empty")}, TimeSignature::common());
  EXPECT_EQ(input.duration, 20);
  EXPECT_EQ(input.laneCount, 1);
  const auto estimate = TempoAnalysis::analyse(input);
  ASSERT_TRUE(estimate);
  EXPECT_NEAR(estimate->bpm(), 120, 1);
  EXPECT_EQ(estimate->analysedLanes(), 1);
  EXPECT_GE(estimate->confidence(), TempoEstimate::mediumConfidenceThreshold);

  std::stop_source cancelled;
  // The stop is requested before the call, so analyse must notice a token that is already stopped
  // and give no estimate, although the same input has just produced one.
  cancelled.request_stop();
  EXPECT_FALSE(TempoAnalysis::analyse(input, cancelled.get_token()));
}

// Watches the engine's detection flag through a subscription, so that tests can count the runs
// started and not only see their results.
class EngineTempoDetectionTest : public ::testing::Test {
 protected:
  // Times the detection flag went up.
  int runsStarted() { return started; }
  void SetUp() override {
    subscription = h.engine.subscribe([this](EngineProperty property) {
      if (property != EngineProperty::isDetectingTempo) return;
      // Counts only the change from down to up; a notification that arrives while the flag is
      // already up must not count as another run.
      if (h.engine.isDetectingTempo() && !wasDetecting) ++started;
      wasDetecting = h.engine.isDetectingTempo();
      // Clearing the moment an analysis starts, so that it is surely still running.
      if (h.engine.isDetectingTempo() && std::exchange(clearWhenAnalysing, false)) h.engine.clearTracks();
    });
  }
  void landDetection() {
    // The flag alone is not enough: it is still down during the 0.4 s wait, before the analysis
    // starts. Having no delayed task left rules that state out.
    h.land([&] { return !h.engine.isDetectingTempo() && h.loop.delayedCount() == 0; });
  }

  EngineHarness h;
  // Declared after the harness, so it is destroyed before the engine it subscribes to.
  EngineSubscription subscription;
  int started = 0;
  bool wasDetecting = false;
  // Set by a test to clear the tracks at the next start. The subscriber resets it before it calls
  // clearTracks, so a notification raised by the clearing cannot clear a second time.
  bool clearWhenAnalysing = false;
};

TEST_F(EngineTempoDetectionTest, FiveTriggersATenthApartStartOneAnalysisFourTenthsAfterTheLast) {
  h.engine.replaceTracks({clickTrack(120)});
  // The triggers fall at 0, 100, 200, 300 and 400 ms. Each one restarts the wait, so the run is
  // due at 800 ms: nothing at 799, one start at 800.
  for (int i = 0; i < 5; ++i) {
    if (i > 0) h.loop.advance(100ms);
    h.engine.scheduleAutomaticTempoDetection();
  }
  h.loop.advance(399ms);
  EXPECT_EQ(runsStarted(), 0);
  h.loop.advance(1ms);
  EXPECT_EQ(runsStarted(), 1);
  landDetection();
  // Still one after everything has landed: the four earlier triggers left no run behind.
  EXPECT_EQ(runsStarted(), 1);
  ASSERT_TRUE(h.engine.tempoEstimate());
  EXPECT_NEAR(h.engine.tempo().bpm(), 120, 1) << "an automatic run applies a believed estimate";
  EXPECT_EQ(h.engine.tempoSource(), Source::detected);
}

TEST_F(EngineTempoDetectionTest, AnAutomaticRunLeavesTheUsersTempoAManualOneReplacesIt) {
  h.engine.replaceTracks({clickTrack(120)});
  // Makes the tempo the user's before detection is scheduled. The automatic run still publishes
  // its estimate but leaves both tempo and source alone.
  h.engine.setBPM(97);
  h.engine.scheduleAutomaticTempoDetection();
  landDetection();
  ASSERT_TRUE(h.engine.tempoEstimate());
  EXPECT_EQ(h.engine.tempo().bpm(), 97);
  EXPECT_EQ(h.engine.tempoSource(), Source::user);

  bool done = false;
  // The first argument says whether to apply the result. The callback writes to a local variable,
  // so the test waits for it before going on.
  h.engine.detectTempo(false, [&] { done = true; });
  h.land([&] { return done; });
  EXPECT_EQ(h.engine.tempo().bpm(), 97) << "not applying: the estimate alone";

  done = false;
  h.engine.detectTempo(true, [&] { done = true; });
  h.land([&] { return done; });
  EXPECT_NEAR(h.engine.tempo().bpm(), 120, 1);
  EXPECT_EQ(h.engine.tempoSource(), Source::detected);
  EXPECT_FALSE(h.engine.isDetectingTempo());
}

// A tempo worth carrying into a session is the user's or a confident detection's: never the
// starting one, nor one a manual run applied from an estimate the detector doubts.
TEST_F(EngineTempoDetectionTest, OnlyTheUsersTempoOrAConfidentDetectionIsBelieved) {
  EXPECT_FALSE(h.engine.isTempoBelieved()) << "the starting 120 BPM";
  h.engine.replaceTracks({noiseTrack()});
  bool done = false;
  // A manual run applies even a low-confidence estimate, so the source becomes detected while the
  // tempo is still not believed. Source and belief are therefore checked separately.
  h.engine.detectTempo(true, [&] { done = true; });
  h.land([&] { return done; });
  ASSERT_TRUE(h.engine.tempoEstimate());
  EXPECT_EQ(h.engine.tempoEstimate()->confidenceLevel(), TempoEstimate::Confidence::low);
  EXPECT_EQ(h.engine.tempoSource(), Source::detected);
  EXPECT_FALSE(h.engine.isTempoBelieved()) << "applied by hand, yet doubted";
  h.engine.setBPM(96);
  EXPECT_TRUE(h.engine.isTempoBelieved()) << "the user's own, whatever the estimate";
  // The reset keeps the number but forgets that the user set it. That also lets the automatic run
  // below apply its result, which it would not do over a user's tempo.
  h.engine.resetTempoDetection();
  EXPECT_FALSE(h.engine.isTempoBelieved()) << "96 BPM kept over the reset";

  h.engine.replaceTracks({clickTrack(120)});
  h.engine.scheduleAutomaticTempoDetection();
  landDetection();
  EXPECT_EQ(h.engine.tempoSource(), Source::detected);
  EXPECT_TRUE(h.engine.isTempoBelieved());
}

TEST_F(EngineTempoDetectionTest, WithoutTracksOrClipsNothingIsEstimated) {
  bool done = false;
  // Without tracks the callback runs inside the call itself, so done is true before the loop has
  // had a turn.
  h.engine.detectTempo(true, [&] { done = true; });
  EXPECT_TRUE(done) << "no tracks: returns at once";
  h.engine.scheduleAutomaticTempoDetection();
  EXPECT_EQ(h.loop.delayedCount(), 0u);
  EXPECT_EQ(runsStarted(), 0);

  // A track without clips takes the full path instead: the flag goes up, the run ends through the
  // loop and the callback still comes, but there is no estimate.
  h.engine.replaceTracks({makeTrack("empty")});
  done = false;
  h.engine.detectTempo(true, [&] { done = true; });
  h.land([&] { return done; });
  EXPECT_EQ(runsStarted(), 1) << "a run with tracks raises the flag";
  EXPECT_FALSE(h.engine.isDetectingTempo());
  EXPECT_FALSE(h.engine.tempoEstimate());
}

TEST_F(EngineTempoDetectionTest, ANewMetreCancelsTheWaitAndClearingCancelsTheAnalysis) {
  h.engine.replaceTracks({clickTrack(120)});
  h.engine.scheduleAutomaticTempoDetection();
  // The first trigger would be due at 400 ms. The new metre at 300 ms moves that to 700, so
  // nothing has started at 600 and the last 100 ms start the run.
  h.loop.advance(300ms);
  h.engine.setTimeSignature(TimeSignature(6, 8));  // a trigger of its own
  h.loop.advance(300ms);
  EXPECT_EQ(runsStarted(), 0);
  // Must be set before the clock reaches 700 ms, because the subscriber reads it at the moment the
  // flag goes up.
  clearWhenAnalysing = true;
  h.loop.advance(100ms);
  EXPECT_EQ(runsStarted(), 1);
  EXPECT_TRUE(h.engine.tracks().empty());
  EXPECT_FALSE(h.engine.isDetectingTempo());
  landDetection();
  EXPECT_FALSE(h.engine.tempoEstimate()) << "the cancelled analysis publishes nothing";
  // The clicks are at 120 BPM, the same as the starting tempo, so the source and the absent
  // estimate are what show that nothing was applied.
  EXPECT_EQ(h.engine.tempoSource(), Source::none);
  EXPECT_EQ(h.engine.tempo().bpm(), 120);
}

TEST_F(EngineTempoDetectionTest, TheFlagStaysUpWhileANewerAnalysisStillRuns) {
  h.engine.replaceTracks({clickTrack(120)});
  // Empties the loop first, so that the post awaited below is not one left over from replacing the
  // tracks.
  h.loop.runUntilIdle();
  bool firstDone = false;
  bool secondDone = false;
  h.engine.detectTempo(true, [&] { firstDone = true; });
  // Waits for the post without running it. The first run's end stays queued until the loop below,
  // after the second run has begun.
  ASSERT_TRUE(h.loop.waitForPost(std::chrono::seconds(10)));  // the first analysis has posted its end
  // A longer timeline, so that the second analysis is still running when the first one lands.
  std::vector<Track> many;
  for (int i = 0; i < 4; ++i) many.push_back(makeTrack("clicks", {makeClip(0, 60, clickModel(120, 60))}));
  h.engine.replaceTracks(many);
  h.engine.detectTempo(true, [&] { secondDone = true; });
  // Checks the flag after each pass, since the first run's end may come in any of them. The short
  // wait keeps the loop from spinning while the second analysis works.
  while (!secondDone) {
    h.loop.runPending();
    if (firstDone && !secondDone) {
      EXPECT_TRUE(h.engine.isDetectingTempo()) << "the second analysis runs";
    }
    if (!secondDone) h.loop.waitForPost(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(firstDone);
  EXPECT_FALSE(h.engine.isDetectingTempo());
}

class ShortcutsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.engine.replaceTracks({track});
    h.engine.setMarkers({{platform::Uuid::random(), 2, ""}, {platform::Uuid::random(), 6, ""}});
    h.player->setTracks(h.engine.tracks());
    h.loop.runUntilIdle();
    // Comes after the loop is idle, when the entry for the setup's own edits has been closed; the
    // tests then start with an empty history and no recorded player calls.
    h.engine.clearUndoHistory();
    h.player->calls.clear();
  }

  EngineHarness h;
  Track track = makeTrack("t", {makeClip(0, 4), makeClip(5, 3)});  // the timeline ends at 8 s
};

TEST_F(ShortcutsTest, TransportActionsSeekThroughThePlayerAndReadItBack) {
  struct Case {
    TimelineShortcut action;
    double playheadBefore;
    std::optional<double> seek;  // none: no seek
  };
  using enum TimelineShortcut;
  // The nudge step is 1 s: 0.3 - 1 would be -0.7 and is held at 0, while 7.5 + 1 = 8.5 is passed
  // on although the timeline ends at 8. Marker jumps are strict, so from 6 there is no next marker
  // and from 2 no previous one.
  const Case cases[] = {
      {goToStart, 3, 0},
      {goToEnd, 3, 8},
      {nudgeBackward, 0.3, 0},  // not below 0
      {nudgeBackward, 3, 2},
      {nudgeForward, 7.5, 8.5},  // the player clamps it
      {nextMarker, 2, 6},
      {previousMarker, 6, 2},
      {nextMarker, 6, std::nullopt},
      {previousMarker, 2, std::nullopt},
  };
  for (const Case& c : cases) {
    h.player->time = c.playheadBefore;
    h.player->seeks.clear();
    h.player->playing = true;  // the player plays, the engine has not read it yet
    // Pausing brings the engine's own flag to false, and the player's is then set to true again.
    // The two now disagree, so isPlaying can turn true only if the engine reads the player back.
    h.engine.pause();
    h.player->playing = true;
    h.engine.perform(c.action, 1.0);
    if (c.seek) {
      EXPECT_THAT(h.player->seeks, ElementsAre(*c.seek)) << platform::rawValue(c.action) << " " << c.playheadBefore;
      EXPECT_TRUE(h.engine.isPlaying()) << "refreshed after the seek";
    } else {
      EXPECT_TRUE(h.player->seeks.empty()) << platform::rawValue(c.action);
      EXPECT_FALSE(h.engine.isPlaying()) << "neither seeks nor refreshes";
    }
  }
  // Stops both sides first, so that playPause starts from a known state and its first call means
  // play.
  h.player->playing = false;
  h.engine.pause();
  h.engine.perform(playPause, 1);
  EXPECT_TRUE(h.engine.isPlaying());
  h.engine.perform(playPause, 1);
  EXPECT_FALSE(h.engine.isPlaying());
  h.player->failsToStart = true;
  h.engine.perform(playPause, 1);
  EXPECT_FALSE(h.engine.isPlaying()) << "a player that cannot start stays stopped";
  h.engine.perform(TimelineShortcut::stop, 1);
  // The last case left the playhead at 2 s, so a time of 0 shows that stop also returns to the
  // start.
  EXPECT_EQ(h.player->time, 0);
}

TEST_F(ShortcutsTest, EditingActionsWorkOnTheSelectedClipAtThePlayhead) {
  using enum TimelineShortcut;
  // The shortcuts take the playhead from the player, so setting its time is enough to place the
  // split and the marker.
  h.player->time = 1;
  h.engine.perform(splitAtPlayhead, 1);
  EXPECT_EQ(h.engine.tracks()[0].clips.size(), 2u) << "no selected clip: nothing";

  // Splitting the clip from 0 to 4 at 1 gives 0 to 1 and 1 to 4. The right part goes next to the
  // left, ahead of the clip at 5.
  h.engine.selectClip(track.clips[0].id);
  h.engine.perform(splitAtPlayhead, 1);
  ASSERT_EQ(h.engine.tracks()[0].clips.size(), 3u);
  EXPECT_EQ(h.engine.tracks()[0].clips[1].startTime, 1);

  h.engine.perform(addMarker, 1);
  EXPECT_EQ(h.engine.markers().size(), 3u);
  EXPECT_EQ(h.engine.markers()[0].time, 1);
  // The markers are at 1, 2 and 6. From 5.5 the one at 6 is nearest, 0.5 s away, so 1 and 2
  // remain.
  h.player->time = 5.5;
  h.engine.perform(deleteNearestMarker, 1);
  ASSERT_EQ(h.engine.markers().size(), 2u);
  EXPECT_EQ(h.engine.markers()[1].time, 2);

  h.engine.perform(deleteClip, 1);  // the selected left half
  EXPECT_EQ(h.engine.tracks()[0].clips.size(), 2u);
  // Split, marker changes and deletion all happened before the loop ran, so they share one entry,
  // and its name is the general one instead of "Marker".
  h.loop.runUntilIdle();
  EXPECT_EQ(h.engine.undoActionName(), "Edit Timeline");
}

TEST_F(ShortcutsTest, ViewActionsFlipTheirSwitchesAndZoomIsTheViewsBusiness) {
  using enum TimelineShortcut;
  h.engine.selectTrack(track.id);
  h.engine.selectRange(1, 3);
  // Taken after the selections, so that only what the zoom actions announce can change the count.
  const int tracksAnnounced = h.announced[EngineProperty::tracks];
  for (const auto zoom : {zoomIn, zoomOut, zoomToSelection, verticalZoomIn, verticalZoomOut}) h.engine.perform(zoom, 1);
  EXPECT_EQ(h.announced[EngineProperty::tracks], tracksAnnounced);
  EXPECT_TRUE(h.engine.selection());

  // Clears the time range alone. The solo action further down depends on this, since it works on
  // the track that is still selected.
  h.engine.perform(clearSelection, 1);
  EXPECT_FALSE(h.engine.selection());
  EXPECT_EQ(h.engine.selectedTrackID(), track.id) << "the track selection stays";
  // Following and snapping start switched on and looping switched off, so one press of each gives
  // false, true and false.
  h.engine.perform(toggleFollow, 1);
  EXPECT_FALSE(h.engine.isFollowingPlayhead());
  h.engine.perform(toggleLoop, 1);
  EXPECT_TRUE(h.engine.isLooping());
  h.engine.perform(toggleSnap, 1);
  EXPECT_FALSE(h.engine.isSnapEnabled());
  h.engine.perform(soloSelection, 1);
  EXPECT_TRUE(h.engine.soloedTrackIDs().contains(track.id));
  EXPECT_TRUE(h.player->seeks.empty());
}

}  // namespace
}  // namespace orvin::editor
