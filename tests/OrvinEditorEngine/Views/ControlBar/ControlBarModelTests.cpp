// The control bar's model: the compact rule, the cleaned seek interval, the help texts and the
// tempo entry as tables; the transport, loop and tempo actions on a real engine whose player
// records what it is told.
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

TEST(ControlBarRulesTest, CompactSeekIntervalAndTempoRules) {
  const struct {
    double width;
    bool compact;
  } widths[] = {{0, false}, {-5, false}, {1, true}, {759, true}, {759.9, true}, {760, false}, {1200, false}};
  for (const auto& w : widths) EXPECT_EQ(ControlBarModel::isCompact(w.width), w.compact) << w.width;

  const struct {
    double given, cleaned;
  } intervals[] = {{std::nan(""), 10}, {std::numeric_limits<double>::infinity(), 10}, {-1, 0}, {0, 0}, {2.5, 2.5}};
  for (const auto& i : intervals) EXPECT_EQ(ControlBarModel::cleanedSeekInterval(i.given), i.cleaned) << i.given;
  EXPECT_EQ(ControlBarModel::seekHelp(false, 10), "Back 10 seconds");
  EXPECT_EQ(ControlBarModel::seekHelp(true, 2.5), "Forward 2.5 seconds");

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

  const struct {
    const char* typed;
    std::optional<double> tempo;
  } entries[] = {{"0", std::nullopt},    {"1000", std::nullopt}, {"1", 1.0},          {"999", 999.0},
                 {" 128 ", 128.0},       {"", std::nullopt},     {"fast", std::nullopt}, {"-5", std::nullopt},
                 {"1,000", std::nullopt}, {"1e2", std::nullopt}, {"0.5", std::nullopt}, {"120.5", 120.5}};
  for (const auto& e : entries) EXPECT_EQ(ControlBarModel::enteredTempo(e.typed), e.tempo) << e.typed;
  EXPECT_EQ(ControlBarModel::tempoText(120.5), "121");
  EXPECT_EQ(ControlBarModel::loopHelp(false), "Loop — select a range first");
  EXPECT_EQ(ControlBarModel::loopHelp(true), "Loop");
}

class ControlBarModelTest : public ::testing::Test {
 protected:
  ControlBarModelTest() { editor.engine.setSnapEnabled(false); }

  void landTracks() {
    editor.engine.replaceTracks({makeTrack("Kick", {makeClip(0, 30)})});
    editor.player->setTracks(editor.engine.tracks());  // the recording player's length: 30 s
  }

  EngineHarness editor;
};

TEST_F(ControlBarModelTest, TransportEnabledStatesAndSeeks) {
  ControlBarModel bar(editor.engine, 10);
  EXPECT_FALSE(bar.backEnabled());
  EXPECT_FALSE(bar.forwardEnabled());  // no clips
  EXPECT_FALSE(bar.stopEnabled());
  EXPECT_EQ(bar.playHelp(), "Play");
  landTracks();
  EXPECT_FALSE(bar.backEnabled());  // at 0
  EXPECT_TRUE(bar.forwardEnabled());

  bar.playPause();
  EXPECT_TRUE(bar.isPlaying());
  EXPECT_TRUE(bar.stopEnabled());
  EXPECT_EQ(bar.playHelp(), "Pause");
  editor.player->time = 4;
  bar.back();
  EXPECT_EQ(editor.engine.currentTime(), 0);
  editor.player->time = 28;
  bar.forward();
  EXPECT_EQ(editor.engine.currentTime(), 30);
  EXPECT_FALSE(bar.forwardEnabled());
  EXPECT_TRUE(bar.isPlaying());  // seeks keep playing
  bar.stop();
  EXPECT_FALSE(bar.isPlaying());
  EXPECT_EQ(editor.engine.currentTime(), 0);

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
  const struct {
    double playhead;
    double after;
  } cases[] = {{10, 5}, {5, 5}, {7, 7}, {2, 5}, {20, 5}};
  for (const auto& c : cases) {
    editor.player->time = c.playhead;
    bar.toggleLoop();
    EXPECT_TRUE(bar.isLooping());
    EXPECT_EQ(editor.engine.currentTime(), c.after) << c.playhead;
    editor.player->time = 20;
    bar.toggleLoop();  // off
    EXPECT_FALSE(bar.isLooping());
    EXPECT_EQ(editor.engine.currentTime(), 20) << c.playhead;
  }
}

TEST_F(ControlBarModelTest, ARefusedTempoLeavesTheEnginesAndTheBarFollowsTheWidth) {
  ControlBarModel bar(editor.engine, 10);
  EXPECT_TRUE(bar.commitTempo("128"));
  EXPECT_EQ(editor.engine.tempo().bpm(), 128);
  EXPECT_EQ(editor.engine.tempoSource(), MultiTrackEngine::TempoSource::user);
  EXPECT_FALSE(bar.commitTempo("1000"));
  EXPECT_EQ(bar.tempoText(), "128");
  EXPECT_FALSE(bar.tempoDetectEnabled());  // no tracks

  EXPECT_FALSE(bar.isCompact());  // not measured yet
  bar.setBarWidth(759);
  EXPECT_TRUE(bar.isCompact());
  bar.setBarWidth(0);  // ignored
  EXPECT_TRUE(bar.isCompact());
  bar.setBarWidth(760);
  EXPECT_FALSE(bar.isCompact());
}

}  // namespace
}  // namespace orvin::editor
