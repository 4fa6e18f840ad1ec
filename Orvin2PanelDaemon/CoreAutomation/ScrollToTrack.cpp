/*
 * Scrolls the Edit window to a named track by driving the workstation's own dialog: open it from
 * the menu, put the name in its text field, confirm, and wait for it to close. Four ways of
 * entering the name are tried in turn, and the closing of the dialog is the only sign of success,
 * so each entry is followed by a confirmation before the next is tried. The application must have
 * the front whenever keys are sent, which is checked again before each entry and each confirming
 * key. Failures are thrown as CoreError and a stop as CancellationError, after the dialog has been
 * cancelled if one is up.
 */
#include "Orvin2PanelDaemon/CoreAutomation/ScrollToTrack.h"

#include <utility>

#include "Orvin2PanelDaemon/CoreAutomation/AXNames.h"
#include "Orvin2PanelDaemon/CoreAutomation/AXUIAutomator.h"
#include "Orvin2PanelDaemon/CoreAutomation/InterfaceWait.h"
#include "Orvin2PanelDaemon/CoreAutomation/ProToolsWindowOps.h"
#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Text/CaseInsensitive.h"
#include "Platform/Text/Joined.h"

namespace orvin2 {

using platform::joined;

using namespace axname;

namespace ax = platform::ax;

namespace {


// What the user reads when going to a track fails.
constexpr std::string_view kNotInFrontDetail = "Scroll to Track: Pro Tools did not come to the front — not typing '";
constexpr std::string_view kNotResponsiveDetail = "Pro Tools not responsive";
constexpr std::string_view kMenuItemDetail = "Could not open 'Scroll to Track' menu item";
constexpr std::string_view kDialogNotFoundDetail = "Scroll to Track dialog not found";
constexpr std::string_view kNoTextFieldDetail = "Scroll to Track dialog has no text field";
constexpr std::string_view kDidNotConfirmDetail = "Scroll to Track dialog did not confirm for '";

// The names must stay in the order of the Technique enumerators, because enterAndConfirm casts the
// enumerator to this index. Valid indexes are 0 to 3.
std::string_view techniqueName(int index) {
  static constexpr std::string_view kNames[] = {"hidKeycodes", "pidKeycodes", "selectedText", "valueWrite"};
  return kNames[index];
}

// Gives -1 when the count cannot be read, which keeps that case apart from an empty field with 0.
// The number only goes into log lines.
long characterCount(const AXUIElement& field) {
  const std::optional<double> count = field.numberAttribute(kNumberOfCharacters);
  return count ? static_cast<long>(*count) : -1;
}

bool holdsKeyboardFocus(const AXUIElement& field) { return field.boolAttribute(kFocused).value_or(false); }

// Whether the whole text of the field is selected (an empty field counts), as Command-A leaves it.
bool wholeTextSelected(const AXUIElement& field) {
  // An unreadable value counts as not selected, so the caller keeps waiting instead of typing
  // early.
  const std::optional<std::string> text = field.stringValue();
  if (!text) return false;
  return text->empty() || field.stringAttribute(kSelectedText) == *text;
}

// An unreadable value differs from any text, the empty one included.
bool shows(const AXUIElement& field, std::string_view text) { return field.stringValue() == text; }

}  // namespace

const std::vector<std::string>& ScrollToTrack::menuPath() {
  static const std::vector<std::string> path = {"Track", "Scroll to Track\u2026"};
  return path;
}

// The same item spelled with three full stops instead of the single ellipsis character;
// pressMenuItem falls back to it.
const std::vector<std::string>& ScrollToTrack::menuPathAscii() {
  static const std::vector<std::string> path = {"Track", "Scroll to Track..."};
  return path;
}

// A cheap test on two attributes that spares the deep text search for windows that cannot be the
// dialog. A missing subrole or role matches nothing, and a sheet is accepted by its role whatever
// its subrole.
bool ScrollToTrack::canContainScrollToTrackPrompt(const std::optional<std::string>& subrole,
                                                  const std::optional<std::string>& role) {
  if (subrole == kDialog || subrole == kSystemDialog || subrole == kStandardWindow) return true;
  return role == kSheet;
}

ScrollToTrack::ScrollToTrack(ProToolsWindowOps& windows) : windows_(windows) {}

// The tests run from cheap to dear: kind of window, then title, then the search for the prompt
// inside it. Polling loops call this for window after window, so the order matters for their
// speed.
bool ScrollToTrack::isScrollToTrackDialog(const AXUIElement& window) const {
  if (!canContainScrollToTrackPrompt(window.subrole(), window.role())) return false;
  // The Edit and Mix windows are never the dialog, and searching their strips for its prompt
  // costs far more than every other window together.
  if (const std::optional<std::string> title = window.title();
      title && (title->starts_with(ProToolsWindowOps::kEditWindowPrefix) ||
                title->starts_with(ProToolsWindowOps::kMixWindowPrefix))) {
    return false;
  }
  const auto mentionsPrompt = [](const std::optional<std::string>& text) {
    return text && platform::CaseInsensitive::contains(*text, kPrompt);
  };
  // The prompt may sit in the value, title, description or identifier of an element, in any letter
  // case. The search gets an empty stop token, so a stopped job still sees a dialog that is up and
  // can cancel it.
  return window
      .firstDescendant(
          kPromptDepth,
          [&](const AXUIElement& element) {
            return mentionsPrompt(element.stringValue()) || mentionsPrompt(element.title()) ||
                   mentionsPrompt(element.stringAttribute(kDescription)) || mentionsPrompt(element.identifier());
          },
          {})
      .has_value();
}

// Searches afresh on each call and returns the first match. The result is empty both when no such
// dialog is up and when the application cannot be reached.
std::optional<AXUIElement> ScrollToTrack::scrollToTrackDialog() {
  AXUIAutomator& automator = windows_.automator();
  const std::optional<AXUIElement> app = automator.ax().application();
  if (!app) return std::nullopt;
  for (const AXUIElement& window : automator.query().windows(*app)) {
    if (isScrollToTrackDialog(window)) return window;
  }
  return std::nullopt;
}

// True means that a button was found and its press was accepted, not that the dialog has already
// gone. The Cancel button is preferred, and the window's close button is used only when there is
// none.
bool ScrollToTrack::dismissScrollToTrackDialog() {
  // Also for a stopped job: cleaning up must see the dialog that is there.
  const std::optional<AXUIElement> dialog = scrollToTrackDialog();
  if (!dialog) return false;
  if (const std::optional<AXUIElement> cancel = windows_.automator().ax().dismissButton(*dialog, {"Cancel"})) {
    Log::automation().notice("dismissScrollToTrackDialog: cancelling a lingering dialog");
    return cancel->press();
  }
  if (const std::optional<AXUIElement> close = dialog->elementAttribute(kCloseButton)) return close->press();
  return false;
}

// The second spelling is tried when the first is not in the menu and also when its press fails.
bool ScrollToTrack::pressMenuItem(const AXUIElement& app) {
  const AXQuery& query = windows_.automator().query();
  for (const std::vector<std::string>* path : {&menuPath(), &menuPathAscii()}) {
    if (const std::optional<AXUIElement> item = query.menuItem(*path, app); item && item->press()) return true;
  }
  return false;
}

// The first press of the menu item must succeed. After that each round scans the windows for
// kScansPerAttempt * kScanIntervalMs, and a round without the dialog presses the item again; if
// that later press fails it only shows in the log, and the scan goes on.
AXUIElement ScrollToTrack::openAndFindDialog(const AXUIElement& app, std::string_view track, std::stop_token stop) {
  AXUIAutomator& automator = windows_.automator();
  if (!pressMenuItem(app)) throw CoreError::invalidState(std::string(kMenuItemDetail));
  bool menuClicked = true;
  for (int attempt = 1;; ++attempt) {
    std::optional<AXUIElement> dialog;
    const bool shown = InterfaceWait::until(automator.sleeper(), kScansPerAttempt * kScanIntervalMs, [&] {
      // Throws out of the wait on a stop, so a cancelled job does not sit through the remaining
      // rounds; goToTrack catches it and cancels the dialog.
      platform::checkCancellation(stop);
      for (const AXUIElement& window : automator.query().windows(app)) {
        if (!isScrollToTrackDialog(window)) continue;
        dialog = window;
        return true;
      }
      return false;
    });
    if (shown) return *dialog;
    Log::automation().notice("goToTrack('{}'): dialog didn't appear (attempt {}/3, menu clicked={})", track, attempt,
                             menuClicked ? 1 : 0);
    // The last round ends here, before the menu is pressed again, so that no new dialog is
    // requested for a call that is about to fail. The titles and subroles logged show what was
    // open instead.
    if (attempt == kAttempts) {
      std::vector<std::string> descriptions;
      for (const AXUIElement& window : automator.query().windows(app)) {
        descriptions.push_back(window.title().value_or("?") + "[" + window.subrole().value_or("?") + "]");
      }
      Log::automation().notice("goToTrack('{}'): dialog never appeared — windows: {}", track,
                               joined(descriptions, " | "));
      throw CoreError::invalidState(std::string(kDialogNotFoundDetail));
    }
    menuClicked = pressMenuItem(app);
  }
}

// Returns without a verdict: if the focus does not arrive within kAfterClickMs, the entry is tried
// all the same and the closing of the dialog decides.
void ScrollToTrack::focusField(const AXUIElement& field) {
  const std::optional<ax::Point> position = field.position();
  const std::optional<ax::Size> size = field.size();
  if (position && size) {
    // Clicks the centre of the field: position (100, 200) and size 80 by 20 give (140, 210).
    // Without both position and size there is no point to aim at, and the focus attribute is set
    // instead.
    windows_.automator().mouse().click({position->x + size->width / 2, position->y + size->height / 2});
  } else {
    (void)field.set(kFocused, ax::Value::fromBool(true));
  }
  (void)InterfaceWait::until(windows_.automator().sleeper(), kAfterClickMs, [&] { return holdsKeyboardFocus(field); });
}

// Unlike requireStillInFront, this tries to win the front back once before giving up. It runs
// while nothing has been typed yet, so taking the front again cannot split a name between two
// applications.
void ScrollToTrack::requireFrontBeforeTyping(std::string_view track, std::stop_token stop) {
  AXUIAutomator& automator = windows_.automator();
  if (automator.identity().isProToolsFrontmost()) return;
  if (automator.focus().bringToFront(ProToolsFocus::kStandard, stop)) return;
  platform::checkCancellation(stop);  // a stopped wait for the front is no lost front
  const std::string front = automator.identity().frontmostBundleIdentifier().value_or("unknown");
  Log::automation().error("goToTrack('{}'): Pro Tools lost the front to {} before typing — not typing into another app",
                          track, front);
  dismissScrollToTrackDialog();
  throw CoreError::automationFailed(
      "Scroll to Track: '" + front +
      "' took the front while the dialog was opening — keep Pro Tools in front during an import (running from "
      "Xcode and clicking its console does this)");
}

// Makes no attempt to regain the front. The dialog is cancelled before the throw, so it is not
// left waiting with part of a name in it.
void ScrollToTrack::requireStillInFront(std::string_view track) {
  // Checked before every technique and every confirming key: the front can change while the
  // name is being entered, and keys must then go nowhere rather than into another application.
  AXUIAutomator& automator = windows_.automator();
  if (automator.identity().isProToolsFrontmost()) return;
  const std::string front = automator.identity().frontmostBundleIdentifier().value_or("unknown");
  Log::automation().error("goToTrack('{}'): Pro Tools lost the front to {} — sending no more keys", track, front);
  dismissScrollToTrackDialog();
  throw CoreError::automationFailed("Scroll to Track: '" + front + "' took the front while '" + std::string(track) +
                                    "' was being entered — keep Pro Tools in front during an import");
}

// Closes any notices that need acknowledging and returns their titles' work to the log; with none
// open it costs one query and no pause.
void ScrollToTrack::requireNoNoticeInFrontOfTheField(const AXUIElement& app, std::string_view track) {
  const std::vector<std::string> titles = windows_.automator().ax().dismissAcknowledgementDialogs(app);
  if (titles.empty()) return;
  const std::string names = joined(titles, " + ");
  Log::automation().notice(
      "goToTrack('{}'): closed Pro Tools' {} notice before typing — it had the keyboard, and a space in a track name "
      "presses a dialog's default button",
      track, names);
  windows_.pause(kAfterNoticesMs);
  // Closing a notice can take the Scroll dialog with it, so the dialog is looked up again. Without
  // this check the name would be typed into whatever has the keyboard next.
  if (scrollToTrackDialog()) return;
  throw CoreError::invalidState("Scroll to Track: Pro Tools' " + names + " notice closed the dialog for '" +
                                std::string(track) + "'");
}

// The order matters: front first, then a responsive application, then leftover dialogs and menus
// cleared, and only then the menu item. A dialog left from an earlier call would otherwise be
// taken for the new one. Returning normally means that the dialog closed after a confirmation.
void ScrollToTrack::goToTrack(std::string_view track, std::stop_token stop) {
  AXUIAutomator& automator = windows_.automator();
  platform::checkCancellation(stop);
  // A stop also makes this return false, so cancellation is checked before the failure is reported
  // as a lost front.
  if (!automator.focus().bringToFront(ProToolsFocus::kStandard, stop)) {
    platform::checkCancellation(stop);
    throw CoreError::automationFailed(std::string(kNotInFrontDetail) + std::string(track) + "' into another app");
  }
  // Scrolling changes which strips are shown. Emptying the cache before the work starts means that
  // it is also empty when a later step throws.
  windows_.invalidateRoutingPopUpCache();
  const std::optional<AXUIElement> app =
      windows_.waitUntilResponsive(ProToolsWindowOps::kResponsiveTimeoutMs, ProToolsWindowOps::kResponsivePollMs);
  if (!app) throw CoreError::invalidState(std::string(kNotResponsiveDetail));

  // Clear the ground: a leftover dialog of ours, an orphan pop-up, any other dialog.
  dismissScrollToTrackDialog();
  automator.ax().dismissOrphanPopUpMenu(*app);
  automator.ax().dismissUnexpectedModal(*app, {std::string(kPrompt)});

  platform::checkCancellation(stop);
  try {
    const AXUIElement dialog = openAndFindDialog(*app, track, stop);
    enterAndConfirm(*app, dialog, track, stop);
  } catch (const platform::CancellationError&) {
    // Stopped once the menu was pressed: cancel the dialog that is up (the clearing step above
    // left none of anyone else's), so the workstation is left as it was found.
    dismissScrollToTrackDialog();
    throw;
  }
}

// Works through the techniques until one of them closes the dialog, and throws when none does. All
// of them use the field found here once, so the dialog must stay the same one throughout.
void ScrollToTrack::enterAndConfirm(const AXUIElement& app, const AXUIElement& dialog, std::string_view track,
                                    std::stop_token stop) {
  AXUIAutomator& automator = windows_.automator();
  platform::checkCancellation(stop);
  std::optional<AXUIElement> field = dialog.firstDescendant(
      kFieldDepth, [](const AXUIElement& element) { return element.role() == kTextField; }, {});
  if (!field) {
    const std::vector<AXUIElement> children = dialog.children();
    // With no text field in reach, the dialog's second child is taken for it; fewer than two
    // children leave nothing to type into.
    if (children.size() < 2) throw CoreError::invalidState(std::string(kNoTextFieldDetail));
    field = children[1];
  }
  // Counted for the log only: more than one match suggests that the menu item opened the dialog
  // twice, but the entry goes on with the dialog it was given.
  std::size_t matching = 0;
  for (const AXUIElement& window : automator.query().windows(app)) {
    if (isScrollToTrackDialog(window)) ++matching;
  }
  if (matching > 1) {
    Log::automation().notice("goToTrack('{}'): {} windows match the Scroll dialog!", track, matching);
  }

  focusField(*field);
  // Comes after focusField, whose click and wait leave time for another application to take the
  // front.
  requireFrontBeforeTyping(track, stop);

  const std::optional<AXUIElement> focused = app.elementAttribute(kFocusedUIElement);
  Log::automation().notice("goToTrack('{}'): frontmost={} focusedIsField={} focusedRole={}", track,
                           automator.identity().frontmostBundleIdentifier().value_or("unknown"),
                           focused && *focused == *field ? 1 : 0,
                           focused ? focused->role().value_or("nil") : std::string("nil"));

  // Stays empty when no running instance is found; the technique that posts keys to a process is
  // then skipped and the other three are still tried.
  std::optional<pid_t> pid;
  if (const std::vector<platform::RunningApplication> running =
          automator.workspace().runningApplications(automator.ax().bundleIdentifier());
      !running.empty()) {
    pid = running.front().pid;
  }

  requireNoNoticeInFrontOfTheField(app, track);

  // Real key presses come first and direct writes to the field's attributes last. A technique that
  // fails needs no clean-up, because the next one replaces the whole text.
  for (const Technique technique :
       {Technique::hidKeycodes, Technique::pidKeycodes, Technique::selectedText, Technique::valueWrite}) {
    if (technique == Technique::pidKeycodes) {
      if (!pid) continue;
      // Asked again because the first entry and its confirmation have taken time in which a notice
      // may have come up and taken the keyboard.
      requireNoNoticeInFrontOfTheField(app, track);
    }
    platform::checkCancellation(stop);
    requireStillInFront(track);
    enter(technique, *field, track, pid);
    if (confirmAndAwaitClose(dialog, track, techniqueName(static_cast<int>(technique)), stop)) return;
  }

  Log::automation().notice("goToTrack('{}'): all entries failed — chars={} selected='{}'", track,
                           characterCount(*field), field->stringAttribute(kSelectedText).value_or(""));
  dismissScrollToTrackDialog();
  throw CoreError::invalidState(std::string(kDidNotConfirmDetail) + std::string(track) + "'");
}

// Returns nothing about success: a failed write or a name that never appears is left to
// confirmAndAwaitClose, which sees whether the dialog closes. The three techniques that work on
// the selection begin with Command-A, so the name replaces the old text instead of joining it.
void ScrollToTrack::enter(Technique technique, const AXUIElement& field, std::string_view track,
                          std::optional<pid_t> pid) {
  KeyboardEvents& keyboard = windows_.automator().keyboard();
  platform::Sleeper& sleeper = windows_.automator().sleeper();
  const std::string name(track);
  // Keys are delivered after the call that posts them returns, and the confirmation that follows
  // is an accessibility press, which does not queue behind them: each step waits until the field
  // shows what its keys did. Only a field that showed the name before the entry cannot tell typed
  // keys from pending ones, so it gets the whole pause, lest keys still on their way land after
  // the dialog has closed; a field that comes to show the name has had every key of it (the first
  // key replaces the selected text, so no earlier text and part of the name can read as the
  // whole name).
  const auto awaitName = [&](bool shownBefore, int budgetMs) {
    if (shownBefore) {
      windows_.pause(budgetMs);
      return;
    }
    (void)InterfaceWait::until(sleeper, budgetMs, [&] { return shows(field, name); });
  };
  const auto awaitSelectAll = [&] { (void)InterfaceWait::until(sleeper, kAfterSelectAllMs, [&] { return wholeTextSelected(field); }); };
  switch (technique) {
    case Technique::hidKeycodes: {
      keyboard.press(platform::Key::a, platform::ModifierFlag::command);
      awaitSelectAll();
      // Read after the selection and before the first key. If the field already shows "Bass" and
      // "Bass" is to be typed, the whole kAfterTypingMs is spent; if it shows "Drums", the wait
      // ends as soon as it reads "Bass".
      const bool shownBefore = shows(field, name);
      keyboard.typeUsingLayout(name);
      awaitName(shownBefore, kAfterTypingMs);
      Log::automation().debug("goToTrack('{}'): [hidKeycodes] chars={} (diagnostic)", track, characterCount(field));
      return;
    }
    case Technique::pidKeycodes: {
      // The process id sends these keys to the application itself, where the hidKeycodes entry
      // goes to whatever has the keyboard.
      keyboard.press(platform::Key::a, platform::ModifierFlag::command, pid);
      awaitSelectAll();
      const bool shownBefore = shows(field, name);
      keyboard.typeUsingLayout(name, pid);
      awaitName(shownBefore, kAfterTypingMs);
      return;
    }
    case Technique::selectedText: {
      keyboard.press(platform::Key::a, platform::ModifierFlag::command);
      awaitSelectAll();
      const bool shownBefore = shows(field, name);
      // Writing the selected text replaces the selection only, which is why Command-A has to take
      // effect first.
      const bool written = field.set(kSelectedText, ax::Value::fromString(name)) == ax::AxError::success;
      awaitName(shownBefore, kAfterWriteMs);
      Log::automation().debug("goToTrack('{}'): selectedText write={}", track, written ? 1 : 0);
      return;
    }
    case Technique::valueWrite: {
      // The value is replaced as a whole, so no selection is needed and no key is sent.
      const bool shownBefore = shows(field, name);
      const bool written = field.set(kValue, ax::Value::fromString(name)) == ax::AxError::success;
      awaitName(shownBefore, kAfterWriteMs);
      Log::automation().debug("goToTrack('{}'): AXValue write={}", track, written ? 1 : 0);
      return;
    }
  }
}

// Takes the first means there is: the dialog's default button, its OK button, closing a notice
// that is in the way, and last the Return key. The result of a press is only logged; what is
// returned is whether the dialog was gone within kCloseChecks * kCloseIntervalMs, and false sends
// the caller on to the next technique.
bool ScrollToTrack::confirmAndAwaitClose(const AXUIElement& dialog, std::string_view track, std::string_view technique,
                                         std::stop_token stop) {
  AXUIAutomator& automator = windows_.automator();
  platform::checkCancellation(stop);
  if (const std::optional<AXUIElement> button = dialog.elementAttribute(kDefaultButton)) {
    const bool pressed = button->press();
    Log::automation().debug("goToTrack('{}'): [{}] default '{}' press={}", track, technique,
                            button->title().value_or("?"), pressed ? 1 : 0);
  } else if (const std::optional<AXUIElement> ok = automator.ax().dismissButton(dialog, {"OK"})) {
    const bool pressed = ok->press();
    Log::automation().debug("goToTrack('{}'): [{}] OK press={}", track, technique, pressed ? 1 : 0);
  } else if (const std::optional<AXUIElement> app = automator.ax().application();
             app && !automator.ax().dismissAcknowledgementDialogs(*app).empty()) {
    // Nothing confirms the dialog in this case. Unless it closes by itself, the wait below runs
    // out and the next technique enters the name again.
    Log::automation().notice(
        "goToTrack('{}'): [{}] a Pro Tools notice had the keyboard — closed it instead of pressing Return blind", track,
        technique);
  } else {
    // Keys go to the application in front, unlike the presses above, which address an element. The
    // check is repeated before keypad Enter because the wait in between gives the front time to
    // change.
    requireStillInFront(track);
    automator.keyboard().press(platform::Key::returnKey);
    // Keypad Enter only for a dialog that Return left open: once it has closed, the key would go
    // to the Edit window.
    if (!InterfaceWait::until(automator.sleeper(), kBetweenReturnAndEnterMs, [&] { return !scrollToTrackDialog(); })) {
      requireStillInFront(track);
      automator.keyboard().press(platform::Key::keypadEnter);
    }
  }

  // Whether the dialog has gone is asked of the whole tree: a search cut short by a stop would
  // read a dialog that is still up as closed. A stop ends the wait cancelled instead, even when
  // the dialog did close meanwhile.
  const bool closed = InterfaceWait::until(automator.sleeper(), kCloseChecks * kCloseIntervalMs, [&] {
    platform::checkCancellation(stop);
    return !scrollToTrackDialog();
  });
  if (closed) Log::automation().debug("goToTrack('{}'): [{}] dialog closed ✓", track, technique);
  return closed;
}

}  // namespace orvin2
