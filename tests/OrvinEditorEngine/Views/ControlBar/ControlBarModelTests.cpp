// The control bar's model: the compact rule, the cleaned seek interval, the help texts and the
// tempo entry as tables; the transport, loop and tempo actions on a real engine whose player
// records what it is told, and the marker buttons' states while playing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "OrvinEditorEngine/Views/ControlBar/ControlBarModel.h"
#include "tests/OrvinEditorEngine/Support/EngineHarness.h"

namespace orvin::editor {
namespace {

using testing::EngineHarness;
using testing::makeClip;
using testing::makeTrack;

// Feeds tables of inputs to the bar's static rules, which need no engine, then drives a whole bar
// over the harness's engine. In the fixture's tests the playhead is shared state: a test writes
// editor.player->time, calls an action on the bar and reads the result from engine.currentTime()
// or the bar's own getters. Tests that need a length to move in call landTracks() first, and the
// steps within a test build on one another, so their order matters.
TEST(ControlBarRulesTest, CompactSeekIntervalAndTempoRules) {
  // Compact means above 0 and below 760: 759.9 is compact and 760 is not. Zero and negative widths
  // count as not compact, although they are below the limit.
  const struct {
    double width;
    bool compact;
  } widths[] = {{0, false}, {-5, false}, {1, true}, {759, true}, {759.9, true}, {760, false}, {1200, false}};
  for (const auto& w : widths) EXPECT_EQ(ControlBarModel::isCompact(w.width), w.compact) << w.width;

  // NaN and infinity fall back to 10, while a negative interval becomes 0 instead of the fallback.
  // Zero is a valid result, and it turns both seek buttons off.
  const struct {
    double given, cleaned;
  } intervals[] = {{std::nan(""), 10}, {std::numeric_limits<double>::infinity(), 10}, {-1, 0}, {0, 0}, {2.5, 2.5}};
  for (const auto& i : intervals) EXPECT_EQ(ControlBarModel::cleanedSeekInterval(i.given), i.cleaned) << i.given;
  EXPECT_EQ(ControlBarModel::seekHelp(false, 10), "Back 10 seconds");
  EXPECT_EQ(ControlBarModel::seekHelp(true, 2.5), "Forward 2.5 seconds");

  // The second number is the confidence, and both limits belong to the higher word: 0.6 is already
  // high and 0.35 already medium. The tempo is rounded to a whole number, so 127.5 reads 128 and
  // 120.4 reads 120.
  const struct {
    std::optional<TempoEstimate> estimate;
    const char* help;
  } estimates[] = {
      {std::nullopt, "Detect Tempo from the loaded audio"},
      {TempoEstimate(127.5, 0.6, 2), "Detect Tempo — found 128 BPM (high confidence)"},
      {TempoEstimate(127.5, 0.59, 2), "Detect Tempo — found 128 BPM (medium confidence)"},
      {TempoEstimate(127.5, 0.35, 2), "Detect Tempo — found 128 BPM (medium confidence)"},
      {TempoEstimate(127.5, 0.34, 2), "Detect Tempo — found 128 BPM (low confidence)"},
      {TempoEstimate(120.4, 0.9, 1), "Detect Tempo — found 120 BPM (high confidence)"},
  };
  for (const auto& e : estimates) EXPECT_EQ(ControlBarModel::tempoDetectHelp(e.estimate), e.help);

  // An entry is trimmed, must be a plain decimal number and must lie from 1 to 999, both ends
  // included. "1e2" would be 100 and in range, so it is refused for its form; "0.5" is refused for
  // its range.
  const struct {
    const char* typed;
    std::optional<double> tempo;
  } entries[] = {{"0", std::nullopt},    {"1000", std::nullopt}, {"1", 1.0},          {"999", 999.0},
                 {" 128 ", 128.0},       {"", std::nullopt},     {"fast", std::nullopt}, {"-5", std::nullopt},
                 {"1,000", std::nullopt}, {"1e2", std::nullopt}, {"0.5", std::nullopt}, {"120.5", 120.5}};
  for (const auto& e : entries) EXPECT_EQ(ControlBarModel::enteredTempo(e.typed), e.tempo) << e.typed;
  // Only the shown text is rounded: the entry above keeps 120.5 as the tempo, and the bar displays
  // it as 121.
  EXPECT_EQ(ControlBarModel::tempoText(120.5), "121");
  EXPECT_EQ(ControlBarModel::loopHelp(false), "Loop — select a range first");
  EXPECT_EQ(ControlBarModel::loopHelp(true), "Loop");
}

// What the selection readout shows: the reported range, even an empty one, before the engine's
// selection, which shows only when it is not empty; nothing while selections are not shown.
TEST(ControlBarRulesTest, TheSelectionReadoutShowsTheReportedRangeElseANonEmptyEngineSelection) {
  const std::optional<TimeRange> none;
  // A length of 0.0 and no length are different answers: the reported {2, 2} gives 0.0, while the
  // selected {4, 4} gives none. In the first row 3.5 - 1 = 2.5 wins over the engine's 10.
  const struct {
    bool shows;
    std::optional<TimeRange> reported, selection;
    std::optional<double> length;
  } cases[] = {
      {true, TimeRange{1, 3.5}, TimeRange{0, 10}, 2.5},
      {true, TimeRange{2, 2}, TimeRange{0, 10}, 0.0},
      {true, none, TimeRange{4, 10}, 6.0},
      {true, none, TimeRange{4, 4}, std::nullopt},
      {true, none, none, std::nullopt},
      {false, TimeRange{1, 3.5}, TimeRange{0, 10}, std::nullopt},
      {false, none, TimeRange{4, 10}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ControlBarModel::shownSelectionLength(c.shows, c.reported, c.selection), c.length)
        << c.shows << " " << c.reported.has_value() << " " << c.selection.has_value();
  }
}

class ControlBarModelTest : public ::testing::Test {
 protected:
  // Snap is off so that no grid line can shift the times the tests give, such as the range end
  // 12.25.
  ControlBarModelTest() { editor.engine.setSnapEnabled(false); }

  // Engine and player are filled separately, and the engine must come first because the player is
  // handed the engine's own tracks.
  void landTracks() {
    editor.engine.replaceTracks({makeTrack("Kick", {makeClip(0, 30)})});
    editor.player->setTracks(editor.engine.tracks());  // the recording player's length: 30 s
  }

  // GoogleTest builds a new fixture for each test, so playhead, selection, loop and tempo start
  // afresh. The bars are locals of the test bodies and are gone before the engine they refer to.
  EngineHarness editor;
};

TEST_F(ControlBarModelTest, TransportEnabledStatesAndSeeks) {
  ControlBarModel bar(editor.engine, 10);
  EXPECT_FALSE(bar.backEnabled());
  EXPECT_FALSE(bar.forwardEnabled());  // no clips
  EXPECT_FALSE(bar.stopEnabled());
  EXPECT_EQ(bar.playHelp(), "Play");
  // The bar was built before the tracks landed, so forward turning on shows that its states are
  // read from the engine and not kept from construction.
  landTracks();
  EXPECT_FALSE(bar.backEnabled());  // at 0
  EXPECT_TRUE(bar.forwardEnabled());

  bar.playPause();
  EXPECT_TRUE(bar.isPlaying());
  EXPECT_TRUE(bar.stopEnabled());
  EXPECT_EQ(bar.playHelp(), "Pause");
  // 4 - 10 would be -6, so the seek stops at 0.
  editor.player->time = 4;
  bar.back();
  EXPECT_EQ(editor.engine.currentTime(), 0);
  // 28 + 10 would be 38, so the seek stops at the clip's end, 30, where forward has nowhere left
  // to go.
  editor.player->time = 28;
  bar.forward();
  EXPECT_EQ(editor.engine.currentTime(), 30);
  EXPECT_FALSE(bar.forwardEnabled());
  EXPECT_TRUE(bar.isPlaying());  // seeks keep playing
  bar.stop();
  EXPECT_FALSE(bar.isPlaying());
  EXPECT_EQ(editor.engine.currentTime(), 0);

  // A second bar on the same engine with an interval of 0. At 5 s there is room both ways, so only
  // the interval can be what disables the buttons.
  ControlBarModel still(editor.engine, 0);
  editor.player->time = 5;
  EXPECT_FALSE(still.backEnabled());
  EXPECT_FALSE(still.forwardEnabled());
}

TEST_F(ControlBarModelTest, LoopOnAtTheSelectionsEndJumpsToItsStartAndOffNeverMoves) {
  ControlBarModel bar(editor.engine, 10);
  landTracks();
  EXPECT_FALSE(bar.loopEnabled());
  editor.engine.selectRange(5, 10);
  EXPECT_TRUE(bar.loopEnabled());
  // The range is 5 up to but not including 10: 7 stays, while 10, 2 and 20 all go to 5. Each pass
  // switches the loop on and off again, so every row starts with it off.
  const struct {
    double playhead;
    double after;
  } cases[] = {{10, 5}, {5, 5}, {7, 7}, {2, 5}, {20, 5}};
  for (const auto& c : cases) {
    editor.player->time = c.playhead;
    bar.toggleLoop();
    EXPECT_TRUE(bar.isLooping());
    EXPECT_EQ(editor.engine.currentTime(), c.after) << c.playhead;
    // 20 lies outside the selection, so a jump made on switching off would show as a move to 5.
    editor.player->time = 20;
    bar.toggleLoop();  // off
    EXPECT_FALSE(bar.isLooping());
    EXPECT_EQ(editor.engine.currentTime(), 20) << c.playhead;
  }
}

// The readout's text over the engine's own selection and a range as the edit-session screen
// reports it, in both formats; a report that is not a range counts as none.
TEST_F(ControlBarModelTest, TheSelectionLengthTextFollowsTheReportAndTheEnginesSelection) {
  ControlBarModel bar(editor.engine, 10);
  landTracks();
  // Nothing is selected yet, so the text is empty even though showing is on.
  EXPECT_EQ(bar.selectionLengthText(true, QVariant(), bar.selection(), false), "");
  editor.engine.selectRange(5, 12.25);
  EXPECT_EQ(bar.selection(), (QVariantMap{{"start", 5.0}, {"end", 12.25}}));
  // A drag to the left, with its end before its start. It reads as 3 - 1.5 = 1.5 s without a sign.
  const QVariantMap dragged{{"start", 3.0}, {"end", 1.5}, {"length", -1.5}};
  // With no report the engine's 12.25 - 5 = 7.25 s shows. A report lacking its end, or with NaN
  // there, falls back to the same 7.25, whereas the complete but empty 2 to 2 shows zeros.
  const struct {
    bool shows;
    QVariant reported;
    bool milliseconds;
    const char* text;
  } cases[] = {
      {true, QVariant(), false, "0:07.25"},
      {true, QVariant(), true, "0:07.250"},
      {true, dragged, false, "0:01.50"},
      {true, QVariantMap{{"start", 2.0}, {"end", 2.0}}, false, "0:00.00"},
      {true, QVariantMap{{"start", 2.0}}, false, "0:07.25"},
      {true, QVariantMap{{"start", 2.0}, {"end", std::nan("")}}, false, "0:07.25"},
      {false, dragged, false, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bar.selectionLengthText(c.shows, c.reported, bar.selection(), c.milliseconds), c.text) << c.text;
  }
}

TEST_F(ControlBarModelTest, ARefusedTempoLeavesTheEnginesAndTheBarFollowsTheWidth) {
  ControlBarModel bar(editor.engine, 10);
  EXPECT_TRUE(bar.commitTempo("128"));
  EXPECT_EQ(editor.engine.tempo().bpm(), 128);
  EXPECT_EQ(editor.engine.tempoSource(), MultiTrackEngine::TempoSource::user);
  // 1000 is above the range, so the commit returns false and the tempo of 128 set before it stays.
  EXPECT_FALSE(bar.commitTempo("1000"));
  EXPECT_EQ(bar.tempoText(), "128");
  EXPECT_FALSE(bar.tempoDetectEnabled());  // no tracks

  EXPECT_FALSE(bar.isCompact());  // not measured yet
  bar.setBarWidth(759);
  EXPECT_TRUE(bar.isCompact());
  // Zero by itself counts as not compact, so if it were stored the bar would leave the compact
  // layout here.
  bar.setBarWidth(0);  // ignored
  EXPECT_TRUE(bar.isCompact());
  bar.setBarWidth(760);
  EXPECT_FALSE(bar.isCompact());
}

// While playing the engine publishes nothing, so the marker buttons' states follow the playhead
// through followPlayhead(), which announces only when one of them turns.
TEST_F(ControlBarModelTest, TheMarkerStatesFollowThePlayheadWhilePlaying) {
  landTracks();
  ControlBarModel bar(editor.engine, 10);
  editor.engine.addMarker(5);
  int announced = 0;
  // Connected after the marker is added, so that announcement is not counted.
  QObject::connect(&bar, &ControlBarModel::changed, [&] { ++announced; });
  bar.playPause();
  editor.player->time = 3;
  bar.followPlayhead();  // back turns on
  EXPECT_FALSE(bar.previousMarkerEnabled());
  EXPECT_TRUE(bar.nextMarkerEnabled());
  // Taken only now, because starting to play and the first follow may both have announced.
  const int before = announced;
  // 3 and 4 both lie before the marker at 5, so no button's state differs.
  editor.player->time = 4;
  bar.followPlayhead();
  EXPECT_EQ(announced, before) << "nothing turned";
  // Crossing 5 turns the previous and next buttons together, yet one follow announces once.
  editor.player->time = 6;
  bar.followPlayhead();
  EXPECT_EQ(announced, before + 1) << "past the marker";
  EXPECT_TRUE(bar.previousMarkerEnabled());
  EXPECT_FALSE(bar.nextMarkerEnabled());

  bar.previousMarker();
  EXPECT_EQ(editor.engine.currentTime(), 5);
  EXPECT_TRUE(bar.isPlaying()) << "the jump plays on";
}

}  // namespace
}  // namespace orvin::editor
