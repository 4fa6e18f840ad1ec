/*
 * Pins the built-in palette in its two shapes, a map from ARGB colour to a "row_column" name and a
 * grid of 3 rows by 23 columns, and the search for the cell nearest to a colour. The two shapes
 * must agree: each grid cell is looked up in the map under its position. A search result carries
 * the row and column counted from 1 and the cell's own colour, not the colour asked for. The
 * included PaletteCellPrinter.h supplies the text that GoogleTest shows when two cells differ.
 */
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

// The 69 entries are 3 rows of 23 columns. The size of the map proves that the colours are
// distinct but says nothing of the names, so those are collected in a set and counted too.
TEST(ProToolsColorMapTests, NamesEveryDefaultColourByItsRowAndColumn) {
  const auto& names = ProToolsColorMap::nameByArgb();
  EXPECT_EQ(names.size(), 69u);
  struct Case {
    std::uint32_t argb;
    const char* name;
  };
  for (const Case& c : std::vector<Case>{{0xFF2D2FF3, "1_1"}, {0xFF122052, "3_23"}, {0xFFB5BC31, "1_12"},
                                         {0xFF201D94, "2_1"}, {0xFFBB471B, "1_10"}, {0xFF732A14, "2_10"}}) {
    // Has to be an ASSERT: at() on the next line throws for a missing key.
    ASSERT_TRUE(names.contains(c.argb)) << std::hex << c.argb;
    EXPECT_EQ(names.at(c.argb), c.name) << std::hex << c.argb;
  }
  // The alpha byte is part of the key.
  EXPECT_FALSE(names.contains(0x002D2FF3));
  std::set<std::string> distinct;
  for (const auto& [argb, name] : names) {
    // The shift leaves the alpha byte alone, so this says that each key is opaque.
    EXPECT_EQ(argb >> 24, 0xFFu) << name;
    distinct.insert(name);
  }
  EXPECT_EQ(distinct.size(), 69u);
}

// The row count and lengths are asserted first because the lines after them index into the grid.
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
      // Indexes start at 0 and names at 1, so rows[1][10] must be found under "2_11". A grid
      // colour that the map lacks makes at() throw.
      EXPECT_EQ(ProToolsColorMap::nameByArgb().at(rows[r][c]), std::to_string(r + 1) + "_" + std::to_string(c + 1));
    }
  }
}

TEST(ProToolsColorMapTests, EveryCellHoldsItsDefaultColourRowByRow) {
  // Row 1 is the brightest shade of each hue, row 3 the darkest; columns 1 to 23 left to right.
  const std::vector<std::vector<std::uint32_t>> expected = {
      {0xFF2D2FF3, 0xFF5230F3, 0xFF8331F3, 0xFFC034F4, 0xFFBE28B3, 0xFFBD1F7A, 0xFFBD1949, 0xFFBC1516,
       0xFFBD1916, 0xFFBB471B, 0xFFB97C25, 0xFFB5BC31, 0xFF74BC2F, 0xFF33BE2E, 0xFF00BE2D, 0xFF00BE3D,
       0xFF00BE53, 0xFF00BB80, 0xFF00BBB8, 0xFF00B9F8, 0xFF077AF5, 0xFF1F43F4, 0xFF202FF3},
      {0xFF201D94, 0xFF331D94, 0xFF501E94, 0xFF6E1F95, 0xFF761B7A, 0xFF751559, 0xFF74113C, 0xFF740C11,
       0xFF741111, 0xFF732A14, 0xFF724718, 0xFF7D7421, 0xFF57741F, 0xFF36741F, 0xFF11741E, 0xFF00741E,
       0xFF007432, 0xFF007449, 0xFF008072, 0xFF008297, 0xFF005E96, 0xFF133E94, 0xFF182194},
      {0xFF171052, 0xFF201052, 0xFF2E1152, 0xFF3C1152, 0xFF45104B, 0xFF410C38, 0xFF41082A, 0xFF41040F,
       0xFF410E0F, 0xFF401A10, 0xFF402712, 0xFF4E4317, 0xFF394015, 0xFF284115, 0xFF194115, 0xFF034214,
       0xFF00411E, 0xFF004129, 0xFF004F43, 0xFF004F53, 0xFF0A3E53, 0xFF102E52, 0xFF122052},
  };
  // The grid is derived from the names, so this checks every (colour, name) pair of the map.
  EXPECT_EQ(ProToolsColorMap::paletteRows(), expected);
}

// Each thread writes its own element of a vector that is already at full size, so the threads need
// no lock among themselves. Both table sizes are packed into one number: 3 rows * 100 + 69 names =
// 369.
TEST(ProToolsColorMapTests, ReadersOnSeveralThreadsSeeTheSameTables) {
  std::vector<std::size_t> sizes(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    // The index is captured by value because the loop goes on changing it while the thread runs.
    threads.emplace_back([&sizes, i] {
      sizes[i] = ProToolsColorMap::paletteRows().size() * 100 + ProToolsColorMap::nameByArgb().size();
    });
  }
  // All threads must be joined before the sizes are read, and before the vector of threads is
  // destroyed.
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
  // Trace of the first tie: blue 0x35 lies 8 from 0x2D and 8 from 0x3D while red and green are
  // equal, so both squared distances are 64 and the earlier cell stays.
  for (const Case& c : cases) {
    EXPECT_EQ(ProToolsColorMap::nearestCell(c.argb), c.expected) << c.why;
  }
}

// The last line works out as 2*2 + 0 + 2*2 = 8; the first differs in alpha alone and gives 0.
TEST(ProToolsColorMapTests, SquaredDistanceIgnoresAlpha) {
  EXPECT_EQ(ProToolsColorMap::squaredRgbDistance(0xFF000000, 0x00000000), 0);
  EXPECT_EQ(ProToolsColorMap::squaredRgbDistance(0xFFFF0000, 0xFF000000), 255 * 255);
  EXPECT_EQ(ProToolsColorMap::squaredRgbDistance(0xFF010203, 0xFF030201), 8);
}

}  // namespace
}  // namespace orvin2
