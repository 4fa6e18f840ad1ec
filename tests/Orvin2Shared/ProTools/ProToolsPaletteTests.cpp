/*
 * Covers the palette a user may configure in the defaults and the built-in one that takes its
 * place when there is none. Hex strings become ARGB values, the flat list is cut into rows, and a
 * colour is then translated to a cell or matched to the nearest one. One layout rule runs through
 * it all: the column count is a third of the cells, rounded up, and the rows are filled one after
 * another. The positions expected in the lookup tests follow from that rule and the size of the
 * palette.
 */
#include "Orvin2Shared/ProTools/ProToolsPalette.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Platform/Defaults/Defaults.h"
#include "tests/Support/TemporaryFolder.h"

#include "tests/Orvin2Shared/ProTools/PaletteCellPrinter.h"

namespace orvin2 {

namespace {

using Palette = ProToolsPalette::Palette;

// The text, less one leading "#", must parse as a whole as a base-16 number of at most 32 bits.
// Its length and not its value decides the alpha: up to six characters get 0xFF on top, so "F90"
// becomes 0xFF000F90, while longer texts keep what they state, so "00000000" stays fully
// transparent.
TEST(ProToolsPaletteTests, ParsesOnePaletteEntry) {
  struct Case {
    const char* text;
    std::optional<std::uint32_t> expected;
  };
  const std::vector<Case> cases = {
      {"FF9500", 0xFFFF9500},      // six digits: opaque
      {"#FF9500", 0xFFFF9500},     // the "#" is dropped
      {"ff9500", 0xFFFF9500},      // lower case
      {"80FF9500", 0x80FF9500},    // eight digits keep their alpha
      {"00000000", 0x00000000},    // even a zero alpha
      {"#000000", 0xFF000000},     // opaque black
      {"F90", 0xFF000F90},         // short forms are not expanded
      {"000000001", 0x00000001},   // nine characters: no alpha added
      {"1FFFFFFFF", std::nullopt}, // more than 32 bits
      {"#", std::nullopt},
      {"", std::nullopt},
      {"GG0000", std::nullopt},
      {"FF 9500", std::nullopt},
      {"##FF9500", std::nullopt},
      {"+F9500", 0xFF0F9500},      // the sign integer parsing takes
      {"+FF9500", 0x00FF9500},     // ... counts in the length: seven characters, no alpha added
      {"-0", 0xFF000000},
      {"-1", std::nullopt},
      {"+", std::nullopt},
  };
  for (const Case& c : cases) {
    // The quotes make the empty string visible in a failure message.
    EXPECT_EQ(ProToolsPalette::argbFromHex(c.text), c.expected) << "'" << c.text << "'";
  }
}

// The steps share one store and each replaces the value before it, so their order matters. A value
// of the wrong type, be it the whole or one element, voids the list, whereas a string that can't
// be parsed drops out alone.
TEST(ProToolsPaletteTests, ReadsTheConfiguredPaletteFromTheDefaults) {
  testsupport::TemporaryFolder folder("palette");
  // Declared after the folder and so destroyed before it, which means the store never outlives the
  // directory it was given.
  platform::Defaults defaults("org.orvin.palette-test", folder.path());
  const std::string key(ProToolsPalette::kDefaultsKey);

  EXPECT_TRUE(ProToolsPalette::cells(defaults).empty()) << "key absent";
  defaults.set(key, platform::Value("#FF0000"));
  EXPECT_TRUE(ProToolsPalette::cells(defaults).empty()) << "a single string is no list";
  defaults.set(key, platform::Value(platform::Array{platform::Value(1), platform::Value(2)}));
  EXPECT_TRUE(ProToolsPalette::cells(defaults).empty()) << "a list of numbers";
  defaults.set(key, platform::Value(platform::Array{platform::Value("#FF0000"), platform::Value(2)}));
  EXPECT_TRUE(ProToolsPalette::cells(defaults).empty()) << "a list holding a number";
  // ("bad" would be read: its letters are hexadecimal digits.)
  defaults.set(key, platform::Value(platform::Array{platform::Value("#FF0000"), platform::Value("nope"),
                                                    platform::Value("00FF00")}));
  EXPECT_EQ(ProToolsPalette::cells(defaults), (Palette{0xFFFF0000, 0xFF00FF00})) << "unreadable entries dropped";
  EXPECT_EQ(ProToolsPalette::columnCount(defaults), 1);

  // Five cells make 5 / 3 = 1.67, rounded up to 2 columns.
  defaults.set(key, platform::Value(platform::Array(5, platform::Value("#102030"))));
  EXPECT_EQ(ProToolsPalette::columnCount(defaults), 2) << "read afresh at every call";
  defaults.remove(key);
  EXPECT_EQ(ProToolsPalette::columnCount(defaults), 23) << "the built-in palette's columns";
}

// Trace for 70 cells: 70 / 3 rounds up to 24 columns, so the rows take 24, 24 and the remaining
// 22. Small palettes may fill fewer than three rows: 4 cells need 2 columns, and two rows use them
// up. An empty palette gives the built-in grid.
TEST(ProToolsPaletteTests, CutsAPaletteIntoRows) {
  EXPECT_EQ(ProToolsPalette::rows({}), ProToolsColorMap::paletteRows());
  struct Case {
    std::size_t count;
    std::vector<std::size_t> rowLengths;
  };
  for (const Case& c : std::vector<Case>{{1, {1}}, {2, {1, 1}}, {3, {1, 1, 1}}, {4, {2, 2}}, {5, {2, 2, 1}},
                                         {23, {8, 8, 7}}, {69, {23, 23, 23}}, {70, {24, 24, 22}}}) {
    Palette palette(c.count);
    // Each cell gets a value of its own, so a cell in the wrong place shows up in the comparison
    // below.
    for (std::size_t i = 0; i < c.count; ++i) palette[i] = 0xFF000000u + static_cast<std::uint32_t>(i);
    const ProToolsColorMap::Rows rows = ProToolsPalette::rows(palette);
    std::vector<std::size_t> lengths;
    // Runs on across the rows without a reset, which makes the inner check compare the rows, read
    // in order, with the flat palette.
    std::size_t index = 0;
    for (const auto& row : rows) {
      lengths.push_back(row.size());
      for (const std::uint32_t argb : row) EXPECT_EQ(argb, palette[index++]) << "row-major order";
    }
    EXPECT_EQ(lengths, c.rowLengths) << c.count << " cells";
  }
}

// A known colour is first tied to a cell of the built-in grid, and the configured palette then
// gives the colour at the same row and column. Orange stands for 1_10, index 9, hence 0xFF100009.
// The default colour 2_10 lies one row of 23 further, at index 32. If the configured rows are too
// short for that column, the colour stays as it was.
TEST(ProToolsPaletteTests, TranslatesAColourToThePaletteColourThatStandsForIt) {
  // The parentheses ask for 69 cells; braces would make a palette of one cell with the value 69.
  Palette configured(69);
  for (std::size_t i = 0; i < configured.size(); ++i) configured[i] = 0xFF100000u + static_cast<std::uint32_t>(i);
  // 23 cells are cut into rows of 8, so this palette has no column 11.
  Palette short23(23, 0xFF445566);
  struct Case {
    std::uint32_t colour;
    const Palette* palette;
    std::uint32_t expected;
    const char* why;
  };
  // The table below stores pointers to these three palettes, so they must be declared before it
  // and live as long.
  const Palette empty;
  const std::vector<Case> cases = {
      {0xFF8E8E93, &empty, 0xFF2A2A2A, "the grey is no colour"},
      {0xFF8E8E93, &configured, 0xFF2A2A2A, "whatever the palette"},
      {0xFFFF9500, &empty, 0xFFBB471B, "orange: the default cell 1_10"},
      {0xFFA2845E, &empty, 0xFF724718, "brown: 2_11"},
      {0xFFFF9500, &configured, 0xFF100009, "orange in a configured palette: row 1, column 10"},
      {0xFF732A14, &configured, 0xFF100009 + 23, "a default colour (2_10) at its place in the configured one"},
      {0xFF732A14, &empty, 0xFF732A14, "a default colour gives itself back"},
      {0xFFA2845E, &short23, 0xFFA2845E, "column 11 lies beyond rows of 8: unchanged"},
      {0xFF123456, &empty, 0xFF123456, "an unknown colour is unchanged"},
  };
  for (const Case& c : cases) EXPECT_EQ(ProToolsPalette::proToolsARGB(c.colour, *c.palette), c.expected) << c.why;
}

TEST(ProToolsPaletteTests, FindsTheNearestCellOfAPalette) {
  // An empty palette gives no cell here. This differs from rows() and columnCount(), which fall
  // back to the built-in palette.
  EXPECT_EQ(ProToolsPalette::nearestCell(0xFF000000, {}), std::nullopt);
  // The first of two identical cells wins; later cells must be strictly nearer.
  EXPECT_EQ(ProToolsPalette::nearestCell(0xFF000001, {0xFF000000, 0xFF000000}), (PaletteCell{1, 1, 0xFF000000}));
  // With 4 cells (two columns) the fourth is row 2, column 2.
  EXPECT_EQ(ProToolsPalette::nearestCell(0xFFFFFFFF, {0xFF000000, 0xFF101010, 0xFF202020, 0xFFF0F0F0}),
            (PaletteCell{2, 2, 0xFFF0F0F0}));
  // Equidistant from the second and the third: the second.
  EXPECT_EQ(ProToolsPalette::nearestCell(0xFF000010, {0xFF0000FF, 0xFF000000, 0xFF000020}),
            (PaletteCell{2, 1, 0xFF000000}));
  // A system colour is translated first: orange lands on the configured palette's row 1, column 10.
  Palette configured(69, 0xFF000000);
  // Index 9 is row 1, column 10 when 69 cells are laid out in 23 columns. The other cells stay
  // black.
  configured[9] = 0xFF777777;
  EXPECT_EQ(ProToolsPalette::nearestCell(0xFFFF9500, configured), (PaletteCell{1, 10, 0xFF777777}));
  // Alpha plays no part (two cells make two rows of one).
  EXPECT_EQ(ProToolsPalette::nearestCell(0x00FFFFFF, {0xFF000000, 0x10FFFFFF}), (PaletteCell{2, 1, 0x10FFFFFF}));
}

// The overload that takes the palette itself. An empty one counts as the built-in palette, so the
// answer is 23 and not 0.
TEST(ProToolsPaletteTests, ColumnCountOfTheConfiguredOrTheDefaultPalette) {
  EXPECT_EQ(ProToolsPalette::columnCount(Palette{}), 23);
  EXPECT_EQ(ProToolsPalette::columnCount(Palette(5, 0xFF000000)), 2);
  EXPECT_EQ(ProToolsPalette::columnCount(Palette(1, 0xFF000000)), 1);
  EXPECT_EQ(ProToolsPalette::columnCount(Palette(69, 0xFF000000)), 23);
}

}  // namespace
}  // namespace orvin2
