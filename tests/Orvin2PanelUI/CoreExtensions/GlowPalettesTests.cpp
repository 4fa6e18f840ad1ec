// Colours and glow: packed ARGB words, Display P3 converted to sRGB, the two palettes, the shuffled
// gradient stops, and the slider's tick at its ends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "Orvin2PanelUI/CoreExtensions/GlowPalettes.h"
#include "Orvin2PanelUI/CoreExtensions/SliderBoundsTick.h"
#include "Orvin2PanelUI/CoreExtensions/ThemeColors.h"

namespace orvin2 {
namespace {

TEST(PanelColorTest, UnpacksARGBWords) {
  struct Case {
    std::uint32_t word;
    PanelColor expected;
  };
  // In 0x80FF0000 the top byte 0x80 is 128, giving an alpha of 128 / 255. The word 0x00FFFFFF
  // shows that the colour channels are kept at full value even when alpha is zero, so nothing is
  // premultiplied.
  const Case cases[] = {
      {0xFF0000FF, {0, 0, 1, 1}},
      {0x80FF0000, {1, 0, 0, 128 / 255.0}},
      {0x00FFFFFF, {1, 1, 1, 0}},
      {0xFFBC82F3, {188 / 255.0, 130 / 255.0, 243 / 255.0, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PanelColor::fromARGB(c.word), c.expected) << std::hex << c.word;
    EXPECT_EQ(PanelColor::fromARGB(c.word).argb(), c.word) << std::hex << c.word;
  }
}

TEST(PanelColorTest, ConvertsDisplayP3ToTheNearestSRGB) {
  struct Case {
    double red, green, blue;
    std::uint32_t expected;  // reference conversion through linear light, clipped to sRGB
  };
  const Case cases[] = {
      {0, 0, 0, 0xFF000000},
      {1, 1, 1, 0xFFFFFFFF},
      {0.2, 0.2, 0.2, 0xFF333333},  // greys are the same in both spaces
      {1, 0.42, 0.239, 0xFFFF5E27},  // the accent: P3's red lies outside sRGB and is clipped
      {0, 1, 0, 0xFF00FF00},         // likewise P3's green
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PanelColor::fromDisplayP3(c.red, c.green, c.blue).argb(), c.expected)
        << c.red << ", " << c.green << ", " << c.blue;
  }
  // The accent and the second ember colour must come from this same conversion, so changing one of
  // them alone fails here.
  EXPECT_EQ(ThemeColors::accent(), PanelColor::fromDisplayP3(1, 0.42, 0.239));
  EXPECT_EQ(GlowPalettes::emberIntelligenceColors()[1], ThemeColors::accent());
}

TEST(GlowPalettesTest, PalettesHoldTheirColoursInOrder) {
  std::vector<std::uint32_t> cool, ember;
  for (const auto& color : GlowPalettes::intelligenceColors()) cool.push_back(color.argb());
  for (const auto& color : GlowPalettes::emberIntelligenceColors()) ember.push_back(color.argb());
  EXPECT_EQ(cool, (std::vector<std::uint32_t>{0xFFBC82F3, 0xFFF5B9EA, 0xFF8D9FFF, 0xFFFF6778, 0xFFFFBA71, 0xFFC686FF}));
  // Reference conversions through linear light and the two spaces' primaries, clipped to sRGB.
  EXPECT_EQ(ember, (std::vector<std::uint32_t>{0xFFFF2B5C, 0xFFFF5E27, 0xFFFF846B, 0xFFFFA350, 0xFFFFBF59,
                                               0xFFFFDA95}));
}

// One generator with a fixed seed serves all twenty reads, so each read continues its sequence
// instead of repeating the first arrangement.
TEST(GlowPalettesTest, AStyleIsEveryPaletteColourSortedByARandomLocation) {
  std::mt19937_64 generator(7);
  std::set<std::vector<std::uint32_t>> arrangements;
  for (int read = 0; read < 20; ++read) {
    const auto stops = GlowPalettes::style(GlowPalettes::intelligenceColors(), generator);
    ASSERT_EQ(stops.size(), 6u);
    // The comparison is a strict less-than, so two stops that draw equal locations still count as
    // sorted.
    EXPECT_TRUE(std::is_sorted(stops.begin(), stops.end(),
                               [](const GradientStop& a, const GradientStop& b) { return a.location < b.location; }));
    std::vector<std::uint32_t> order;
    for (const auto& stop : stops) {
      EXPECT_GE(stop.location, 0.0);
      EXPECT_LE(stop.location, 1.0);
      order.push_back(stop.color.argb());
    }
    // The arrangement is recorded before the sort below, which destroys it. The sorted copy then
    // shows that no palette colour was lost or doubled.
    arrangements.insert(order);
    std::ranges::sort(order);
    EXPECT_EQ(order, (std::vector<std::uint32_t>{0xFF8D9FFF, 0xFFBC82F3, 0xFFC686FF, 0xFFF5B9EA, 0xFFFF6778, 0xFFFFBA71}));
  }
  // A style that kept the palette's own order would leave a single arrangement in the set.
  EXPECT_GT(arrangements.size(), 1u);
  EXPECT_EQ(GlowPalettes::emberIntelligenceStyle().size(), 6u);
}

// A tick needs the new value at or past an end and the previous value short of that same end.
// Moving 50 to 120 in 0 to 100 ticks, while 120 to 130 does not because the upper end was already
// passed.
TEST(SliderBoundsTickTest, TicksOnArrivingAtAnEndFromInside) {
  struct Case {
    double lower, upper, previous, value;
    bool ticks;
  };
  // The last two cases have both ends at 5. Coming from 3 reaches the upper end and coming from 7
  // reaches the lower one, so both tick.
  const Case cases[] = {
      {0, 100, 99, 100, true},    {0, 100, 100, 100, false}, {0, 100, 100, 99, false},
      {0, 100, 1, 0, true},       {0, 100, 0, 1, false},     {0, 100, 50, 120, true},
      {0, 100, 120, 130, false},  {0, 100, 50, -5, true},    {0, 100, -5, -10, false},
      {0, 100, 40, 60, false},    {5, 5, 3, 5, true},        {5, 5, 7, 5, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SliderBoundsTick::ticks(c.lower, c.upper, c.previous, c.value), c.ticks)
        << "[" << c.lower << ", " << c.upper << "] " << c.previous << " -> " << c.value;
  }
}

}  // namespace
}  // namespace orvin2
