// How the stand-in writes and reads timeline positions in each unit.
#include <gtest/gtest.h>

#include "StandIns/ProTools/TimelineText.h"

namespace standin {
namespace {

struct UnitCase {
  TimelineUnit unit;
  std::int64_t samples;
  const char* text;
};

TEST(TimelineTextTest, WritesAndReadsBackEachUnitAt48k) {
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

TEST(TimelineTextTest, WithoutAUnitTheShapeOfTheTextDecides) {
  EXPECT_EQ(TimelineText::parse("48000", std::nullopt, 48000), 48000);
  EXPECT_EQ(TimelineText::parse("00:00:01:00", std::nullopt, 48000), 48000);
  EXPECT_EQ(TimelineText::parse("00:00:00.500", std::nullopt, 48000), 24000);
  EXPECT_EQ(TimelineText::parse(" 0:01.000\t", std::nullopt, 48000), 48000);
}

TEST(TimelineTextTest, RefusesWhatIsNotAPosition) {
  for (const char* text : {"", "-5", "12a", "1:2:3:4:5", "::", "00:00:xx:00", "99999999999999999999", "1e9"}) {
    EXPECT_FALSE(TimelineText::parse(text, std::nullopt, 48000).has_value()) << text;
  }
  EXPECT_FALSE(TimelineText::parse("1.5", TimelineUnit::samples, 48000).has_value());
  EXPECT_FALSE(TimelineText::unit("TLType_BarsBeats").has_value());
  EXPECT_EQ(TimelineText::unit("TimeCode"), TimelineUnit::timeCode);
}

}  // namespace
}  // namespace standin
