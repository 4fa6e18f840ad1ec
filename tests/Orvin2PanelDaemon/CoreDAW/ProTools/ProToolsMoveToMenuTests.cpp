/*
 * Checks how a wanted name is found among the entries of a "Move to" submenu, how arrow keys bring
 * the highlight onto it, and how a track menu is driven as far as Return. The first two tests are
 * tables over functions that need no harness. The later ones build fake menus in the harness's
 * accessibility tree and hook its key poster, so an arrow sent by the code under test moves a
 * highlight which that code then reads back. Both fakes react only to keys addressed to the
 * workstation, and can give the front to another application after a chosen number of key-downs.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsMoveToMenu.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsPopUpMenus.h"
#include "Platform/Events/EventFlags.h"
#include "tests/Orvin2PanelDaemon/CoreAutomation/AutomationHarness.h"

namespace orvin2 {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using testsupport::automationLog;
using testsupport::AutomationHarness;
using testsupport::FakeDesktop;
namespace ax = platform::ax;

// The walk as the track order's gesture runs it.
constexpr std::string_view kMoveToWalkPrefix = ProToolsPopUpMenus::kReorderLogPrefix;

// The result is a position in the list as given, or an empty optional when nothing matches. The
// kinds of match are ranked over the whole list, not entry by entry: in {"drums", "Drums"} the
// first entry already matches without case, yet the answer is 1 because an exact match follows. A
// suffix counts only when one entry has it; with "1 Drums" and "2 Drums" either could be meant, so
// neither is picked.
TEST(ProToolsMoveToMenuResolution, TheWantedEntryIsFoundExactlyThenByCaseThenByAUniqueSuffix) {
  struct Case {
    const char* wanted;
    std::vector<std::string> entries;
    std::optional<std::size_t> index;
  };
  const std::vector<Case> cases = {
      {"Drums", {"Top", "Drums"}, 1},
      {"  Drums\t", {"Top", "Drums"}, 1},        // the wanted name is trimmed
      {"Drums", {"Top", "Drums  "}, 1},          // and so are the entries
      {"Top", {"Top", "Drums"}, 0},
      {"Drums", {"drums", "Drums"}, 1},          // exact wins over an earlier case variant
      {"drums", {"Top", "DRUMS"}, 1},            // case ignored
      {"straße", {"Top", "STRASSE"}, 1},         // full case folding
      {"Drums", {"Top", "1 Drums"}, 1},          // a number and a space before it
      {"Drums", {"Top", "• Drums"}, 1},          // a bullet
      {"drums", {"Top", "- DRUMS"}, 1},          // a dash, case ignored
      {"Drums", {"1 Drums", "2 Drums"}, std::nullopt},  // ambiguous suffix
      {"Drums", {"Top", "BigDrums"}, std::nullopt},     // glued to letters
      {"Drums", {"Top", "2Drums"}, std::nullopt},       // glued to digits
      {"Drums", {"Top", "Bass"}, std::nullopt},
      {"Drums", {}, std::nullopt},
      {"", {"Top", "1 "}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProToolsMoveToMenu::menuEntryIndex(c.wanted, c.entries), c.index) << "'" << c.wanted << "'";
  }
}

// Positive steps are Down presses, negative ones Up. From 0 to 4 of five entries the plain
// difference is 4, but wrapping over the top takes one Up, hence -1. From 3 to 0 of four it is -3,
// while one Down wraps round, hence 1. A count of zero leaves no wrap-around to reckon with.
TEST(ProToolsMoveToMenuResolution, ARoundTakesTheShorterWayOnlyAtTheStart) {
  struct Case {
    std::size_t destination;
    std::size_t current;
    std::size_t count;
    bool shortestWay;
    long steps;
  };
  const std::vector<Case> cases = {
      {4, 0, 5, true, -1},   // last of five from the first: one Up
      {2, 0, 4, true, 2},    // a tie goes down
      {3, 0, 4, true, -1},
      {0, 3, 4, true, 1},    // round the bottom
      {1, 1, 4, true, 0},
      {4, 0, 5, false, 4},   // correcting rounds: the plain difference
      {0, 3, 4, false, -3},
      {3, 0, 0, true, 3},    // no entries read: the plain difference
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProToolsMoveToMenu::walkSteps(c.destination, c.current, c.count, c.shortestWay), c.steps)
        << c.destination << " from " << c.current << " of " << c.count;
  }
}

// A "Move to" submenu built by hand: direct menu items, the highlight in "AXSelectedChildren",
// moved `stride` items by each arrow the workstation receives (with wrap-around).
class MoveToSubmenu {
 public:
  struct Item {
    std::string title;
    bool enabled = true;
  };

  // The key handler captures this object, so it must stay alive at the same address while keys are
  // being sent. The harness must outlive it too, since only a reference is kept.
  MoveToSubmenu(AutomationHarness& h, const std::vector<Item>& items, std::optional<std::size_t> highlight)
      : h_(h), window_(h.ui.addWindow(std::nullopt, "AXDialog", {300, 100, 220, 20.0 * items.size()})) {
    for (const Item& item : items) {
      const ax::Element element = h.ui.addElement(window_, "AXMenuItem", item.title);
      h.tree.setAttribute(element, "AXEnabled", ax::Value::fromBool(item.enabled));
      items_.push_back(element);
    }
    if (highlight) highlight_ = static_cast<long>(*highlight);
    // Publishing before any key lets the first read find the starting highlight. With no highlight
    // given, the attribute holds an empty list, which is different from the failed read that
    // hideHighlight sets up.
    publish();
    h.poster.onKey([this](const platform::KeyEvent& key, const std::string& to) {
      if (!key.down || to != FakeDesktop::kProTools) return;
      const long n = static_cast<long>(items_.size());
      // Without a starting highlight the arrows count from the first item, so a walk that sends
      // the plain index as Down presses still lands where it means to.
      const long from = highlight_.value_or(0);
      // The remainder of a negative number is negative in C++, so n is added before the second
      // remainder. With ten items and a stride of 2, Up from 0 gives -2, then 8. The list must
      // hold at least one item when an arrow arrives.
      if (key.code == platform::Key::downArrow) highlight_ = ((from + stride) % n + n) % n;
      if (key.code == platform::Key::upArrow) highlight_ = ((from - stride) % n + n) % n;
      if (!unreadable) publish();
      // The count goes up after the move, so the press that reaches the limit still takes effect
      // and only later ones find another application in front. A limit of 0 never matches, because
      // the first press already makes the count 1.
      if (++presses == otherAppAfterPresses) {
        h_.desktop.setFrontmost(FakeDesktop::kOtherApp);
      }
    });
  }

  AXUIElement window() const { return h_.automator->query().wrap(window_); }
  std::vector<std::string> entries() const { return ProToolsMoveToMenu::usableEntries(window()); }
  // From here on reading the selection fails, while the arrows go on moving the position inside
  // the fake without publishing it.
  void hideHighlight() {
    unreadable = true;
    h_.tree.failWith(window_, "AXSelectedChildren", ax::AxError::cannotComplete);
  }

  long stride = 1;
  bool unreadable = false;
  int presses = 0;
  int otherAppAfterPresses = 0;

 private:
  // The position indexes all items, including disabled and unlabelled ones, whereas the code under
  // test counts usable entries only. The two agree in the walk tests because their items are all
  // enabled and titled.
  void publish() {
    std::vector<ax::Element> selected;
    if (highlight_) selected.push_back(items_[static_cast<std::size_t>(*highlight_)]);
    h_.tree.setAttribute(window_, "AXSelectedChildren", ax::Value::fromElements(selected));
  }

  AutomationHarness& h_;
  ax::Element window_;
  std::vector<ax::Element> items_;
  std::optional<long> highlight_;
};

class ProToolsMoveToMenuTest : public ::testing::Test {
 protected:
  // The workstation has to be in front from the start: the fakes ignore keys that go elsewhere,
  // and a walk reports lostFront when it finds another application there.
  ProToolsMoveToMenuTest() { h.desktop.setFrontmost(FakeDesktop::kProTools); }

  ProToolsMoveToMenu::WalkOutcome walk(MoveToSubmenu& submenu, std::string_view wanted) {
    const std::optional<ProToolsMoveToMenu::Destination> target =
        ProToolsMoveToMenu::destination(wanted, submenu.window());
    EXPECT_TRUE(target.has_value()) << wanted;
    const ProToolsMoveToMenu menu(*h.windowOps, *h.automator);
    return h.run([&] { return menu.walk(*target, submenu.window(), wanted, kMoveToWalkPrefix); });
  }
  std::vector<platform::KeyCode> arrows() {
    std::vector<platform::KeyCode> codes;
    // Key-ups are left out so that a press and its release count as one arrow.
    for (const platform::KeyEvent& key : h.poster.keys()) {
      if (key.down) codes.push_back(key.code);
    }
    return codes;
  }

  AutomationHarness h;
};

// The destination index counts usable entries: "Bass" is the fourth item on screen but entry 1, as
// the untitled item and the disabled "Drums" are skipped. A disabled entry can't be a destination
// even when its title matches exactly.
TEST_F(ProToolsMoveToMenuTest, DisabledAndUnlabelledItemsDoNotCount) {
  MoveToSubmenu submenu(h, {{"Top"}, {""}, {"Drums", false}, {"Bass"}}, std::nullopt);
  EXPECT_THAT(submenu.entries(), ElementsAre("Top", "Bass"));
  EXPECT_EQ(ProToolsMoveToMenu::destination("Bass", submenu.window()),
            (ProToolsMoveToMenu::Destination{1, {"Top", "Bass"}}));
  EXPECT_EQ(ProToolsMoveToMenu::destination("Drums", submenu.window()), std::nullopt);
}

// Each arrow is expected to take 80 ms, so three presses make 240 and a highlight already in place
// costs nothing. With an unreadable highlight the walk sends three Downs to reach index 3 of four,
// although one Up from the top would do, and still reports onEntry because no landing can be read
// to contradict it.
TEST_F(ProToolsMoveToMenuTest, TheWalkTakesTheShorterWayAndChecksWhereItLanded) {
  constexpr platform::KeyCode down = platform::Key::downArrow;
  constexpr platform::KeyCode up = platform::Key::upArrow;
  struct Case {
    const char* what;
    std::vector<MoveToSubmenu::Item> items;
    std::optional<std::size_t> start;
    const char* wanted;
    bool unreadable;
    long stride;
    ProToolsMoveToMenu::WalkOutcome outcome;
    std::vector<platform::KeyCode> keys;
    long elapsedMs;
  };
  using Outcome = ProToolsMoveToMenu::WalkOutcome;
  const std::vector<Case> cases = {
      {"last of five", {{"Top"}, {"A"}, {"B"}, {"C"}, {"Drums"}}, 0, "Drums", false, 1, Outcome::onEntry, {up}, 80},
      {"tie goes down", {{"Top"}, {"A"}, {"Drums"}, {"C"}}, 0, "Drums", false, 1, Outcome::onEntry, {down, down}, 160},
      {"already there", {{"Top"}, {"Drums"}}, 1, "Drums", false, 1, Outcome::onEntry, {}, 0},
      {"unreadable start: on the count",
       {{"Top"}, {"A"}, {"B"}, {"Drums"}},
       std::nullopt,
       "Drums",
       true,
       1,
       Outcome::onEntry,
       {down, down, down},
       240},
      // Two items per press: Up ×4 lands on "B", Down ×4 from there on "Top", Down ×6 on "B" again.
      {"always elsewhere: three rounds",
       {{"Top"}, {"A"}, {"B"}, {"C"}, {"D"}, {"E"}, {"Drums"}, {"F"}, {"G"}, {"H"}},
       0,
       "Drums",
       false,
       2,
       Outcome::missed,
       {up, up, up, up, down, down, down, down, down, down, down, down, down, down},
       14 * 80},
  };
  for (const Case& c : cases) {
    // Each case gets its own harness, since the recorded keys, the elapsed time and the front
    // application would otherwise carry over from the case before.
    AutomationHarness fresh;
    fresh.desktop.setFrontmost(FakeDesktop::kProTools);
    MoveToSubmenu submenu(fresh, c.items, c.start);
    submenu.stride = c.stride;
    if (c.unreadable) submenu.hideHighlight();
    auto log = automationLog();
    const std::optional<ProToolsMoveToMenu::Destination> target =
        ProToolsMoveToMenu::destination(c.wanted, submenu.window());
    // A fatal check, because the optional is dereferenced just below.
    ASSERT_TRUE(target.has_value()) << c.what;
    const ProToolsMoveToMenu menu(*fresh.windowOps, *fresh.automator);
    EXPECT_EQ(fresh.run([&] { return menu.walk(*target, submenu.window(), c.wanted, kMoveToWalkPrefix); }), c.outcome)
        << c.what;
    std::vector<platform::KeyCode> sent;
    for (const platform::KeyEvent& key : fresh.poster.keys()) {
      if (key.down) sent.push_back(key.code);
    }
    EXPECT_EQ(sent, c.keys) << c.what;
    EXPECT_EQ(fresh.elapsedMs(), c.elapsedMs) << c.what;
    if (c.outcome == Outcome::missed) {
      const std::vector<std::string> messages = log.messages();
      // This stops the test when there are too few messages; otherwise the unsigned subtraction
      // below would wrap round and index far outside the vector.
      ASSERT_GE(messages.size(), 4u);
      EXPECT_THAT(messages[messages.size() - 4], HasSubstr("— correcting (round 1)"));
      EXPECT_THAT(messages[messages.size() - 3], HasSubstr("— correcting (round 2)"));
      EXPECT_THAT(messages[messages.size() - 2], HasSubstr("— correcting (round 3)"));
      EXPECT_EQ(messages.back(), "reorder: couldn't put the highlight on 'Drums' — not committing");
    }
  }
}

// With a stride of 2, four Ups go from 0 to 2 ("B") and four Downs on to 0 ("Top"). The front is
// lost on that eighth press, so the six Downs of the third round are never sent. The outcome is
// lostFront rather than missed, even though the highlight is on the wrong entry in both cases.
TEST_F(ProToolsMoveToMenuTest, AWalkStopsWhenAnotherApplicationTakesTheFront) {
  MoveToSubmenu submenu(h, {{"Top"}, {"A"}, {"B"}, {"C"}, {"D"}, {"E"}, {"Drums"}, {"F"}, {"G"}, {"H"}}, 0);
  submenu.stride = 2;
  submenu.otherAppAfterPresses = 8;  // after the first correcting round
  auto log = automationLog();
  EXPECT_EQ(walk(submenu, "Drums"), ProToolsMoveToMenu::WalkOutcome::lostFront);
  EXPECT_EQ(arrows().size(), 8u) << "the last round goes nowhere";
  EXPECT_THAT(log.messages().back(),
              HasSubstr("reorder: Pro Tools is not frontmost — not sending the arrow keys for 'Drums'"));
}

// The highlighted title is looked up in the list passed in, and the answer is a position in that
// list, not on screen: the third item is found at 1 in {"Top", "DRUMS"}. An exact title wins over
// the earlier "drums". A title the list lacks and a failed read both give an empty optional.
TEST_F(ProToolsMoveToMenuTest, TheHighlightIsReadExactlyThenIgnoringCase) {
  MoveToSubmenu submenu(h, {{"drums"}, {"Top"}, {"Drums"}}, 2);
  EXPECT_EQ(ProToolsMoveToMenu::highlightedIndex(submenu.window(), {"drums", "Top", "Drums"}), 2u);
  EXPECT_EQ(ProToolsMoveToMenu::highlightedIndex(submenu.window(), {"Top", "DRUMS"}), 1u);
  EXPECT_EQ(ProToolsMoveToMenu::highlightedIndex(submenu.window(), {"Top"}), std::nullopt);
  submenu.hideHighlight();
  EXPECT_EQ(ProToolsMoveToMenu::highlightedIndex(submenu.window(), {"Top", "Drums"}), std::nullopt);
}

// A track menu built by hand, open at (100, 100): "Rename…", "Move to", whose submenu opens as its
// child window on Right with "Top", "Drums", "Bass" and the first highlighted; the arrows move the
// highlight, Return commits it and closes the menu. After the workstation's `otherAppAfterKeys`-th
// key-down another application takes the front.
class FakeTrackMenu {
 public:
  explicit FakeTrackMenu(AutomationHarness& h)
      : h_(h), window_(h.ui.addWindow(std::nullopt, "AXDialog", {98, 98, 220, 60})) {
    placed(h.ui.addElement(window_, "AXMenuItem", "Rename…"), 0);
    moveTo_ = placed(h.ui.addElement(window_, "AXMenuItem", "Move to"), 1);
    h.poster.onKey([this](const platform::KeyEvent& key, const std::string& to) {
      if (!key.down) return;
      if (to == FakeDesktop::kProTools) react(key.code);
      // Key-downs are counted whichever application they go to, so a key sent after the front was
      // lost would show up as one too many. The reaction comes first, so the key that reaches the
      // limit still has its effect.
      if (++keys == otherAppAfterKeys) h_.desktop.setFrontmost(FakeDesktop::kOtherApp);
    });
  }

  int keys = 0;
  int otherAppAfterKeys = 0;
  // Stays empty until Return arrives with the submenu open, which tells a finished move from one
  // that was broken off.
  std::optional<std::string> committed;

 private:
  ax::Element placed(const ax::Element& item, int row) {
    h_.ui.setFrame(item, {98, 98 + 20.0 * row, 220, 20});
    return item;
  }
  void react(platform::KeyCode code) {
    // The submenu opens once; a second Right is ignored. Until it is open, arrows and Return do
    // nothing, so a driver that skips Right can't commit. Letters typed to pick the menu item have
    // no effect here beyond being counted.
    if (code == platform::Key::rightArrow && !submenu_) {
      submenu_ = h_.ui.addElement(moveTo_, "AXWindow");
      for (const char* title : {"Top", "Drums", "Bass"}) items_.push_back(h_.ui.addElement(*submenu_, "AXMenuItem", title));
      highlight(0);
    } else if (submenu_ && (code == platform::Key::downArrow || code == platform::Key::upArrow)) {
      // Up adds 2 instead of subtracting 1, which is the same step modulo 3 and keeps the unsigned
      // index from dropping below zero: from 0 it gives 2, "Bass".
      highlight((highlight_ + (code == platform::Key::downArrow ? 1 : 2)) % 3);
    } else if (submenu_ && code == platform::Key::returnKey) {
      committed = std::vector<std::string>{"Top", "Drums", "Bass"}[highlight_];
      h_.ui.closeWindow(window_);
    }
  }
  void highlight(std::size_t index) {
    highlight_ = index;
    h_.tree.setAttribute(*submenu_, "AXSelectedChildren", ax::Value::fromElements({items_[index]}));
  }

  AutomationHarness& h_;
  ax::Element window_;
  ax::Element moveTo_;
  std::optional<ax::Element> submenu_;
  std::vector<ax::Element> items_;
  std::size_t highlight_ = 0;
};

TEST_F(ProToolsMoveToMenuTest, EachKeyGoesOnlyWhileTheWorkstationIsInFront) {
  // "move" is four keys, then Right, one Down onto "Drums", Return. Every key is looked at on its
  // own: once another application is in front not one more key is sent.
  struct Case {
    int otherAppAfterKeys;
    int keys;
    bool committed;
  };
  const std::vector<Case> cases = {
      {0, 7, true},   // stays in front
      {2, 2, false},  // mid-word: the rest of the word is held back
      {4, 4, false},  // Right held back
      {5, 5, false},  // the arrows held back
      {6, 6, false},  // Return held back
  };
  for (const Case& c : cases) {
    AutomationHarness fresh;
    fresh.desktop.setFrontmost(FakeDesktop::kProTools);
    FakeTrackMenu menu(fresh);
    menu.otherAppAfterKeys = c.otherAppAfterKeys;
    const AXUIElement app = fresh.automator->query().wrap(fresh.ui.app());
    const ProToolsMoveToMenu driver(*fresh.windowOps, *fresh.automator);
    EXPECT_EQ(fresh.run([&] { return driver.driveMenuUnguarded(app, {100, 100}, "Drums", {}, "Kick"); }), c.committed)
        << "front lost after key " << c.otherAppAfterKeys;
    // The key count shows that nothing was sent after the front was lost, and the next check
    // compares the driver's returned result with what the menu really committed. After six keys
    // "Drums" is already highlighted, yet nothing may be committed without Return.
    EXPECT_EQ(menu.keys, c.keys) << "front lost after key " << c.otherAppAfterKeys;
    EXPECT_EQ(menu.committed, c.committed ? std::optional<std::string>("Drums") : std::nullopt);
  }
}

}  // namespace
}  // namespace orvin2
