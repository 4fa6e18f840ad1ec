#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Orvin2Shared/Models/Export/TimeStringOrder.h"

namespace orvin2 {
namespace {

using Shape = TimeStringOrder::Shape;

TEST(TimeStringOrderTest, ShapesAndValues) {
  const struct {
    const char* text;
    Shape shape;
    std::optional<double> value;
  } cases[] = {
      {"01:00:00:00", Shape::timecode, 3600000},
      {"00:59:59:29", Shape::timecode, 3599029},
      {"01;00;00;00", Shape::timecode, 3600000},
      {"01:00:00;12", Shape::timecode, 3600012},
      {"00:00:01.00", Shape::timecode, std::nullopt},  // two separators, but three segments
      {"01::00:00:05", Shape::timecode, 3600005},      // empty segments are dropped
      {"1:2:3:4:5", Shape::timecode, std::nullopt},
      {"01:00:0a:00", Shape::timecode, std::nullopt},
      {"01:00:\u0663:00", Shape::timecode, std::nullopt},  // an Arabic-Indic digit is numeric but no ASCII number
      {"99999999999999999999:00:00:00", Shape::timecode, std::nullopt},  // past 64 bits
      {"1:23.5", Shape::minSecs, 83.5},
      {"83.5", Shape::minSecs, 83.5},
      {"1:20.000", Shape::minSecs, 80},
      {"1;23", Shape::minSecs, std::nullopt},  // ";" does not split minutes and seconds
      {":", Shape::minSecs, std::nullopt},
      {"2:", Shape::minSecs, 2},
      {"+1:-0.5", Shape::minSecs, 59.5},
      {"1:2.5x", Shape::minSecs, std::nullopt},
      {"1: 2", Shape::minSecs, std::nullopt},  // no white space inside a segment
      {".", Shape::minSecs, std::nullopt},
      {"48000", Shape::samples, 48000},
      {" 48000 ", Shape::samples, 48000},
      {"\t\u00A048000\u3000", Shape::samples, 48000},  // every horizontal space separator is trimmed
      {"\u0664\u0668", Shape::samples, std::nullopt},  // numeric, but digits of another script do not read
      {"\u00BD", Shape::samples, std::nullopt},
      {"4800a", Shape::unknown, std::nullopt},
      {"48000\n", Shape::unknown, std::nullopt},  // line breaks are not trimmed
      {"-48000", Shape::unknown, std::nullopt},
      {"1| 1| 000", Shape::barsBeats, std::nullopt},
      {"1|1:000", Shape::barsBeats, std::nullopt},
      {"", Shape::unknown, std::nullopt},
      {"   ", Shape::unknown, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TimeStringOrder::shape(c.text), c.shape);
    const auto value = TimeStringOrder::comparableValue(c.text);
    if (c.value) {
      ASSERT_TRUE(value.has_value());
      EXPECT_EQ(value->shape, c.shape);
      EXPECT_EQ(value->value, *c.value);
    } else {
      EXPECT_FALSE(value.has_value());
    }
  }
}

TEST(TimeStringOrderTest, ReversedOnlyForReadablePairsOfOneShapeWithTheStartAfterTheEnd) {
  const struct {
    const char* start;
    const char* end;
    bool reversed;
  } cases[] = {
      {"01:00:00:00", "00:59:59:29", true},
      {"00:59:59:29", "01:00:00:00", false},
      {"01:00:00:00", "01:00:00:00", false},  // equal positions
      {"01;00;00;01", "01:00:00:00", true},
      {"00:00:10:00", "1:20.000", false},  // shapes differ
      {"2:00", "1:59.5", true},
      {"96000", "48000", true},
      {" 48000", "48000 ", false},
      {"96000", "1:00", false},
      {"5| 1| 000", "1| 1| 000", false},  // bars and beats are never ordered
      {"00:00:01.00", "00:00:00.00", false},
      {"garbage", "48000", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " .. " + c.end);
    EXPECT_EQ(TimeStringOrder::isReversed(c.start, c.end), c.reversed);
  }
}

}  // namespace
}  // namespace orvin2
