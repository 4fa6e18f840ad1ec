// The I/O Setup window: opening from either menu spelling after its delay, the tabs and the rows
// route discovery reads (name cells and mapping buttons from the session's I/O configuration), the
// table settling, the closing means, and the switches that leave it open, keep a tab from
// switching or the table from settling.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "UiHarness.h"

namespace standin::ui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// What the helper reads of one row: the name cell's title and the menu buttons' titles after it.
struct RowTexts {
  std::string name;
  // In child order: the format first, then the mapping, as in "Stereo" and "A 1-2". On the Bus tab
  // the second is the output the bus feeds.
  std::vector<std::string> buttons;
  // Lets the matchers compare whole rows, so a wrong name, a missing button or a swapped pair
  // fails alike.
  friend bool operator==(const RowTexts&, const RowTexts&) = default;
};

class IOSetupTest : public UiTest {
 protected:
  // May be called more than once in a test, provided TearDown has run in between. The switches are
  // handed to start, so they hold from the first moment, before the buses are put in.
  void startWithRoutes(json switches = json::object()) {
    start({track("Kick")}, std::move(switches));
    standIn->editSession([](SessionDocument& s) {
      // Replaces the bus list and leaves inputs and outputs at their defaults. One active and one
      // inactive bus cover both forms of the name cell, "Drum Bus Active." and "Vox Bus
      // Inactive.".
      s.buses = {StandInIOPath{"Drum Bus", "Stereo", true, "Out 1-2"}, StandInIOPath{"Vox Bus", "Mono", false, ""}};
    });
  }
  // Yields nothing both when the menu item cannot be pressed and when the window is not up after
  // 300 ms; a test that has to tell these apart presses the menu itself.
  std::optional<Element> openIOSetup() {
    if (pressMenu({"Setup", "I/O\u2026"}) != AxError::success) return std::nullopt;
    clock.advance(300ms);
    return window("I/O Setup");
  }
  std::optional<Element> tab(const Element& io, const std::string& name) {
    return find(io, 4, [&](const Element& e) { return role(e) == "AXRadioButton" && title(e) == name; });
  }
  // Reads the table's AXRows, which include rows scrolled out of sight. A missing table gives an
  // empty list too, so an empty result alone does not tell the two apart.
  std::vector<Element> rows(const Element& io) {
    const auto table = find(io, 20, "AXTable");
    if (!table) return {};
    return elements(*table, "AXRows");
  }
  // Picks cells by role and skips the rest. An unreadable title becomes "?", which keeps the
  // number of buttons right and makes the mismatch visible.
  std::vector<RowTexts> rowTexts(const Element& io) {
    std::vector<RowTexts> result;
    for (const auto& row : rows(io)) {
      RowTexts texts;
      for (const auto& cell : children(row)) {
        const auto r = role(cell);
        if (r == "AXStaticText") texts.name = title(cell).value_or("?");
        if (r == "AXMenuButton") texts.buttons.push_back(title(cell).value_or("?"));
      }
      result.push_back(std::move(texts));
    }
    return result;
  }
};

TEST_F(IOSetupTest, OpensAfterItsDelayAsTheKeyStandardWindowWithFiveTabsAndTheOutputRows) {
  startWithRoutes();
  ASSERT_EQ(pressMenu({"Setup", "I/O\u2026"}), AxError::success);
  // One millisecond short of the delay, then the last one, so the window appears at 300 ms and not
  // before.
  clock.advance(299ms);
  EXPECT_FALSE(window("I/O Setup"));
  clock.advance(1ms);
  const auto io = window("I/O Setup");
  ASSERT_TRUE(io);
  EXPECT_EQ(text(*io, "AXSubrole"), "AXStandardWindow");
  // The new window has to take the focus, because the closing keys reach whatever window has it.
  EXPECT_EQ(element(app(), "AXFocusedWindow"), io);
  // The tabs are the first five direct children, the Output tab selected.
  const auto kids = children(*io);
  // Stops here if there are fewer children, since the loop below indexes the first five.
  ASSERT_GE(kids.size(), 5u);
  std::vector<std::string> tabs;
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(role(kids[i]), "AXRadioButton");
    tabs.push_back(title(kids[i]).value_or("?"));
    // Index 1 is the Output tab; the other four must read 0, so exactly one tab is selected.
    EXPECT_EQ(number(kids[i], "AXValue"), i == 1 ? 1 : 0) << tabs.back();
  }
  EXPECT_THAT(tabs, ElementsAre("Input", "Output", "Bus", "Insert", "H/W Insert/Delay"));
  EXPECT_THAT(rowTexts(*io), ElementsAre(RowTexts{"Out 1-2 Active.", {"Stereo", "A 1-2"}},
                                         RowTexts{"Out 3-4 Active.", {"Stereo", "A 3-4"}}));
  // Its buttons and the default and cancel attributes the close cascade tries first.
  EXPECT_EQ(title(*element(*io, "AXDefaultButton")), "OK");
  EXPECT_EQ(title(*element(*io, "AXCancelButton")), "Cancel");
  EXPECT_EQ(text(*element(*io, "AXCloseButton"), "AXSubrole"), "AXCloseButton");
}

TEST_F(IOSetupTest, TheBusTabListsTheSessionsBusesWithTheOutputEachFeeds) {
  startWithRoutes();
  const auto io = openIOSetup();
  ASSERT_TRUE(io);
  ASSERT_EQ(ax->perform(*tab(*io, "Bus"), "AXPress"), AxError::success);
  // Both tabs are read: the press has to select the new one and also release the old one.
  EXPECT_EQ(number(*tab(*io, "Bus"), "AXValue"), 1);
  EXPECT_EQ(number(*tab(*io, "Output"), "AXValue"), 0);
  EXPECT_THAT(rowTexts(*io), ElementsAre(RowTexts{"Drum Bus Active.", {"Stereo", "Out 1-2"}},
                                         RowTexts{"Vox Bus Inactive.", {"Mono", "path n/a"}}));
  ASSERT_EQ(ax->perform(*tab(*io, "Input"), "AXPress"), AxError::success);
  // The clock has not moved since the press, so by default the rows change together with the tab.
  EXPECT_EQ(rowTexts(*io).size(), 9u);
  EXPECT_EQ(rowTexts(*io).back(), (RowTexts{"In 1-2 Active.", {"Stereo", "A 1-2"}}));
  ASSERT_EQ(ax->perform(*tab(*io, "Insert"), "AXPress"), AxError::success);
  // A tab with no paths leaves the list empty, which is a valid state and not a failure to read
  // it.
  EXPECT_THAT(rows(*io), IsEmpty());
}

TEST_F(IOSetupTest, EachClosingMeansClosesItAndASwitchedOffMeansIsTakenWithoutEffect) {
  struct Case {
    // Serves three purposes: the name given to the ioSetupCloseMeans switch, the label in the
    // trace, and the text the window history records as the cause of closing.
    const char* means;
    std::function<void(const Element&)> use;
  };
  const std::vector<Case> cases{
      {"ok", [this](const Element& io) { ax->perform(*element(io, "AXDefaultButton"), "AXPress"); }},
      {"cancel", [this](const Element& io) { ax->perform(*element(io, "AXCancelButton"), "AXPress"); }},
      {"closeButton", [this](const Element& io) { ax->perform(*element(io, "AXCloseButton"), "AXPress"); }},
      {"escape", [this](const Element&) { press(platform::Key::escape, 0, true); }},
      {"commandPeriod", [this](const Element&) { press(platform::Key::period, kCommand, true); }},
      {"commandW", [this](const Element&) { press(platform::Key::w, kCommand, false); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.means);
    startWithRoutes({{"ioSetupCloseMeans", json::array({c.means})}, {"ioSetupCloseDelayMs", 100}});
    auto io = openIOSetup();
    ASSERT_TRUE(io);
    // Every other means is taken and leaves the window up.
    for (const auto& other : cases) {
      // Converted to std::string because both sides are const char*, and comparing those with !=
      // would compare addresses instead of text.
      if (std::string(other.means) != c.means) other.use(*io);
    }
    // Ten times the closing delay, so a close wrongly begun by one of the other five means would
    // have finished by now.
    clock.advance(1s);
    ASSERT_TRUE(window("I/O Setup"));
    c.use(*io);
    // The delay runs from the use of the working means: still open at 99 ms, gone at 100 ms.
    clock.advance(99ms);
    EXPECT_TRUE(window("I/O Setup"));
    clock.advance(1ms);
    EXPECT_FALSE(window("I/O Setup"));
    EXPECT_EQ(role(*io), std::nullopt);  // its elements are gone
    // The last record names the means that closed the window, so a close by some other route would
    // not pass.
    EXPECT_EQ(workstation().windowHistory().back().how, c.means);
    TearDown();
  }
}

TEST_F(IOSetupTest, TheOtherMenuSpellingTheLateAndTheAbsentWindow) {
  startWithRoutes({{"menuItems", {{"Setup > I/O\u2026", "otherSpelling"}}}, {"ioSetupAppears", "secondPress"}});
  // Only "I/O..." is there.
  EXPECT_EQ(pressMenu({"Setup", "I/O\u2026"}), AxError::invalidElement);
  // Three full stops here, against the single ellipsis character of the usual title; the two do
  // not match each other.
  ASSERT_EQ(pressMenu({"Setup", "I/O..."}), AxError::success);
  // Well past the 300 ms delay. The first press succeeded without any window following, so a
  // successful press is no proof that one will open.
  clock.advance(5s);
  EXPECT_FALSE(window("I/O Setup"));
  ASSERT_EQ(pressMenu({"Setup", "I/O..."}), AxError::success);
  clock.advance(300ms);
  EXPECT_TRUE(window("I/O Setup"));

  // Changed while the window is up: it governs later openings and leaves the present window in
  // place to be cancelled.
  workstation().set({{"ioSetupAppears", "never"}});
  ASSERT_EQ(ax->perform(*element(*window("I/O Setup"), "AXCancelButton"), "AXPress"), AxError::success);
  EXPECT_FALSE(window("I/O Setup"));
  ASSERT_EQ(pressMenu({"Setup", "I/O..."}), AxError::success);
  clock.advance(10s);
  EXPECT_FALSE(window("I/O Setup"));
}

TEST_F(IOSetupTest, ALeftOpenWindowKeepsTheKeyboardFromTheEditWindowAndADialogVariantIsModal) {
  // The window is up from the start, without a menu press or a delay.
  startWithRoutes({{"ioSetupOpen", true}});
  const auto io = window("I/O Setup");
  ASSERT_TRUE(io);
  EXPECT_EQ(element(app(), "AXFocusedWindow"), io);
  // An Edit-window key meets the I/O Setup window instead.
  press(platform::Key::p, kControl);
  EXPECT_EQ(workstation().inputLog().end()[-2].effect, "ignored");
  // The key changed nothing in the window that received it: the Output tab is still selected.
  EXPECT_EQ(workstation().state()["ioSetup"]["selectedTab"], "Output");
  TearDown();

  // Only the subrole differs from the round above; the window holds the focus in the same way.
  startWithRoutes({{"ioSetupOpen", true}, {"ioSetupSubrole", "AXDialog"}});
  EXPECT_EQ(text(*window("I/O Setup"), "AXSubrole"), "AXDialog");
  EXPECT_EQ(element(app(), "AXFocusedWindow"), window("I/O Setup"));
}

// The tab's value and the rows are two separate signs, and each fault breaks them differently:
// ignoresPress changes neither, neverSelected changes the rows alone, neverSwitches the value
// alone. Code that trusts one of them is misled by one of these faults.
TEST_F(IOSetupTest, TabFaultsIgnoreThePressNeverSelectOrNeverSwitchTheRows) {
  struct Case {
    const char* fault;
    double busValue;
    const char* firstRow;
  };
  for (const auto& c : {Case{"ignoresPress", 0, "Out 1-2 Active."}, Case{"neverSelected", 0, "Drum Bus Active."},
                        Case{"neverSwitches", 1, "Out 1-2 Active."}}) {
    SCOPED_TRACE(c.fault);
    startWithRoutes({{"ioSetupTabFaults", {{"Bus", c.fault}}}});
    const auto io = openIOSetup();
    ASSERT_TRUE(io);
    // The press reports success under all three faults, so its result does not tell whether the
    // tab changed.
    EXPECT_EQ(ax->perform(*tab(*io, "Bus"), "AXPress"), AxError::success);
    EXPECT_EQ(number(*tab(*io, "Bus"), "AXValue"), c.busValue);
    // Guards the call to front() below, which must not be made on an empty vector.
    ASSERT_FALSE(rowTexts(*io).empty());
    EXPECT_EQ(rowTexts(*io).front().name, c.firstRow);
    TearDown();
  }
  // Tabs without a selected state carry no AXValue at all.
  startWithRoutes({{"ioSetupNoSelectedState", true}, {"ioSetupTabDelayMs", 200}});
  const auto io = openIOSetup();
  ASSERT_TRUE(io);
  // With no selected state the attribute is unsupported rather than 0, so the rows are the
  // remaining sign of a switch.
  EXPECT_EQ(ax->copy(*tab(*io, "Output"), "AXValue").error(), AxError::attributeUnsupported);
  ASSERT_EQ(ax->perform(*tab(*io, "Bus"), "AXPress"), AxError::success);
  // Until the 200 ms have passed the old tab's rows are still shown, so reading straight after the
  // press gives outputs under the Bus tab.
  EXPECT_EQ(rowTexts(*io).front().name, "Out 1-2 Active.");
  clock.advance(200ms);
  EXPECT_EQ(rowTexts(*io).front().name, "Drum Bus Active.");
}

TEST_F(IOSetupTest, RowsArriveOneByOneAndSettleOrKeepChangingUnderTheSwitch) {
  startWithRoutes({{"ioSetupRowIntervalMs", 50}});
  // Added before the window opens, which makes three output rows to arrive.
  standIn->editSession([](SessionDocument& s) {
    s.outputs.push_back(StandInIOPath{"Out 5-6", "Stereo", true, "A 5-6"});
  });
  const auto io = openIOSetup();
  ASSERT_TRUE(io);
  // Read the way the helper settles the table: re-read every 100 ms until the count stands still.
  std::vector<std::size_t> counts{rows(*io).size()};
  // Stops once two neighbouring counts agree, after 20 reads at the most. The size check forces a
  // second read, since a single count has nothing to be compared with.
  for (int i = 0; i < 19 && (counts.size() < 2 || counts.back() != counts[counts.size() - 2]); ++i) {
    clock.advance(100ms);
    counts.push_back(rows(*io).size());
  }
  // At one row per 50 ms the reads at 0, 100 and 200 ms give 0, 2 and 3; the read at 300 ms gives
  // 3 again and ends the loop.
  EXPECT_THAT(counts, ElementsAre(0u, 2u, 3u, 3u));
  TearDown();

  startWithRoutes({{"ioSetupRowsNeverSettle", true}});
  const auto unsettled = openIOSetup();
  ASSERT_TRUE(unsettled);
  std::size_t previous = rows(*unsettled).size();
  for (int i = 0; i < 19; ++i) {
    clock.advance(100ms);
    const std::size_t now = rows(*unsettled).size();
    // Compares neighbouring reads, the same test the loop above uses to stop, so that loop would
    // run to its limit here.
    EXPECT_NE(now, previous) << "re-read " << i;
    previous = now;
  }
  // The empty Output tab switch empties that tab only.
  workstation().set({{"ioSetupRowsNeverSettle", false}, {"ioSetupEmptyOutputTab", true}});
  clock.advance(100ms);
  EXPECT_THAT(rows(*unsettled), IsEmpty());
  ASSERT_EQ(ax->perform(*tab(*unsettled, "Bus"), "AXPress"), AxError::success);
  EXPECT_EQ(rows(*unsettled).size(), 2u);
}

// As short as a small screen leaves it, the window's list shows two rows; every row still reads,
// the ones out of sight lie below the list and take no clicks, and the list's scroll bar brings them
// up by whole rows without new elements.
TEST_F(IOSetupTest, AShortWindowShowsTwoRowsAndItsScrollBarBringsUpTheRest) {
  // Leaves a list 40 points high, which holds two rows of the six this test sets up.
  startWithRoutes({{"ioSetupHeight", 170}});
  // Four more beside the fixture's two, so the first shown row can range from 0 to 4.
  standIn->editSession([](SessionDocument& s) {
    for (const std::string name : {"Bus 3", "Bus 4", "Bus 5", "Bus 6"}) {
      s.buses.push_back(StandInIOPath{name, "Stereo", true, "Out 1-2"});
    }
  });
  const auto io = openIOSetup();
  ASSERT_TRUE(io);
  EXPECT_EQ(ax->copy(*io, "AXSize")->asSize(), (platform::ax::Size{900, 170}));
  ASSERT_EQ(ax->perform(*tab(*io, "Bus"), "AXPress"), AxError::success);
  EXPECT_EQ(rowTexts(*io).size(), 6u);
  EXPECT_EQ(rowTexts(*io).back().name, "Bus 6 Active.");
  const auto area = find(*io, 2, "AXScrollArea");
  ASSERT_TRUE(area);
  EXPECT_EQ(ax->copy(*area, "AXSize")->asSize(), (platform::ax::Size{860, 40}));
  const auto table = *find(*area, 1, "AXTable");
  // Kept for the whole test: the visible rows are compared with slices of it, and after scrolling
  // it proves that the elements are still the same ones.
  const auto all = rows(*io);
  EXPECT_EQ(elements(table, "AXVisibleRows"), std::vector<Element>(all.begin(), all.begin() + 2));
  // Child 0 is the name cell, so child 1 is the first menu button.
  const auto formatButton = [&](std::size_t row) { return children(all.at(row)).at(1); };
  // Clicks where the button claims to be and reads from the input log what actually took the
  // click, which tells a visible row from one merely reported.
  const auto consumerOfClick = [&](std::size_t row) {
    click(*centre(formatButton(row)));
    return workstation().inputLog().back().consumer;
  };
  EXPECT_THAT(consumerOfClick(1), ::testing::HasSubstr("AXMenuButton"));
  // The hidden row still reports a position, below the list, so a position alone does not mean
  // that a click there reaches it.
  EXPECT_EQ(ax->copy(formatButton(2), "AXPosition")->asPoint(), (platform::ax::Point{540, 212}));
  EXPECT_THAT(consumerOfClick(2), ::testing::Not(::testing::HasSubstr("AXMenuButton")));

  // The scroll bar: 0 at the top, 1 at the bottom, landing on whole rows.
  const auto bar = *element(*area, "AXVerticalScrollBar");
  EXPECT_EQ(role(bar), "AXScrollBar");
  EXPECT_EQ(text(bar, "AXOrientation"), "AXVerticalOrientation");
  EXPECT_EQ(number(bar, "AXValue"), 0);
  struct Step {
    double written;
    std::size_t firstShown;
  };
  // The written value is held within 0 to 1, multiplied by the 4 rows that can scroll away and
  // rounded to a whole row: 0.4 gives 1.6 and so row 2, 7 counts as 1 and gives row 4, and -1
  // gives row 0.
  for (const Step step : {Step{1, 4}, Step{0.4, 2}, Step{7, 4}, Step{-1, 0}, Step{0.5, 2}}) {
    ASSERT_EQ(ax->set(bar, "AXValue", Value::fromNumber(step.written)), AxError::success) << step.written;
    EXPECT_EQ(elements(table, "AXVisibleRows"),
              std::vector<Element>(all.begin() + static_cast<long>(step.firstShown),
                                   all.begin() + static_cast<long>(step.firstShown) + 2))
        << step.written;
    // Reads back where the list landed, not what was written: after 0.4 the bar says 2 / 4, which
    // is 0.5. Quarters are exact in binary, so comparing them with equality holds.
    EXPECT_EQ(number(bar, "AXValue"), static_cast<double>(step.firstShown) / 4) << step.written;
  }
  EXPECT_EQ(rows(*io), all) << "scrolling keeps the rows' elements";
  // The last step left row 2 at the top of the list, so the click that missed it before now
  // reaches its button.
  EXPECT_THAT(consumerOfClick(2), ::testing::HasSubstr("AXMenuButton"));
  // A value of the wrong type is refused, unlike a number out of range, which is accepted and
  // clamped.
  EXPECT_EQ(ax->set(bar, "AXValue", Value::fromString("down")), AxError::illegalArgument);

  // Another tab starts at the top; a window tall enough for every row has nothing to scroll.
  ASSERT_EQ(ax->perform(*tab(*io, "Input"), "AXPress"), AxError::success);
  // The Bus tab was left at 0.5, and the nine input rows do not fit either, so this 0 comes from
  // the change of tab.
  EXPECT_EQ(number(*element(*find(*io, 2, "AXScrollArea"), "AXVerticalScrollBar"), "AXValue"), 0);
  // Null takes the height switch back to its default, in the running window.
  workstation().set({{"ioSetupHeight", nullptr}});
  ASSERT_EQ(ax->perform(*tab(*io, "Bus"), "AXPress"), AxError::success);
  const auto tall = *find(*io, 2, "AXScrollArea");
  EXPECT_EQ(elements(*find(tall, 1, "AXTable"), "AXVisibleRows").size(), 6u);
  // The write is accepted but has no effect, because with all six rows in view the first row can
  // only be row 0.
  ASSERT_EQ(ax->set(*element(tall, "AXVerticalScrollBar"), "AXValue", Value::fromNumber(1)), AxError::success);
  EXPECT_EQ(number(*element(tall, "AXVerticalScrollBar"), "AXValue"), 0);

  // 169 is one below the height used above and is refused, as are 801 and a value that is not a
  // number.
  for (const json& wrong : {json(169), json(801), json(true)}) {
    EXPECT_THROW(workstation().set({{"ioSetupHeight", wrong}}), std::invalid_argument) << wrong.dump();
  }
}

TEST_F(IOSetupTest, TheIOConfigurationTravelsWithTheSessionFileAndOldFilesGetTheDefaults) {
  startWithRoutes();
  // No save is asked for here: the buses put in by editSession must already be in the file at the
  // session's path.
  const auto saved = SessionDocument::load(standIn->session()->filePath());
  EXPECT_EQ(saved.buses, standIn->session()->buses);
  EXPECT_EQ(saved.inputs, SessionDocument::defaultInputs());
  // A file written before inputs and Strip Silence settings were kept.
  const auto old = folder.path() / "Old" / "Old.ptx";
  std::filesystem::create_directories(old.parent_path());
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the file is loaded.
  std::ofstream(old) << R"({"format":"standin-session-1","tracks":[],"view":{"io":true}})";
  const auto loaded = SessionDocument::load(old);
  EXPECT_EQ(loaded.inputs, SessionDocument::defaultInputs());
  EXPECT_EQ(loaded.outputs, SessionDocument::defaultOutputs());
  EXPECT_EQ(loaded.view.stripSilence, StandInStripSilence{});
  // Shows that the view in the file was read and not replaced as a whole: its one stated value is
  // kept, while the settings it lacks take their defaults.
  EXPECT_TRUE(loaded.view.io);
}

}  // namespace
}  // namespace standin::ui::testing
