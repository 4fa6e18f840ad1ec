/*
 * Checks how one group of tracks is sent to one output or bus through the workstation's windows,
 * and how route names are compared. The fixture plays the workstation on a fake desktop: a click
 * on an output pop-up opens a menu, keypad Enter turns it into the Search Outputs window, a click
 * highlights an entry and Return writes that name to the tracks. The routing under test sees only
 * this interface and has to read the outputs back to learn whether it worked. Switches in the
 * fixture make single steps fail, and the window operations record each track gone to.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsRouting.h"
#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "tests/Orvin2PanelDaemon/CoreAutomation/AutomationHarness.h"
#include "tests/Orvin2PanelDaemon/CoreDAW/ProTools/RoutesUi.h"

namespace orvin2 {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testsupport::AutomationHarness;
using testsupport::RoutesUi;
using Match = ProToolsRouting::RouteValueMatch;
namespace ax = platform::ax;

// The real window operations, except the two steps this test's Edit window does not model (the
// Scroll To Track dialog and raising the Edit window), which are tested with the window operations.
class RoutingWindowOps final : public DAWWindowOps {
 public:
  // Keeps only a reference; the real operations must outlive this object.
  explicit RoutingWindowOps(ProToolsWindowOps& real) : real_(real) {}
  void disableIndexView() override {}
  void setIOView() override { real_.setIOView(); }
  std::optional<AXUIElement> waitUntilResponsive(int timeoutMs, int pollMs) override {
    return real_.waitUntilResponsive(timeoutMs, pollMs);
  }
  void awaitQuiescence(int timeoutMs, std::stop_token stop) override { real_.awaitQuiescence(timeoutMs, stop); }
  std::optional<AXUIElement> routingPopUp(std::string_view track, std::stop_token stop) override {
    return real_.routingPopUp(track, stop);
  }
  std::optional<std::vector<AXUIElement>> trackGroupsByPriority(std::string_view track, std::stop_token stop) override {
    return real_.trackGroupsByPriority(track, stop);
  }
  std::optional<std::string> mainCounterText(std::stop_token stop) override { return real_.mainCounterText(stop); }
  // Records the visit before calling the hook, so that a hook can tell from the length of `wentTo`
  // which visit it is serving. Nothing scrolls unless the hook moves something.
  void goToTrack(std::string_view track, std::stop_token) override {
    wentTo.emplace_back(track);
    if (onGoTo) onGoTo(std::string(track));
  }
  bool dismissScrollToTrackDialog() override { return false; }
  // Reports success so that the routing goes on to its click.
  bool ensureEditWindowFrontmost() override { return true; }
  std::vector<AXUIElement> minimiseWindowsCovering(ax::Point point) override {
    return real_.minimiseWindowsCovering(point);
  }
  void restoreWindows(const std::vector<AXUIElement>& windows) override { real_.restoreWindows(windows); }
  bool scrollSelectedTrackIntoView(bool first) override { return real_.scrollSelectedTrackIntoView(first); }
  // Deleting and colouring get fixed answers and touch nothing.
  bool deleteSelectedTrack() override { return false; }
  bool closeColorPalette() override { return true; }
  bool colorSelection(int, int, std::optional<PaletteApplyTarget>, std::stop_token) override { return false; }
  bool colorSelectionNone(std::optional<PaletteApplyTarget>, std::stop_token) override { return false; }

  // The tracks gone to, in order and with repeats; a repeat shows that the routing scrolled again.
  std::vector<std::string> wentTo;
  // What going to a track does to the Edit window (nothing by default).
  std::function<void(const std::string&)> onGoTo;

 private:
  ProToolsWindowOps& real_;
};

// The output pop-up's menu and the Search Outputs window as the workstation answers the gesture.
class RoutingTest : public ::testing::Test {
 protected:
  // Puts three strips on "Out 1-2", brings Pro Tools to the front and connects posted input to the
  // handlers below. Without those handlers no menu or window would ever appear.
  RoutingTest() {
    for (const std::string track : {"Kick", "Snare", "Hat"}) {
      strips[track] = ui.addStrip(track + " - Audio Track ", "In 1", "Out 1-2");
    }
    h.desktop.setFrontmost(testsupport::FakeDesktop::kProTools);
    h.poster.onMouse([this](const platform::MouseEvent& event, const std::string&) { onClick(event); });
    h.poster.onKey([this](const platform::KeyEvent& event, const std::string&) { onKey(event); });
  }

  void setRoute(const std::vector<std::string>& tracks, const std::string& route) {
    h.run([&] { routing.setRoute(tracks, route); });
  }
  // Reads the value the strip shows in the tree, which is what a user would see, not what the
  // routing reported.
  std::string shown(const std::string& track) {
    return h.tree.copy(*strips[track].output, "AXValue")->asString().value_or("?");
  }
  std::string errorOf(const std::vector<std::string>& tracks, const std::string& route) {
    try {
      setRoute(tracks, route);
    } catch (const CoreError& error) {
      return error.localizedDescription();
    }
    // Distinct from any message expected below, so a call that wrongly succeeds fails the
    // comparison.
    return "(no error)";
  }

  void onClick(const platform::MouseEvent& event) {
    // Only the press counts, so that press and release together act as one click.
    if (event.kind != platform::MouseEventKind::leftDown) return;
    std::lock_guard lock(mutex);
    for (const auto& [track, strip] : strips) {
      const ax::Point at = *h.tree.copy(*strip.output, "AXPosition")->asPoint();
      // The right and bottom edges are outside: a pop-up at x 142 takes clicks from 142 up to, but
      // not including, 238.
      if (event.point.x >= at.x && event.point.x < at.x + 96 && event.point.y >= at.y && event.point.y < at.y + 16) {
        clickedTrack = track;
        // An exact comparison: the click reaches the whole selection only with Shift and Option
        // and no other modifier.
        allSelected = event.flags == (platform::ModifierFlag::shift | platform::ModifierFlag::option);
        // With `menuOpens` off the click is still noted, but no menu follows.
        if (menuOpens) menu = h.ui.addElement(h.ui.app(), "AXMenu");
        return;
      }
    }
    for (const auto& [name, entry] : entries) {
      // An entry takes only a click at exactly its position, the corner of its frame, so a near
      // miss highlights nothing.
      if (event.point == *h.tree.copy(entry, "AXPosition")->asPoint()) highlighted = name;
    }
  }

  void onKey(const platform::KeyEvent& event) {
    if (!event.down) return;
    std::lock_guard lock(mutex);
    // Collects the text of each key pressed, whichever window is open. Keys that carry no text,
    // such as Enter, add nothing.
    if (!event.utf16.empty()) typed += std::string(event.utf16.begin(), event.utf16.end());
    // Works only while the menu is open. The menu is removed first, so menu and search window are
    // never open together.
    if (event.code == platform::Key::keypadEnter && menu) {
      h.tree.remove(*menu);
      menu.reset();
      search = h.ui.addWindow("Search Outputs", "AXDialog", {300, 300, 300, 400});
      double y = 340;
      for (const std::string& name : catalogue) {
        // Leaves the entry out of the window, as for a route the session does not have.
        if (missing.contains(name)) continue;
        // Each title sits in a group of its own and gets the suffix " (Bus)", which the routing
        // has to look past when it compares names.
        entries[name] = h.ui.addElement(h.ui.addElement(*search, "AXGroup"), "AXStaticText", name + " (Bus)");
        // The rows lie 20 points apart, the first at y 360, so no two entries share a position.
        h.ui.setFrame(entries[name], {310, y += 20, 200, 18});
      }
    } else if (event.code == platform::Key::returnKey && search) {
      if (highlighted) {
        for (const auto& [track, strip] : strips) {
          // The clicked track always changes. The others follow only if the click had both
          // modifiers, they are selected and the workstation is set to apply the choice to all.
          if (track == clickedTrack || (allSelected && applyToAll && selected.contains(track))) {
            h.ui.setString(*strip.output, "AXValue", *highlighted);
          }
        }
      }
      // Return closes the window even when nothing is highlighted; the outputs then stay as they
      // were.
      closeSearch();
    } else if (event.code == platform::Key::escape) {
      if (menu) h.tree.remove(*menu);
      menu.reset();
      closeSearch();
    }
  }

  // Also called when no window is open. Forgetting the entries keeps a later click from
  // highlighting one that has gone.
  void closeSearch() {
    if (search) h.ui.closeWindow(*search);
    search.reset();
    entries.clear();
    highlighted.reset();
  }

  // Declared first, since the strips, the window operations and the routing are all built from it.
  AutomationHarness h;
  RoutesUi ui{h};
  RoutingWindowOps windowOps{*h.windowOps};
  std::set<std::string> selected;
  ProToolsRouting routing{{.automator = *h.automator,
                           .windowOps = windowOps,
                           .selectTracks = [this](const std::vector<std::string>& names) {
                             // Replaces the selection instead of adding to it, so the tracks of an
                             // earlier call do not follow a later one.
                             selected = {names.begin(), names.end()};
                           }}};
  std::map<std::string, RoutesUi::Strip> strips;
  std::vector<std::string> catalogue = {"Out 1-2", "Main Bus A", "Bus", "Bus \u00d6", "Bus \u00c4", "Bus A", "Drums/Perc"};
  std::set<std::string> missing;
  bool applyToAll = true;
  bool menuOpens = true;

  // Taken by both input handlers, which share the state below.
  std::mutex mutex;
  std::string clickedTrack;
  bool allSelected = false;
  std::optional<ax::Element> menu;
  std::optional<ax::Element> search;
  std::map<std::string, ax::Element> entries;
  std::optional<std::string> highlighted;
  std::string typed;
};

TEST_F(RoutingTest, RoutesAGroupThroughSearchOutputsAndVerifiesEveryTrack) {
  setRoute({"Kick", "Snare", "Hat"}, "Bus A");
  EXPECT_EQ(shown("Kick"), "Bus A");
  EXPECT_EQ(shown("Snare"), "Bus A");
  EXPECT_EQ(shown("Hat"), "Bus A");
  // Only the first track of the group has to be in view; the others change through the selection.
  EXPECT_THAT(windowOps.wentTo, ElementsAre("Kick"));
  EXPECT_EQ(typed, "Bus A");

  // Already routed: no click at all.
  h.poster.clear();
  // The outputs are read before anything is clicked, so a group already on the route is left
  // alone.
  setRoute({"Kick", "Snare"}, "Bus A");
  EXPECT_THAT(h.poster.clicks(), IsEmpty());
}

TEST_F(RoutingTest, ReportsTheTracksOfAGroupThatDidNotChange) {
  applyToAll = false;  // the workstation applies the choice to the clicked track only
  // Kick is not in the message because it did change; only the tracks still on another output are
  // named.
  EXPECT_EQ(errorOf({"Kick", "Snare", "Hat"}, "Bus A"),
            "Failed to set routing to 'Bus A' after 5 attempts (still not routed: Snare, Hat)");
  EXPECT_EQ(shown("Kick"), "Bus A");
  EXPECT_EQ(shown("Snare"), "Out 1-2");
}

TEST_F(RoutingTest, KeepsNonAsciiRoutesApart) {
  // Reduced to ASCII both names are the same. Comparing them that way would take the track as
  // already routed and leave it on the wrong bus.
  h.ui.setString(*strips["Kick"].output, "AXValue", "Bus \u00d6");
  setRoute({"Kick"}, "Bus \u00c4");
  EXPECT_EQ(shown("Kick"), "Bus \u00c4") << "'Bus \u00d6' is not already 'Bus \u00c4'";
  EXPECT_EQ(typed, "Bus") << "only the ASCII part is typed into the search field";

  h.ui.setString(*strips["Kick"].output, "AXValue", "Bus A\u0308");  // decomposed: the same text
  h.poster.clear();
  // "A" followed by a combining diaeresis equals the single letter, so there is nothing to do.
  setRoute({"Kick"}, "Bus \u00c4");
  EXPECT_THAT(h.poster.clicks(), IsEmpty());
}

TEST_F(RoutingTest, RefusesRouteNamesNoOutputCanHaveBeforeTouchingAnything) {
  struct Case {
    std::string route;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"Bus\n1", "contains control characters"},
      {"Bus\x1b", "contains control characters"},
      {std::string(10000, 'B'), "too long to be an output or bus (10000 characters; at most 256)"},
      {"   ", "The route name is empty"},
  };
  for (const Case& c : cases) EXPECT_THAT(errorOf({"Kick"}, c.route), HasSubstr(c.message)) << c.route.substr(0, 20);
  EXPECT_EQ(errorOf({}, "Bus A"), "trackNames cannot be empty");
  // The names are checked first: no track is gone to, and neither a click nor a key is posted.
  EXPECT_THAT(windowOps.wentTo, IsEmpty());
  EXPECT_THAT(h.poster.records(), IsEmpty());

  // A slash is an ordinary character in a route name and is not refused.
  setRoute({"Kick"}, "Drums/Perc");
  EXPECT_EQ(shown("Kick"), "Drums/Perc");
}

TEST_F(RoutingTest, EndsWhenTheEntryIsMissingTwiceOrTheWorkstationStopsAnswering) {
  missing = {"Bus A"};
  // A missing entry ends the call after a second look, without using up the five attempts.
  EXPECT_EQ(errorOf({"Kick"}, "Bus A"), "'Bus A' is not an output or bus in this session");
  EXPECT_EQ(shown("Kick"), "Out 1-2");

  // "Bus A" must never be taken for "Main Bus A".
  EXPECT_THAT(h.poster.clicks().size(), 2u) << "two pop-up clicks, no entry click";

  missing.clear();
  menuOpens = false;
  // Replaces the fixture's click handler: from the first press on, the application answers
  // accessibility calls with an error.
  h.poster.onMouse([this](const platform::MouseEvent& event, const std::string&) {
    if (event.kind == platform::MouseEventKind::leftDown) h.tree.failWith(h.ui.app(), ax::AxError::cannotComplete);
  });
  EXPECT_THAT(errorOf({"Kick", "Snare"}, "Bus A"), HasSubstr("after 5 attempts"));
  // Ends the simulated failure before the outputs are read back.
  h.tree.failWith(h.ui.app(), ax::AxError::success);
  EXPECT_EQ(shown("Kick"), "Out 1-2") << "the user's routing untouched";
  EXPECT_EQ(shown("Snare"), "Out 1-2");
}

// A short track area (100 points from y 150) shows Kick whole, the top 8 points of Snare's output
// pop-up and nothing of Hat's. A click goes to the part that shows; a pop-up out of sight after
// going to its track is gone to once more, and when it still does not show the call ends naming
// the track, having clicked nothing.
TEST_F(RoutingTest, ClicksThePartOfThePopUpThatShowsAndScrollsAgainWhenNoneDoes) {
  // The visible area runs from y 150 to y 250; whatever lies below that is out of sight.
  h.ui.setFrame(ui.trackArea(), {0, 150, 1200, 100});
  // Moves a whole strip, keeping input and output at their offsets: a strip at 150 has its output
  // from 172 to 188.
  const auto place = [&](const std::string& track, double y) {
    h.ui.setFrame(strips[track].group, {0, y, 1200, 68});
    h.ui.setFrame(*strips[track].input, {142, y + 4, 96, 16});
    h.ui.setFrame(*strips[track].output, {142, y + 22, 96, 16});
  };
  // Reads the click at index 0, so the recorded input has to be cleared before each step that
  // checks a position.
  const auto lastClick = [&] { return h.poster.clicks().at(0).point; };

  setRoute({"Snare"}, "Bus A");
  EXPECT_EQ(shown("Snare"), "Bus A");
  // The pop-up's top 8 points end at the area's edge, y 250, so they run from 242 to 250 with
  // their middle at 246. Across, 142 plus half of 96 gives 190.
  EXPECT_EQ(lastClick(), (ax::Point{190, 246})) << "the middle of the 8 points that show";
  EXPECT_THAT(windowOps.wentTo, ElementsAre("Snare"));

  // The first Scroll To Track leaves Hat where it was (the dialog closed without scrolling).
  windowOps.wentTo.clear();
  h.poster.clear();
  windowOps.onGoTo = [&](const std::string& track) {
    // The current visit is already counted, so Hat comes into view on the second one and not on
    // the first.
    if (windowOps.wentTo.size() == 2) place(track, 150);
  };
  setRoute({"Hat", "Kick"}, "Bus A");
  EXPECT_THAT(windowOps.wentTo, ElementsAre("Hat", "Hat"));
  EXPECT_EQ(shown("Hat"), "Bus A");
  EXPECT_EQ(shown("Kick"), "Bus A");
  // Hat's output now runs from 172 to 188 and shows whole, so the click goes to its middle, 180.
  EXPECT_EQ(lastClick(), (ax::Point{190, 180}));

  // Hat scrolled away again, and no Scroll To Track brings it back.
  place("Hat", 290);
  windowOps.wentTo.clear();
  // Without the hook a visit moves nothing, so the second scroll is as useless as the first.
  windowOps.onGoTo = {};
  h.poster.clear();
  EXPECT_EQ(errorOf({"Hat"}, "Bus \u00c4"),
            "The output pop-up of 'Hat' stays out of sight in the Edit window even when scrolled to the track \u2014 "
            "make the Edit window taller, then route again");
  EXPECT_THAT(windowOps.wentTo, ElementsAre("Hat", "Hat"));
  EXPECT_THAT(h.poster.clicks(), IsEmpty());
  EXPECT_EQ(shown("Hat"), "Bus A");
}

TEST(RoutingRulesTest, MatchesExactlyThenIgnoringCaseNeverByContainment) {
  struct EntryCase {
    std::vector<std::string> titles;
    std::string route;
    std::optional<std::size_t> expected;
  };
  // An exact match wins over an earlier one that differs in case, hence index 1 for "bus 1-2
  // (Bus)", "Bus 1-2 (Output)". Only the last bracket is taken as the suffix, so "Verb (Long)"
  // keeps its own. A title without a suffix matches nothing, even when its text equals the route.
  const std::vector<EntryCase> entries = {
      {{"Main Bus 1-2 (Bus)", "Bus 1-2 (Bus)"}, "Bus 1-2", 1},
      {{"Main Bus 1-2 (Bus)"}, "Bus 1-2", std::nullopt},
      {{"Bus 1-2 (Bus)"}, "Bus 1", std::nullopt},
      {{"Multiple mono (Output)"}, "Mono", std::nullopt},
      {{"bus 1-2 (Bus)", "Bus 1-2 (Output)"}, "Bus 1-2", 1},
      {{"bus 1-2 (Bus)"}, "BUS 1-2", 0},
      {{"Verb (Long) (Bus)"}, "Verb (Long)", 0},
      {{"Bus \u00d6 (Bus)", "Bus (Bus)"}, "Bus \u00c4", std::nullopt},
      {{"Cafe\u0301 (Bus)"}, "Caf\u00e9", 0},
      {{"Bus 1-2"}, "Bus 1-2", std::nullopt},
  };
  for (const EntryCase& c : entries) EXPECT_EQ(ProToolsRouting::routeEntryIndex(c.titles, c.route), c.expected) << c.route;

  struct ValueCase {
    std::optional<std::string> shown;
    std::string route;
    Match expected;
  };
  // A shown value may carry spaces and one arrow at its end, as in "Bus 1-2 >", and still match,
  // but as canonical, not exact. An empty route matches nothing, even where the shown value also
  // comes down to nothing.
  const std::vector<ValueCase> values = {
      {"Bus 1-2", "Bus 1-2", Match::exact},       {"Bus 1-2 >", "Bus 1-2", Match::canonical},
      {" Out 1-2 <\t", "Out 1-2", Match::canonical}, {"Out 1-2 < >", "Out 1-2", Match::none},
      {"bus a", "Bus A", Match::canonical},       {"Bus \u00d6", "Bus \u00c4", Match::none},
      {"Bus A\u0308", "Bus \u00c4", Match::canonical}, {"Mono", "Multiple mono", Match::none},
      {"Bus 1", "Bus 1-2", Match::none},          {std::nullopt, "Bus 1-2", Match::none},
      {" >", "", Match::none},                    {"\u00c4\u00d6", "", Match::none},
  };
  for (const ValueCase& c : values) {
    EXPECT_EQ(ProToolsRouting::routeValueMatches(c.shown, c.route), c.expected) << c.shown.value_or("nil");
  }
  // One arrow is removed, not all of them, which is why "Out 1-2 < >" above does not match "Out
  // 1-2".
  EXPECT_EQ(ProToolsRouting::canonicalRouteValue("Out 1-2 < >"), "Out 1-2 <");
  EXPECT_EQ(ProToolsRouting::canonicalRouteValue(" Bus A\u0308 >"), "Bus \u00c4");
  EXPECT_EQ(ProToolsRouting::sanitizeToASCII("Bus \u00c4-1"), "Bus -1");
}

}  // namespace
}  // namespace orvin2
