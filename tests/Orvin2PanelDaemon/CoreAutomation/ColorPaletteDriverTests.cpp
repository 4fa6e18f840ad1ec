// Scenario tests of colouring the selection through the Color Palette window, against a small
// model of the window: the menu item toggles it (appearing after 200 ms, closing after 100 ms);
// its table holds the default palette's cells; its "Apply to" selector decides whether a cell
// colours the selected tracks or their clips.
#include "Orvin2PanelDaemon/CoreAutomation/ColorPaletteDriver.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2PanelDaemon/CoreAutomation/ProToolsWindowOps.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Orvin2Shared/ProTools/ProToolsColorMap.h"
#include "Orvin2Shared/ProTools/ProToolsPalette.h"
#include "Platform/Logging/LogCapture.h"
#include "tests/Orvin2PanelDaemon/CoreAutomation/AutomationHarness.h"

namespace orvin2 {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Pair;
using testsupport::automationLog;
using testsupport::AutomationHarness;
using testsupport::FakeDesktop;
namespace ax = platform::ax;

// The handlers installed here capture this model, so it must stay alive and in place while an
// operation runs. Pressing a cell or None changes the recorded colours; a mouse click only leaves
// its point in `clicked`, so a test can tell which way the driver took.
class PaletteModel {
 public:
  explicit PaletteModel(AutomationHarness& h) : h_(h) {
    h_.desktop.setFrontmost(FakeDesktop::kProTools);
    h_.ui.addWindow("Edit: Song", "AXStandardWindow", {0, 25, 1440, 875});
    h_.ui.addMenuItem({"Window", "Color Palette"}, [this] {
      // Counted even when the press changes nothing, as with an open palette that refuses to
      // close.
      ++menuPresses;
      if (!window) {
        // The press reports success at once and the window comes later, so code that looks
        // straight after the press finds none.
        h_.schedule(std::chrono::milliseconds(200), [this] { open(); });
      } else if (closes) {
        h_.schedule(std::chrono::milliseconds(100), [this] {
          h_.ui.closeWindow(*window);
          // Emptied only after closeWindow has used the handle; from then on the next press opens
          // the palette again.
          window.reset();
        });
      }
      return ax::AxError::success;
    });
    h_.poster.onMouse([this](const platform::MouseEvent& event, const std::string&) {
      if (event.kind == platform::MouseEventKind::leftDown) clicked.push_back(event.point);
    });
  }

  // Builds the window at once, without the menu's delay. Tests call it directly when they need the
  // palette's elements before the operation starts, and such an opening leaves menuPresses at 0.
  void open() {
    window = h_.ui.addWindow("Color Palette", "AXFloatingWindow", {900, 120, 560, 160});
    const ax::Element group = h_.ui.addElement(*window, "AXGroup");
    if (withSelector) addSelector(group);
    // A pop-up button without the selector's identifier or description; with withSelector off it
    // is the only one in the window.
    h_.ui.addElement(group, "AXPopUpButton", "Other");
    if (withTable) {
      const ax::Element table = h_.ui.addElement(group, "AXTable", "Color Palette View");
      // Room for 23 columns of 23 points and 3 rows of 17, so 529 by 51 with its corner at (909,
      // 177).
      h_.ui.setFrame(table, {909, 177, 23 * 23, 3 * 17});
      std::vector<ax::Element> rows;
      const ProToolsColorMap::Rows& colours = ProToolsColorMap::paletteRows();
      for (std::size_t r = 0; r < colours.size(); ++r) {
        const ax::Element row = h_.ui.addElement(table, "AXRow");
        rows.push_back(row);
        for (std::size_t c = 0; c < colours[r].size(); ++c) {
          const std::uint32_t colour = colours[r][c];
          const ax::Element cell = h_.ui.addElement(row, "AXButton");
          // Indices start at 0 here, while the driver's rows and columns start at 1. Its cell 2_3
          // is r = 1, c = 2, with its corner at (955, 194).
          h_.ui.setFrame(cell, {909 + 23.0 * c, 177 + 17.0 * r, 23, 17});
          h_.tree.setAction(cell, "AXPress", [this, colour] {
            if (!cellsPress) return ax::AxError::cannotComplete;
            apply(colour);
            return ax::AxError::success;
          });
        }
      }
      // The rows are children of the table and are also listed under "AXRows"; both describe the
      // same elements.
      h_.tree.setAttribute(table, "AXRows", ax::Value::fromElements(rows));
    }
    const ax::Element none = h_.ui.addButton(group, noneTitle, [this] {
      apply(ProToolsPalette::kNoneGreyArgb);
      return ax::AxError::success;
    });
    // Inside the window but above the table, whose top edge is at 177, so a point in the grid
    // never falls on None.
    h_.ui.setFrame(none, {1400, 130, 40, 16});
  }

  void addSelector(const ax::Element& group) {
    selector = h_.ui.addElement(group, "AXPopUpButton", "");
    h_.ui.setString(*selector, "AXIdentifier", "CPSl");
    h_.ui.setString(*selector, "AXDescription", "Apply to");
    h_.ui.setString(*selector, "AXValue", applyTo);
    if (selectorSettable) {
      h_.tree.setSettable(*selector, "AXValue", true, [this](const ax::Value& value) {
        // The write reports success whether or not it sticks, so only reading the value back shows
        // what the selector really holds.
        if (selectorSticks) setApplyTo(value.asString().value_or(""));
        return ax::AxError::success;
      });
    }
  }

  // Moves the model's target and the value shown in the tree together: apply() goes by the first,
  // the driver reads the second.
  void setApplyTo(std::string value) {
    applyTo = std::move(value);
    if (selector) h_.ui.setString(*selector, "AXValue", applyTo);
  }

  void apply(std::uint32_t colour) {
    // Any value other than "Tracks" sends the colour to the clips, so a wrong target shows up in
    // clipColours.
    for (const std::string& track : selected) (applyTo == "Tracks" ? trackColours : clipColours)[track] = colour;
  }

  AutomationHarness& h_;
  std::vector<std::string> selected = {"Kick", "Snare"};
  std::string applyTo = "Tracks";
  // withSelector, selectorSettable, withTable and noneTitle are read while the window is being
  // built, so they must be set before it opens. selectorSticks, cellsPress and closes are read at
  // each write or press and can change later.
  bool withSelector = true;
  bool selectorSettable = true;
  bool selectorSticks = true;
  bool withTable = true;
  bool cellsPress = true;
  bool closes = true;
  std::string noneTitle = "None";
  // Empty while the palette is closed; the menu handler decides between opening and closing by it.
  std::optional<ax::Element> window;
  std::optional<ax::Element> selector;
  int menuPresses = 0;
  std::map<std::string, std::uint32_t> trackColours;
  std::map<std::string, std::uint32_t> clipColours;
  std::vector<ax::Point> clicked;
};

TEST(ColorPaletteDriverTests, ColoursTheSelectedTracks) {
  AutomationHarness h;
  PaletteModel palette(h);
  palette.applyTo = "Clips in Tracks";
  const platform::LogCapture log = automationLog();
  // Orange: the cell of the same hue.
  const PaletteCell orange = ProToolsColorMap::nearestCell(ProToolsPalette::proToolsARGB(0xFFFF9500, {}));
  // Row and column count from 1: the first row's tenth cell.
  EXPECT_EQ(orange, (PaletteCell{1, 10, 0xFFBB471B}));
  EXPECT_TRUE(h.run([&] {
    return h.windowOps->colorSelection(orange.row, orange.column, PaletteApplyTarget::tracks);
  }));
  EXPECT_EQ(palette.applyTo, "Tracks");
  // The map is sorted by track name, which is why the pairs can be matched in a fixed order.
  EXPECT_THAT(palette.trackColours, ElementsAre(Pair("Kick", 0xFFBB471Bu), Pair("Snare", 0xFFBB471Bu)));
  EXPECT_THAT(palette.clipColours, IsEmpty());
  EXPECT_THAT(palette.clicked, IsEmpty()) << "pressed, not clicked";
  EXPECT_THAT(log.messages(), Contains("colorSelection: 'Apply to' aligned via AXValue write"));
  EXPECT_THAT(log.messages(), Contains("colorSelection: cell 1_10 target=Tracks confirmed=1 clicked=1"));
  EXPECT_TRUE(palette.window) << "left open for the caller to close";

  EXPECT_TRUE(h.run([&] { return h.windowOps->closeColorPalette(); }));
  EXPECT_FALSE(palette.window);
}

// Both cases end with the selector still on the clips, once because it takes no write and once
// because the write is accepted without effect. The driver must then give up without pressing or
// clicking, as a cell would colour the wrong thing.
TEST(ColorPaletteDriverTests, NoCellIsClickedWhileApplyToShowsAnotherTarget) {
  struct Case {
    bool settable;
    bool sticks;
    const char* why;
  };
  for (const Case& c : std::vector<Case>{{false, false, "not settable"}, {true, false, "the write does not stick"}}) {
    AutomationHarness h;
    PaletteModel palette(h);
    palette.applyTo = "Clips in Tracks";
    palette.selectorSettable = c.settable;
    palette.selectorSticks = c.sticks;
    const platform::LogCapture log = automationLog();
    const long start = h.elapsedMs();
    EXPECT_FALSE(h.run([&] { return h.windowOps->colorSelection(1, 10, PaletteApplyTarget::tracks); })) << c.why;
    EXPECT_THAT(palette.trackColours, IsEmpty()) << c.why;
    EXPECT_THAT(palette.clipColours, IsEmpty()) << c.why << ": the clips would have taken the colour";
    EXPECT_THAT(palette.clicked, IsEmpty()) << c.why;
    EXPECT_THAT(log.messages(), Contains("colorSelection: 'Apply to' reads 'Clips in Tracks', wanted 'Tracks' — no "
                                         "gesture taken"));
    EXPECT_THAT(log.messages(),
                Contains("colorSelection: 'Apply to' reads 'Clips in Tracks', not 'Tracks' — cell 1_10 NOT clicked"));
    // Opening (200 ms), then eight reads 250 ms apart (and the write's 300 ms when it was made).
    EXPECT_EQ(h.elapsedMs() - start, 200 + (c.settable ? 300 : 0) + 8 * 250) << c.why;
  }
}

TEST(ColorPaletteDriverTests, ASelectorThatCannotBeFoundOrReadLeavesTheClickToTheSelection) {
  {
    AutomationHarness h;
    PaletteModel palette(h);
    palette.withSelector = false;
    const platform::LogCapture log = automationLog();
    EXPECT_TRUE(h.run([&] { return h.windowOps->colorSelection(1, 10, PaletteApplyTarget::tracks); }));
    // The model's target is "Tracks" from the start, so the unconfirmed press still colours the
    // tracks.
    EXPECT_EQ(palette.trackColours.at("Kick"), 0xFFBB471Bu);
    EXPECT_THAT(log.messages(), Contains("colorSelection: 'Apply to' not identified — selection decides"));
    EXPECT_THAT(log.messages(), Contains("colorSelection: cell 1_10 target=Tracks confirmed=0 clicked=1"));
  }
  {
    AutomationHarness h;
    PaletteModel palette(h);
    palette.selectorSettable = false;
    // Opened beforehand because the selector does not exist until then, and the read failure below
    // is attached to that element.
    h.run([&] { palette.open(); });
    h.tree.failWith(*palette.selector, "AXValue", ax::AxError::cannotComplete);
    EXPECT_TRUE(h.run([&] { return h.windowOps->colorSelection(1, 10, PaletteApplyTarget::tracks); }))
        << "a selector that cannot be read shows no other target";
    EXPECT_EQ(palette.trackColours.at("Kick"), 0xFFBB471Bu);
  }
}

// Each case has a row or a column below 1. {0, 5} fails by its row alone and {2, 0} by its column
// alone, so both have to be checked.
TEST(ColorPaletteDriverTests, ACellBeforeTheFirstRowOrColumnIsRefusedUntouched) {
  struct Case {
    int row;
    int column;
  };
  for (const Case& c : std::vector<Case>{{0, 5}, {2, 0}, {-1, -1}, {0, 0}}) {
    AutomationHarness h;
    PaletteModel palette(h);
    const platform::LogCapture log = automationLog();
    EXPECT_FALSE(h.run([&] { return h.windowOps->colorSelection(c.row, c.column, PaletteApplyTarget::tracks); }))
        << c.row << "_" << c.column;
    // Checked before palette.open() below: the refusal has to come before the menu is touched, not
    // after the window has appeared.
    EXPECT_EQ(palette.menuPresses, 0) << "nothing opened";
    EXPECT_THAT(palette.clicked, IsEmpty());
    EXPECT_THAT(palette.trackColours, IsEmpty());
    EXPECT_THAT(log.messages(),
                Contains(fmt::format(fmt::runtime(ColorPaletteDriver::kCellOutsidePalette), c.row, c.column)));

    // The click step refuses on its own too, whatever way to the cell it would have taken.
    h.run([&] { palette.open(); });
    // A driver of the test's own reaches the click step directly, without passing through
    // colorSelection's refusal.
    ColorPaletteDriver driver(*h.windowOps);
    EXPECT_FALSE(driver.clickPaletteCell(h.automator->query().wrap(*palette.window), c.row, c.column, {}));
    EXPECT_THAT(palette.clicked, IsEmpty());
    EXPECT_THAT(palette.trackColours, IsEmpty());
  }
}

TEST(ColorPaletteDriverTests, ALateSelectorIsWaitedFor) {
  AutomationHarness h;
  PaletteModel palette(h);
  palette.applyTo = "Clips in Tracks";
  palette.selectorSticks = false;
  // The write shows only after a while.
  bool written = false;
  h.run([&] { palette.open(); });
  // Takes the place of the write handler that open() installed, so the palette has to be open by
  // now.
  h.tree.setSettable(*palette.selector, "AXValue", true, [&](const ax::Value&) {
    written = true;
    // 800 ms is later than the 300 ms pause after the write but within the eight reads 250 ms
    // apart, so a driver that looked only once would give up too early.
    h.schedule(std::chrono::milliseconds(800), [&] { palette.setApplyTo("Tracks"); });
    return ax::AxError::success;
  });
  EXPECT_TRUE(h.run([&] { return h.windowOps->colorSelection(2, 3, PaletteApplyTarget::tracks); }));
  EXPECT_TRUE(written);
  // Cell 2_3 counted from 1 is [1][2] counted from 0.
  EXPECT_EQ(palette.trackColours.at("Kick"), ProToolsColorMap::paletteRows()[1][2]);
}

TEST(ColorPaletteDriverTests, WithoutATargetTheSelectorIsLeftAlone) {
  AutomationHarness h;
  PaletteModel palette(h);
  palette.applyTo = "Clips in Tracks";
  const platform::LogCapture log = automationLog();
  // The last cell of the last row, so the upper end of both ranges is accepted.
  EXPECT_TRUE(h.run([&] { return h.windowOps->colorSelection(3, 23, std::nullopt); }));
  EXPECT_EQ(palette.applyTo, "Clips in Tracks");
  EXPECT_EQ(palette.clipColours.at("Kick"), 0xFF122052u);
  // With no target asked for there is nothing to disagree with, so the log says confirmed=1; a
  // selector that was wanted but not identified gives confirmed=0.
  EXPECT_THAT(log.messages(), Contains("colorSelection: cell 3_23 target=import-selection confirmed=1 clicked=1"));
}

TEST(ColorPaletteDriverTests, CellsAreClickedByGeometryWhenTheyCannotBePressed) {
  {
    // Cells refuse the press: a click at the cell's own frame.
    AutomationHarness h;
    PaletteModel palette(h);
    palette.cellsPress = false;
    EXPECT_TRUE(h.run([&] { return h.windowOps->colorSelection(2, 3, PaletteApplyTarget::tracks); }));
    ASSERT_EQ(palette.clicked.size(), 1u);
    // The centre of the cell: its corner (955, 194) plus half of 23 by 17, which is (966.5,
    // 202.5).
    EXPECT_EQ(palette.clicked[0], (ax::Point{909 + 23 * 2 + 11.5, 177 + 17 + 8.5}));
  }
  {
    // No table: the window's fixed geometry.
    AutomationHarness h;
    PaletteModel palette(h);
    palette.withTable = false;
    EXPECT_TRUE(h.run([&] { return h.windowOps->colorSelection(2, 3, PaletteApplyTarget::tracks); }));
    ASSERT_EQ(palette.clicked.size(), 1u);
    // Without a table the point is measured from the window's corner: 20 across and 65 down to the
    // first cell, then 23 per column and 17 per row. Cell 2_3 comes to (966, 202).
    EXPECT_EQ(palette.clicked[0], (ax::Point{900 + 20 + 2 * 23, 120 + 65 + 17}));
  }
}

TEST(ColorPaletteDriverTests, TheGridClickUsesThePalettesColumnCount) {
  AutomationHarness h;
  PaletteModel palette(h);
  // A table with rows but without the wanted cell.
  const ax::Element window = h.ui.addWindow("Color Palette", "AXFloatingWindow", {50, 60, 560, 160});
  const ax::Element table = h.ui.addElement(window, "AXTable", "Color Palette View");
  h.ui.setFrame(table, {100, 200, 460, 51});
  // An empty row list leaves no cell to press, so the driver has to work from the table's frame.
  h.tree.setAttribute(table, "AXRows", ax::Value::fromElements({}));
  ColorPaletteDriver driver(*h.windowOps);
  const AXUIElement paletteWindow = h.automator->query().wrap(window);
  // Called without run, so nothing moves virtual time on during these three clicks.
  EXPECT_TRUE(driver.clickPaletteCell(paletteWindow, 1, 10, {}));
  EXPECT_TRUE(driver.clickPaletteCell(paletteWindow, 4, 10, {})) << "row 4 skips the grid";
  EXPECT_TRUE(driver.clickPaletteCell(paletteWindow, 1, 24, {})) << "column 24 skips the grid";
  ASSERT_EQ(palette.clicked.size(), 3u);
  // The table is 460 wide, so each of 23 columns takes 20, and its 51 of height gives 3 rows of
  // 17. The middle of column 10 is 100 + 9 * 20 + 10 = 290, and the middle of row 1 is 200 + 8.5.
  EXPECT_EQ(palette.clicked[0], (ax::Point{290, 208.5}));
  // Beyond the grid the window's fixed spacing is used: (277, 176) here, and (599, 125) for column
  // 24 below.
  EXPECT_EQ(palette.clicked[1], (ax::Point{50 + 20 + 9 * 23, 60 + 65 + 3 * 17}));
  EXPECT_EQ(palette.clicked[2], (ax::Point{50 + 20 + 23 * 23, 60 + 65}));
}

TEST(ColorPaletteDriverTests, NoneRemovesTheColourOnlyWithTheRightTarget) {
  {
    AutomationHarness h;
    PaletteModel palette(h);
    // Spaces around the title are ignored, but its case is not: "none" in the last block is not
    // found.
    palette.noneTitle = " None ";
    EXPECT_TRUE(h.run([&] { return h.windowOps->colorSelectionNone(PaletteApplyTarget::tracks); }));
    // None is recorded as the palette's grey, not as a missing entry, so a removed colour differs
    // from a track never touched.
    EXPECT_EQ(palette.trackColours.at("Kick"), ProToolsPalette::kNoneGreyArgb);
  }
  {
    AutomationHarness h;
    PaletteModel palette(h);
    palette.applyTo = "Clips in Tracks";
    // The selector cannot be moved off the clips, so pressing None would clear their colour
    // instead of the tracks'.
    palette.selectorSettable = false;
    const platform::LogCapture log = automationLog();
    EXPECT_FALSE(h.run([&] { return h.windowOps->colorSelectionNone(PaletteApplyTarget::tracks); }));
    EXPECT_THAT(palette.clipColours, IsEmpty());
    EXPECT_THAT(log.messages(), Contains("colorSelectionNone: 'Apply to' reads 'Clips in Tracks', not 'Tracks' — None "
                                         "NOT pressed"));
  }
  {
    AutomationHarness h;
    PaletteModel palette(h);
    palette.noneTitle = "none";
    const platform::LogCapture log = automationLog();
    EXPECT_FALSE(h.run([&] { return h.windowOps->colorSelectionNone(PaletteApplyTarget::tracks); }));
    EXPECT_THAT(log.messages(), Contains("colorSelectionNone: no 'None' control in the Color Palette window"));
  }
}

TEST(ColorPaletteDriverTests, ClosingThePalette) {
  {
    AutomationHarness h;
    PaletteModel palette(h);
    // No palette open already counts as closed, so the call succeeds without a menu press, which
    // would have opened one.
    EXPECT_TRUE(h.run([&] { return h.windowOps->closeColorPalette(); }));
    EXPECT_EQ(palette.menuPresses, 0) << "nothing to close";
  }
  {
    AutomationHarness h;
    PaletteModel palette(h);
    palette.closes = false;
    h.run([&] { palette.open(); });
    const platform::LogCapture log = automationLog();
    // Measured after the opening, so the 900 ms below cover only the attempt to close and the wait
    // before giving up.
    const long start = h.elapsedMs();
    EXPECT_FALSE(h.run([&] { return h.windowOps->closeColorPalette(); }));
    EXPECT_EQ(h.elapsedMs() - start, 900);
    EXPECT_THAT(log.messages(), Contains("closeColorPalette: the Color Palette window is still open — later clicks "
                                         "may land in it"));
  }
}

}  // namespace
}  // namespace orvin2
