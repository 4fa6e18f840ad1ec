// The Color Palette window: its toggling delays, the grid the helper lays over it, the four ways a
// cell is hit, "None", the "Apply to" selector, and the colours the scripting interface then
// reports (and the reverse: what the scripting interface selects is what the palette colours).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "UiHarness.h"

namespace standin::ui::testing {
namespace {

using ::testing::ElementsAre;

// Drives the Color Palette through the accessibility tree and through clicks, then checks the
// outcome in the session document and in the colours read back from the tracks. The tests open the
// window from its menu item, move the fake clock past the opening delay, choose tracks with the
// scripting client and hit a cell of the 3 by 23 grid. Rows and columns count from 1 in the
// expected values, while the accessibility children count from 0. The order matters: a hit colours
// whatever is selected at that moment, so the selection has to come first.
class ColorPaletteTest : public UiTest {
 protected:
  // The menu item is a toggle, so this needs the palette closed: called while it is open, the
  // press would start closing it. The 200 ms is the full opening delay, and without the advance
  // the window would not be there yet.
  std::optional<Element> openPalette() {
    if (pressMenu({"Window", "Color Palette"}) != AxError::success) return std::nullopt;
    clock.advance(200ms);
    return window("Color Palette");
  }
  // An unknown name gives 0, which equals none of the colours in kCell because those have their
  // top byte set.
  std::uint32_t colorOf(const std::string& name) {
    for (const auto& t : tracks()) {
      if (t.name == name) return t.color;
    }
    return 0;
  }
  // Covers the cells the cases below hit, not the whole grid: row 1 up to column 12, row 2 up to
  // column 3, and for row 3 the last column whatever column is passed. A new case outside these
  // needs its colour added first, or the index runs past the array.
  static constexpr std::uint32_t kCell(int row, int column) {
    constexpr std::uint32_t kRow1[] = {0xFF2D2FF3, 0xFF5230F3, 0xFF8331F3, 0xFFC034F4, 0xFFBE28B3, 0xFFBD1F7A,
                                       0xFFBD1949, 0xFFBC1516, 0xFFBD1916, 0xFFBB471B, 0xFFB97C25, 0xFFB5BC31};
    constexpr std::uint32_t kRow2[] = {0xFF201D94, 0xFF331D94, 0xFF501E94};
    constexpr std::uint32_t kRow3Last = 0xFF122052;
    if (row == 1) return kRow1[column - 1];
    if (row == 2) return kRow2[column - 1];
    return kRow3Last;
  }
};

TEST_F(ColorPaletteTest, ThePaletteTogglesAfterItsDelaysAndIsAFloatingWindow) {
  start({track("Kick")});
  ASSERT_EQ(pressMenu({"Window", "Color Palette"}), AxError::success);
  // One millisecond short of the delay and then the last one pin the opening to exactly 200 ms;
  // the closing below is pinned to 100 ms the same way.
  clock.advance(199ms);
  EXPECT_FALSE(window("Color Palette"));
  clock.advance(1ms);
  const auto palette = window("Color Palette");
  ASSERT_TRUE(palette);
  EXPECT_EQ(text(*palette, "AXSubrole"), "AXFloatingWindow");
  EXPECT_EQ(ax->copy(*palette, "AXPosition")->asPoint(), (platform::ax::Point{900, 120}));
  EXPECT_EQ(ax->copy(*palette, "AXSize")->asSize(), (platform::ax::Size{560, 160}));
  // A floating window never takes the keyboard from the Edit window.
  EXPECT_EQ(element(app(), "AXFocusedWindow"), editWindow());
  // Read before the second press, while the palette is still open, so the check mark goes with a
  // visible window.
  EXPECT_EQ(text(*menuItem({"Window", "Color Palette"}), "AXMenuItemMarkChar"), "\u2713");
  ASSERT_EQ(pressMenu({"Window", "Color Palette"}), AxError::success);
  clock.advance(99ms);
  EXPECT_TRUE(window("Color Palette"));
  clock.advance(1ms);
  EXPECT_FALSE(window("Color Palette"));
}

TEST_F(ColorPaletteTest, EveryWayOfHittingACellColoursTheSelectedTracks) {
  start({track("Kick"), track("Snare"), track("Bass")});
  const auto palette = openPalette();
  ASSERT_TRUE(palette);
  const auto table = find(*palette, 4, [&](const Element& e) { return title(e) == "Color Palette View"; });
  ASSERT_TRUE(table);
  EXPECT_EQ(role(*table), "AXTable");
  // The row elements are read once and reused for every hit and for the presses after "None", so
  // they have to stay valid while the tracks change colour.
  const auto rows = elements(*table, "AXRows");
  ASSERT_EQ(rows.size(), 3u);
  for (const auto& row : rows) {
    EXPECT_EQ(role(row), "AXRow");
    EXPECT_EQ(children(row).size(), 23u);
  }
  const auto tablePosition = *ax->copy(*table, "AXPosition")->asPoint();
  const auto tableSize = *ax->copy(*table, "AXSize")->asSize();
  // The table starts 9 right of and 57 below the window's corner at (900, 120), and its cells are
  // 23 wide and 17 high. The click positions below rest on these numbers.
  EXPECT_EQ(tablePosition, (platform::ax::Point{909, 177}));
  EXPECT_EQ(tableSize, (platform::ax::Size{23 * 23, 3 * 17}));

  struct Case {
    const char* way;
    int row, column;
    std::function<void(int row, int column)> hit;
  };
  // The last way ignores the table's reported frame and counts from the window's corner. For row
  // 3, column 23 it clicks (1426, 219), inside the cell that spans 1415 to 1438 across and 211 to
  // 228 down. The four cells have different colours, so a colour left from the case before cannot
  // pass for a hit.
  const Case cases[] = {
      {"the cell's press", 1, 1, [&](int r, int c) { ax->perform(children(rows[r - 1])[c - 1], "AXPress"); }},
      {"a click at the cell's centre", 1, 12, [&](int r, int c) { click(*centre(children(rows[r - 1])[c - 1])); }},
      {"a click on the table's grid", 2, 3,
       [&](int r, int c) {
         // Subtracting a half aims at the middle of the cell: row 2, column 3 gives x = 909 + 2.5
         // * 23 = 966.5 and y = 177 + 1.5 * 17 = 202.5.
         click({tablePosition.x + (c - 0.5) * tableSize.width / 23, tablePosition.y + (r - 0.5) * tableSize.height / 3});
       }},
      {"a click at the fixed place", 3, 23,
       [&](int r, int c) { click({900 + 20 + (c - 1) * 23.0, 120 + 65 + (r - 1) * 17.0}); }},
  };
  const std::string names[] = {"Kick", "Snare", "Bass"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    // The scripting interface chooses what the palette colours.
    client->selectTracksByName({"Kick", "Bass"}, varda::protools::PTSLSelectionMode::replace);
    c.hit(c.row, c.column);
    EXPECT_EQ(colorOf("Kick"), kCell(c.row, c.column));
    EXPECT_EQ(colorOf("Bass"), kCell(c.row, c.column));
    // Snare is left out of every selection in the loop, so a hit that coloured all tracks would
    // show here.
    EXPECT_NE(colorOf("Snare"), kCell(c.row, c.column));
    // The index runs on from row to row starting at 1, so row 2, column 3 is 23 + 3 = 26 and the
    // last cell is 69.
    EXPECT_EQ(standIn->session()->tracks[0].colorIndex, (c.row - 1) * 23 + c.column);
  }
  // "None" takes the colour away: index -1, shown as 0xFF2A2A2A.
  ASSERT_EQ(ax->perform(*find(*palette, 6, "AXButton", "None"), "AXPress"), AxError::success);
  // Kick and Bass are still selected from the last case, which is why "None" reaches Kick.
  EXPECT_EQ(colorOf("Kick"), 0xFF2A2A2Au);
  EXPECT_EQ(standIn->session()->tracks[0].colorIndex, -1);
  // With nothing selected, nothing changes.
  client->selectTracksByName({"Kick", "Snare", "Bass"}, varda::protools::PTSLSelectionMode::subtract);
  // The result of the press is left unchecked, since what matters is that Kick keeps the colour
  // "None" gave it.
  ax->perform(children(rows[0])[4], "AXPress");
  EXPECT_EQ(colorOf("Kick"), 0xFF2A2A2Au);
}

TEST_F(ColorPaletteTest, TheApplyToSelectorChoosesBetweenTracksAndTheirClips) {
  start({track("Kick"), track("Snare")});
  // The clip lies on the track that will be selected, so the press has both a track and a clip it
  // could colour.
  standIn->editSession([](SessionDocument& s) {
    s.clips.push_back(StandInClip{.id = "c1", .name = "Kick", .fileId = "f", .track = "Kick", .sourceEnd = 480});
  });
  const auto palette = openPalette();
  ASSERT_TRUE(palette);
  // The selector sits inside a group, beside a second pop-up without its marks.
  const auto selector = find(*palette, 4, [&](const Element& e) { return text(e, "AXIdentifier") == "CPSl"; });
  ASSERT_TRUE(selector);
  EXPECT_EQ(role(*selector), "AXPopUpButton");
  EXPECT_EQ(title(*selector), "");
  EXPECT_EQ(text(*selector, "AXDescription"), "Apply to");
  EXPECT_EQ(text(*selector, "AXValue"), "Tracks");
  EXPECT_EQ(ax->isSettable(*selector, "AXValue").valueOr(false), true);
  // A value outside the selector's choices is refused. The set that follows must still work, so
  // the refusal leaves the selector usable.
  EXPECT_EQ(ax->set(*selector, "AXValue", Value::fromString("Everything")), AxError::illegalArgument);
  ASSERT_EQ(ax->set(*selector, "AXValue", Value::fromString("Clips in Tracks")), AxError::success);
  EXPECT_EQ(text(*selector, "AXValue"), "Clips in Tracks");

  client->selectTracksByName({"Kick"}, varda::protools::PTSLSelectionMode::replace);
  const auto table = *find(*palette, 4, [&](const Element& e) { return title(e) == "Color Palette View"; });
  // Child 9 is column 10 of the first row, the same cell and colour as index 10 in the next test.
  ax->perform(children(elements(table, "AXRows")[0])[9], "AXPress");
  const auto session = standIn->session();
  EXPECT_EQ(session->clips[0].color, std::optional<std::uint32_t>(0xFFBB471B));
  EXPECT_EQ(session->tracks[0].colorIndex, -1);  // the track keeps the colour it had: none
  // The choice is kept in the session's view settings and not just in the window.
  EXPECT_EQ(session->view.paletteApplyTo, "Clips in Tracks");
}

TEST_F(ColorPaletteTest, AColourSetThroughTheScriptingInterfaceIsTheCellTheWindowWouldGive) {
  start({track("Kick")});
  // Index 10 (from 1) is the window's cell at row 1, column 10.
  client->setTrackColor({"Kick"}, 10);
  EXPECT_EQ(colorOf("Kick"), 0xFFBB471Bu);
  client->selectTracksByName({"Kick"}, varda::protools::PTSLSelectionMode::replace);
  const auto palette = openPalette();
  const auto table = *find(*palette, 4, [&](const Element& e) { return title(e) == "Color Palette View"; });
  ax->perform(children(elements(table, "AXRows")[1])[0], "AXPress");
  // The first cell of row 2 follows the 23 cells of row 1, hence 24.
  EXPECT_EQ(standIn->session()->tracks[0].colorIndex, 24);
  EXPECT_EQ(colorOf("Kick"), 0xFF201D94u);
}

}  // namespace
}  // namespace standin::ui::testing
