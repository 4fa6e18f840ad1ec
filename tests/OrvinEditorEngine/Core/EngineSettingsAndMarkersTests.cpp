// The engine's snap, tempo and grid settings (the grid line interval they give, the user's and the
// detected tempo, a new metre shrinking a long grid step) and its markers (clamped into the
// timeline, kept in time order, found, removed and renamed as undo entries named "Marker").
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "tests/OrvinEditorEngine/Support/EngineHarness.h"

namespace orvin::editor {
namespace {

using testing::EngineHarness;
using testing::makeClip;
using testing::makeTrack;
using Source = MultiTrackEngine::TempoSource;

// A new engine draws its grid in seconds, one line each second. In musical mode the interval comes
// from division and tempo: at the starting 120 BPM a quarter note lasts 60 / 120 = 0.5 s.
TEST(EditorEngineSettings, TheGridLineIntervalFollowsModeDivisionAndTempo) {
  EngineHarness h;
  EXPECT_EQ(h.engine.gridLineInterval(), 1.0);
  h.engine.setGridMode(MultiTrackEngine::GridMode::musical);
  EXPECT_EQ(h.engine.gridLineInterval(), 0.5);
  struct Case {
    GridDivision division;
    double seconds;  // at 120 BPM
  };
  // A quarter note holds 480 ticks, so 1920 ticks are four quarters, 4 * 0.5 = 2 s. The 4000th
  // note would be 1920 / 4000 = 0.48 of a tick, and an interval of 0 stands for having no lines.
  const Case cases[] = {
      {GridDivision::note(8), 0.25},
      {GridDivision::ticks(1920), 2},
      {GridDivision::ticks(0), 0.5 / 480},  // counts as one tick
      {GridDivision::note(0), 2},           // a whole note
      {GridDivision::note(4000), 0},        // finer than a tick: no grid
  };
  for (const Case& c : cases) {
    h.engine.setGridDivision(c.division);
    EXPECT_DOUBLE_EQ(h.engine.gridLineInterval(), c.seconds) << c.division.label();
  }
  h.engine.setGridMode(MultiTrackEngine::GridMode::seconds);
  // Negative, NaN and infinite steps are all stored as 0, so code that reads the interval never
  // meets a value it cannot divide or round by.
  h.engine.setSnapInterval(-2);
  EXPECT_EQ(h.engine.snapInterval(), 0);
  h.engine.setSnapInterval(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(h.engine.snapInterval(), 0);
  h.engine.setSnapInterval(std::numeric_limits<double>::infinity());
  EXPECT_EQ(h.engine.snapInterval(), 0) << "an endless step would snap every time to NaN";
  h.engine.setSnapInterval(0.25);
  // Back in seconds mode the snap interval itself is the line interval; the musical division set
  // above no longer counts.
  EXPECT_EQ(h.engine.gridLineInterval(), 0.25);
  h.engine.toggleSnap();
  EXPECT_FALSE(h.engine.isSnapEnabled());
  EXPECT_FALSE(h.engine.canUndo()) << "settings are not undoable";
}

TEST(EditorEngineSettings, TheTempoIsAtLeastOneBpmAndRemembersWhoSetIt) {
  EngineHarness h;
  h.engine.setBPM(0.5);
  EXPECT_EQ(h.engine.tempo().bpm(), 1);
  EXPECT_EQ(h.engine.tempoSource(), Source::user);
  // A detected tempo is stored as it comes, without rounding to a whole number, and the source
  // changes with it.
  h.engine.applyDetectedBPM(93.7);
  EXPECT_EQ(h.engine.tempo().bpm(), 93.7);
  EXPECT_EQ(h.engine.tempoSource(), Source::detected);
  // NaN ends at the same floor of 1 BPM as 0.5 did, so beat lengths worked out from the tempo stay
  // finite.
  h.engine.setBPM(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(h.engine.tempo().bpm(), 1);
  EXPECT_EQ(h.engine.tempo().signature(), TimeSignature::common()) << "the signature is kept";
}

TEST(EditorEngineSettings, ANewMetreShrinksAGridStepLongerThanItsBeat) {
  struct Case {
    TimeSignature signature;
    GridDivision before;
    GridDivision after;
  };
  // The beat is the signature's lower number: an eighth (240 ticks) in 6/8, a quarter (480 ticks)
  // in 3/4. So 960 ticks shrink to a quarter in 3/4, while 240 ticks fit and keep their form as
  // ticks instead of turning into a note.
  const Case cases[] = {
      {{6, 8}, GridDivision::note(4), GridDivision::note(8)},
      {{6, 8}, GridDivision::note(16), GridDivision::note(16)},
      {{3, 4}, GridDivision::ticks(960), GridDivision::note(4)},
      {{3, 4}, GridDivision::ticks(240), GridDivision::ticks(240)},
  };
  for (const Case& c : cases) {
    EngineHarness h;
    // Set before the metre so that the tempo has a user source and a value other than the starting
    // 120; both must come through setTimeSignature unchanged.
    h.engine.setBPM(90);
    h.engine.setGridDivision(c.before);
    h.engine.setTimeSignature(c.signature);
    EXPECT_EQ(h.engine.gridDivision(), c.after) << c.signature.label() << " " << c.before.label();
    EXPECT_EQ(h.engine.tempo(), Tempo(90, c.signature));
    EXPECT_EQ(h.engine.tempoSource(), Source::user) << "the source is not the metre's business";
  }
  EngineHarness h;
  // Zero beats are raised to one, and the lower number of the signature stays 4 in both calls.
  h.engine.setBeatsPerBar(0);
  EXPECT_EQ(h.engine.tempo().signature(), TimeSignature(1, 4));
  h.engine.setBeatsPerBar(7);
  EXPECT_EQ(h.engine.tempo().signature(), TimeSignature(7, 4));
}

// Reduces markers to their times, because addMarker gives each one an id that a test cannot
// predict.
std::vector<double> timesOf(const std::vector<Marker>& markers) {
  std::vector<double> times;
  for (const Marker& m : markers) times.push_back(m.time);
  return times;
}

TEST(EditorEngineMarkers, AddedMarkersLandInsideTheTimelineInTimeOrder) {
  EngineHarness h;
  h.engine.addMarker(5);
  EXPECT_THAT(timesOf(h.engine.markers()), ::testing::ElementsAre(0)) << "no clips: at 0";
  // The clip starts at 2 s and lasts 40 s, so the timeline ends at 42: 100 lands there and -3 at
  // 0. The marker added earlier at 0 survives the new tracks, which explains the two zeros.
  h.engine.replaceTracks({makeTrack("a", {makeClip(2, 40)})});
  h.engine.addMarker(100);
  h.engine.addMarker(-3);
  h.engine.addMarker(10);
  h.engine.addMarker(10);
  EXPECT_THAT(timesOf(h.engine.markers()), ::testing::ElementsAre(0, 0, 10, 10, 42));
  const auto& markers = h.engine.markers();
  EXPECT_NE(markers[2].id, markers[3].id);
  EXPECT_EQ(markers[2].name, "");
  // The second marker at 10 s came after the first.
  const platform::Uuid firstAtTen = markers[2].id;
  // A newcomer goes behind markers of equal time, so the first one at 10 s keeps index 2.
  h.engine.addMarker(10);
  EXPECT_EQ(h.engine.markers()[2].id, firstAtTen);
}

TEST(EditorEngineMarkers, FindsTheNeighboursStrictlyBeforeAndAfter) {
  EngineHarness h;
  // There are no clips here, yet the times stay 1, 2 and 3: setMarkers takes them as given,
  // without the clamping that addMarker does.
  h.engine.setMarkers({{platform::Uuid::random(), 1, ""}, {platform::Uuid::random(), 2, ""}, {platform::Uuid::random(), 3, ""}});
  struct Case {
    double at;
    std::optional<double> next, previous;
  };
  const Case cases[] = {{2, 3, 1}, {3, std::nullopt, 2}, {-1, 1, std::nullopt}, {1, 2, std::nullopt}, {2.5, 3, 2}};
  for (const Case& c : cases) {
    EXPECT_EQ(h.engine.nextMarkerTime(c.at), c.next) << c.at;
    EXPECT_EQ(h.engine.previousMarkerTime(c.at), c.previous) << c.at;
  }
}

TEST(EditorEngineMarkers, RemovesTheNearestWithTheEarlierWinningATie) {
  EngineHarness h;
  const Marker one{platform::Uuid::random(), 1, "one"};
  const Marker two{platform::Uuid::random(), 2, "two"};
  h.engine.setMarkers({one, two});
  // 1.5 lies 0.5 s from both markers, so the tie decides and "one" goes.
  h.engine.removeNearestMarker(1.5);
  EXPECT_THAT(h.engine.markers(), ::testing::ElementsAre(two));
  h.engine.setMarkers({{platform::Uuid::random(), 500, ""}});
  h.engine.removeNearestMarker(0);
  EXPECT_TRUE(h.engine.markers().empty()) << "no distance limit";
}

TEST(EditorEngineMarkers, ChangesInOneTurnAreOneUndoEntryAndNoOpsLeaveNone) {
  EngineHarness h;
  const Marker verse{platform::Uuid::random(), 0, "Verse"};
  h.engine.setMarkers({verse});
  // The loop must run before the history is cleared: the entry for setMarkers is closed at the end
  // of the turn and would otherwise turn up later in the test.
  h.loop.runUntilIdle();
  h.engine.clearUndoHistory();

  h.engine.renameMarker(platform::Uuid::random(), "x");
  h.engine.removeMarker(platform::Uuid::random());
  h.loop.runUntilIdle();
  EXPECT_FALSE(h.engine.canUndo()) << "nothing differed";

  // Three changes without a loop turn between them make one entry, so a single undo brings the
  // marker back along with its old name.
  h.engine.renameMarker(verse.id, "");
  h.engine.addMarker(0);
  h.engine.clearMarkers();
  h.loop.runUntilIdle();
  EXPECT_EQ(h.engine.undoActionName(), "Marker");
  h.engine.undo();
  EXPECT_THAT(h.engine.markers(), ::testing::ElementsAre(verse));
  EXPECT_FALSE(h.engine.canUndo());

  // Inside an explicit group the group's name is used instead of "Marker".
  h.engine.beginUndoGroup("Add Tracks");
  h.engine.addMarker(0);
  h.engine.endUndoGroup();
  h.loop.runUntilIdle();
  EXPECT_EQ(h.engine.undoActionName(), "Add Tracks");
}

}  // namespace
}  // namespace orvin::editor
