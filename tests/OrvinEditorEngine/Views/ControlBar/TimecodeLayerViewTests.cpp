// The LCD's rolling-digit readout without a window: the text it shows for seconds and for bars and
// beats, a minute digit more widening it by one glyph, thousandths, the way a changed digit rolls, the render cap under a fast driver on the
// virtual clock, and the roll's spring; over the bar's model, bars on the musical grid unless told
// otherwise; and the bar's grid segments over a real engine.
#include <gtest/gtest.h>

#include <chrono>

#include "OrvinEditorEngine/Core/PlayheadDriving.h"
#include "OrvinEditorEngine/Views/ControlBar/ControlBarModel.h"
#include "OrvinEditorEngine/Views/Timecode/TimecodeLayerView.h"
#include "tests/OrvinEditorEngine/Support/EngineHarness.h"

namespace orvin::editor {
namespace {

using testing::EngineHarness;

class TimecodeLayerViewTest : public ::testing::Test {
 protected:
  TimecodeLayerViewTest() { view.setSource([this] { return seconds; }, editor.clock, editor.loop); }

  EngineHarness editor;
  double seconds = 0;
  TimecodeLayerView view;
};

TEST_F(TimecodeLayerViewTest, ShowsMinutesSecondsAndFractionOrBarsBeatsAndTicksAndGrowsByAGlyphForAMinuteDigit) {
  const struct {
    double seconds;
    int minMinutes;
    const char* text;
  } cases[] = {{0, 2, "00:00.00"}, {2, 2, "00:02.00"}, {61.255, 2, "01:01.26"}, {599.99, 1, "9:59.99"},
               {-3, 2, "00:00.00"}, {std::nan(""), 2, "00:00.00"}};
  for (const auto& c : cases) {
    seconds = c.seconds;
    view.setMinMinutesDigits(c.minMinutes);
    view.refresh();
    EXPECT_EQ(view.text().toStdString(), c.text) << c.seconds;
  }
  view.setMinMinutesDigits(1);
  seconds = 599.99;
  view.refresh();
  const double narrow = view.implicitWidth();
  seconds = 600;
  view.refresh();
  EXPECT_EQ(view.text().toStdString(), "10:00.00");
  EXPECT_DOUBLE_EQ(view.implicitWidth() - narrow, view.glyphSize().width());

  view.setTempo(Tempo(120, TimeSignature::common()));
  seconds = 0;
  view.refresh();
  EXPECT_EQ(view.text().toStdString(), "1|1|000");
  seconds = 2.25;  // a bar of 4/4 at 120 is 2 s, a beat 0.5 s: half a beat into bar 2
  view.refresh();
  EXPECT_EQ(view.text().toStdString(), "2|1|240");
}

TEST_F(TimecodeLayerViewTest, MillisecondsGiveTheFractionAThirdDigitAndBackWithoutARoll) {
  seconds = 61.2344;
  view.refresh();
  const int digits = view.digitCount();
  const double width = view.implicitWidth();
  const int renders = view.renderCount();
  view.setFormat(TimecodeLayerView::Milliseconds);
  EXPECT_EQ(view.text().toStdString(), "01:01.234");
  EXPECT_EQ(view.renderCount(), renders + 1);
  EXPECT_EQ(view.digitCount(), digits + 1);
  EXPECT_DOUBLE_EQ(view.implicitWidth() - width, view.glyphSize().width());
  for (int cell = 0; cell < view.digitCount(); ++cell) EXPECT_FALSE(view.cellPlacement(cell)->outgoing) << cell;
  view.setFormat(TimecodeLayerView::Milliseconds);  // the same format rebuilds nothing
  EXPECT_EQ(view.renderCount(), renders + 1);
  view.setFormat(TimecodeLayerView::Centiseconds);
  EXPECT_EQ(view.text().toStdString(), "01:01.23");
  EXPECT_EQ(view.digitCount(), digits);
}

// y grows downward in the scene: the new second digits start a cell below and rise into place, the
// old ones rise out through the top; the fraction changes in place.
TEST_F(TimecodeLayerViewTest, AChangedDigitRisesIntoItsCellFromBelowAndTheOldOneOutThroughTheTop) {
  seconds = 9.5;
  view.refresh();
  seconds = 10.25;  // 00:09.50 to 00:10.25: both second digits roll
  view.refresh();
  const double h = view.glyphSize().height();
  ASSERT_GT(h, 0);
  for (const int cell : {2, 3}) {
    EXPECT_DOUBLE_EQ(view.cellPlacement(cell)->current, h) << cell;
    EXPECT_DOUBLE_EQ(view.cellPlacement(cell)->outgoing.value_or(1), 0) << cell;
  }
  EXPECT_DOUBLE_EQ(view.cellPlacement(0)->current, 0) << "an unchanged minute digit stands still";
  EXPECT_FALSE(view.cellPlacement(0)->outgoing);
  EXPECT_FALSE(view.cellPlacement(4)->outgoing) << "the fraction changes in place";
  editor.clock.advance(std::chrono::milliseconds(40));
  const auto rolling = *view.cellPlacement(3);
  EXPECT_GT(rolling.current, 0);
  EXPECT_LT(rolling.current, h);
  ASSERT_TRUE(rolling.outgoing);
  EXPECT_LT(*rolling.outgoing, 0);
  EXPECT_GT(*rolling.outgoing, -h);
  editor.clock.advance(std::chrono::seconds(1));
  EXPECT_DOUBLE_EQ(view.cellPlacement(3)->current, 0);
  EXPECT_FALSE(view.cellPlacement(3)->outgoing);
  EXPECT_FALSE(view.cellPlacement(99));
}

TEST_F(TimecodeLayerViewTest, ADriverAt240HzRendersAtMost120TimesASecondAndStoppingRendersOnce) {
  auto owned = std::make_unique<ManualPlayheadDriver>();
  ManualPlayheadDriver& driver = *owned;
  view.setDriver(std::move(owned));
  view.setPlaying(true);
  EXPECT_TRUE(driver.isRunning());
  const int before = view.renderCount();
  for (int tick = 0; tick < 240; ++tick) {
    editor.clock.advance(std::chrono::nanoseconds(4'166'667));
    seconds += 1.0 / 240;
    driver.tick();
  }
  const int renders = view.renderCount() - before;
  EXPECT_LE(renders, 120);
  EXPECT_GE(renders, 100);
  EXPECT_EQ(view.text().toStdString(), "00:01.00");

  view.setPlaying(false);
  EXPECT_FALSE(driver.isRunning());
  EXPECT_EQ(view.renderCount() - before, renders + 1);
}

TEST(TimecodeSpringTest, TheRollStartsAtFullDisplacementAndSettlesWithinHalfASecond) {
  EXPECT_DOUBLE_EQ(TimecodeLayerView::springRemaining(0), 1);
  const double settle = TimecodeLayerView::springSettlingSeconds();
  EXPECT_GT(settle, 0.3);
  EXPECT_LT(settle, 0.5);
  EXPECT_LT(std::fabs(TimecodeLayerView::springRemaining(settle)), 0.001);
  EXPECT_LT(TimecodeLayerView::springRemaining(0.1), 0.5);
}

// Over the bar's model the readout counts bars while the engine is on the musical grid, unless it is
// told to count minutes and seconds throughout (the selection readout's playhead).
TEST(TimecodeLayerViewModelTest, OnTheMusicalGridItCountsBarsUnlessToldNotTo) {
  EngineHarness editor;
  ControlBarModel bar(editor.engine, 10);
  bar.setMusical(true);
  TimecodeLayerView view;
  view.setModel(&bar);
  EXPECT_EQ(view.text().toStdString(), "1|1|000");
  view.setCountsBars(false);
  EXPECT_EQ(view.text().toStdString(), "00:00.00");
  bar.setMusical(false);
  bar.setMusical(true);
  EXPECT_EQ(view.text().toStdString(), "00:00.00") << "a change of grid keeps it counting time";
  view.setCountsBars(true);
  EXPECT_EQ(view.text().toStdString(), "1|1|000");
}

// While playing the engine publishes nothing as time passes; the readout's frames carry the
// playhead to the bar, which announces only when back or forward turned on or off.
TEST(ControlBarPlayheadTest, BackAndForwardFollowThePlayheadAtTheReadoutsFramesAnnouncingOnlyTheirChanges) {
  EngineHarness editor;
  editor.engine.replaceTracks({testing::makeTrack("Kick", {testing::makeClip(0, 30)})});
  editor.player->setTracks(editor.engine.tracks());
  ControlBarModel bar(editor.engine, 10);
  TimecodeLayerView view;
  view.setModel(&bar);
  auto owned = std::make_unique<ManualPlayheadDriver>();
  ManualPlayheadDriver& driver = *owned;
  view.setDriver(std::move(owned));
  bar.playPause();
  ASSERT_TRUE(driver.isRunning());
  int announced = 0;
  QObject::connect(&bar, &ControlBarModel::changed, [&] { ++announced; });
  const auto frameAt = [&](double seconds) {
    editor.player->time = seconds;
    editor.clock.advance(std::chrono::milliseconds(20));
    driver.tick();
  };

  const struct {
    double seconds;
    bool back;
    bool forward;
    int announced;
  } frames[] = {{0, false, true, 0}, {0.02, true, true, 1}, {5, true, true, 1}, {29.98, true, true, 1},
                {30, true, false, 2}, {30, true, false, 2}};
  for (const auto& frame : frames) {
    frameAt(frame.seconds);
    EXPECT_EQ(bar.backEnabled(), frame.back) << frame.seconds;
    EXPECT_EQ(bar.forwardEnabled(), frame.forward) << frame.seconds;
    EXPECT_EQ(announced, frame.announced) << "at " << frame.seconds << " s";
  }
}

TEST(ControlBarGridTest, TheSecondsGridAndTheMusicalSegmentsFollowAndSetTheEngine) {
  EngineHarness editor;
  ControlBarModel bar(editor.engine, 10);
  EXPECT_EQ(bar.gridLabel(), "Grid 1 s");
  EXPECT_EQ(bar.gridChoices().size(), 9);
  EXPECT_EQ(bar.gridChoices()[bar.gridChoice()], "1 s");
  EXPECT_TRUE(bar.isSnapOn());
  EXPECT_EQ(bar.unitText(), "SEC");

  bar.chooseGrid(0);  // Off: no grid lines, so snap reads off and cannot be switched, but keeps its flag
  EXPECT_EQ(bar.gridLabel(), "Grid Off");
  EXPECT_FALSE(bar.isSnapOn());
  EXPECT_FALSE(bar.snapEnabled());
  EXPECT_TRUE(editor.engine.isSnapEnabled());
  bar.chooseGrid(2);
  EXPECT_EQ(bar.gridLabel(), "Grid 0.25 s");
  EXPECT_TRUE(bar.isSnapOn());
  bar.toggleSnap();
  EXPECT_FALSE(editor.engine.isSnapEnabled());
  bar.chooseGrid(99);  // out of range: nothing
  EXPECT_EQ(editor.engine.snapInterval(), 0.25);
  editor.engine.setSnapInterval(0.3);
  EXPECT_EQ(bar.gridLabel(), "Grid 0.3 s");
  EXPECT_EQ(bar.gridChoice(), -1);

  bar.setMusical(true);
  EXPECT_EQ(bar.unitText(), "BPM");
  EXPECT_EQ(bar.gridLabel(), "Grid 1/4");
  EXPECT_EQ(bar.gridChoices(), (QStringList{"1/1", "1/2", "1/4", "1/8", "1/16", "1/32", "1/64"}));
  EXPECT_EQ(bar.signatureText(), "4/4");
  EXPECT_EQ(bar.signatureChoice(), 0);
  bar.chooseSignature(3);
  EXPECT_EQ(bar.signatureText(), "6/8");
  EXPECT_EQ(bar.gridLabel(), "Grid 1/8");  // a quarter is longer than a beat of 6/8
  bar.chooseGrid(4);
  EXPECT_EQ(bar.gridLabel(), "Grid 1/16");
  ASSERT_TRUE(bar.musicalTempo().has_value());
  bar.setMusical(false);
  EXPECT_FALSE(bar.musicalTempo().has_value());
}

}  // namespace
}  // namespace orvin::editor
