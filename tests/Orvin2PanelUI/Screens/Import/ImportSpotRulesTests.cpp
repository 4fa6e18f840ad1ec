// Spot positions: reading minutes-and-seconds and bars-and-beats texts, and converting between them
// at a tempo, in quarter-note and other meters.
#include <gtest/gtest.h>

#include <limits>

#include "Orvin2PanelUI/Screens/Import/SpotPosition.h"

namespace orvin2 {
namespace {

TEST(SpotPositionTest, MinutesAndSecondsRead) {
  struct Case {
    const char* text;
    std::optional<MinSecsPosition> expected;
  };
  const Case cases[] = {
      {"1:05.25", MinSecsPosition{1, 5, 250}},
      {"1:05.2509", MinSecsPosition{1, 5, 250}},
      {"65", MinSecsPosition{0, 59, 0}},
      {"  2 : 07  ", MinSecsPosition{2, 7, 0}},
      {"2:07.", MinSecsPosition{2, 7, 0}},
      {"0:00.05", MinSecsPosition{0, 0, 50}},
      {"1000:00", MinSecsPosition{999, 0, 0}},
      {"1:2:3", std::nullopt},
      {"1;05", std::nullopt},
      {"3|2", std::nullopt},
      {"", std::nullopt},
      {"abc", std::nullopt},
      {"1:0x", std::nullopt},
      // Arabic-Indic digits are numbers to Unicode but not decimal digits we read.
      {"\u0661:00", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(MinSecsPosition::parse(c.text), c.expected) << c.text;
}

TEST(SpotPositionTest, BarsAndBeatsRead) {
  struct Case {
    const char* text;
    std::optional<BarsBeatsPosition> expected;
  };
  const Case cases[] = {
      {"3|2", BarsBeatsPosition{3, 2, 0}},
      {"3|7|500", BarsBeatsPosition{3, 4, 479}},
      {" 5 | 3 | 240 ", BarsBeatsPosition{5, 3, 240}},
      {"12000|1", BarsBeatsPosition{9999, 1, 0}},
      {"0|1", std::nullopt},
      {"3||5", std::nullopt},
      {"3|1|2|4", std::nullopt},
      {"1:05", std::nullopt},
      {"a|1", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(BarsBeatsPosition::parse(c.text, 4), c.expected) << c.text;
}

// Both texts count 480 ticks per beat of the meter, so a position goes out and comes back unchanged
// in every meter, not only in quarter-note ones.
TEST(SpotPositionTest, ConvertsBothWaysAtTheTempo) {
  struct Case {
    SpotTempo tempo;
    const char* minSecs;
    const char* barsBeats;
  };
  const Case cases[] = {
      {{120, 4, 4}, "0:02.000", "2|1|000"},
      {{120, 4, 4}, "0:03.000", "2|3|000"},
      {{120, 6, 8}, "0:01.500", "2|1|000"},
      {{120, 6, 8}, "0:00.125", "1|1|240"},
      {{120, 2, 2}, "0:00.750", "1|1|360"},
      {{90, 3, 4}, "0:04.000", "3|1|000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SpotPosition::converted(c.minSecs, SpotPositionFormat::barsBeats, c.tempo), c.barsBeats) << c.minSecs;
    EXPECT_EQ(SpotPosition::converted(c.barsBeats, SpotPositionFormat::minSecs, c.tempo), c.minSecs) << c.barsBeats;
  }
}

TEST(SpotPositionTest, EdgeTextsAndTimes) {
  const SpotTempo common{120, 4, 4};
  EXPECT_EQ(SpotPosition::converted("", SpotPositionFormat::minSecs, common), "");
  EXPECT_EQ(SpotPosition::converted("  ", SpotPositionFormat::barsBeats, common), "");
  EXPECT_EQ(SpotPosition::converted("letters", SpotPositionFormat::minSecs, common), "0:00.000");
  EXPECT_EQ(SpotPosition::converted("letters", SpotPositionFormat::barsBeats, common), "1|1|000");
  EXPECT_EQ(MinSecsPosition::at(59.9996), (MinSecsPosition{1, 0, 0}));
  EXPECT_EQ(MinSecsPosition::at(-3), (MinSecsPosition{0, 0, 0}));
  EXPECT_EQ(MinSecsPosition::at(std::numeric_limits<double>::infinity()), std::nullopt);
  EXPECT_EQ(MinSecsPosition::at(1e12)->minutes, 999);
}

// A tempo of 0 BPM or a note value of 0 gives no finite time: the bars-and-beats text is unreadable
// and stays as typed instead of becoming some arbitrary minute.
TEST(SpotPositionTest, NoTimeWithoutATempo) {
  for (const SpotTempo tempo : {SpotTempo{0, 4, 4}, SpotTempo{120, 4, 0}}) {
    EXPECT_EQ(SpotPosition::seconds("2|1|000", tempo), std::nullopt);
    EXPECT_EQ(SpotPosition::converted("2|1|000", SpotPositionFormat::minSecs, tempo), "2|1|000");
    EXPECT_EQ(SpotPosition::converted("0:02.000", SpotPositionFormat::barsBeats, tempo), "0:02.000");
    EXPECT_EQ(SpotPosition::seconds("0:02.000", tempo), 2.0);
  }
}

}  // namespace
}  // namespace orvin2
