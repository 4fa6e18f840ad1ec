// Tempo, metre and grid values: clamps in the initialisers, positions in bars, beats and ticks,
// compound metres, grid cells and labels, snapping.
#include <gtest/gtest.h>

#include "OrvinEditorEngine/Models/GridDivision.h"
#include "OrvinEditorEngine/Models/SecondsGrid.h"
#include "OrvinEditorEngine/Models/SnapGrid.h"
#include "OrvinEditorEngine/Models/Tempo.h"

namespace orvin::editor {
namespace {

// Calls the tempo, metre, grid and snapping value types directly with literal inputs, so the tests
// share no state and can run in any order. Out-of-range input is expected to be replaced rather
// than refused: a tempo of 0 or NaN becomes 1, and a metre denominator of 3 becomes 4. Positions
// draw on both Tempo and TimeSignature, because the denominator sets how long a beat lasts and the
// numerator how many beats fill a bar.
TEST(TempoTest, InitialisersClampTempoAndMetre) {
  EXPECT_EQ(Tempo(0, TimeSignature::common()).bpm(), 1);
  EXPECT_EQ(Tempo(std::nan(""), TimeSignature::common()).bpm(), 1);
  EXPECT_EQ(Tempo(90, 0).signature(), TimeSignature(1, 4));
  EXPECT_EQ(TimeSignature(7, 3), TimeSignature(7, 4));
  EXPECT_EQ(TimeSignature(0, 8), TimeSignature(1, 8));
  EXPECT_EQ(TimeSignature::presets().size(), 8u);
  EXPECT_EQ(TimeSignature::presets()[3].label(), "6/8");
}

TEST(TempoTest, PositionsInBarsBeatsAndTicks) {
  const Tempo common(120, TimeSignature::common());
  struct Case {
    Tempo tempo;
    double seconds;
    Tempo::Position expected;
    const char* text;
  };
  const Case cases[] = {
      {common, 0, {1, 1, 0}, "1|1|000"},
      {common, -3, {1, 1, 0}, "1|1|000"},
      {common, 2.0, {2, 1, 0}, "2|1|000"},
      {common, 0.26, {1, 1, 250}, "1|1|250"},                         // 249.6 ticks round up
      {Tempo(120, TimeSignature(6, 8)), 0.25, {1, 2, 0}, "1|2|000"},  // an eighth is 0.25 s, 240 ticks
      {Tempo(120, TimeSignature(6, 8)), 1.5, {2, 1, 0}, "2|1|000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.tempo.position(c.seconds), c.expected) << c.seconds;
    EXPECT_EQ(c.tempo.string(c.seconds), c.text) << c.seconds;
  }
  EXPECT_EQ(Tempo(120, TimeSignature(6, 8)).ticksPerBeat(), 240);
  EXPECT_DOUBLE_EQ(common.secondsPerBar(), 2.0);
  // A 6/8 pulse is three eighths, so at 120 it lasts 1.5 quarters of 0.5 s each.
  EXPECT_DOUBLE_EQ(Tempo(120, TimeSignature(6, 8)).secondsPerPulse(), 0.75);
  EXPECT_DOUBLE_EQ(common.beats(-1), 0);
  // Unlike beats(), which floors negative time at 0, the reverse conversion stays linear: -2 beats
  // of 0.5 s give -1 s.
  EXPECT_DOUBLE_EQ(common.seconds(-2), -1);
}

TEST(TimeSignatureTest, CompoundMetresPulseInThrees) {
  const TimeSignature sixEight(6, 8);
  EXPECT_TRUE(sixEight.isCompound());
  EXPECT_EQ(sixEight.pulsesPerBar(), 2);
  EXPECT_DOUBLE_EQ(sixEight.quartersPerPulse(), 1.5);
  EXPECT_EQ(sixEight.subdivisionsPerPulse(), 3);
  // A numerator of 3 is divisible by three yet not compound, so each eighth stays a pulse of its
  // own and splits in two.
  const TimeSignature threeEight(3, 8);
  EXPECT_FALSE(threeEight.isCompound());
  EXPECT_EQ(threeEight.pulsesPerBar(), 3);
  EXPECT_DOUBLE_EQ(threeEight.quartersPerPulse(), 0.5);
  EXPECT_EQ(threeEight.subdivisionsPerPulse(), 2);
}

TEST(GridDivisionTest, CellsAndLabels) {
  EXPECT_EQ(GridDivision::note(16).cellTicks(480), 120);
  // A note value of 0 falls back to a whole note, 4 × 480 ticks, instead of dividing by zero.
  EXPECT_EQ(GridDivision::note(0).cellTicks(480), 1920);
  EXPECT_EQ(GridDivision::ticks(160).cellTicks(480), 160);
  EXPECT_EQ(GridDivision::ticks(-5).cellTicks(480), 1);
  EXPECT_DOUBLE_EQ(GridDivision::note(8).quarters(480), 0.5);
  EXPECT_EQ(GridDivision::note(16).label(), "1/16");
  EXPECT_EQ(GridDivision::ticks(240).label(), "240t");
  EXPECT_NE(GridDivision::note(8), GridDivision::ticks(8));
  EXPECT_EQ(GridDivision::tickValues().size(), 7u);
}

TEST(SnapAndSecondsGridTest, RoundingAndLabels) {
  EXPECT_DOUBLE_EQ(SnapGrid::snap(1.25, 0.5), 1.5);
  // Halves round away from zero on both sides: -1.25 / 0.5 is -2.5, which goes to -3 steps, or
  // -1.5.
  EXPECT_DOUBLE_EQ(SnapGrid::snap(-1.25, 0.5), -1.5);
  EXPECT_DOUBLE_EQ(SnapGrid::snap(1.3, 0), 1.3);
  // grid() answers an unknown spacing with one second, while fromRawValue() reports the same 0.3
  // as no value.
  EXPECT_EQ(SecondsGrids::grid(0.3), SecondsGrid::one);
  EXPECT_EQ(SecondsGrids::grid(0.25), SecondsGrid::quarter);
  EXPECT_EQ(SecondsGrids::fromRawValue(0.3), std::nullopt);
  EXPECT_EQ(SecondsGrids::label(0.0), "Off");
  EXPECT_EQ(SecondsGrids::label(2.5), "2.5 s");
  EXPECT_EQ(SecondsGrids::label(SecondsGrid::tenth), "0.1 s");
  EXPECT_EQ(SecondsGrids::label(SecondsGrid::off), "Off");
}

}  // namespace
}  // namespace orvin::editor
