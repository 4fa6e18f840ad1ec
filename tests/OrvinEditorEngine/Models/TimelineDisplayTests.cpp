// What the timeline shows and how it draws: the waveform backend in force, the transport readouts,
// the ruler's ticks, the conversions between frames, seconds and points, and the playhead-follow rule.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "OrvinEditorEngine/Models/FollowScroll.h"
#include "OrvinEditorEngine/Models/Tempo.h"
#include "OrvinEditorEngine/Models/TimeRuler.h"
#include "OrvinEditorEngine/Models/TimecodeDigits.h"
#include "OrvinEditorEngine/Models/TimelineGeometry.h"
#include "OrvinEditorEngine/Models/TrackModel.h"
#include "OrvinEditorEngine/Models/WaveformPeak.h"
#include "OrvinEditorEngine/Models/WaveformRenderingBackend.h"

namespace orvin::editor {
namespace {

using Backend = WaveformRenderingBackend;
using Resolved = ResolvedWaveformBackend;

// Checks the pure calculations behind the timeline's display, mostly as tables of literal inputs
// and expected results. Backend choice and timecode text come first, then ruler ticks, coordinate
// conversion and scroll-following. The ruler and geometry tests share one convention: a scale in
// points per second turns seconds into horizontal positions, so at a scale of 100 one second is
// 100 points wide. Expected values are compared as whole structs where possible, so a change to
// one field of a tick or readout shows up.
TEST(WaveformRenderingBackendTest, ResolvesTheRequestTheGpuAndTheEnvironmentVariable) {
  struct Case {
    std::optional<std::string> variable;
    Backend requested;
    bool gpu;
    Resolved expected;
  };
  const Case cases[] = {
      {"metal", Backend::shapeLayers, true, Resolved::metal},  // forces the GPU over the request
      {"MeTaL", Backend::automatic, true, Resolved::metal},
      {"metal", Backend::metal, false, Resolved::shapeLayers},
      {"shape", Backend::metal, true, Resolved::shapeLayers},
      {"SHAPE", Backend::automatic, true, Resolved::shapeLayers},
      {" metal", Backend::shapeLayers, true, Resolved::shapeLayers},  // not trimmed: falls back to the request
      {"shapeLayers", Backend::automatic, true, Resolved::metal},
      {"", Backend::automatic, true, Resolved::metal},
      {std::nullopt, Backend::automatic, true, Resolved::metal},
      {std::nullopt, Backend::metal, true, Resolved::metal},
      {std::nullopt, Backend::automatic, false, Resolved::shapeLayers},
      {std::nullopt, Backend::metal, false, Resolved::shapeLayers},
      {std::nullopt, Backend::shapeLayers, true, Resolved::shapeLayers},
  };
  for (const Case& c : cases) {
    // The environment is passed in as a map, so the test never touches the process's own
    // variables; the HOME entry shows that unrelated names are ignored.
    std::map<std::string, std::string> environment{{"HOME", "/home/someone"}};
    // The variable is left out entirely for nullopt, which keeps "unset" a separate case from "set
    // but empty"; both end up following the request.
    if (c.variable) environment.emplace("ORVINEDITOR_WAVEFORM_BACKEND", *c.variable);
    EXPECT_EQ(WaveformRenderingBackends::resolve(c.requested, c.gpu, environment), c.expected)
        << c.variable.value_or("unset") << " " << WaveformRenderingBackends::name(c.requested) << " " << c.gpu;
  }
  EXPECT_EQ(WaveformRenderingBackends::name(Resolved::shapeLayers), "shapeLayers");
  EXPECT_NE((WaveformPeak{-0.5f, 0.5f}), (WaveformPeak{-0.5f, 0.25f}));
}

TEST(ReadoutTest, TimecodeRoundsBeforeItSplitsAndNeverWrapsMinutes) {
  struct Case {
    double seconds;
    TimecodeFormat format;
    std::string text;
  };
  // Rounding has to come before the split into minutes and seconds: 59.996 s is 6000 hundredths,
  // hence 1:00.00, whereas splitting first would leave 60 in the seconds place. Minutes have no
  // hour to carry into, so 3725 s reads as 62 × 60 + 5.
  const Case cases[] = {
      {75.456, TimecodeFormat::centiseconds, "1:15.46"},
      {75.456, TimecodeFormat::milliseconds, "1:15.456"},
      {59.996, TimecodeFormat::centiseconds, "1:00.00"},
      {3725, TimecodeFormat::centiseconds, "62:05.00"},
      {0.005, TimecodeFormat::centiseconds, "0:00.01"},  // halves away from zero
      {-3, TimecodeFormat::milliseconds, "0:00.000"},
      {std::nan(""), TimecodeFormat::centiseconds, "0:00.00"},
  };
  for (const Case& c : cases) EXPECT_EQ(Timecode::string(c.seconds, c.format), c.text) << c.seconds;

  // The second argument is a minimum width: 7 is padded to three digits, but 1234 keeps all four
  // when two are asked for. Negative numbers count as 0, and a width of 0 still yields one digit.
  EXPECT_THAT(TimecodeDigits::digits(7, 3), testing::ElementsAre(0, 0, 7));
  EXPECT_THAT(TimecodeDigits::digits(1234, 2), testing::ElementsAre(1, 2, 3, 4));
  EXPECT_THAT(TimecodeDigits::digits(-5, 1), testing::ElementsAre(0));
  EXPECT_THAT(TimecodeDigits::digits(0, 0), testing::ElementsAre(0));
  // 65.07 s is 65070 ms, which splits into 1 minute, 05 seconds and 070 thousandths; the leading
  // zeros are digits of their own.
  EXPECT_EQ(TimecodeDigits::model(65.07, TimecodeFormat::milliseconds),
            (TimecodeReadoutModel{{1}, {0, 5}, {0, 7, 0}}));
  // 120 BPM in 4/4: 10.25 s is beat 20.5, bar 6 beat 1, tick 240.
  EXPECT_EQ(MusicalDigits::model(10.25, Tempo(120, TimeSignature::common())),
            (MusicalReadoutModel{{6}, {1}, {2, 4, 0}}));
}

TEST(TimeRulerTest, ChoosesTheFirstNiceStepWideEnough) {
  EXPECT_EQ(TimeRuler::step(100, 80), 1);
  // At 1000 points a second, a step of 0.1 s spans 100 points and so clears the 80-point minimum.
  EXPECT_EQ(TimeRuler::step(1000, 80), 0.1);
  // The largest step is also the fallback: at 0.01 points a second 3600 s covers only 36 points,
  // yet nothing wider is offered. Zero and negative scales end there too.
  EXPECT_EQ(TimeRuler::step(0.01, 80), 3600);
  EXPECT_EQ(TimeRuler::step(0, 80), 3600);
  EXPECT_EQ(TimeRuler::step(-5, 80), 3600);
  EXPECT_EQ(TimeRuler::label(75, 1), "1:15");
  // The step, not the time, decides the number of decimals: 75 s gains one at a step of 0.5 and
  // two at 0.05.
  EXPECT_EQ(TimeRuler::label(75, 0.5), "1:15.0");
  EXPECT_EQ(TimeRuler::label(75, 0.05), "1:15.00");
}

TEST(TimeRulerTest, SecondsTicksCoverTheVisibleStretchUpToTheEnd) {
  const auto ticks = TimeRuler::ticks(0, 500, 100, 3.2, 80);
  // The 500 visible points would hold 5 s, but the material ends at 3.2 s, so the ticks stop at 0,
  // 1, 2 and 3.
  ASSERT_EQ(ticks.size(), 4u);
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    EXPECT_EQ(ticks[i], (TimeRuler::Tick{100.0 * static_cast<double>(i), static_cast<double>(i),
                                         "0:0" + std::to_string(i)}));
  }
  // Scrolled: absolute positions, the first tick at or after the visible start.
  const auto scrolled = TimeRuler::ticks(250, 200, 100, 60, 80);
  // The view runs from 250 to 450 points, which leaves the ticks at 300 and 400, that is 3 s and 4
  // s.
  ASSERT_EQ(scrolled.size(), 2u);
  EXPECT_EQ(scrolled[0].x, 300);
  EXPECT_EQ(scrolled[1].label, "0:04");
  EXPECT_TRUE(TimeRuler::ticks(0, 0, 100, 10, 80).empty());
  EXPECT_TRUE(TimeRuler::ticks(0, 500, 100, -1, 80).empty());
}

TEST(TimeRulerTest, MusicalTicksStepByBeatOrBarAndLabelThem) {
  const Tempo tempo(120, TimeSignature::common());
  // 50 points a beat: a beat is too narrow for 56 points, a bar is wide enough.
  const auto bars = TimeRuler::musicalTicks(0, 450, 100, tempo, 56);
  // A 4/4 bar is 2 s or 200 points, so bars start at 0, 200 and 400 inside the 450 visible points.
  ASSERT_EQ(bars.size(), 3u);
  EXPECT_EQ(bars[1], (TimeRuler::MusicalTick{200, 2, "2", true}));
  // 100 points a beat: one tick a beat.
  const auto beats = TimeRuler::musicalTicks(0, 500, 200, tempo, 56);
  std::vector<std::string> labels;
  for (const auto& tick : beats) labels.push_back(tick.label);
  // The view is 2.5 s wide and a beat lasts 0.5 s, so the sixth tick sits exactly on the right
  // edge at 500 points and is still included.
  EXPECT_THAT(labels, testing::ElementsAre("1.1", "1.2", "1.3", "1.4", "2.1", "2.2"));
  EXPECT_TRUE(beats[4].isBar);
  EXPECT_FALSE(beats[5].isBar);
  EXPECT_EQ(beats[5].seconds, 2.5);
  // 6/8: a beat is an eighth (0.25 s); far out the step stops at 64 bars.
  const auto far = TimeRuler::musicalTicks(0, 0.1, 0.001, Tempo(120, TimeSignature(6, 8)), 56);
  ASSERT_EQ(far.size(), 2u);
  // A 6/8 bar is 1.5 s, so 64 bars are 96 s, or 0.096 points at this scale. The step is kept
  // although it is far below the 56-point minimum, and the tick is labelled with the bar it
  // starts, 65.
  EXPECT_EQ(far[1], (TimeRuler::MusicalTick{0.096, 96, "65", true}));
  // This view spans -500 to -100 points and ends before time zero, where there is no bar to mark.
  EXPECT_TRUE(TimeRuler::musicalTicks(-500, 400, 100, tempo, 56).empty());
}

TEST(TimelineGeometryTest, ConvertsFramesSecondsAndPoints) {
  // The geometry takes its sample rate from the track model; only the scale is supplied by the
  // caller.
  const TimelineGeometry geometry = TrackModel(48000, 96000, 2, {}).geometry(100);
  EXPECT_EQ(geometry, (TimelineGeometry{48000, 100}));
  EXPECT_EQ(geometry.x(24000), 50);
  EXPECT_EQ(geometry.sample(50), 24000);
  EXPECT_EQ(geometry.width(1.5), 150);
  EXPECT_EQ(geometry.samplesPerPixel(), 480);
  EXPECT_EQ(geometry.frame(10.0001, 96000), 4800);
  EXPECT_EQ(geometry.frame(-3, 96000), 0);
  // The upper limit is the frame count itself, so the result can be 96000, one past the last frame
  // index.
  EXPECT_EQ(geometry.frame(1e9, 96000), 96000);
}

TEST(FollowScrollTest, RecentresThePlayheadOnlyPastItsEdges) {
  const auto config = PlayheadFollowConfiguration::defaults();
  EXPECT_EQ(config, (PlayheadFollowConfiguration{0.82, 0.3, 0.05, 0.25}));
  struct Case {
    double playhead, origin, width, document;
    std::optional<double> target;
  };
  // A new origin puts the playhead 0.3 of the width in from the left edge: 830 - 300 gives 530. It
  // is then clamped to the document, so 4500 - 300 = 4200 becomes 4200 - 1000 = 3200. At 4900 the
  // playhead is past the trigger, but the clamped origin equals the current 4000, so nothing
  // moves.
  const Case cases[] = {
      {500, 0, 1000, 5000, std::nullopt},  // well inside
      {830, 0, 1000, 5000, 530},           // past the trigger
      {820, 0, 1000, 5000, std::nullopt},  // exactly at the trigger
      {4900, 4000, 1000, 5000, std::nullopt},
      {200, 1000, 1000, 5000, 0},           // jumped back: clamped at the start
      {4500, 3000, 1000, 4200, 3200},       // clamped at the document's end
      {10, 0, 1000, 5000, std::nullopt},    // before minFraction, but already at the start
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FollowScroll::targetOrigin(c.playhead, c.origin, c.width, c.document, config), c.target) << c.playhead;
  }
}

}  // namespace
}  // namespace orvin::editor
