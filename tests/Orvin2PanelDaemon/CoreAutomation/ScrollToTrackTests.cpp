// Scenario tests of going to a track through the Scroll to Track dialog, against a small model of
// the dialog: the menu item opens it after 300 ms; its text field takes text by the ways the test
// switches on (keys to the input stream, keys to the process, AXSelectedText and AXValue writes);
// OK (the default button), Return and keypad Enter confirm it only once the field holds text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <tuple>
#include <string>
#include <vector>

#include "Orvin2PanelDaemon/CoreAutomation/InterfaceWait.h"
#include "Orvin2PanelDaemon/CoreAutomation/ProToolsWindowOps.h"
#include "Orvin2PanelDaemon/CoreAutomation/ScrollToTrack.h"
#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Events/KeyLayout.h"
#include "tests/Orvin2PanelDaemon/CoreAutomation/AutomationHarness.h"

namespace orvin2 {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using testsupport::AutomationHarness;
using testsupport::FakeDesktop;
namespace ax = platform::ax;

// All text entry ends in enterText and all confirmation in confirm, so the recorded technique,
// confirming control and times come from one place each. The switches are read when the dialog
// opens or an event arrives, so a test sets them after construction and before running the call.
// The callbacks capture `this`: the model must stay where it was built, and the harness must not
// run them once it is gone.
class ScrollToTrackModel {
 public:
  explicit ScrollToTrackModel(AutomationHarness& h) : h_(h) {
    h_.desktop.setFrontmost(FakeDesktop::kProTools);
    h_.ui.addWindow("Edit: Song", "AXStandardWindow", {0, 25, 1440, 875});
    menuItem = h_.ui.addMenuItem({"Track", "Scroll to Track\u2026"}, [this] {
      ++menuPresses;
      // The press is counted and reported as successful even when no dialog will follow, so the
      // caller can learn of the failure only by looking for the dialog.
      if (opensDialog) h_.schedule(std::chrono::milliseconds(300), [this] { open(); });
      return ax::AxError::success;
    });
    h_.poster.onKey([this](const platform::KeyEvent& key, const std::string& deliveredTo) { onKey(key, deliveredTo); });
    h_.poster.onMouse([this](const platform::MouseEvent& event, const std::string& deliveredTo) {
      // A click gives the field focus wherever it lands; its position is not checked.
      if (event.kind == platform::MouseEventKind::leftDown && deliveredTo == FakeDesktop::kProTools && dialog) {
        focused = true;
      }
    });
  }

  // Builds the dialog from the current switches. Text and focus start afresh at each opening,
  // while counters and records carry over from an earlier one.
  void open() {
    text = openWith;
    focused = true;
    dialog = h_.ui.addWindow(dialogTitle, "AXDialog", {520, 300, 400, 140});
    h_.ui.setFocusedWindow(*dialog);
    const ax::Element prompt = h_.ui.addElement(*dialog, "AXStaticText");
    h_.ui.setString(prompt, "AXValue", "Scroll To Track");
    field = h_.ui.addElement(*dialog, "AXTextField");
    h_.ui.setFrame(*field, {540, 340, 200, 22});
    // Must follow the creation of the field, since publishText does nothing without one.
    publishText();
    h_.ui.setString(*field, "AXSelectedText", "");
    h_.tree.setAttribute(*field, "AXFocused", ax::Value::fromBool(true));
    h_.tree.setSettable(*field, "AXFocused", true, [this](const ax::Value& value) {
      focused = value.asBool().value_or(false);
      return ax::AxError::success;
    });
    // The write reports success even when this way is switched off and the text stays as it was.
    // The caller therefore has to read the field back and may not rely on the result code.
    h_.tree.setSettable(*field, "AXValue", true, [this](const ax::Value& value) {
      if (ways.contains("valueWrite")) enterText(value.asString().value_or(""), "valueWrite", true);
      return ax::AxError::success;
    });
    // Replaces the text only after a select-all and otherwise appends: "Kick" written into a field
    // holding "Snare" with nothing selected would give "SnareKick". An AXValue write replaces in
    // either case.
    h_.tree.setSettable(*field, "AXSelectedText", true, [this](const ax::Value& value) {
      if (ways.contains("selectedText")) enterText(value.asString().value_or(""), "selectedText", selectedAll);
      return ax::AxError::success;
    });
    const ax::Element ok = h_.ui.addButton(*dialog, "OK", [this] { return confirm("OK") ? ax::AxError::success : ax::AxError::cannotComplete; });
    const ax::Element cancel = h_.ui.addButton(*dialog, "Cancel", [this] {
      ++cancels;
      close();
      return ax::AxError::success;
    });
    // Tests that take the OK button away switch this off as well; otherwise the attribute would
    // still point to the removed element.
    if (hasDefaultButton) h_.tree.setAttribute(*dialog, "AXDefaultButton", ax::Value::fromElement(ok));
    h_.tree.setAttribute(*dialog, "AXCancelButton", ax::Value::fromElement(cancel));
    if (!hasOkButton) h_.tree.remove(ok);
    // Comes last so that a hook, such as one that stops the job or adds a notice, meets a complete
    // dialog.
    if (onOpen) onOpen();
  }

  // A second call does nothing, so Cancel, a confirmation and a notice can each close the dialog
  // without checking first. The text stays readable afterwards.
  void close() {
    if (!dialog) return;
    h_.ui.closeWindow(*dialog);
    h_.ui.setFocusedWindow(std::nullopt);
    dialog.reset();
    field.reset();
  }

  bool confirm(const std::string& how) {
    if (!dialog || text.empty()) return false;  // OK stays disabled while the field is empty
    confirmedBy = how;
    confirmedAtMs = h_.elapsedMs();
    // An unknown name still confirms and closes the dialog but leaves scrolledTo unset, so tests
    // check scrolledTo and not merely that the dialog went away.
    if (std::find(tracks.begin(), tracks.end(), text) != tracks.end()) scrolledTo = text;
    close();
    return true;
  }

  void onKey(const platform::KeyEvent& key, const std::string& deliveredTo) {
    // Key-up events are dropped so that one keystroke enters one character.
    if (deliveredTo != FakeDesktop::kProTools || !key.down || !dialog) return;
    // Confirming keys are handled before the focus and technique checks, so they work even when
    // the field accepts no typing. With an empty field confirm refuses them.
    if (key.code == platform::Key::returnKey || key.code == platform::Key::keypadEnter) {
      confirm(key.code == platform::Key::returnKey ? "Return" : "Enter");
      return;
    }
    const std::string way = key.target.isHid() ? "hidKeycodes" : "pidKeycodes";
    if (!focused || !ways.contains(way)) return;
    // Command-A leaves the text alone and only marks it; the next entry then replaces it.
    if (key.code == platform::Key::a && key.flags == platform::ModifierFlag::command) {
      selectedAll = true;
      return;
    }
    // Text carried by the event wins over its key code. Without it the code is translated by the
    // US layout, with no modifier but Shift taken into account.
    std::u16string typed = key.utf16.empty()
                               ? platform::KeyLayout::usAnsi().translate(key.code, key.flags & platform::ModifierFlag::shift)
                               : key.utf16;
    std::string utf8;
    for (const char16_t unit : typed) utf8 += static_cast<char>(unit);  // ASCII names only
    // Only the first key after Command-A replaces: a field holding "Snare" becomes "K", then "Ki",
    // "Kic" and "Kick".
    enterText(utf8, way, selectedAll);
  }

  void enterText(const std::string& typed, const std::string& way, bool replace) {
    text = replace ? typed : text + typed;
    // The selection is used up by one entry; left set, each further key would wipe out the one
    // before.
    selectedAll = false;
    arrivedBy = way;
    // Overwritten by each key, so after typing it holds the time of the last character.
    enteredAtMs = h_.elapsedMs();
    publishText();
  }

  void publishText() {
    if (!field) return;
    h_.ui.setString(*field, "AXValue", text);
    // The byte count equals the character count because the names are ASCII.
    h_.tree.setAttribute(*field, "AXNumberOfCharacters", ax::Value::fromNumber(static_cast<double>(text.size())));
  }

  AutomationHarness& h_;
  std::vector<std::string> tracks = {"Kick", "Snare", "Bass"};
  // These strings must match the ones tested in onKey and in the field's write handlers; a
  // misspelt way is simply never accepted.
  std::set<std::string> ways = {"hidKeycodes", "pidKeycodes", "selectedText", "valueWrite"};
  bool opensDialog = true;
  // Without a title the dialog is known only by the prompt text inside it.
  std::optional<std::string> dialogTitle = "Scroll To Track";
  bool hasDefaultButton = true;
  bool hasOkButton = true;
  std::function<void()> onOpen;
  ax::Element menuItem;
  // Set in open and cleared in close together with `field`; an empty value makes keys and
  // confirmations count for nothing.
  std::optional<ax::Element> dialog;
  std::optional<ax::Element> field;
  // What the field holds when the dialog opens (it may remember the last name).
  std::string openWith;
  std::string text;
  bool focused = false;
  bool selectedAll = false;
  int menuPresses = 0;
  int cancels = 0;
  std::string arrivedBy;
  std::string confirmedBy;
  std::optional<std::string> scrolledTo;
  // -1 means that nothing has been entered yet; confirmedAtMs uses the same mark.
  long enteredAtMs = -1;
  long confirmedAtMs = -1;
};

// Lists the key codes, as decimal strings, of the key-down events one application received. Mouse
// events and key-ups are skipped, so an empty list does not rule out clicks.
std::vector<std::string> keysDeliveredTo(const AutomationHarness& h, const std::string& application) {
  std::vector<std::string> keys;
  for (const auto& record : h.poster.records()) {
    const auto* key = std::get_if<platform::KeyEvent>(&record.event);
    if (key && key->down && record.deliveredTo == application) keys.push_back(std::to_string(key->code));
  }
  return keys;
}

TEST(ScrollToTrackTests, EachEntryTechniqueCanBringTheTrackIntoView) {
  struct Case {
    std::set<std::string> ways;
    const char* arrivedBy;
  };
  // With every way open the keys to the input stream win, which shows they are tried first. Each
  // other row leaves one way working, so the techniques before it must fail and be passed over.
  for (const Case& c : std::vector<Case>{{{"hidKeycodes", "pidKeycodes", "selectedText", "valueWrite"}, "hidKeycodes"},
                                         {{"pidKeycodes"}, "pidKeycodes"},
                                         {{"selectedText"}, "selectedText"},
                                         {{"valueWrite"}, "valueWrite"}}) {
    AutomationHarness h;
    ScrollToTrackModel model(h);
    model.ways = c.ways;
    EXPECT_NO_THROW(h.run([&] { h.windowOps->goToTrack("Kick"); })) << c.arrivedBy;
    EXPECT_EQ(model.scrolledTo, "Kick") << c.arrivedBy;
    EXPECT_EQ(model.arrivedBy, c.arrivedBy);
    EXPECT_EQ(model.confirmedBy, "OK") << "the default button";
    // Moving on to another technique happens inside the same dialog, without opening it again.
    EXPECT_EQ(model.menuPresses, 1);
    EXPECT_THAT(keysDeliveredTo(h, FakeDesktop::kOtherApp), IsEmpty());
  }
}

TEST(ScrollToTrackTests, ConfirmsAsSoonAsTheFieldShowsTheNameUnlessItShowedItBefore) {
  // A field that comes to show the name has had every key of it; one that already held the name
  // cannot tell typed keys from keys still on their way, and waits out the whole pause.
  struct Case {
    const char* openWith;
    std::set<std::string> ways;
    long atLeastMs;
    long atMostMs;
  };
  // A field opened with "Snare" behaves like an empty one, as its text still changes to "Kick" and
  // so proves the arrival. Only the rows opened with "Kick" have to wait for the pause, whose
  // length depends on whether the name was typed or written.
  for (const Case& c : std::vector<Case>{{"", {"hidKeycodes"}, 0, InterfaceWait::kLookIntervalMs},
                                         {"Snare", {"hidKeycodes"}, 0, InterfaceWait::kLookIntervalMs},
                                         {"Kick", {"hidKeycodes"}, ScrollToTrack::kAfterTypingMs, 1000},
                                         {"", {"valueWrite"}, 0, InterfaceWait::kLookIntervalMs},
                                         {"Kick", {"valueWrite"}, ScrollToTrack::kAfterWriteMs, 1000}}) {
    AutomationHarness h;
    ScrollToTrackModel model(h);
    model.openWith = c.openWith;
    model.ways = c.ways;
    h.run([&] { h.windowOps->goToTrack("Kick"); });
    ASSERT_EQ(model.scrolledTo, "Kick") << c.openWith;
    // Counted from the last character, so the time spent typing is not part of it.
    const long waited = model.confirmedAtMs - model.enteredAtMs;
    EXPECT_GE(waited, c.atLeastMs) << "opened with '" << c.openWith << "'";
    EXPECT_LE(waited, c.atMostMs) << "opened with '" << c.openWith << "'";
  }
}

TEST(ScrollToTrackTests, WithoutDefaultOrOkButtonReturnAndEnterConfirm) {
  AutomationHarness h;
  ScrollToTrackModel model(h);
  model.hasDefaultButton = false;
  model.hasOkButton = false;
  h.run([&] { h.windowOps->goToTrack("Snare"); });
  EXPECT_EQ(model.scrolledTo, "Snare");
  // Return already closes the dialog, so keypad Enter is not needed here.
  EXPECT_EQ(model.confirmedBy, "Return");
}

TEST(ScrollToTrackTests, WhenNoTechniqueWorksTheDialogIsCancelledAndTheCallFails) {
  AutomationHarness h;
  ScrollToTrackModel model(h);
  // Since no way is accepted the field stays empty, and the model then refuses OK, Return and
  // Enter alike.
  model.ways.clear();
  try {
    h.run([&] { h.windowOps->goToTrack("Kick"); });
    FAIL() << "no error";
  } catch (const CoreError& error) {
    EXPECT_EQ(error.kind(), CoreError::Kind::invalidState);
    EXPECT_EQ(error.localizedDescription(), "Scroll to Track dialog did not confirm for 'Kick'");
  }
  // The call has to clear up before it throws, or the open dialog would be in the way of the next
  // one.
  EXPECT_EQ(model.cancels, 1);
  EXPECT_FALSE(model.dialog);
  EXPECT_EQ(model.scrolledTo, std::nullopt);
}

TEST(ScrollToTrackTests, TheDialogMustAppear) {
  AutomationHarness h;
  ScrollToTrackModel model(h);
  model.opensDialog = false;
  const long start = h.elapsedMs();
  try {
    h.run([&] { h.windowOps->goToTrack("Kick"); });
    FAIL() << "no error";
  } catch (const CoreError& error) {
    EXPECT_EQ(error.description(), "Invalid state: Scroll to Track dialog not found");
  }
  EXPECT_EQ(model.menuPresses, 3);
  // 6000 ms in all: each of the three menu presses gets 20 looks 100 ms apart, that is 2000 ms,
  // before the item is pressed again.
  EXPECT_EQ(h.elapsedMs() - start, 3 * 20 * 100);
}

TEST(ScrollToTrackTests, AStoppedJobEndsCancelledAndNeverReadsTheDialogAsClosed) {
  // The dialog has no title, so only a search below the window finds its prompt; its field takes
  // nothing, so it never closes by itself. A stop at any step ends the call cancelled, and a
  // dialog already open is cancelled with it.
  enum class StopAt { beforeTheCall, whenTheDialogOpens, atTheFirstKey };
  struct Case {
    StopAt stopAt;
    const char* when;
    int cancels;
  };
  for (const Case& c : std::vector<Case>{{StopAt::beforeTheCall, "before the call", 0},
                                         {StopAt::whenTheDialogOpens, "when the dialog opens", 1},
                                         {StopAt::atTheFirstKey, "at the first key", 1}}) {
    AutomationHarness h;
    ScrollToTrackModel model(h);
    model.dialogTitle = std::nullopt;
    model.ways.clear();
    std::stop_source stop;
    if (c.stopAt == StopAt::beforeTheCall) stop.request_stop();
    if (c.stopAt == StopAt::whenTheDialogOpens) model.onOpen = [&] { stop.request_stop(); };
    // Stops the job before handing the key on, so the stop already holds when the first key
    // reaches the model. Asking again at later keys changes nothing.
    h.poster.onKey([&](const platform::KeyEvent& key, const std::string& deliveredTo) {
      if (c.stopAt == StopAt::atTheFirstKey) stop.request_stop();
      model.onKey(key, deliveredTo);
    });
    const platform::LogCapture log = testsupport::automationLog();
    EXPECT_THROW(h.run([&] { h.windowOps->goToTrack("Kick", stop.get_token()); }), platform::CancellationError)
        << c.when;
    // A search cut short by the stop finds no dialog, and that must not be taken as proof that the
    // dialog closed.
    EXPECT_THAT(log.messages(), Not(Contains(HasSubstr("dialog closed")))) << c.when;
    // Cancel is pressed after the stop was requested, so this clean-up must not give up because of
    // the same stop. When stopped before the call, no dialog opens and there is nothing to cancel.
    EXPECT_EQ(model.cancels, c.cancels) << c.when;
    EXPECT_FALSE(model.dialog) << c.when;
    EXPECT_LE(h.elapsedMs(), 2000) << c.when << ": no waiting for a dialog it can no longer see";
  }
}

TEST(ScrollToTrackTests, TheMenuItemInEitherSpelling) {
  {
    AutomationHarness h;
    ScrollToTrackModel model(h);
    // Takes away the item spelt with the single ellipsis character, so that only the one with
    // three dots can be found.
    h.tree.remove(model.menuItem);
    h.ui.addMenuItem({"Track", "Scroll to Track..."}, [&] {
      h.schedule(std::chrono::milliseconds(300), [&] { model.open(); });
      return ax::AxError::success;
    });
    h.run([&] { h.windowOps->goToTrack("Bass"); });
    EXPECT_EQ(model.scrolledTo, "Bass");
  }
  {
    AutomationHarness h;
    ScrollToTrackModel model(h);
    h.tree.remove(model.menuItem);
    // With neither spelling in the menu the call fails instead of going on without a dialog.
    EXPECT_THROW(h.run([&] { h.windowOps->goToTrack("Bass"); }), CoreError);
  }
}

TEST(ScrollToTrackTests, ANoticeThatTakesTheDialogWithItEndsTheCall) {
  AutomationHarness h;
  ScrollToTrackModel model(h);
  model.onOpen = [&] {
    const ax::Element notice = h.ui.addWindow("Session Notes", "AXDialog", {400, 300, 300, 120});
    // The notice is captured by value because the local variable is gone by the time the button is
    // pressed.
    h.ui.addButton(notice, "OK", [&h, &model, notice] {
      h.ui.closeWindow(notice);
      model.close();  // closing the notice also closes the Scroll To Track dialog
      return ax::AxError::success;
    });
  };
  try {
    h.run([&] { h.windowOps->goToTrack("Kick"); });
    FAIL() << "no error";
  } catch (const CoreError& error) {
    // The error names the notice as the cause, which tells this case apart from a dialog that
    // never appeared.
    EXPECT_EQ(error.localizedDescription(), "Scroll to Track: Pro Tools' Session Notes notice closed the dialog for 'Kick'");
  }
  EXPECT_THAT(h.poster.keys(), IsEmpty()) << "nothing typed";
}

TEST(ScrollToTrackTests, NoKeyGoesToAnotherApplicationThatTookTheFrontBetweenTechniques) {
  // The keys of the first technique do not reach the field; while its confirmation waits, another
  // application takes the front. The next techniques would send Command-A and Return to it.
  AutomationHarness h;
  ScrollToTrackModel model(h);
  // The typed keys go unheard, so the first technique spends time waiting; the switch of front
  // application, 1000 ms after the opening, falls into that wait.
  model.ways = {"selectedText"};
  model.onOpen = [&] { h.schedule(std::chrono::milliseconds(1000), [&] { h.desktop.setFrontmost(FakeDesktop::kOtherApp); }); };
  try {
    h.run([&] { h.windowOps->goToTrack("Kick"); });
    FAIL() << "no error";
  } catch (const CoreError& error) {
    EXPECT_EQ(error.kind(), CoreError::Kind::automationFailed);
    EXPECT_EQ(error.localizedDescription(),
              "Scroll to Track: 'org.orvin.standin.other' took the front while 'Kick' was being entered — keep Pro "
              "Tools in front during an import");
  }
  EXPECT_THAT(keysDeliveredTo(h, FakeDesktop::kOtherApp), IsEmpty());
  // The model counts presses of the Cancel button, which works through the accessibility tree. It
  // therefore needs neither a key nor Pro Tools in front.
  EXPECT_EQ(model.cancels, 1) << "the dialog is cancelled";
}

TEST(ScrollToTrackTests, NoConfirmingKeyGoesToAnotherApplicationThatTookTheFrontWhileTyping) {
  AutomationHarness h;
  ScrollToTrackModel model(h);
  model.hasDefaultButton = false;
  model.hasOkButton = false;
  int typed = 0;
  h.poster.onKey([&](const platform::KeyEvent& key, const std::string& deliveredTo) {
    model.onKey(key, deliveredTo);
    // Command-A is not counted, so the front changes after the second typed key, once the model
    // has received it.
    if (key.down && key.code != platform::Key::a && ++typed == 2) h.desktop.setFrontmost(FakeDesktop::kOtherApp);
  });
  EXPECT_THROW(h.run([&] { h.windowOps->goToTrack("Kick"); }), CoreError);
  const std::vector<std::string> leaked = keysDeliveredTo(h, FakeDesktop::kOtherApp);
  // Only the confirming keys are checked. Return or Enter could set off an action in the other
  // application, and without buttons they are the only way left to confirm.
  EXPECT_THAT(leaked, Not(Contains("36"))) << "no Return";
  EXPECT_THAT(leaked, Not(Contains("76"))) << "no keypad Enter";
}

TEST(ScrollToTrackTests, ALeftoverDialogIsCancelledFirst) {
  AutomationHarness h;
  ScrollToTrackModel model(h);
  // Opening the dialog directly, without the menu, stands for one left over from an earlier call.
  h.run([&] { model.open(); });
  EXPECT_TRUE(h.windowOps->dismissScrollToTrackDialog());
  EXPECT_FALSE(h.windowOps->dismissScrollToTrackDialog()) << "none left";
  h.run([&] { model.open(); });
  h.run([&] { h.windowOps->goToTrack("Kick"); });
  // One cancel comes from the explicit dismissal and one from goToTrack, which clears the second
  // leftover before it opens its own dialog. That last one closes by confirmation and adds none.
  EXPECT_EQ(model.cancels, 2);
  EXPECT_EQ(model.scrolledTo, "Kick");
}

TEST(ScrollToTrackTests, TheWorkstationMustComeToTheFront) {
  AutomationHarness h;
  ScrollToTrackModel model(h);
  h.desktop.setFrontmost(FakeDesktop::kOtherApp);
  h.desktop.refuseActivations(99);
  try {
    h.run([&] { h.windowOps->goToTrack("Kick"); });
    FAIL() << "no error";
  } catch (const CoreError& error) {
    EXPECT_EQ(error.description(),
              "Automation failed: Scroll to Track: Pro Tools did not come to the front — not typing 'Kick' into another "
              "app");
  }
  // The front is checked before the menu is touched, so a refusal leaves no dialog behind.
  EXPECT_EQ(model.menuPresses, 0);
}

TEST(ScrollToTrackTests, RecognisesTheDialogByItsPromptInAnyCase) {
  // Dialogs and standard windows qualify by subrole. A floating window does not, unless its role
  // is AXSheet, which is enough whatever the subrole.
  for (const auto& [subrole, role, prompt, recognised] :
       std::vector<std::tuple<std::string, std::string, std::string, bool>>{
           {"AXDialog", "AXWindow", "scroll to track", true},
           {"AXStandardWindow", "AXWindow", "Scroll To Track", true},
           {"AXFloatingWindow", "AXWindow", "Scroll To Track", false},
           {"AXFloatingWindow", "AXSheet", "Scroll To Track", true},
       }) {
    AutomationHarness h;
    // The model's own dialog stays closed here. It puts Pro Tools in front and adds the Edit
    // window, a standard window without the prompt that the search has to pass over.
    ScrollToTrackModel model(h);
    const ax::Element window = h.ui.addWindow("", subrole, {0, 0, 100, 100}, role);
    // The prompt lies one group down and is given as a description, where the model gives it as a
    // value, so both attributes have to be searched.
    h.ui.setString(h.ui.addElement(h.ui.addElement(window, "AXGroup"), "AXStaticText"), "AXDescription", prompt);
    EXPECT_EQ(ScrollToTrack::canContainScrollToTrackPrompt(subrole, role), recognised);
    h.ui.addButton(window, "Cancel", [&] {
      h.ui.closeWindow(window);
      return ax::AxError::success;
    });
    // Checks the whole path as well as the predicate: where the kind of window is refused, its
    // Cancel button must not be pressed despite the matching prompt.
    EXPECT_EQ(h.windowOps->dismissScrollToTrackDialog(), recognised) << subrole << " " << role;
  }
}

}  // namespace
}  // namespace orvin2
