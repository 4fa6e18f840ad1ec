// The colour swatch picker's grid: the built-in palette's cell names, stored palettes of 70 and 1
// colours, and which cells a colour marks.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Orvin2PanelUI/Controls/SwatchPalette.h"

namespace orvin2 {
namespace {

// Checks how SwatchPalette lays colours out in a grid of named cells and which cells a colour
// marks. This helper reduces a grid to its row lengths, so one comparison covers both the number
// of rows and how full each is. An empty colour list stands for the built-in palette in these
// tests, not for an empty grid.
std::vector<std::size_t> rowLengths(const SwatchPalette::Grid& grid) {
  std::vector<std::size_t> lengths;
  for (const auto& row : grid) lengths.push_back(row.size());
  return lengths;
}

TEST(SwatchPaletteTest, NamesEveryCellByItsRowAndColumn) {
  const SwatchPalette::Grid builtIn = SwatchPalette::grid({});
  EXPECT_EQ(rowLengths(builtIn), (std::vector<std::size_t>{23, 23, 23}));
  EXPECT_EQ(builtIn.front().front(), (SwatchPalette::Cell{0xff2d2ff3, "1_1"}));
  // Indexes count from 0 and names from 1, so [1][13] is row 2, column 14.
  EXPECT_EQ(builtIn[1][13].name, "2_14");
  EXPECT_EQ(builtIn.back().back(), (SwatchPalette::Cell{0xff122052, "3_23"}));

  // Three rows take 70 / 3 rounded up, 24 each, and the last gets the remaining 22.
  EXPECT_EQ(rowLengths(SwatchPalette::grid(std::vector<std::uint32_t>(70, 0xff000000))),
            (std::vector<std::size_t>{24, 24, 22}));
  const SwatchPalette::Grid single = SwatchPalette::grid({0xff123456});
  ASSERT_EQ(rowLengths(single), (std::vector<std::size_t>{1}));
  EXPECT_EQ(single[0][0].name, "1_1");
}

TEST(SwatchPaletteTest, ACellIsMarkedOnlyByItsExactColour) {
  // Three colours fill three rows of one, so the repeated colour sits in 1_1 and 3_1.
  const SwatchPalette::Grid grid = SwatchPalette::grid({0xff112233, 0xff445566, 0xff112233});
  std::vector<std::string> marked;
  for (const auto& row : grid) {
    for (const auto& cell : row) {
      if (SwatchPalette::marks(0xff112233, cell)) marked.push_back(cell.name);
    }
  }
  EXPECT_EQ(marked, (std::vector<std::string>{"1_1", "3_1"})) << "a colour in two cells marks both";
  EXPECT_FALSE(SwatchPalette::marks(0x80112233, grid[0][0])) << "alpha counts";
  // Neither special value may mark a cell of the built-in palette.
  for (const auto& row : SwatchPalette::grid({})) {
    for (const auto& cell : row) {
      EXPECT_FALSE(SwatchPalette::marks(SwatchPalette::kNoneArgb, cell));
      EXPECT_FALSE(SwatchPalette::marks(SwatchPalette::kDefaultArgb, cell));
    }
  }
}

}  // namespace
}  // namespace orvin2
