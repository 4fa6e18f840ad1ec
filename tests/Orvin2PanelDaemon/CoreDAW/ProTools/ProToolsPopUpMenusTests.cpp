/*
 * Checks the helpers that find, search and close Pro Tools pop-up menus, on a fake desktop and
 * accessibility tree with a clock that moves with the code's own pauses. The helpers work from a
 * baseline: list the pop-ups before a menu opens, wait for one outside that list, look up an item
 * in it, then wait for the new ones to close or close them with Escape. Exact elapsed times are
 * part of the checks, so changing a pause or a number of tries changes the expected values here.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsPopUpMenus.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Platform/Events/EventFlags.h"
#include "tests/Orvin2PanelDaemon/CoreAutomation/AutomationHarness.h"

namespace orvin2 {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testsupport::automationLog;
using testsupport::AutomationHarness;
using testsupport::FakeDesktop;
namespace ax = platform::ax;

// Puts Pro Tools in front before each test and turns fake tree elements into the AXUIElement
// values that the helpers take. Tests that need several starting states build an AutomationHarness
// per case instead.
class ProToolsPopUpMenusTest : public ::testing::Test {
 protected:
  ProToolsPopUpMenusTest() { h.desktop.setFrontmost(FakeDesktop::kProTools); }

  AXUIElement app() { return h.automator->query().wrap(h.ui.app()); }
  AXUIElement wrap(const ax::Element& element) { return h.automator->query().wrap(element); }
  std::vector<AXUIElement> wrapped(const std::vector<ax::Element>& elements) {
    std::vector<AXUIElement> out;
    for (const ax::Element& element : elements) out.push_back(wrap(element));
    return out;
  }
  // A menu window: an untitled "AXDialog".
  ax::Element menu(testsupport::FakeWorkstationUi::Frame frame = {100, 100, 220, 140}) {
    return h.ui.addWindow(std::nullopt, "AXDialog", frame);
  }
  // Called before another menu opens, this gives the baseline against which later pop-ups count as
  // new.
  std::vector<AXUIElement> popUps() { return ProToolsPopUpMenus::popUpWindows(*h.automator, app()); }

  AutomationHarness h;
};

// The subrole has to be "AXDialog" and the title absent, empty or unreadable. A title that fails
// to read counts as none, so such a menu is still found.
TEST_F(ProToolsPopUpMenusTest, APopUpIsAnUntitledDialog) {
  struct Case {
    const char* what;
    std::optional<std::string> title;
    std::string subrole;
    bool unreadableTitle;
    bool popUp;
  };
  const std::vector<Case> cases = {
      {"no title", std::nullopt, "AXDialog", false, true},
      {"empty title", "", "AXDialog", false, true},
      {"unreadable title", "x", "AXDialog", true, true},
      {"titled dialog", "Scroll To Track", "AXDialog", false, false},
      {"standard window", std::nullopt, "AXStandardWindow", false, false},
  };
  for (const Case& c : cases) {
    // A harness per case leaves one window in the tree, so the size of the list speaks for that
    // window alone.
    AutomationHarness fresh;
    const ax::Element window = fresh.ui.addWindow(c.title, c.subrole, {0, 0, 100, 100});
    if (c.unreadableTitle) fresh.tree.failWith(window, "AXTitle", ax::AxError::cannotComplete);
    const AXUIElement freshApp = fresh.automator->query().wrap(fresh.ui.app());
    EXPECT_EQ(ProToolsPopUpMenus::popUpWindows(*fresh.automator, freshApp).size(), c.popUp ? 1u : 0u) << c.what;
  }
}

// A scan takes the first listed pop-up that is outside the baseline and covers the point, if one
// is given. Newer windows are listed first, so without a point front wins over later. The point
// (410, 110) lies in later, which spans x 400 to 620, and not in front, which starts at 700.
TEST_F(ProToolsPopUpMenusTest, ANewMenuIsOneOutsideTheBaselineThatCoversThePoint) {
  const ax::Element before = menu({100, 100, 220, 140});
  const std::vector<AXUIElement> baseline = popUps();
  const ax::Element later = menu({400, 100, 220, 140});
  const ax::Element front = menu({700, 100, 220, 140});
  EXPECT_EQ(h.run([&] { return ProToolsPopUpMenus::awaitPopUpWindow(*h.automator, app(), baseline, std::nullopt); }),
            wrap(front))
      << "without a point the first listed new window";
  EXPECT_EQ(h.run([&] {
              return ProToolsPopUpMenus::awaitPopUpWindow(*h.automator, app(), baseline, ax::Point{410, 110});
            }),
            wrap(later));
  // Both waits found their window on the first scan, so no pause was taken.
  EXPECT_EQ(h.elapsedMs(), 0);
  // This point lies in the baseline menu and in neither of the new ones, so the wait runs to its
  // end: 61 pauses of 40 ms make 2440 ms.
  EXPECT_EQ(h.run([&] {
              return ProToolsPopUpMenus::awaitPopUpWindow(*h.automator, app(), baseline, ax::Point{110, 110});
            }),
            std::nullopt)
      << "a baseline window is never the new one";
  EXPECT_EQ(h.elapsedMs(), 61 * 40) << "62 scans, 61 pauses";
  (void)before;
}

// Pairs of points straddle the margin at each edge. On the left, 97 is 3 points outside x 100 and
// taken, while 95 is 5 outside and refused. A distance of exactly 4 is not among the cases.
TEST_F(ProToolsPopUpMenusTest, TheCoveringMarginIsFourPointsOnEverySide) {
  menu({100, 100, 200, 100});  // x 100..300, y 100..200
  struct Case {
    ax::Point point;
    bool taken;
  };
  const std::vector<Case> cases = {
      {{97, 150}, true},  {{95, 150}, false},  // left
      {{302, 150}, true}, {{305, 150}, false},  // right: 3 and 5 points beyond the last column
      {{200, 97}, true},  {{200, 95}, false},  // top
      {{200, 202}, true}, {{200, 205}, false},  // bottom
  };
  for (const Case& c : cases) {
    // The empty baseline makes the menu opened above count as new. A refused point costs the full
    // wait, but just on the fake clock.
    const std::optional<AXUIElement> found =
        h.run([&] { return ProToolsPopUpMenus::awaitPopUpWindow(*h.automator, app(), {}, c.point); });
    EXPECT_EQ(found.has_value(), c.taken) << c.point.x << "," << c.point.y;
  }
}

// An unreadable window list is treated as an empty one and not as an error. The wait does not give
// up early on it but keeps scanning until its time is up.
TEST_F(ProToolsPopUpMenusTest, NoWindowListMeansNoPopUps) {
  h.tree.failWith(h.ui.app(), "AXWindows", ax::AxError::cannotComplete);
  EXPECT_THAT(popUps(), IsEmpty());
  EXPECT_EQ(h.run([&] { return ProToolsPopUpMenus::awaitPopUpWindow(*h.automator, app(), {}, std::nullopt); }),
            std::nullopt);
  EXPECT_EQ(h.elapsedMs(), 61 * 40);
}

// The kinds of match are tried in order of strength, so a better match wins even when it stands
// later in the menu. The weaker ones are added first to prove it: for "Move to", one label
// contains it, the next starts with it, and the equal one comes third.
TEST_F(ProToolsPopUpMenusTest, AnItemIsFoundExactlyThenByPrefixThenByContent) {
  const ax::Element window = menu();
  // With placed false the item gets no frame, and it is then not found even by its exact title.
  auto item = [&](const ax::Element& parent, std::string title, bool placed = true) {
    const ax::Element element = h.ui.addElement(parent, "AXMenuItem", title);
    if (placed) h.ui.setFrame(element, {0, 0, 10, 10});
    return element;
  };
  const ax::Element containing = item(window, "Don't move to");
  const ax::Element longer = item(window, "Move to Folder…");
  const ax::Element exact = item(window, "Move to");
  const ax::Element unplaced = item(window, "Recall", false);
  // The innermost group gets both a frame and a title, so neither can be the reason why it is not
  // found.
  ax::Element deep = window;
  for (int level = 0; level < 5; ++level) deep = h.ui.addElement(deep, "AXGroup");
  h.ui.setFrame(deep, {0, 0, 10, 10});
  h.ui.setString(deep, "AXTitle", "Deep");
  const ax::Element valued = h.ui.addElement(window, "AXMenuItem");
  h.ui.setString(valued, "AXValue", "Valued");
  h.ui.setFrame(valued, {0, 0, 10, 10});

  const AXUIElement root = wrap(window);
  struct Case {
    const char* title;
    std::optional<ax::Element> expected;
  };
  const std::vector<Case> cases = {
      {"Move to", exact},           // equal wins over an earlier longer label
      {"Move", longer},             // a prefix wins over an earlier label that contains it further in
      {"T MOVE", containing},       // no prefix: the first that contains it, ignoring case
      {"Recall", std::nullopt},     // no position or size
      {"Deep", std::nullopt},       // five levels below the window
      {"Valued", valued},           // the value stands in for a missing title
  };
  for (const Case& c : cases) {
    const std::optional<AXUIElement> found = ProToolsPopUpMenus::item(root, c.title);
    EXPECT_EQ(found ? std::optional(found->element()) : std::nullopt, c.expected) << c.title;
  }
  (void)unplaced;
}

// The wait gives true as soon as no pop-up outside the baseline is left. A new menu that stays
// open gives false after 25 pauses of 40 ms, that is 1000 ms.
TEST_F(ProToolsPopUpMenusTest, ClosingWaitsForTheNewMenusOnly) {
  menu();
  const std::vector<AXUIElement> baseline = popUps();
  EXPECT_TRUE(h.run([&] { return ProToolsPopUpMenus::awaitPopUpWindowsClosed(*h.automator, app(), baseline); }));
  EXPECT_EQ(h.elapsedMs(), 0) << "a baseline window keeps nobody waiting";
  menu();
  EXPECT_FALSE(h.run([&] { return ProToolsPopUpMenus::awaitPopUpWindowsClosed(*h.automator, app(), baseline); }));
  EXPECT_EQ(h.elapsedMs(), 25 * 40) << "26 looks, 25 pauses";
}

// Each Escape comes with 200 ms of waiting: two presses for two menus take 400 ms, and three for a
// menu that stays take 600 ms before it is logged as not closing. With another app in front no key
// is sent and no time passes, but the leftover menu is still logged.
TEST_F(ProToolsPopUpMenusTest, LeftoversAreClosedWithAtMostThreeEscapesAndOnlyIntoTheWorkstation) {
  struct Case {
    const char* what;
    std::string front;
    bool closing;
    int menus;
    int escapes;
    long elapsedMs;
    std::vector<std::string> logged;
  };
  const std::vector<Case> cases = {
      {"closes", FakeDesktop::kProTools, true, 2, 2, 400, {}},
      {"sticky", FakeDesktop::kProTools, false, 1, 3, 600, {"trackPreset: 1 menu window(s) would not close — ["}},
      {"other app in front",
       FakeDesktop::kOtherApp,
       true,
       1,
       0,
       0,
       {"trackPreset: Pro Tools lost focus with a menu open — not pressing Escape into another app",
        "trackPreset: 1 menu window(s) would not close — ["}},
      {"none open", FakeDesktop::kProTools, true, 0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    AutomationHarness fresh;
    fresh.desktop.setFrontmost(c.front);
    int pressed = 0;
    // Plays the workstation's part by closing a window on Escape. Key-ups are ignored, so that one
    // press counts once.
    fresh.poster.onKey([&](const platform::KeyEvent& key, const std::string& to) {
      if (!key.down || key.code != platform::Key::escape) return;
      ++pressed;
      if (c.closing && to == FakeDesktop::kProTools && !fresh.ui.windows().empty()) {
        // Closes whatever is in front, so one Escape too many would take the Edit window as well.
        fresh.ui.closeWindow(fresh.ui.windows().front());
      }
    });
    // A standard window is no pop-up, so the baseline taken below is empty and the menus added
    // after it count as new.
    fresh.ui.addWindow("Edit: Song", "AXStandardWindow", {0, 0, 1000, 800});
    const AXUIElement freshApp = fresh.automator->query().wrap(fresh.ui.app());
    const std::vector<AXUIElement> baseline = ProToolsPopUpMenus::popUpWindows(*fresh.automator, freshApp);
    for (int i = 0; i < c.menus; ++i) fresh.ui.addWindow(std::nullopt, "AXDialog", {100, 100, 220, 140});
    auto log = automationLog();
    fresh.run([&] {
      ProToolsPopUpMenus::closePopUpWindows(*fresh.automator, freshApp, baseline,
                                            ProToolsPopUpMenus::kTrackPresetLogPrefix);
    });
    EXPECT_EQ(pressed, c.escapes) << c.what;
    EXPECT_EQ(fresh.elapsedMs(), c.elapsedMs) << c.what;
    const std::vector<std::string> messages = log.messages();
    // Ends the test on a different count, because the loop below uses the message index on
    // c.logged.
    ASSERT_EQ(messages.size(), c.logged.size()) << c.what;
    for (std::size_t i = 0; i < messages.size(); ++i) EXPECT_THAT(messages[i], HasSubstr(c.logged[i])) << c.what;
  }
}

}  // namespace
}  // namespace orvin2
