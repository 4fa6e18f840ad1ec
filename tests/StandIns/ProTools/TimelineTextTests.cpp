// How the stand-in writes and reads timeline positions in each unit.
#include <gtest/gtest.h>

#include "StandIns/ProTools/TimelineText.h"

namespace standin {
namespace {

// Turns sample positions into text and back through TimelineText and holds both directions against
// fixed pairs. Each case serves twice, as the expected output of format and as the input of parse,
// so its text must be the exact spelling format writes. Given a bare sample rate, the scale counts
// 30 frames a second from zero; a full TimelineScale adds frame rate, start, tempo and meter.
struct UnitCase {
  TimelineUnit unit;
  std::int64_t samples;
  const char* text;
};

TEST(TimelineTextTest, WritesAndReadsBackEachUnitAt48k) {
  // One frame is 48000 / 30 = 1600 samples, so 48000 * 3661 + 1600 * 15 reads as 1 h, 1 min, 1 s
  // and 15 frames.
  const UnitCase cases[] = {
      {TimelineUnit::samples, 96000, "96000"},
      {TimelineUnit::minSecs, 96000, "0:02.000"},
      {TimelineUnit::minSecs, 48000 * 61 + 24000, "1:01.500"},
      {TimelineUnit::timeCode, 48000 * 3661 + 1600 * 15, "01:01:01:15"},
      {TimelineUnit::seconds, 72000, "1.500000"},
      {TimelineUnit::frames, 48000, "30"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TimelineText::format(c.samples, c.unit, 48000), c.text);
    EXPECT_EQ(TimelineText::parse(c.text, c.unit, 48000), c.samples) << c.text;
  }
}

TEST(TimelineTextTest, TimeCodeCountsFromTheSessionsStartAndBarsFollowItsTempoAndMeter) {
  // 6/8 at 90: an eighth note is a third of a second, a bar two seconds.
  const TimelineScale scale{.sampleRate = 48000, .timecodeFps = 25, .timecodeStartFrames = 25 * 3600,
                            .tempoBpm = 90, .meterNumerator = 6, .meterDenominator = 8};
  // A frame is 48000 / 25 = 1920 samples here, and an eighth 16000. So 96000 + 32000 + 8000 is one
  // full bar, two beats and half a beat: bar 2, beat 3, tick 240 of 480.
  const UnitCase cases[] = {
      {TimelineUnit::timeCode, 0, "01:00:00:00"},
      {TimelineUnit::timeCode, 48000 + 1920 * 5, "01:00:01:05"},
      {TimelineUnit::barsBeats, 0, "1|1|000"},
      {TimelineUnit::barsBeats, 96000, "2|1|000"},
      {TimelineUnit::barsBeats, 96000 + 16000 * 2 + 8000, "2|3|240"},
      {TimelineUnit::frames, 48000, "25"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TimelineText::format(c.samples, c.unit, scale), c.text);
    EXPECT_EQ(TimelineText::parse(c.text, c.unit, scale), c.samples) << c.text;
  }
  EXPECT_EQ(TimelineText::parse("2|1", std::nullopt, scale), 96000);
  // In turn: one frame before the session's start, a seventh beat in 6/8, a tick count that is
  // already the next beat, bar and beat zero (both count from one), and an empty field.
  for (const char* text : {"00:59:59:24", "1|7|000", "1|1|480", "0|1|000", "1|0|000", "1||000"}) {
    EXPECT_FALSE(TimelineText::parse(text, std::nullopt, scale).has_value()) << text;
  }
}

TEST(TimelineTextTest, WithoutAUnitTheShapeOfTheTextDecides) {
  // Digits alone are samples, four colon fields are time code, and a decimal point after colons
  // means minutes and seconds; blanks around the text are dropped.
  EXPECT_EQ(TimelineText::parse("48000", std::nullopt, 48000), 48000);
  EXPECT_EQ(TimelineText::parse("00:00:01:00", std::nullopt, 48000), 48000);
  EXPECT_EQ(TimelineText::parse("00:00:00.500", std::nullopt, 48000), 24000);
  EXPECT_EQ(TimelineText::parse(" 0:01.000\t", std::nullopt, 48000), 48000);
}

TEST(TimelineTextTest, RefusesWhatIsNotAPosition) {
  // The row of twenty nines is all digits but exceeds a 64-bit integer, so it must be refused and
  // not wrap round.
  for (const char* text : {"", "-5", "12a", "1:2:3:4:5", "::", "00:00:xx:00", "99999999999999999999", "1e9"}) {
    EXPECT_FALSE(TimelineText::parse(text, std::nullopt, 48000).has_value()) << text;
  }
  EXPECT_FALSE(TimelineText::parse("1.5", TimelineUnit::samples, 48000).has_value());
  EXPECT_FALSE(TimelineText::unit("TLType_Ticks").has_value());
  EXPECT_FALSE(TimelineText::unit("TLType_FeetFrames").has_value());
  EXPECT_EQ(TimelineText::unit("TimeCode"), TimelineUnit::timeCode);
}

}  // namespace
}  // namespace standin
