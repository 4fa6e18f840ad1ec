/*
 * Builds a pretend application out of menus and windows and checks what AXQuery finds in it by
 * menu path, by part of a window title and by bundle identifier. The handles returned while the
 * interface is built serve as the expected answers, so a lookup passes only if it reaches that
 * very element. Searches inside the application start from its element wrapped by the query, and a
 * lookup that finds nothing gives an empty optional.
 */
#include "Orvin2PanelDaemon/CoreAutomation/AXQuery.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/Orvin2PanelDaemon/CoreAutomation/AutomationHarness.h"

namespace orvin2 {
namespace {

using testsupport::AutomationHarness;
using testsupport::FakeDesktop;
namespace ax = platform::ax;

TEST(AXQueryTests, FindsMenuItemsByExactTitlePaths) {
  AutomationHarness h;
  const ax::Element scroll = h.ui.addMenuItem({"Track", "Scroll to Track\u2026"});
  const ax::Element scrollAscii = h.ui.addMenuItem({"Track", "Scroll to Track..."});
  const ax::Element io = h.ui.addMenuItem({"View", "Edit Window Views", "I/O"});
  // Stored with three full stops, so the lookup below that uses the single ellipsis character must
  // miss it. Its handle isn't kept because no case expects this item.
  h.ui.addMenuItem({"Setup", "I/O..."});
  const AXQuery& query = h.automator->query();
  const AXUIElement app = query.wrap(h.ui.app());

  struct Case {
    std::vector<std::string> path;
    std::optional<ax::Element> expected;
    const char* why;
  };
  const std::vector<Case> cases = {
      {{"Track", "Scroll to Track\u2026"}, scroll, "the ellipsis character"},
      {{"Track", "Scroll to Track..."}, scrollAscii, "three full stops are another title"},
      {{"Track", "scroll to track\u2026"}, std::nullopt, "case matters"},
      {{"Track", "Scroll to Track"}, std::nullopt, "no trimming of the ellipsis"},
      {{"View", "Edit Window Views", "I/O"}, io, "a submenu"},
      {{"Setup", "I/O\u2026"}, std::nullopt, "only the other spelling exists"},
      {{"View", "I/O"}, std::nullopt, "not in the first menu"},
      {{}, std::nullopt, "an empty path"},
  };
  for (const Case& c : cases) {
    const std::optional<AXUIElement> found = query.menuItem(c.path, app);
    // Both sides are reduced to optional raw elements, so a miss compares as nullopt and a hit by
    // identity rather than by title.
    EXPECT_EQ(found ? std::optional<ax::Element>(found->element()) : std::nullopt, c.expected) << c.why;
  }
  // One title gives the menu bar item itself.
  const std::optional<AXUIElement> track = query.menuItem({"Track"}, app);
  ASSERT_TRUE(track);
  EXPECT_EQ(track->role(), "AXMenuBarItem");
}

TEST(AXQueryTests, MenuItemsNeedAMenuBar) {
  AutomationHarness h;
  h.ui.addMenuItem({"Track", "Delete"});
  // The item exists, so the failing menu bar read is the only reason for an empty answer. The
  // error must come out as "not found".
  h.tree.failWith(h.ui.app(), "AXMenuBar", ax::AxError::cannotComplete);
  EXPECT_FALSE(h.automator->query().menuItem({"Track", "Delete"}, h.automator->query().wrap(h.ui.app())));
}

TEST(AXQueryTests, FindsWindowsByAPartOfTheirTitle) {
  AutomationHarness h;
  // A window without a title still counts among the three, and the title searches have to get past
  // it.
  h.ui.addWindow(std::nullopt, "AXDialog", {0, 0, 10, 10});
  const ax::Element edit = h.ui.addWindow("Edit: Song", "AXStandardWindow", {0, 25, 1440, 875});
  // Stored as a plain e followed by a combining accent, while the search below uses the single
  // accented character. A byte-by-byte comparison would miss it.
  const ax::Element cafe = h.ui.addWindow("Cafe\u0301 Notes", "AXDialog", {0, 0, 10, 10});
  const AXQuery& query = h.automator->query();
  const AXUIElement app = query.wrap(h.ui.app());
  ASSERT_EQ(query.windows(app).size(), 3u);
  EXPECT_EQ(query.window(app, "Edit: ")->element(), edit);
  EXPECT_FALSE(query.window(app, "edit: ")) << "case-sensitive";
  EXPECT_FALSE(query.window(app, "")) << "an empty text matches nothing";
  EXPECT_EQ(query.window(app, "Caf\u00e9")->element(), cafe) << "canonically equivalent characters match";
  EXPECT_FALSE(query.window(app, "Cafe Notes")) << "a plain e is not the accented one";
}

TEST(AXQueryTests, FindsTheApplicationByItsBundleIdentifier) {
  AutomationHarness h({FakeDesktop::kProTools});
  const AXQuery& query = h.automator->query();
  const std::optional<AXUIElement> app = query.application(FakeDesktop::kProTools);
  ASSERT_TRUE(app);
  EXPECT_EQ(app->element(), h.ui.app());
  EXPECT_FALSE(query.application(FakeDesktop::kProToolsDeveloper)) << "not running";
}

}  // namespace
}  // namespace orvin2
