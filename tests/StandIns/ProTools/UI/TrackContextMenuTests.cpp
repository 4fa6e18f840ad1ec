// The track name context menu: opening by AXShowMenu (its reply held until the menu closes, other
// requests answered meanwhile) and by a right click, its frame and items, the keys (type-ahead
// with its restart, wrapping arrows, Right/Left, Return on a leaf and on a submenu, Escape), the
// "Move to" entries and what committing them does to the session, and the menu's switches.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <future>

#include "StandIns/ProTools/UI/Desktop.h"
#include "StandIns/ProTools/UI/TrackContextMenu.h"
#include "StandIns/ProTools/UI/TrackPresets.h"
#include "UiHarness.h"

namespace standin::ui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using varda::protools::PTSLSelectionMode;
namespace Key = platform::Key;

// Membership is a name stored in the child, so `parent` must equal the name of a folder track in
// the same list.
StandInTrack inFolder(StandInTrack t, std::string parent) {
  t.parent = std::move(parent);
  return t;
}

// Drums{Kick, Snare}, Bass, Keys{Piano, Inner{Organ}}, Gtr.
std::vector<StandInTrack> folderSession() {
  // The list is flat and its order matters: the members of a folder follow it directly, nested
  // ones included. The expected layouts in the tests below are worked out from this order.
  return {track("Drums", "TT_BasicFolder"),
          inFolder(track("Kick"), "Drums"),
          inFolder(track("Snare"), "Drums"),
          track("Bass"),
          track("Keys", "TT_RoutingFolder", "TF_Stereo"),
          inFolder(track("Piano"), "Keys"),
          inFolder(track("Inner", "TT_BasicFolder"), "Keys"),
          inFolder(track("Organ"), "Inner"),
          track("Gtr")};
}

// The helpers build on one another: a right click on the name control opens a menu, popUps() finds
// it among the windows, and openMenus() adds the submenus so that a test can compare a whole
// chain. The preset tests derive from this class and reuse them.
class TrackContextMenuTest : public UiTest {
 protected:
  void startMenuSession(json switches = json::object()) { start(folderSession(), std::move(switches)); }

  std::optional<Element> nameControl(const std::string& name) {
    const auto s = strip(name);
    if (!s) return std::nullopt;
    // A depth of 1 keeps the search near the strip itself. An empty result covers both a missing
    // strip and a strip without this control.
    return find(*s, 1, "AXPopUpButton", "Track name");
  }
  // Replaces the selection through the scripting interface. Committed entries act on the selected
  // tracks, so the tests select before they open a menu whose effect they check.
  void select(const std::vector<std::string>& names) { client->selectTracksByName(names, PTSLSelectionMode::replace); }
  void rightClick(const std::string& name) {
    const auto control = nameControl(name);
    ASSERT_TRUE(control);
    const auto point = *centre(*control);
    mouse(platform::MouseEventKind::rightDown, point);
    mouse(platform::MouseEventKind::rightUp, point);
  }

  // The untitled "AXDialog" windows, in AXWindows order.
  std::vector<Element> popUps() {
    std::vector<Element> result;
    for (const auto& w : windows()) {
      // A missing title counts as empty. Notices have titles, so they are not taken for menus even
      // when they stand in front of one.
      if (text(w, "AXSubrole") == "AXDialog" && title(w).value_or("").empty()) result.push_back(w);
    }
    return result;
  }
  std::vector<std::string> titles(const Element& menu) {
    std::vector<std::string> result;
    for (const auto& child : children(menu)) {
      // An item without a title becomes "?" instead of being left out, so a comparison of the list
      // fails visibly.
      if (role(child) == "AXMenuItem") result.push_back(title(child).value_or("?"));
    }
    return result;
  }
  std::optional<Element> item(const Element& menu, const std::string& wanted) {
    for (const auto& child : children(menu)) {
      if (title(child) == wanted) return child;
    }
    return std::nullopt;
  }
  std::optional<std::string> highlight(const Element& menu) {
    // An empty result means that nothing is highlighted, which is how a track menu looks just
    // after it opens. An open submenu has its first enabled entry highlighted.
    const auto selected = elements(menu, "AXSelectedChildren");
    if (selected.empty()) return std::nullopt;
    return title(selected.front());
  }
  // The submenu shown as a child window of `menu`'s item, if any.
  std::optional<Element> childSubmenu(const Element& menu) {
    // The submenu hangs two levels down, below the item that opened it, so the children of the
    // menu alone would not show it.
    for (const auto& child : children(menu)) {
      for (const auto& grandchild : children(child)) {
        if (role(grandchild) == "AXWindow") return grandchild;
      }
    }
    return std::nullopt;
  }
  // The open menus, outermost first (child windows or windows of their own).
  std::vector<Element> openMenus() {
    const auto list = popUps();
    if (list.empty()) return {};
    // AXWindows lists the front window first, so the outermost menu is the last one. From there
    // the loop follows child windows inwards.
    std::vector<Element> menus{list.back()};
    while (const auto child = childSubmenu(menus.back())) menus.push_back(*child);
    // Adds submenus that are windows of their own, from the back to the front: {submenu, outer}
    // becomes {outer, submenu}. With a single window i starts at 0 and the body does not run.
    for (std::size_t i = list.size() - 1; i-- > 0;) menus.push_back(list[i]);
    return menus;
  }
  // The session's order as "name" or "name/parent".
  std::vector<std::string> layout() {
    std::vector<std::string> result;
    const auto session = standIn->session();
    // Gives one row for each track in session order, such as "Kick/Drums" for a member and "Bass"
    // at the top level, so one comparison covers both order and membership.
    for (const auto& t : session->tracks) result.push_back(t.parent.empty() ? t.name : t.name + "/" + t.parent);
    return result;
  }
  // The record of committed entries. Opening menus and moving the highlight add nothing to it,
  // which lets tests tell browsing from a commit.
  json contextMenus() { return workstation().state()["contextMenus"]; }
  // Opens Bass's menu, goes into "Move to" and commits `entry` by typing it.
  void moveTo(const std::string& owner, const std::string& entry) {
    // `owner` only decides whose menu opens. What moves is the selection, so callers select the
    // tracks first.
    rightClick(owner);
    type("move");
    press(Key::rightArrow);
    // A pause of 1000 ms makes type-ahead start again, so the entry is matched from its first
    // letter and not as a continuation of "move".
    clock.advance(1000ms);
    type(entry);
    press(Key::returnKey);
  }
};

TEST_F(TrackContextMenuTest, OpensWhereTheControlIsWithItsItemsAndNoHighlight) {
  startMenuSession();
  const auto control = nameControl("Bass");
  ASSERT_TRUE(control);
  // The click point is kept from before the menu opens, because the expected frames below are all
  // measured from it.
  const auto point = *centre(*control);
  rightClick("Bass");
  const auto menus = popUps();
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(windows().front(), menus.front()) << "the menu is first in AXWindows";
  EXPECT_THAT(titles(menus[0]), ElementsAre("Rename…", "Hide", "Make Inactive", "Move to", "Recall Track Preset",
                                            "Save Track Preset…", "Delete"));
  // The corner lies 2 points left of and above the click, so the menu opens under the pointer.
  EXPECT_EQ(ax->copy(menus[0], "AXPosition")->asPoint(), (platform::ax::Point{point.x - 2, point.y - 2}));
  // Seven items of 20 points make the height of 140. "Move to" is the fourth, so its top lies 3 ×
  // 20 = 60 points down, as checked below.
  EXPECT_EQ(ax->copy(menus[0], "AXSize")->asSize(), (platform::ax::Size{220, 140}));
  const auto moveTo = item(menus[0], "Move to");
  ASSERT_TRUE(moveTo);
  EXPECT_EQ(ax->copy(*moveTo, "AXPosition")->asPoint(), (platform::ax::Point{point.x - 2, point.y - 2 + 60}));
  EXPECT_EQ(ax->copy(*moveTo, "AXEnabled")->asBool(), true);
  EXPECT_FALSE(highlight(menus[0]));
  EXPECT_EQ(workstation().inputLog().back().effect, "opened the track menu");
}

TEST_F(TrackContextMenuTest, TheShowMenuReplyIsHeldUntilTheMenuClosesWithoutHoldingUpOtherRequests) {
  startMenuSession();
  const auto control = nameControl("Bass");
  ASSERT_TRUE(control);
  // The call blocks until the menu closes, so it needs a thread of its own. launch::async forces
  // one; a deferred call would not start before get(), and the menu would never appear in the loop
  // below.
  auto shown = std::async(std::launch::async, [&] { return ax->perform(*control, "AXShowMenu"); });
  // The menu comes while the reply waits; other requests are answered meanwhile.
  std::vector<Element> menus;
  // The other thread needs real time to open the menu, so the loop looks repeatedly. The bound
  // turns a menu that never comes into a failed assertion instead of an endless loop.
  for (int look = 0; look < 1000 && menus.empty(); ++look) menus = popUps();
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(title(*editWindow()), "Edit: Song");
  // Waiting for zero seconds only asks for the state: "timeout" means that the call has not
  // returned although the menu is already on screen.
  EXPECT_EQ(shown.wait_for(0s), std::future_status::timeout);
  press(Key::escape);
  EXPECT_EQ(shown.get(), AxError::success) << "answered once the menu closed";
  EXPECT_TRUE(popUps().empty());

  // With the helper's 0.05 s time-out the call returns first and the menu stays open.
  ax->setMessagingTimeout(*control, 50ms);
  auto timedOut = std::async(std::launch::async, [&] { return ax->perform(*control, "AXShowMenu"); });
  // The time-out runs on the test clock. Advancing before the call has begun to wait could pass it
  // by and leave get() blocked, so the test first waits until one sleeper is registered.
  clock.waitForSleepers(1);
  clock.advance(50ms);
  EXPECT_EQ(timedOut.get(), AxError::cannotComplete);
  EXPECT_EQ(popUps().size(), 1u);
}

TEST_F(TrackContextMenuTest, KeysTypeAheadWalkOpenCommitAndClose) {
  startMenuSession();
  const auto before = layout();
  select({"Bass"});
  rightClick("Bass");
  struct Step {
    std::string what;
    std::function<void()> act;
    std::vector<std::optional<std::string>> highlights;  // per open menu, outermost first
  };
  const std::string last = "Inner";  // the last enabled "Move to" entry
  // Each step starts from the state the one before it left, so steps cannot be reordered or
  // dropped alone. For example "m" reaches "Make Inactive" and "o" makes it "mo", which only "Move
  // to" matches. In the submenu "k" reaches "Keys", the first Down "Inner", and the second wraps
  // to "Top".
  const std::vector<Step> steps{
      {"'m'", [&] { type("m"); }, {"Make Inactive"}},
      {"'o' continues the buffer", [&] { type("o"); }, {"Move to"}},
      {"after 1000 ms 'h' starts again", [&] { clock.advance(1000ms); type("h"); }, {"Hide"}},
      {"no match leaves it", [&] { type("x"); }, {"Hide"}},
      {"Down", [&] { press(Key::downArrow); }, {"Make Inactive"}},
      {"Up twice", [&] { press(Key::upArrow); press(Key::upArrow); }, {"Rename…"}},
      {"Up wraps to the end", [&] { press(Key::upArrow); }, {"Delete"}},
      {"Down wraps to the start", [&] { press(Key::downArrow); }, {"Rename…"}},
      {"an arrow restarts the buffer", [&] { type("h"); }, {"Hide"}},
      {"Right on a leaf opens nothing", [&] { press(Key::rightArrow); }, {"Hide"}},
      {"'move', Right opens the submenu", [&] { clock.advance(1000ms); type("move"); press(Key::rightArrow); },
       {"Move to", "Top"}},
      {"typing goes to the submenu", [&] { type("k"); }, {"Move to", "Keys"}},
      {"Down wraps past the last", [&] { press(Key::downArrow); press(Key::downArrow); }, {"Move to", "Top"}},
      {"Up wraps", [&] { press(Key::upArrow); }, {"Move to", last}},
      {"Left closes the submenu", [&] { press(Key::leftArrow); }, {"Move to"}},
      {"Return on a submenu item opens it", [&] { press(Key::returnKey); }, {"Move to", "Top"}},
      {"Escape closes the innermost", [&] { press(Key::escape); }, {"Move to"}},
      {"Escape closes the menu", [&] { press(Key::escape); }, {}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    // The menus are read again after each step, so the number of highlights also checks how many
    // menus are open. An empty list means that the whole chain has closed.
    const auto menus = openMenus();
    std::vector<std::optional<std::string>> seen;
    for (const auto& menu : menus) seen.push_back(highlight(menu));
    EXPECT_EQ(seen, step.highlights);
  }
  EXPECT_EQ(layout(), before) << "nothing was committed";
  // Opening a submenu with Return is not a commit, so even the step that does so must leave no
  // record.
  EXPECT_TRUE(contextMenus().empty());
  // The input log says what took each key.
  bool typedIntoMenu = false;
  for (const auto& record : workstation().inputLog()) {
    if (record.effect.starts_with("type-ahead 'm' in track menu")) typedIntoMenu = true;
  }
  EXPECT_TRUE(typedIntoMenu);
}

TEST_F(TrackContextMenuTest, ReturnOnALeafCommitsItAndClosesEveryMenu) {
  startMenuSession();
  select({"Bass"});
  rightClick("Bass");
  // Three letters are enough to reach "Hide", a leaf, so Return commits it where on "Move to" it
  // would open the submenu.
  type("hid");
  press(Key::returnKey);
  EXPECT_TRUE(popUps().empty());
  ASSERT_EQ(contextMenus().size(), 1u);
  EXPECT_EQ(contextMenus()[0]["entry"], "Hide");
  EXPECT_EQ(contextMenus()[0]["tracks"], json::array({"Bass"}));
}

TEST_F(TrackContextMenuTest, MoveToListsTopAndEveryFolderAndDisablesTheSelectedOnes) {
  startMenuSession();
  // Selects a folder that holds another folder. Neither may be its own destination, since a folder
  // cannot lie inside itself or inside one of its members.
  select({"Keys"});
  rightClick("Keys");
  type("move");
  press(Key::rightArrow);
  const auto menus = openMenus();
  ASSERT_EQ(menus.size(), 2u);
  EXPECT_THAT(titles(menus[1]), ElementsAre("Top", "Drums", "Keys", "Inner"));
  std::vector<bool> enabled;
  // An entry whose enabled state cannot be read counts as enabled, so it would break the
  // comparison for the two entries expected to be disabled.
  for (const auto& child : children(menus[1])) enabled.push_back(ax->copy(child, "AXEnabled")->asBool().value_or(true));
  EXPECT_THAT(enabled, ElementsAre(true, true, false, false)) << "the selected folder and the folder inside it";
  EXPECT_EQ(role(menus[1]), "AXWindow");
  EXPECT_EQ(text(menus[1], "AXSubrole"), "AXDialog");
  EXPECT_EQ(popUps().size(), 1u) << "a child window is not listed in AXWindows";
  // Arrows skip the disabled entries.
  press(Key::downArrow);
  // "Top" is highlighted on opening. The first Down goes to "Drums", and the second passes over
  // "Keys" and "Inner" and wraps to "Top".
  press(Key::downArrow);
  EXPECT_EQ(highlight(menus[1]), "Top");
}

TEST_F(TrackContextMenuTest, MoveToEffects) {
  struct Case {
    std::string name;
    std::vector<std::string> selected;
    std::string entry;
    std::vector<std::string> layout;
  };
  // A moved track goes behind everything its destination holds. Moved to the top it lands just
  // below the outermost folder it was in: Organ leaves Inner, which lies in Keys, and comes after
  // all of Keys but before Gtr. In the case with two tracks Gtr is selected first, yet Bass comes
  // first in the result, as in the session.
  const std::vector<Case> cases{
      {"into a folder, after its members",
       {"Bass"},
       "Drums",
       {"Drums", "Kick/Drums", "Snare/Drums", "Bass/Drums", "Keys", "Piano/Keys", "Inner/Keys", "Organ/Inner", "Gtr"}},
      {"to the top, below the folder it was in",
       {"Kick"},
       "Top",
       {"Drums", "Snare/Drums", "Kick", "Bass", "Keys", "Piano/Keys", "Inner/Keys", "Organ/Inner", "Gtr"}},
      {"to the top from a nested folder, below the top-level folder",
       {"Organ"},
       "Top",
       {"Drums", "Kick/Drums", "Snare/Drums", "Bass", "Keys", "Piano/Keys", "Inner/Keys", "Organ", "Gtr"}},
      {"a folder moves with its members",
       {"Keys"},
       "Drums",
       {"Drums", "Kick/Drums", "Snare/Drums", "Keys/Drums", "Piano/Keys", "Inner/Keys", "Organ/Inner", "Bass", "Gtr"}},
      {"several tracks into a nested folder, in session order",
       {"Gtr", "Bass"},
       "Inner",
       {"Drums", "Kick/Drums", "Snare/Drums", "Keys", "Piano/Keys", "Inner/Keys", "Organ/Inner", "Bass/Inner", "Gtr/Inner"}},
      {"top-level tracks to the top stay",
       {"Bass"},
       "Top",
       {"Drums", "Kick/Drums", "Snare/Drums", "Bass", "Keys", "Piano/Keys", "Inner/Keys", "Organ/Inner", "Gtr"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startMenuSession();
    select(c.selected);
    // The menu is opened on one of the selected tracks only, so the case with two tracks also
    // shows that the whole selection moves.
    moveTo(c.selected.front(), c.entry);
    EXPECT_EQ(layout(), c.layout);
    EXPECT_TRUE(popUps().empty());
    ASSERT_EQ(contextMenus().size(), 1u);
    EXPECT_EQ(contextMenus()[0]["menu"], "Move to");
    EXPECT_EQ(contextMenus()[0]["entry"], c.entry);
    EXPECT_EQ(contextMenus()[0]["tracks"].size(), c.selected.size());
    // The scripting interface sees the same membership.
    for (const auto& t : tracks()) {
      const auto it = std::find_if(c.layout.begin(), c.layout.end(), [&](const std::string& row) {
        // Matches the bare name or the name followed by a slash, so a track whose name merely
        // begins like another one is not confused with it.
        return row == t.name || row.starts_with(t.name + "/");
      });
      ASSERT_NE(it, c.layout.end());
      const auto slash = it->find('/');
      // The part after the slash is the direct parent, so Organ must report "Inner" and not
      // "Keys". A row without a slash expects an empty parent.
      EXPECT_EQ(t.parent, slash == std::string::npos ? "" : it->substr(slash + 1)) << t.name;
    }
    TearDown();
  }
}

TEST_F(TrackContextMenuTest, MoveToSwitches) {
  // The layout of folderSession() as it stands, for the cases in which the commit must leave the
  // session alone.
  const std::vector<std::string> unchanged{"Drums", "Kick/Drums", "Snare/Drums", "Bass", "Keys",
                                           "Piano/Keys", "Inner/Keys", "Organ/Inner", "Gtr"};
  struct Case {
    std::string name;
    json switches;
    std::string selected;
    std::string entry;
    std::vector<std::string> layout;
    std::string effect;
  };
  // In the second case "Drums" is chosen but the entry after it, "Keys", takes the move, so Bass
  // ends behind Organ, the last track anywhere inside Keys. The extra entry of the last case is
  // listed and can be committed, but no folder in the session bears its name.
  const std::vector<Case> cases{
      {"Return commits nothing", {{"commitDoesNothing", true}}, "Bass", "Drums", unchanged, "moved nothing (switch)"},
      {"the move lands on the next entry",
       {{"landsElsewhere", true}},
       "Bass",
       "Drums",
       {"Drums", "Kick/Drums", "Snare/Drums", "Keys", "Piano/Keys", "Inner/Keys", "Organ/Inner", "Bass/Keys", "Gtr"},
       "moved 1 track(s) to 'Keys'"},
      {"the first move out of a folder does not happen",
       {{"moveOutsStuck", 1}},
       "Kick",
       "Top",
       unchanged,
       "the move out of the folder did not happen (switch)"},
      {"an extra entry moves nothing", {{"extraEntries", {"Old Drums"}}}, "Bass", "Old Drums", unchanged, "moved nothing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startMenuSession({{"trackMenu", c.switches}});
    select({c.selected});
    moveTo(c.selected, c.entry);
    EXPECT_EQ(layout(), c.layout);
    // A commit is recorded even when it moves nothing, so the record alone does not prove a move.
    // The effect text and the layout tell the difference.
    ASSERT_EQ(contextMenus().size(), 1u);
    EXPECT_THAT(contextMenus()[0]["effect"].get<std::string>(), HasSubstr(c.effect));
    TearDown();
  }
  // The stuck move happens the second time.
  startMenuSession({{"trackMenu", {{"moveOutsStuck", 1}}}});
  // The session was started anew, so the count of stuck moves is back at 1: the first attempt uses
  // it up and the second one moves the track.
  select({"Kick"});
  moveTo("Kick", "Top");
  select({"Kick"});
  moveTo("Kick", "Top");
  // With Kick out of the folder the order begins Drums, Snare, Kick. Its row is the bare name,
  // which also proves that it has no parent any more.
  EXPECT_EQ(layout()[2], "Kick");
}

TEST_F(TrackContextMenuTest, MoveToEntrySwitches) {
  struct Case {
    std::string name;
    json switches;
    std::vector<std::string> titles;
  };
  // The prefix is put before "Top" as well as before the folders, and numbering starts at 1 with
  // "Top". An extra entry comes last and is shown as given, without a prefix.
  const std::vector<Case> cases{
      {"nested folders by default", json::object(), {"Top", "Drums", "Keys", "Inner"}},
      {"top-level folders only", {{"topLevelFoldersOnly", true}}, {"Top", "Drums", "Keys"}},
      {"numbered", {{"entryPrefix", "number"}}, {"1 Top", "2 Drums", "3 Keys", "4 Inner"}},
      {"bulleted", {{"entryPrefix", "bullet"}}, {"• Top", "• Drums", "• Keys", "• Inner"}},
      {"an extra entry", {{"entryPrefix", "number"}, {"extraEntries", {"Old Drums"}}},
       {"1 Top", "2 Drums", "3 Keys", "4 Inner", "Old Drums"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startMenuSession({{"trackMenu", c.switches}});
    select({"Bass"});
    rightClick("Bass");
    type("move");
    press(Key::rightArrow);
    const auto menus = openMenus();
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_THAT(titles(menus[1]), ElementsAreArray(c.titles));
    TearDown();
  }
}

TEST_F(TrackContextMenuTest, OpeningSwitches) {
  struct Case {
    std::string opensBy;
    bool byShowMenu;
    bool byRightClick;
  };
  for (const Case& c : {Case{"both", true, true}, Case{"rightClick", false, true}, Case{"never", false, false}}) {
    SCOPED_TRACE(c.opensBy);
    startMenuSession({{"trackMenu", {{"opensBy", c.opensBy}}}});
    const auto control = nameControl("Bass");
    ASSERT_TRUE(control);
    // A short time-out keeps a held reply from blocking the test: it comes back as cannotComplete,
    // while a control that opens no menu answers with success at once.
    ax->setMessagingTimeout(*control, 50ms);
    auto shown = std::async(std::launch::async, [&] { return ax->perform(*control, "AXShowMenu"); });
    if (c.byShowMenu) {
      // Done only where the reply is held. In the other cases the call returns by itself, so the
      // test must not depend on a sleeper appearing.
      clock.waitForSleepers(1);
      clock.advance(50ms);
      EXPECT_EQ(shown.get(), AxError::cannotComplete) << "held";
    } else {
      EXPECT_EQ(shown.get(), AxError::success) << "answered at once: no menu";
    }
    EXPECT_EQ(popUps().size(), c.byShowMenu ? 1u : 0u);
    // Closes the menu left open by AXShowMenu, so that the count after the right click covers that
    // click alone.
    press(Key::escape);
    rightClick("Bass");
    EXPECT_EQ(popUps().size(), c.byRightClick ? 1u : 0u);
    TearDown();
  }
}

TEST_F(TrackContextMenuTest, MenuAwayFromTheControlAndSubmenuAsItsOwnWindow) {
  startMenuSession({{"trackMenu", {{"menuAway", true}, {"submenuAsWindow", true}}}});
  const auto point = *centre(*nameControl("Bass"));
  rightClick("Bass");
  ASSERT_EQ(popUps().size(), 1u);
  // The menu stands 10 points right of and below the click instead of 2 points left and above, so
  // a control's own position does not lead to its menu.
  EXPECT_EQ(ax->copy(popUps()[0], "AXPosition")->asPoint(), (platform::ax::Point{point.x + 10, point.y + 10}));
  type("move");
  press(Key::rightArrow);
  const auto menus = popUps();
  ASSERT_EQ(menus.size(), 2u) << "the submenu is listed in AXWindows, in front";
  EXPECT_THAT(titles(menus[0]), ElementsAre("Top", "Drums", "Keys", "Inner"));
  EXPECT_EQ(highlight(menus[0]), "Top");
  EXPECT_FALSE(childSubmenu(menus[1])) << "not also a child of its item";
  const auto outer = *ax->copy(menus[1], "AXPosition")->asPoint();
  // The submenu touches the right edge of the outer menu, which is 220 wide, and is level with
  // "Move to", the row 60 points down.
  EXPECT_EQ(ax->copy(menus[0], "AXPosition")->asPoint(), (platform::ax::Point{outer.x + 220, outer.y + 60}));
  press(Key::downArrow);
  EXPECT_EQ(highlight(menus[0]), "Drums");
  press(Key::escape);
  EXPECT_EQ(popUps().size(), 1u);
  // Escape closed the submenu only, and "Move to" is still highlighted in the outer menu, so Right
  // opens it again and Return then commits "Top", closing both windows.
  press(Key::rightArrow);
  press(Key::returnKey);
  EXPECT_TRUE(popUps().empty());
}

TEST_F(TrackContextMenuTest, NameControlsKeepMovingForAWhile) {
  startMenuSession({{"trackMenu", {{"nameControlMovesMs", 400}}}});
  const auto control = *nameControl("Bass");
  const auto x = [&] { return ax->copy(control, "AXPosition")->asPoint()->x; };
  std::vector<double> moving;
  // The readings come at 0, 40 and 80 ms, well inside the 400 ms of movement.
  for (int i = 0; i < 3; ++i) {
    moving.push_back(x());
    clock.advance(40ms);
  }
  EXPECT_NE(moving[0], moving[1]);
  EXPECT_NE(moving[1], moving[2]);
  // With the 120 ms from the loop, 520 ms have passed since the first reading. Two equal readings
  // 40 ms apart then show that the movement has ended.
  clock.advance(400ms);
  const double settled = x();
  clock.advance(40ms);
  EXPECT_EQ(x(), settled);
}

// A track presets folder: categories, presets in any case of extension, a hidden folder, a file
// that is no preset, one that is no JSON, a symbolic link back to the folder itself.
class TrackPresetMenuTest : public TrackContextMenuTest {
 protected:
  std::filesystem::path presets() { return folder.path() / "Track Presets"; }
  void write(const std::filesystem::path& relative, const std::string& content) {
    // Makes the category folders a relative path needs, and does nothing where they exist. The
    // stream on the next line is a temporary, so the file is closed, and its content written,
    // before the helper returns.
    std::filesystem::create_directories((presets() / relative).parent_path());
    std::ofstream(presets() / relative) << content;
  }
  void startPresets(json switches = json::object()) {
    write("Vocal Chain.ptxp", R"({"output": "Bus 1-2", "color": "#FF112233", "heightStep": 5, "effectGainDb": -6})");
    // Track 10 is written before Track 2, so the order expected in the menu cannot come from the
    // order of creation.
    write("Track 10.ptxp", "{}");
    write("Track 2.ptxp", "{}");
    write("broken.ptxp", "not a preset");
    write("notes.txt", "{}");
    write("Vocals/Lead Vox.ptxp", R"({"output": "Out 3-4"})");
    write("Vocals/BG.PTXP", "{}");
    write(".hidden/Secret.ptxp", "{}");
    // The hidden file only serves to create the folder. Such a category is still listed, although
    // it holds no preset.
    write("drums/.keep", "");
    write("Avid/.keep", "");
    // Throws if the link is already there, so a test that calls startPresets() in a loop must
    // remove the folder after each round.
    std::filesystem::create_directory_symlink(presets(), presets() / "loop");
    trackPresetsFolder = presets();
    start({track("Kick"), track("Bass"), track("Gtr")}, std::move(switches));
  }
  // Opens Kick's menu and goes into "Recall Track Preset" ▸ each of `path`, typing each title.
  void walk(const std::vector<std::string>& path) {
    rightClick("Kick");
    type("recall");
    press(Key::rightArrow);
    for (std::size_t i = 0; i < path.size(); ++i) {
      // The pause ends the previous type-ahead, so each title is matched from its beginning.
      clock.advance(1000ms);
      type(path[i]);
      // The last title is highlighted but not opened or committed, which leaves Return to the
      // caller. An empty path stops with the preset submenu just opened.
      if (i + 1 < path.size()) press(Key::rightArrow);
    }
  }
  json recalls() { return workstation().state()["presetsRecalled"]; }
};

TEST_F(TrackPresetMenuTest, ListsFoldersFirstThenPresetsInFinderOrder) {
  startPresets();
  select({"Kick"});
  walk({});
  auto menus = openMenus();
  ASSERT_EQ(menus.size(), 2u);
  // Folders come before presets, and both are sorted without regard to case and with numbers by
  // value, so "Track 2" precedes "Track 10". Extensions are dropped, the hidden folder and the
  // text file are left out, and "broken" is listed although its content is no JSON.
  EXPECT_THAT(titles(menus[1]),
              ElementsAre("Avid", "drums", "loop", "Vocals", "broken", "Track 2", "Track 10", "Vocal Chain"));
  EXPECT_EQ(highlight(menus[1]), "Avid");
  // A category opens as a submenu; the looping link lists the folder again, one level per opening.
  for (const std::string category : {"Vocals", "loop"}) {
    SCOPED_TRACE(category);
    clock.advance(1000ms);
    type(category);
    press(Key::rightArrow);
    menus = openMenus();
    ASSERT_EQ(menus.size(), 3u);
    // "Vocals" holds two presets, one with its extension in capitals. The link leads back to the
    // presets folder and so lists the same eight entries again.
    EXPECT_EQ(titles(menus[2]).size(), category == "Vocals" ? 2u : 8u);
    // Closes the category again, so the next round types into the preset submenu and not into the
    // category.
    press(Key::leftArrow);
  }
}

TEST_F(TrackPresetMenuTest, RecallAppliesThePresetAndRecordsItOnTheSelectedTracks) {
  struct Case {
    std::vector<std::string> path;
    std::string file;
    std::string applied;
    std::string bassOutput;
  };
  // "Lead" is enough to reach "Lead Vox". The file without valid JSON still counts as a recall,
  // recorded as "unreadable", but leaves the output as it was.
  const std::vector<Case> cases{
      {{"Vocal Chain"}, "Vocal Chain.ptxp", "output, color, heightStep, effectGainDb", "Bus 1-2"},
      {{"Vocals", "Lead"}, "Vocals/Lead Vox.ptxp", "output", "Out 3-4"},
      {{"broken"}, "broken.ptxp", "unreadable", "Out 1-2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    startPresets();
    select({"Kick", "Bass"});
    walk(c.path);
    press(Key::returnKey);
    EXPECT_TRUE(popUps().empty());
    const json recorded = recalls();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0]["file"], (presets() / c.file).string());
    EXPECT_EQ(recorded[0]["tracks"], json::array({"Kick", "Bass"}));
    EXPECT_EQ(recorded[0]["applied"], c.applied);
    EXPECT_EQ(contextMenus()[0]["menu"], "Recall Track Preset");
    const auto session = standIn->session();
    // Bass is checked because the menu was opened on Kick: its new output shows that the preset
    // reaches the whole selection.
    EXPECT_EQ(session->track("Bass")->output, c.bassOutput);
    EXPECT_EQ(session->track("Gtr")->output, "Out 1-2") << "not selected";
    if (c.applied.starts_with("output, color")) {
      EXPECT_EQ(session->track("Kick")->color, 0xFF112233u);
      EXPECT_EQ(session->track("Kick")->heightStep, 5);
      EXPECT_EQ(session->track("Kick")->effectGainDb, -6);
    }
    TearDown();
    // The next round writes the same files and creates the link again, which would fail while the
    // old link exists.
    std::filesystem::remove_all(presets());
  }
}

TEST_F(TrackPresetMenuTest, ABusyWindowFollowsARecallUnderItsSwitch) {
  startPresets(json{{"trackEdits", {{"presetRecallBusyMs", 1500}}}});
  select({"Kick"});
  walk({"Vocal Chain"});
  press(Key::returnKey);
  // The recall is recorded at once, while the busy window is still to run its 1500 ms. A record is
  // therefore no sign that the interface is ready again.
  ASSERT_EQ(recalls().size(), 1u);
  ASSERT_TRUE(window("Progress"));
  clock.advance(1499ms);
  EXPECT_TRUE(window("Progress"));
  clock.advance(1ms);
  EXPECT_FALSE(window("Progress"));
}

TEST_F(TrackPresetMenuTest, ALargeFolderIsListedUpToItsBound) {
  std::filesystem::create_directories(folder.path() / "Many");
  // Each temporary stream creates an empty file. That is enough for a listing, which goes by the
  // file names.
  for (int i = 0; i < 10000; ++i) std::ofstream(folder.path() / "Many" / ("P" + std::to_string(i) + ".ptxp"));
  trackPresetsFolder = folder.path() / "Many";
  start({track("Kick")});
  select({"Kick"});
  walk({});
  const auto menus = openMenus();
  ASSERT_EQ(menus.size(), 2u);
  // The list is cut at the bound without an error, so presets beyond it cannot be reached through
  // the menu.
  EXPECT_EQ(titles(menus[1]).size(), TrackPresets::kMaxEntries);
}

// The triggers of dialogs and of the front: a preset recall, the n-th key press, a context menu
// commit, a window opening.
TEST_F(TrackPresetMenuTest, TriggersPutUpNoticesAndHandTheFrontOver) {
  const std::string other(Desktop::kOtherApplication);
  struct Case {
    std::string name;
    json switches;
    std::vector<std::string> path;  // walked after "recall", then Return
    std::string noticeTitle;        // a window titled so at the end ("" none)
    std::size_t recalls;
    std::string frontmost;
  };
  // Key counts include the letters typed: "recall" is six keys and Right the seventh, so that
  // notice comes up as the submenu would be used and the title is typed to no menu. In the last
  // case the third key is the "c" of "recall". An empty "window" matches the track menu, since it
  // has no title.
  const std::vector<Case> cases{
      {"a notice after the recall",
       {{"dialogs", {{{"title", "Session Notes"}, {"trigger", "presetRecalled"}}}}},
       {"Vocal Chain"},
       "Session Notes",
       1,
       "com.avid.ProTools"},
      {"a notice takes the menu at the 7th key (Right after 'recall')",
       {{"dialogs", {{{"title", "Missing AAX Plugins"}, {"trigger", "keyPress"}, {"count", 7}}}}},
       {"Vocal Chain"},
       "",  // Return (a later key) presses its OK
       0,
       "com.avid.ProTools"},
      {"a notice when the track menu opens",
       {{"dialogs", {{{"title", "Session Notes"}, {"trigger", "windowOpens"}, {"window", ""}}}}},
       {},
       "",
       0,
       "com.avid.ProTools"},
      {"a notice right after a context menu commit",
       {{"dialogs", {{{"title", "Save changes?"}, {"trigger", "menuPress"}, {"path", "Recall Track Preset > Track 2"}}}}},
       {"Track 2"},
       "Save changes?",
       1,
       "com.avid.ProTools"},
      {"the other application takes the front at the 3rd key",
       {{"frontmost", {{"application", other}, {"trigger", "keyPress"}, {"count", 3}}}},
       {"Vocal Chain"},
       "",
       0,
       other},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startPresets(c.switches);
    select({"Kick"});
    walk(c.path);
    // Where this key goes depends on the case: it commits the preset while the menu is still
    // there, presses the OK of a notice that took the menu, or no longer reaches the menu once the
    // other application is in front.
    press(Key::returnKey);
    EXPECT_EQ(recalls().size(), c.recalls);
    EXPECT_EQ(workstation().frontmost(), c.frontmost);
    if (!c.noticeTitle.empty()) {
      EXPECT_TRUE(window(c.noticeTitle));
    }
    // Empty lists prove that the trigger of the case did fire. Without this, a case expecting no
    // recall could pass for another reason.
    EXPECT_TRUE(workstation().state()["switches"]["pendingDialogs"].empty());
    EXPECT_TRUE(workstation().state()["switches"]["pendingFronts"].empty());
    TearDown();
    std::filesystem::remove_all(presets());
  }
}

TEST_F(TrackContextMenuTest, ANoticeThatTakesTheMenuAnswersTheHeldReply) {
  startMenuSession({{"dialogs", {{{"title", "Session Notes"}, {"trigger", "keyPress"}, {"count", 2}}}}});
  const auto control = nameControl("Bass");
  ASSERT_TRUE(control);
  auto shown = std::async(std::launch::async, [&] { return ax->perform(*control, "AXShowMenu"); });
  // The loop has no body: the condition itself does the looking, until the thread's menu appears
  // or the bound is reached. Typing earlier would spend the counted keys before there is a menu.
  for (int look = 0; look < 1000 && popUps().empty(); ++look) {
  }
  // The second key, "o", brings up the notice, which takes the menu away. No Escape is sent, so
  // the held reply can only be released by the menu being closed in this way.
  type("mo");
  EXPECT_EQ(shown.get(), AxError::success);
  EXPECT_TRUE(popUps().empty());
  EXPECT_TRUE(window("Session Notes"));
}

}  // namespace
}  // namespace standin::ui::testing
