/*
 * Builds small accessibility trees under one window and checks what ProToolsAX reads from them.
 * Elements and attributes are made through h.ui and h.tree, wrapped through the automator's query
 * object, handed to the readers, and compared by their underlying element. Several trees are
 * arranged so that the obvious reading, such as the first child or child order, gives the wrong
 * answer. The last tests pin the diagnostic log lines, whose format is part of what is checked.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Orvin2PanelDaemon/CoreAutomation/ProToolsAX.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Logging/LogCapture.h"
#include "tests/Orvin2PanelDaemon/CoreAutomation/AutomationHarness.h"

namespace orvin2 {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testsupport::automationLog;
using testsupport::AutomationHarness;
namespace ax = platform::ax;
using Row = ProToolsAX::IORouteRow;

class ReadersTest : public ::testing::Test {
 protected:
  ReadersTest() { window = h.ui.addWindow("I/O Setup", "AXStandardWindow", {100, 100, 800, 500}); }

  // Goes through the harness's own automator, as pax() does, so the readers and the fake tree work
  // on the same elements.
  AXUIElement wrap(const ax::Element& element) { return h.automator->query().wrap(element); }
  ProToolsAX& pax() { return h.automator->ax(); }

  // A grid row: its cells as (role, title) in order, the first one nested in a group.
  ax::Element addRow(const ax::Element& table, const std::vector<std::pair<std::string, std::string>>& cells) {
    const ax::Element row = h.ui.addElement(table, "AXRow");
    const ax::Element group = h.ui.addElement(row, "AXGroup");
    for (std::size_t i = 0; i < cells.size(); ++i) {
      // Only the first cell sits inside the group, so a reader that looked just at the row's
      // direct children would miss the text that identifies the row.
      h.ui.addElement(i == 0 ? group : row, cells[i].first, cells[i].second);
    }
    return row;
  }

  AutomationHarness h;
  ax::Element window;
};

TEST_F(ReadersTest, ReadsTheRowsOfAnIOSetupGrid) {
  const ax::Element table = h.ui.addElement(h.ui.addElement(window, "AXScrollArea"), "AXTable");
  // The route comes from the second menu button and is trimmed: " A 1-2 \t" reads as "A 1-2". In
  // the last row it trims to nothing, which counts as no route, while the row itself is kept.
  const std::vector<ax::Element> rows = {
      addRow(table, {{"AXStaticText", "Out 1-2 Active."}, {"AXMenuButton", "Stereo"}, {"AXMenuButton", " A 1-2 \t"}}),
      addRow(table, {{"AXStaticText", "Bus 3-4 Inactive."}, {"AXMenuButton", "Stereo"}}),
      addRow(table, {{"AXStaticText", "Out 5 active."}, {"AXMenuButton", "Mono"}, {"AXMenuButton", "A 5"}}),
      addRow(table, {{"AXStaticText", "Out 6 Active."}, {"AXMenuButton", "Mono"}, {"AXMenuButton", "  "}}),
  };
  h.tree.setAttribute(table, "AXRows", ax::Value::fromElements(rows));
  EXPECT_THAT(pax().routeRows(wrap(table)),
              ElementsAre(Row{"Out 1-2 Active.", "A 1-2"},            // the second menu button, trimmed
                          Row{"Bus 3-4 Inactive.", std::nullopt},     // one menu button only
                          Row{"Out 6 Active.", std::nullopt}));      // "active." in lower case is no row
  // The table lies inside a scroll area, so it has to be searched for below the window's direct
  // children.
  EXPECT_EQ(pax().ioSetupTable(wrap(window))->element(), table);

  // Without AXRows the rows are searched; a present but empty AXRows gives none.
  h.tree.removeAttribute(table, "AXRows");
  EXPECT_EQ(pax().routeRows(wrap(table)).size(), 3u);
  h.tree.setAttribute(table, "AXRows", ax::Value::fromElements({}));
  EXPECT_THAT(pax().routeRows(wrap(table)), IsEmpty());

  // A stopped job reads nothing more.
  h.tree.setAttribute(table, "AXRows", ax::Value::fromElements(rows));
  // The rows were put back just above, so the empty result can come only from the stop request.
  std::stop_source stop;
  stop.request_stop();
  EXPECT_THAT(pax().routeRows(wrap(table), stop.get_token()), IsEmpty());
}

// A tab is looked up by title first and by child index only when that fails. The tab group is the
// window's child 0 and the untitled button child 1, so "Bus" is found at index 1 alone; 2 is past
// the end and -1 means no index.
TEST_F(ReadersTest, FindsTheIOSetupTabs) {
  const ax::Element tabs = h.ui.addElement(window, "AXTabGroup");
  const ax::Element input = h.ui.addElement(tabs, "AXRadioButton", "Input");
  const ax::Element output = h.ui.addElement(tabs, "AXStaticText", "Output");
  const ax::Element bus = h.ui.addElement(window, "AXButton");
  h.tree.setAttribute(input, "AXValue", ax::Value::fromNumber(1));
  EXPECT_EQ(pax().ioSetupTab(wrap(window), "Input", -1)->element(), input) << "by title and role";
  EXPECT_EQ(pax().ioSetupTab(wrap(window), "Output", -1)->element(), output) << "a child of the tab group, any role";
  EXPECT_EQ(pax().ioSetupTab(wrap(window), "Bus", 1)->element(), bus) << "the window's child at the index";
  EXPECT_FALSE(pax().ioSetupTab(wrap(window), "Bus", 0)) << "the tab group is no tab";
  EXPECT_FALSE(pax().ioSetupTab(wrap(window), "Bus", 2));
  EXPECT_FALSE(pax().ioSetupTab(wrap(window), "Bus", -1));

  EXPECT_EQ(ProToolsAX::isSelectedTab(wrap(input)), true);
  // A number short of 1 need not count as selected: 0.4 reads as false, so the test is not simply
  // for a non-zero value.
  h.tree.setAttribute(input, "AXValue", ax::Value::fromNumber(0.4));
  EXPECT_EQ(ProToolsAX::isSelectedTab(wrap(input)), false);
  // With neither AXValue nor AXSelected the answer is unknown, which callers must keep apart from
  // false. Setting AXSelected afterwards is enough to decide it.
  EXPECT_EQ(ProToolsAX::isSelectedTab(wrap(output)), std::nullopt) << "no state shown";
  h.tree.setAttribute(output, "AXSelected", ax::Value::fromBool(true));
  EXPECT_EQ(ProToolsAX::isSelectedTab(wrap(output)), true);
}

TEST_F(ReadersTest, TheStripsPopUpsAreInputThenOutputOnScreen) {
  const ax::Element strip = h.ui.addElement(window, "AXGroup", "Kick - Audio Track ");
  const ax::Element name = h.ui.addElement(strip, "AXPopUpButton", "Track name Kick");
  const ax::Element io = h.ui.addElement(strip, "AXGroup", "Audio IO");
  const ax::Element output = h.ui.addElement(io, "AXPopUpButton");
  const ax::Element input = h.ui.addElement(io, "AXPopUpButton");
  // The output pop-up was added first but sits lower on the screen, at y = 120 against 102 for the
  // input, so sorting by position reverses the child order. The track name pop-up lies outside the
  // "Audio IO" group and must not appear among the routing pop-ups.
  h.ui.setFrame(output, {142, 120, 96, 16});
  h.ui.setFrame(input, {142, 102, 96, 16});
  const platform::LogCapture log = automationLog();

  std::vector<ax::Element> order;
  for (const AXUIElement& popUp : pax().routingPopUps(wrap(strip))) order.push_back(popUp.element());
  EXPECT_THAT(order, ElementsAre(input, output));
  EXPECT_EQ(pax().outputPopUp(wrap(strip))->element(), output);
  EXPECT_THAT(log.messages(), Contains("Audio IO pop-ups reordered by screen position — child order would have "
                                       "swapped input and output"));
  EXPECT_EQ(pax().trackNameControl(wrap(strip))->element(), name) << "\"track name\" in any case";

  // Without a position for one of them, child order stands and nothing is logged.
  h.tree.removeAttribute(input, "AXPosition");
  // A separate capture, so the reordering line from the first half does not count against the
  // empty log expected here.
  const platform::LogCapture quiet = automationLog();
  order.clear();
  for (const AXUIElement& popUp : pax().routingPopUps(wrap(strip))) order.push_back(popUp.element());
  EXPECT_THAT(order, ElementsAre(output, input));
  EXPECT_THAT(quiet.messages(), IsEmpty());
}

// Both strips have a slider identified as "panl", so finding that one is not enough: the "panr"
// slider beside it marks the strip as stereo and the reader returns nothing.
TEST_F(ReadersTest, OnlyAMonoStripHasAMonoPanSlider) {
  const ax::Element mono = h.ui.addElement(window, "AXGroup", "Bass - Audio Track ");
  const ax::Element monoIo = h.ui.addElement(mono, "AXGroup", "Audio IO");
  const ax::Element panl = h.ui.addElement(monoIo, "AXSlider");
  h.ui.setString(panl, "AXIdentifier", "panl");
  const ax::Element stereo = h.ui.addElement(window, "AXGroup", "Keys - Audio Track ");
  const ax::Element stereoIo = h.ui.addElement(stereo, "AXGroup", "Audio IO");
  h.ui.setString(h.ui.addElement(stereoIo, "AXSlider"), "AXIdentifier", "panl");
  h.ui.setString(h.ui.addElement(stereoIo, "AXSlider"), "AXIdentifier", "panr");
  EXPECT_EQ(pax().monoPanSlider(wrap(mono))->element(), panl);
  EXPECT_FALSE(pax().monoPanSlider(wrap(stereo)));
}

// The title must end in a known track type followed by "Track" and one blank. "Kick - Audio Track
// " passes, the same text without the blank fails, and so does a title that goes on after the
// type. A missing title is no track group.
TEST_F(ReadersTest, TrackGroupTitles) {
  struct Case {
    std::optional<std::string> title;
    bool expected;
  };
  for (const Case& c : std::vector<Case>{{"Kick - Audio Track ", true},
                                         {"Kick - Audio Track", false},  // no final blank
                                         {"Drums - Routing Folder Track ", true},
                                         {"FX - Aux Track ", true},
                                         {"Group - VCA Track ", true},
                                         {"Folder - Basic Folder Track ", true},
                                         {"Synth - MIDI Track ", true},
                                         {"Keys - Instrument Track ", true},
                                         {"Master 1 - Master Track ", true},
                                         {"Kick - Audio Track - Take", false},
                                         {std::nullopt, false}}) {
    EXPECT_EQ(ProToolsAX::isTrackGroup(c.title), c.expected) << c.title.value_or("(none)");
  }
}

// Two pop-ups share the group and the wanted one is second, with an empty title, so neither
// position nor title can identify it. Both calls must return it, but the second adds nothing to
// the log: the two expected messages are the inventory and the selector's details.
TEST_F(ReadersTest, ThePaletteSelectorAndItsInventoryAreLoggedOnce) {
  const ax::Element palette = h.ui.addWindow("Color Palette", "AXFloatingWindow", {900, 120, 560, 160});
  const ax::Element group = h.ui.addElement(palette, "AXGroup");
  h.ui.addElement(group, "AXPopUpButton", "Saturation");
  const ax::Element selector = h.ui.addElement(group, "AXPopUpButton", "");
  h.ui.setString(selector, "AXDescription", "Apply to");
  h.ui.setString(selector, "AXValue", "Tracks");
  // Makes the attribute writable, which the details line shows as a star after its name:
  // "AXValue*".
  h.tree.setSettable(selector, "AXValue");
  h.tree.setAction(selector, "AXShowMenu", [] { return ax::AxError::success; });
  const platform::LogCapture log = automationLog();
  EXPECT_EQ(pax().paletteApplyPopUp(wrap(palette))->element(), selector);
  EXPECT_EQ(pax().paletteApplyPopUp(wrap(palette))->element(), selector);
  const std::vector<std::string> messages = log.messages();
  // The messages are indexed below, so a different count has to end the test here.
  ASSERT_EQ(messages.size(), 2u);
  // No frame was set for either pop-up, hence "pos=?" in both entries.
  EXPECT_THAT(messages[0], HasSubstr("paletteApplyPopUp: 2 pop-up(s) in the palette: [#0 title='Saturation' desc='' "
                                     "id='' value='' pos=? | #1 title='' desc='Apply to' id='' value='Tracks' pos=?]"));
  EXPECT_THAT(messages[1], HasSubstr("paletteApplyPopUp: selector attributes(settable*)="));
  EXPECT_THAT(messages[1], HasSubstr("AXValue*"));
  EXPECT_THAT(messages[1], HasSubstr("actions=[AXShowMenu]"));
}

// The subrole appears in parentheses after the title, and "> " marks an entry below the first
// level. The strip line covers everything under the strip and adds actions, with empty brackets
// where there are none. The inventory starts at the window, so the strip is its first entry.
TEST_F(ReadersTest, DiagnosticLinesDescribeAStripAndASubtree) {
  const ax::Element strip = h.ui.addElement(window, "AXGroup", "Kick - Audio Track ");
  const ax::Element mute = h.ui.addElement(strip, "AXCheckBox", "Mute");
  h.ui.setString(mute, "AXSubrole", "AXToggle");
  h.tree.setAction(mute, "AXPress", [] { return ax::AxError::success; });
  const ax::Element io = h.ui.addElement(strip, "AXGroup", "Audio IO");
  h.ui.addElement(io, "AXPopUpButton", "In 1");
  const platform::LogCapture log = automationLog();
  pax().logChannelStrip(wrap(strip), "Kick");
  // The window has four descendants, but with both limits at 3 the inventory stops after "Audio
  // IO" and leaves out the pop-up inside it.
  pax().logChildInventory(wrap(window), "I/O Setup", 3, 3);
  // Matches the whole log, so the two calls must write exactly one line each, in this order.
  EXPECT_THAT(log.messages(),
              ElementsAre("channel strip 'Kick' (3 entries): [AXCheckBox'Mute'(AXToggle) actions=[AXPress] | "
                          "AXGroup'Audio IO' actions=[] | > AXPopUpButton'In 1' actions=[]]",
                          "I/O Setup inventory (3 entries, depth 3): [AXGroup'Kick - Audio Track ' | > "
                          "AXCheckBox'Mute'(AXToggle) | > AXGroup'Audio IO']"));
}

}  // namespace
}  // namespace orvin2
