// The Scroll To Track dialog: its opening delay, its shape, the four ways a name reaches its field
// and which of them a switch lets through, its confirmations and cancellations, and what the
// scripting interface then sees.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "UiHarness.h"

namespace standin::ui::testing {
namespace {

using ::testing::ElementsAre;

// Shared steps for the dialog tests, driven by a clock the tests advance by hand, so delays are
// exact and no real time is waited for. The tests' own asserts check what the steps here merely
// attempt.
class ScrollToTrackTest : public UiTest {
 protected:
  // The order matters: "Kick" is index 0 and "Lead Vox" index 3, the values the tests compare with
  // `firstVisibleTrack`.
  std::vector<StandInTrack> song() {
    return {track("Kick"), track("Snare"), track("Bass Gtr"), track("Lead Vox"), track("Pad", "TT_Audio", "TF_Stereo")};
  }

  // Empty when the menu press fails or the window is not up after 300 ms. That wait fits the
  // default opening delay only, so a test that sets a longer one has to advance the clock itself.
  std::optional<Element> openDialog() {
    if (pressMenu({"Track", "Scroll to Track\u2026"}) != AxError::success) return std::nullopt;
    clock.advance(300ms);
    return window("Scroll To Track");
  }

  // The helper's road through the dialog: click the field, then each way in turn until the dialog
  // closes. Returns the way that closed it ("" when none did).
  std::string goTo(const std::string& name) {
    const auto dialog = openDialog();
    // Neither failure text is the name of a way, so a broken setup can't pass for an expected
    // result, not even for "".
    if (!dialog) return "no dialog";
    const auto field = find(*dialog, 3, "AXTextField");
    if (!field) return "no field";
    click(*centre(*field));
    clock.advance(250ms);
    // The result of the press is ignored on purpose: an empty field refuses it, the dialog stays,
    // and the next way gets its turn. Only the window's absence 100 ms later counts as success.
    const auto confirm = [&] {
      if (const auto ok = element(*dialog, "AXDefaultButton")) ax->perform(*ok, "AXPress");
      clock.advance(100ms);
      return !window("Scroll To Track");
    };
    // Command-A selects what the field holds, so the typed name replaces it instead of being added
    // to it.
    press(platform::Key::a, kCommand);
    clock.advance(100ms);
    type(name);
    clock.advance(300ms);
    if (confirm()) return "hidKeycodes";
    // The same keys again; the extra `true` is what sends them by the second route.
    press(platform::Key::a, kCommand, true);
    clock.advance(100ms);
    type(name, true);
    clock.advance(300ms);
    if (confirm()) return "pidKeycodes";
    press(platform::Key::a, kCommand);
    clock.advance(100ms);
    // Writing the selected text replaces the selection, hence the Command-A just before. The later
    // write of "AXValue" replaces the whole content and needs no selection.
    ax->set(*field, "AXSelectedText", Value::fromString(name));
    clock.advance(150ms);
    if (confirm()) return "selectedText";
    ax->set(*field, "AXValue", Value::fromString(name));
    clock.advance(150ms);
    if (confirm()) return "valueWrite";
    return "";
  }
};

TEST_F(ScrollToTrackTest, TheDialogOpensAfterItsDelayWithTheShapeTheHelperLooksFor) {
  start(song());
  ASSERT_EQ(pressMenu({"Track", "Scroll to Track\u2026"}), AxError::success);
  // 299 ms and then 1 ms pin the default delay to exactly 300 ms, from both sides.
  clock.advance(299ms);
  EXPECT_FALSE(window("Scroll To Track"));
  clock.advance(1ms);
  const auto dialog = window("Scroll To Track");
  ASSERT_TRUE(dialog);
  EXPECT_EQ(windows().front(), *dialog);
  EXPECT_EQ(text(*dialog, "AXSubrole"), "AXDialog");
  EXPECT_EQ(element(app(), "AXFocusedWindow"), dialog);
  const auto kids = children(*dialog);
  ASSERT_EQ(kids.size(), 5u);
  EXPECT_EQ(role(kids[0]), "AXStaticText");
  EXPECT_EQ(text(kids[0], "AXValue"), "Scroll To Track");
  EXPECT_EQ(role(kids[1]), "AXTextField");
  EXPECT_EQ(title(kids[2]), "OK");
  EXPECT_EQ(title(kids[3]), "Cancel");
  EXPECT_EQ(text(kids[4], "AXSubrole"), "AXCloseButton");
  EXPECT_EQ(element(*dialog, "AXDefaultButton"), kids[2]);
  EXPECT_EQ(element(*dialog, "AXCancelButton"), kids[3]);
  // The field has the keyboard focus as the dialog opens; its attributes are writable.
  EXPECT_EQ(element(app(), "AXFocusedUIElement"), kids[1]);
  for (const char* attribute : {"AXValue", "AXFocused", "AXSelectedText"}) {
    // The fallback is the opposite of the expected answer, here and for the static text below, so
    // a failed query fails the test too.
    EXPECT_EQ(ax->isSettable(kids[1], attribute).valueOr(false), true) << attribute;
  }
  EXPECT_EQ(ax->isSettable(kids[0], "AXValue").valueOr(true), false);
  EXPECT_EQ(ax->set(kids[0], "AXValue", Value::fromString("x")), AxError::attributeUnsupported);
  // With an empty field there is nothing to confirm.
  EXPECT_EQ(ax->perform(kids[2], "AXPress"), AxError::cannotComplete);
  press(platform::Key::returnKey);
  EXPECT_TRUE(window("Scroll To Track"));
}

// `goTo` tries the ways in a fixed order, so the first one switched on must close the dialog. With
// "selectedText" and "valueWrite" on, both rounds of typing leave the field empty and their
// confirmations are refused; the third attempt then closes it, and "valueWrite" is never reached.
TEST_F(ScrollToTrackTest, EachEntryWayWorksAloneAndTheOthersAreIgnoredByTheField) {
  struct Case {
    std::vector<std::string> ways;
    const char* closedBy;
  };
  const Case cases[] = {
      {{"hidKeycodes", "pidKeycodes", "selectedText", "valueWrite"}, "hidKeycodes"},
      {{"pidKeycodes"}, "pidKeycodes"},
      {{"selectedText"}, "selectedText"},
      {{"valueWrite"}, "valueWrite"},
      {{"selectedText", "valueWrite"}, "selectedText"},
      {{}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.closedBy);
    start(song(), json{{"scrollToTrackTechniques", c.ways}});
    EXPECT_EQ(goTo("Lead Vox"), c.closedBy);
    // Tests the first character: "" marks the case where no way is let through and the dialog must
    // stay open.
    if (*c.closedBy) {
      EXPECT_THAT(selectedTracks(), ElementsAre("Lead Vox"));
      EXPECT_EQ(standIn->session()->view.firstVisibleTrack, 3);
      const auto history = workstation().scrollToTrackHistory();
      ASSERT_EQ(history.size(), 1u);
      EXPECT_EQ(history[0].name, "Lead Vox");
      EXPECT_EQ(history[0].arrivedBy, c.closedBy);
      EXPECT_EQ(history[0].confirmedBy, "OK");
      EXPECT_EQ(history[0].track, "Lead Vox");
    } else {
      EXPECT_TRUE(window("Scroll To Track"));
      EXPECT_TRUE(workstation().scrollToTrackHistory().empty());
    }
    TearDown();
  }
}

TEST_F(ScrollToTrackTest, TypedKeysArriveWithTheirShiftAndPayloadAndAreLogged) {
  start({track("Kick"), track("Caf\u00E9 Vox")});
  const auto dialog = openDialog();
  ASSERT_TRUE(dialog);
  // Opening the dialog may already have logged input; only entries from this index on belong to
  // the typed name.
  const auto before = workstation().inputLog().size();
  type("caf\u00E9 VOX");
  const auto field = find(*dialog, 3, "AXTextField");
  EXPECT_EQ(text(*field, "AXValue"), "caf\u00E9 VOX");
  // Characters are counted, not bytes: the name takes 9 bytes in UTF-8, as the accented letter
  // needs two.
  EXPECT_EQ(number(*field, "AXNumberOfCharacters"), 8);
  // "V": Shift down, 4 ms, V down and up, 4 ms, Shift up, then 12 ms to the next character.
  const auto log = workstation().inputLog();
  std::vector<std::string> shifted;
  for (auto i = before; i < log.size(); ++i) {
    // Keeps the Shift key's own events and those carrying exactly the Shift flag, which drops the
    // lower-case letters and the space. Each gap is the time before its event, so the 12 ms on the
    // first entry is the pause after the space.
    if (log[i].code == platform::Key::shift || log[i].flags == kShift) {
      shifted.push_back(std::to_string(log[i].gapMs) + (log[i].down ? " down " : " up ") + std::to_string(log[i].code));
    }
  }
  // Guards the `begin() + 4` below. "O" and "X" add entries of their own, so only the four for "V"
  // are compared.
  ASSERT_GE(shifted.size(), 4u);
  EXPECT_THAT(std::vector<std::string>(shifted.begin(), shifted.begin() + 4),
              ElementsAre("12 down 56", "4 down 9", "0 up 9", "4 up 56"));
  EXPECT_EQ(log[before].effect, "typed 'c' into 'Scroll To Track' field");
  // Return confirms; the name matches ignoring case.
  press(platform::Key::returnKey);
  EXPECT_FALSE(window("Scroll To Track"));
  EXPECT_THAT(selectedTracks(), ElementsAre("Caf\u00E9 Vox"));
  EXPECT_EQ(workstation().scrollToTrackHistory().back().confirmedBy, "Return");
  EXPECT_EQ(workstation().scrollToTrackHistory().back().arrivedBy, "hidKeycodes");
}

TEST_F(ScrollToTrackTest, CancellingOrAnUnknownNameScrollsNothing) {
  start(song());
  // A selection made beforehand lets the test tell "left alone" from "cleared".
  client->selectTracksByName({"Kick"}, varda::protools::PTSLSelectionMode::replace);
  struct Case {
    const char* how;
    std::function<void(const Element& dialog)> act;
    const char* confirmedBy;
    const char* track;
  };
  const Case cases[] = {
      {"Cancel", [this](const Element& d) { ax->perform(*element(d, "AXCancelButton"), "AXPress"); }, "Cancel", ""},
      {"Escape", [this](const Element&) { press(platform::Key::escape); }, "Escape", ""},
      {"close button", [this](const Element& d) { ax->perform(*element(d, "AXCloseButton"), "AXPress"); },
       "close button", ""},
      {"unknown name", [this](const Element&) { press(platform::Key::keypadEnter); }, "keypad Enter", "unknown"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    const auto dialog = openDialog();
    ASSERT_TRUE(dialog);
    // No track is called "Nobody", yet the field must not be empty: the keypad Enter case would
    // otherwise be refused and its dialog would stay open.
    ASSERT_EQ(ax->set(*find(*dialog, 3, "AXTextField"), "AXValue", Value::fromString("Nobody")), AxError::success);
    c.act(*dialog);
    EXPECT_FALSE(window("Scroll To Track"));
    // An element kept from a closed dialog is dead, so each round opens the dialog and looks up
    // the field anew.
    EXPECT_EQ(ax->copy(*dialog, "AXRole").error(), AxError::invalidElement);
    EXPECT_EQ(workstation().scrollToTrackHistory().back().confirmedBy, c.confirmedBy);
    // A cancelled dialog records no track, while a confirmed name without a match records
    // "unknown".
    EXPECT_EQ(workstation().scrollToTrackHistory().back().track, c.track);
    EXPECT_THAT(selectedTracks(), ElementsAre("Kick"));
    EXPECT_EQ(standIn->session()->view.firstVisibleTrack, 0);
  }
}

TEST_F(ScrollToTrackTest, TheDialogsDelaysAreSwitchesOnTheClock) {
  start(song(), json{{"scrollToTrackOpenDelayMs", 2000}, {"scrollToTrackCloseDelayMs", 700}});
  ASSERT_EQ(pressMenu({"Track", "Scroll to Track\u2026"}), AxError::success);
  // `openDialog` would give up after 300 ms, so the 2000 ms delay is stepped through by hand.
  clock.advance(1999ms);
  EXPECT_FALSE(window("Scroll To Track"));
  clock.advance(1ms);
  const auto dialog = window("Scroll To Track");
  ASSERT_TRUE(dialog);
  ax->set(*find(*dialog, 3, "AXTextField"), "AXValue", Value::fromString("Pad"));
  press(platform::Key::returnKey);
  clock.advance(699ms);
  EXPECT_TRUE(window("Scroll To Track"));
  // Return alone changes nothing yet: the selection moves when the window closes, 700 ms later.
  EXPECT_THAT(selectedTracks(), ElementsAre());
  clock.advance(1ms);
  EXPECT_FALSE(window("Scroll To Track"));
  EXPECT_THAT(selectedTracks(), ElementsAre("Pad"));
  // The recorded times are the clock's.
  const auto closed = workstation().windowHistory().back();
  EXPECT_EQ(closed.event, "closed");
  // 1999 + 1 + 699 + 1 = 2700: the opening and closing delays added up, with nothing else moving
  // the clock.
  EXPECT_EQ(closed.timeMs, 2700);
}

}  // namespace
}  // namespace standin::ui::testing
