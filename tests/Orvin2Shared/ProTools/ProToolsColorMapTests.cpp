#include "Orvin2Shared/ProTools/ProToolsColorMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/Orvin2Shared/ProTools/PaletteCellPrinter.h"

namespace orvin2 {

namespace {

TEST(ProToolsColorMapTests, NamesEveryDefaultColourByItsRowAndColumn) {
  const auto& names = ProToolsColorMap::nameByArgb();
  EXPECT_EQ(names.size(), 69u);
  struct Case {
    std::uint32_t argb;
    const char* name;
  };
  for (const Case& c : std::vector<Case>{{0xFF2D2FF3, "1_1"}, {0xFF122052, "3_23"}, {0xFFB5BC31, "1_12"},
                                         {0xFF201D94, "2_1"}, {0xFFBB471B, "1_10"}, {0xFF732A14, "2_10"}}) {
    ASSERT_TRUE(names.contains(c.argb)) << std::hex << c.argb;
    EXPECT_EQ(names.at(c.argb), c.name) << std::hex << c.argb;
  }
  // The alpha byte is part of the key.
  EXPECT_FALSE(names.contains(0x002D2FF3));
  std::set<std::string> distinct;
  for (const auto& [argb, name] : names) {
    EXPECT_EQ(argb >> 24, 0xFFu) << name;
    distinct.insert(name);
  }
  EXPECT_EQ(distinct.size(), 69u);
}

TEST(ProToolsColorMapTests, RowsAreTheSameColoursAsAThreeByTwentyThreeGrid) {
  const ProToolsColorMap::Rows& rows = ProToolsColorMap::paletteRows();
  ASSERT_EQ(rows.size(), 3u);
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 23u);
    for (const std::uint32_t argb : row) EXPECT_NE(argb, 0u);
  }
  EXPECT_EQ(rows.front().front(), 0xFF2D2FF3u);
  EXPECT_EQ(rows.back().back(), 0xFF122052u);
  EXPECT_EQ(rows[1][10], 0xFF724718u);  // "2_11"
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      EXPECT_EQ(ProToolsColorMap::nameByArgb().at(rows[r][c]), std::to_string(r + 1) + "_" + std::to_string(c + 1));
    }
  }
}

TEST(ProToolsColorMapTests, ReadersOnSeveralThreadsSeeTheSameTables) {
  std::vector<std::size_t> sizes(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    threads.emplace_back([&sizes, i] {
      sizes[i] = ProToolsColorMap::paletteRows().size() * 100 + ProToolsColorMap::nameByArgb().size();
    });
  }
  for (auto& thread : threads) thread.join();
  for (const std::size_t size : sizes) EXPECT_EQ(size, 369u);
}

TEST(ProToolsColorMapTests, NearestCellOfTheDefaultPalette) {
  struct Case {
    std::uint32_t argb;
    PaletteCell expected;
    const char* why;
  };
  const std::vector<Case> cases = {
      {0xFF2D2FF3, {1, 1, 0xFF2D2FF3}, "a default colour is its own cell"},
      {0xFF122052, {3, 23, 0xFF122052}, "the last cell"},
      {0xFFB5BC31, {1, 12, 0xFFB5BC31}, "a cell in the middle"},
      {0x00B5BC31, {1, 12, 0xFFB5BC31}, "alpha is ignored"},
      {0xFF00BE2E, {1, 15, 0xFF00BE2D}, "one step off a cell"},
      // Halfway between "1_15" (blue 0x2D) and "1_16" (blue 0x3D): the first in reading order.
      {0xFF00BE35, {1, 15, 0xFF00BE2D}, "a tie goes to the first cell row by row"},
      // Halfway between "3_19" (blue 0x43) and "3_20" (blue 0x53).
      {0xFF004F4B, {3, 19, 0xFF004F43}, "a tie in the last row goes to the lower column"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProToolsColorMap::nearestCell(c.argb), c.expected) << c.why;
  }
}

TEST(ProToolsColorMapTests, SquaredDistanceIgnoresAlpha) {
  EXPECT_EQ(ProToolsColorMap::squaredRgbDistance(0xFF000000, 0x00000000), 0);
  EXPECT_EQ(ProToolsColorMap::squaredRgbDistance(0xFFFF0000, 0xFF000000), 255 * 255);
  EXPECT_EQ(ProToolsColorMap::squaredRgbDistance(0xFF010203, 0xFF030201), 8);
}

}  // namespace
}  // namespace orvin2
