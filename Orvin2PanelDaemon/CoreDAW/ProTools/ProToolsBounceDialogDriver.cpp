/*
 * Drives the Bounce dialog of Pro Tools through its interface elements, either to run one bounce
 * from a plan or to turn off the Add MP3 box. Both operations check Accessibility trust and the
 * English interface, take the workstation gate when there is one, bring Pro Tools to the front,
 * then open the dialog through its menu. A bounce then fills the controls one after another,
 * confirms the dialog, and watches progress text and the bounce's files until they go quiet.
 * Controls are found by role, title or current value, and settings are read back after they are
 * changed. Hard failures are thrown as CoreError after an attempt to cancel an open dialog, while
 * tolerable gaps are collected as warnings for the caller.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsBounceDialogDriver.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <stdexcept>
#include <system_error>
#include <tuple>
#include <utility>

#include "Orvin2PanelDaemon/CoreAutomation/AXNames.h"
#include "Orvin2PanelDaemon/CoreAutomation/InterfaceWait.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsRouting.h"
#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Orvin2Shared/PanelWire/Orvin2Wire.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Text/CaseInsensitive.h"
#include "Platform/Text/Joined.h"

namespace orvin2 {

using namespace axname;
using platform::joined;
namespace ax = platform::ax;

namespace {

// Failure texts of the driver; the user reads them after "Automation failed: ".
constexpr std::string_view kNotEnglishText =
    "Bounce dialog: Pro Tools UI is not English — the Bounce dialog automation needs English labels";
// The short variants belong to turnOffAddMp3, the long ones to bounce.
constexpr std::string_view kNotEnglishShortText = "Bounce dialog: Pro Tools UI is not English";
constexpr std::string_view kNotInFrontText =
    "Bounce dialog: Pro Tools did not come to the front — not driving the dialog from behind another app";
constexpr std::string_view kNotInFrontShortText = "Bounce dialog: Pro Tools did not come to the front";
constexpr std::string_view kNotResponsiveText = "Bounce dialog: Pro Tools is not responsive (no menu bar within 15s)";
constexpr std::string_view kSelectAllText =
    "Bounce dialog: Edit ▸ Select All not found for the whole-session selection";
constexpr std::string_view kNoMenuItemText =
    "Bounce dialog: no Bounce menu item found (tried every File ▸ Bounce spelling)";
constexpr std::string_view kDialogNeverAppearedText = "Bounce dialog: Bounce dialog never appeared";
constexpr std::string_view kConfirmButtonText = "Bounce dialog: confirm button not found";
constexpr std::string_view kDidNotConfirmText = "Bounce dialog: Bounce dialog did not confirm";
constexpr std::string_view kNeverFinishedText = "Bounce dialog: bounce progress never finished within 30 minutes";
// Ends in an opening quotation mark: failOnAlert appends the alert's own words and the closing
// mark.
constexpr std::string_view kAlertStart = "Bounce dialog: Pro Tools did not bounce and said \u201c";
constexpr std::string_view kAlertWithoutTextText = "Bounce dialog: Pro Tools showed an alert in place of the bounce";
constexpr std::string_view kAddMp3MissingText = "Bounce dialog: Add MP3 checkbox not found";
constexpr std::string_view kDidNotCloseText = "Bounce dialog: did not close after Cancel";
constexpr std::string_view kFileNameFieldText = "Bounce dialog: file name text field not found";
constexpr std::string_view kLostFocusText =
    "Bounce dialog: Pro Tools lost the focus before the file name could be typed";
constexpr std::string_view kOfflineMissingText = "Bounce dialog: Offline checkbox not found";
constexpr std::string_view kBypassMissingText =
    "Bounce dialog: Bounce dialog has no Bypass Effects control — dialog layout mismatch (pending live verification)";

// Each step waits, at most this long, for the state the next one needs (InterfaceWait); a
// workstation slower than that meets the pause these budgets once were.
constexpr int kFileNameWriteSettleMs = 150;  // the field reads the name written
constexpr int kAfterFieldClickMs = 250;      // the field holds the keyboard focus
constexpr int kAfterSelectAllKeysMs = 100;   // its whole text selected
constexpr int kAfterTypingMs = 300;          // it reads the name typed
constexpr int kMenuWaitMs = 1000;            // a pressed pop-up shows its menu
constexpr int kAfterMenuMs = 200;            // a chosen item shows in the pop-up, its menu gone
constexpr int kCheckboxSettleMs = 150;       // a pressed check box shows its new state
// Counts full rounds of opening the menu, choosing and reading back, not single presses.
constexpr int kPopUpAttempts = 2;

// An attribute that can't be read counts as no focus, so a wait on this runs out its budget
// instead of ending early.
bool holdsKeyboardFocus(const AXUIElement& field) { return field.boolAttribute(kFocused).value_or(false); }

// Whether the whole text of the field is selected (an empty field counts), as Command-A leaves it.
bool wholeTextSelected(const AXUIElement& field) {
  // Unreadable text is told apart from empty text: the first gives false, the second true. For a
  // field reading "Mix 1", a selection of "Mix" is not enough, it must be "Mix 1".
  const std::optional<std::string> text = field.stringValue();
  if (!text) return false;
  return text->empty() || field.stringAttribute(kSelectedText) == *text;
}

// Looks at the direct children alone. The menu is a child of the pop-up while it is open, so an
// empty result also serves as the sign that it has closed.
std::optional<AXUIElement> menuOf(const AXUIElement& popUp) {
  for (const AXUIElement& child : popUp.children()) {
    if (child.role() == kMenuRole) return child;
  }
  return std::nullopt;
}

std::string tickedText(bool ticked) { return ticked ? "ticked" : "unticked"; }

// Marked noreturn because callers dereference an optional right after the check that calls this.
[[noreturn]] void failBounce(std::string_view text) { throw CoreError::automationFailed(std::string(text)); }

// Succeeds when any one fragment occurs inside the text, so "Add MP3 File" matches "Add MP3". A
// missing text matches nothing.
bool containsIgnoringCase(const std::optional<std::string>& text, const std::vector<std::string>& fragments) {
  if (!text) return false;
  return std::any_of(fragments.begin(), fragments.end(),
                     [&](const std::string& fragment) { return platform::CaseInsensitive::contains(*text, fragment); });
}

}  // namespace

// --- Texts -----------------------------------------------------------------------------------------

const std::vector<std::vector<std::string>>& ProToolsBounceDialogDriver::menuPaths() {
  // Tried in this order by openBounceDialog. Each wording is listed twice, with the single
  // ellipsis character and with three dots, because the two are different strings to a menu
  // lookup.
  static const std::vector<std::vector<std::string>> paths = {
      {"File", "Bounce Mix\u2026"},
      {"File", "Bounce Mix..."},
      {"File", "Bounce to", "Disk\u2026"},
      {"File", "Bounce to", "Disk..."},
  };
  return paths;
}

const std::vector<std::string>& ProToolsBounceDialogDriver::selectAllMenuPath() {
  static const std::vector<std::string> path = {"Edit", "Select All"};
  return path;
}

// Used in two places that must agree: hasVisibleBounceProgress takes these as a running bounce,
// and failOnAlert uses them to keep a progress window from being reported as an alert.
const std::vector<std::string>& ProToolsBounceDialogDriver::progressTextMarks() {
  static const std::vector<std::string> marks = {"Bouncing", "Time Remaining"};
  return marks;
}

// The fallback for a dialog whose default button is missing or refuses the press.
const std::vector<std::string>& ProToolsBounceDialogDriver::confirmButtonLabels() {
  static const std::vector<std::string> labels = {"Bounce", "OK"};
  return labels;
}

const std::vector<std::string>& ProToolsBounceDialogDriver::cancelButtonLabels() {
  static const std::vector<std::string> labels = {"Cancel"};
  return labels;
}

// Compared exactly and case-sensitively with a pop-up's current value. The list both identifies
// the file type pop-up and rules it out as the mix source, so a value missing here would affect
// both searches.
const std::vector<std::string>& ProToolsBounceDialogDriver::fileTypeValues() {
  static const std::vector<std::string> values = {"WAV", "AIFF", "MP3"};
  return values;
}

// Has the same double role as the file types: it finds the file format pop-up and excludes it from
// the mix source search.
const std::vector<std::string>& ProToolsBounceDialogDriver::fileFormatValues() {
  static const std::vector<std::string> values = {"Interleaved", "Multiple mono", "Mono"};
  return values;
}

const std::vector<std::string>& ProToolsBounceDialogDriver::offlineCheckboxTitles() {
  static const std::vector<std::string> titles = {"Offline"};
  return titles;
}

const std::vector<std::string>& ProToolsBounceDialogDriver::addMp3CheckboxTitles() {
  static const std::vector<std::string> titles = {"Add MP3"};
  return titles;
}

// Either title will do, and each is matched as a fragment without regard to case.
const std::vector<std::string>& ProToolsBounceDialogDriver::bypassCheckboxTitles() {
  static const std::vector<std::string> titles = {"Bypass Effects", "Bypass Processing"};
  return titles;
}

// --- The rules ---------------------------------------------------------------------------------------

bool ProToolsBounceDialogDriver::valueSatisfies(const std::optional<std::string>& value, std::string_view target) {
  // Any kind of match reported by the routing rule is good enough here. Both the choice of a menu
  // item and the later check of the pop-up's value go through this one function, so the two can't
  // disagree.
  return ProToolsRouting::routeValueMatches(value, target) != ProToolsRouting::RouteValueMatch::none;
}

std::optional<std::size_t> ProToolsBounceDialogDriver::chosenItem(const std::vector<std::string>& titles,
                                                                  std::string_view wanted) {
  // An exact title wins over the looser rule wherever it stands in the menu, so an earlier item
  // that merely satisfies the rule can't take its place. With duplicate titles the first one is
  // chosen.
  for (std::size_t i = 0; i < titles.size(); ++i) {
    if (titles[i] == wanted) return i;
  }
  // By the rule the pop-up's value is then checked with: an item that only contains the wanted
  // title ("Bus 1-2" for "Bus 1") would be chosen, fail the check and stay in the saved settings.
  for (std::size_t i = 0; i < titles.size(); ++i) {
    if (valueSatisfies(titles[i], wanted)) return i;
  }
  return std::nullopt;
}

// --- The operations ----------------------------------------------------------------------------------

const std::string& ProToolsBounceDialogDriver::notTrustedText() {
  static const std::string text = "Bounce dialog: bypassing effects drives Pro Tools\u2019 Bounce Mix dialog, which needs "
                                  "Accessibility \u2014 grant Accessibility to \u201c" +
                                  std::string(Orvin2Wire::kHelperDisplayName) +
                                  "\u201d in System Settings, then export this print again";
  return text;
}

ProToolsBounceDialogDriver::ProToolsBounceDialogDriver(Dependencies dependencies)
    : automator_(dependencies.automator),
      windowOps_(dependencies.windowOps),
      languageGate_(dependencies.languageGate),
      workstationGate_(dependencies.workstationGate),
      isTrusted_(std::move(dependencies.isTrusted)) {
  // requireTrust calls the function without testing it, so an empty one is refused here instead of
  // failing at the first operation.
  if (!isTrusted_) throw std::invalid_argument("ProToolsBounceDialogDriver needs an Accessibility trust check");
}

// Asks again on every operation, so the answer is not remembered from an earlier call.
void ProToolsBounceDialogDriver::requireTrust() const {
  if (isTrusted_()) return;
  Log::automation().error("bounceDialog: not trusted for Accessibility \u2014 the dialog is not driven");
  failBounce(notTrustedText());
}

AXUIElement ProToolsBounceDialogDriver::prepare(std::string_view notInFrontText, std::stop_token stop) {
  // A stop request can also be why the front was not reached. Checking for cancellation first
  // reports that case as cancelled and not as a failed automation.
  if (!automator_.focus().bringToFront(ProToolsFocus::kBounceDialog, stop)) {
    platform::checkCancellation(stop);
    failBounce(notInFrontText);
  }
  // Being in front does not mean the menu bar can be read yet. The element returned here is the
  // one both operations use for their menu and window lookups.
  const std::optional<AXUIElement> app = windowOps_.waitUntilResponsive(kResponsiveTimeoutMs, kResponsivePollMs);
  if (!app) failBounce(kNotResponsiveText);
  return *app;
}

std::vector<std::string> ProToolsBounceDialogDriver::bounce(const ProToolsBounceDialogPlan& plan, std::stop_token stop) {
  // The checks that need no gestures come first, so a missing permission or a foreign language
  // fails without waiting for the gate or bringing Pro Tools forward.
  requireTrust();
  if (!languageGate_.isProToolsEnglish()) failBounce(kNotEnglishText);

  // One gesture sequence from the front to the end of the bounce: another request's Escape or
  // click in between would land in the dialog or stop the bounce.
  std::optional<WorkstationGate::Ticket> workstation;
  // The gate is optional. The ticket is a local of the whole function, so it is still held while
  // the handlers below press Cancel or Escape.
  if (workstationGate_) workstation = workstationGate_->acquire(stop);

  const AXUIElement app = prepare(kNotInFrontText, stop);
  platform::checkCancellation(stop);

  // A plan without a timeline start means the whole session, which is selected through the menu.
  // If that can't be done the bounce ends here, because it would otherwise run over whatever
  // selection was left.
  if (!plan.timelineStart) {
    const std::optional<AXUIElement> selectAll = automator_.query().menuItem(selectAllMenuPath(), app);
    if (!selectAll || !selectAll->press()) failBounce(kSelectAllText);
  }
  platform::checkCancellation(stop);

  automator_.ax().dismissUnexpectedModal(app, {std::string(kDialogTitleMark)});
  const AXUIElement dialog = openBounceDialog(app);

  std::vector<std::string> warnings;
  // Catches everything, a cancellation between two controls included: whatever ends the filling,
  // the dialog must not stay open and block the next request.
  try {
    fillDialog(dialog, plan, warnings, stop);
  } catch (...) {
    cancelBounceDialogIfPresent(app);
    throw;
  }

  // What the bounce folder holds of this bounce before it starts, to see the bounce begin.
  const std::optional<FileSnapshot> before = bounceFiles(plan);
  // confirmDialog takes no stop token. A stop that arrives while it runs is noticed by the first
  // check in awaitBounceCompletion, inside the block below that answers with Escape.
  try {
    confirmDialog(dialog, app);
  } catch (...) {
    // Does nothing if the dialog has closed in the meantime.
    cancelBounceDialogIfPresent(app);
    throw;
  }

  // From here on there is no dialog left to cancel, so a stop has to reach the running bounce
  // itself. Other errors, such as an alert or the time limit, pass through without the Escape.
  try {
    awaitBounceCompletion(app, plan, before, stop);
  } catch (const platform::CancellationError&) {
    Log::automation().notice("bounceDialog: stopped while bouncing — pressing Escape to stop Pro Tools' bounce");
    pressEscape();
    throw platform::CancellationError();
  }
  // Warnings reach the caller only on this normal return; an exception drops them.
  return warnings;
}

// Opens the dialog for a single setting and leaves it through Cancel, so no bounce is started. The
// empty stop tokens mean that this operation can't be interrupted by a stop request.
void ProToolsBounceDialogDriver::turnOffAddMp3() {
  requireTrust();
  if (!languageGate_.isProToolsEnglish()) failBounce(kNotEnglishShortText);

  std::optional<WorkstationGate::Ticket> workstation;
  if (workstationGate_) workstation = workstationGate_->acquire({});

  const AXUIElement app = prepare(kNotInFrontShortText, {});
  automator_.ax().dismissUnexpectedModal(app, {std::string(kDialogTitleMark)});
  const AXUIElement dialog = openBounceDialog(app);

  const std::optional<AXUIElement> box = findCheckbox(dialog, addMp3CheckboxTitles());
  // A missing box is an error here because changing it is the whole purpose; setAddMp3Off accepts
  // the same situation during a bounce.
  if (!box) {
    logInventory(dialog, "bounceDialog[Add MP3]");
    cancelBounceDialogIfPresent(app);
    failBounce(kAddMp3MissingText);
  }
  try {
    setCheckbox(*box, false, "Add MP3");
  } catch (...) {
    cancelBounceDialogIfPresent(app);
    throw;
  }
  cancelBounceDialogIfPresent(app);
  // The cancelling step reports no result, so success is judged by the window being gone.
  if (!InterfaceWait::until(automator_.sleeper(), kCloseLooks * kCloseLookMs, [&] { return !dialogWindow(app); })) {
    failBounce(kDidNotCloseText);
  }
}

// --- The dialog --------------------------------------------------------------------------------------

std::optional<AXUIElement> ProToolsBounceDialogDriver::dialogWindow(const AXUIElement& app) const {
  // Looks the window up afresh on each call, which is what lets the waits for opening and for
  // closing share it.
  return automator_.query().window(app, kDialogTitleMark);
}

AXUIElement ProToolsBounceDialogDriver::openBounceDialog(const AXUIElement& app) {
  for (const std::vector<std::string>& path : menuPaths()) {
    const std::optional<AXUIElement> item = automator_.query().menuItem(path, app);
    // A spelling that is absent from the menu or refuses the press leads on to the next one. Once
    // a press is accepted the search is over: if no dialog follows, the function fails without
    // trying another spelling.
    if (!item || !item->press()) continue;
    std::optional<AXUIElement> dialog;
    // The condition stores the window it finds, so the dialog returned is the one from the look
    // that ended the wait. The budget is the number of looks times the length of one.
    if (InterfaceWait::until(automator_.sleeper(), kDialogLooks * kDialogLookMs,
                             [&] { return (dialog = dialogWindow(app)).has_value(); })) {
      return *dialog;
    }
    // The titles and subroles of the windows present go to the log, with "?" for an unreadable
    // one, to show what came up in place of the dialog.
    std::vector<std::string> windows;
    for (const AXUIElement& window : automator_.query().windows(app)) {
      windows.push_back(window.title().value_or("?") + "[" + window.subrole().value_or("?") + "]");
    }
    Log::automation().notice("bounceDialog: dialog never appeared after {} — windows: {}", joined(path, " ▸ "),
                             joined(windows, " | "));
    failBounce(kDialogNeverAppearedText);
  }
  failBounce(kNoMenuItemText);
}

void ProToolsBounceDialogDriver::confirmDialog(const AXUIElement& dialog, const AXUIElement& app) {
  // The dialog's own default button comes first because it does not depend on a label. The search
  // by label follows if that button is missing or its press fails.
  const std::optional<AXUIElement> defaultButton = dialog.elementAttribute(kDefaultButton);
  if (!defaultButton || !defaultButton->press()) {
    const std::optional<AXUIElement> button = automator_.ax().dismissButton(dialog, confirmButtonLabels());
    if (!button || !button->press()) {
      logInventory(dialog, "bounceDialog[confirm]");
      failBounce(kConfirmButtonText);
    }
  }
  // An accepted press is not proof. The dialog counts as confirmed once its window has disappeared
  // within the budget.
  if (InterfaceWait::until(automator_.sleeper(), kCloseLooks * kCloseLookMs, [&] { return !dialogWindow(app); })) {
    Log::automation().debug("bounceDialog: dialog confirmed and closed");
    return;
  }
  failBounce(kDidNotConfirmText);
}

void ProToolsBounceDialogDriver::awaitBounceCompletion(const AXUIElement& app, const ProToolsBounceDialogPlan& plan,
                                                       const std::optional<FileSnapshot>& before,
                                                       std::stop_token stop) {
  // Stays empty when the plan names no bounce folder; progress text is then the sole sign of work.
  // Otherwise it starts from the state before the confirmation, so a file created in between
  // already counts as activity.
  std::optional<FileSnapshot> files = before;
  // Whether the progress text has shown: the workstation then says itself when the bounce ends.
  bool seenProgress = false;
  // A look is busy while the progress text shows, or while the bounce's files change.
  const auto busyLook = [&] {
    bool busy = hasVisibleBounceProgress(app);
    seenProgress = seenProgress || busy;
    // Each look compares with the look before it, not with the start. A file growing from 10 MB to
    // 12 MB makes this look busy, and if it is still 12 MB with the same write time at the next
    // look, that one is quiet.
    if (files) {
      std::optional<FileSnapshot> now = bounceFiles(plan);
      if (now != files) busy = true;
      files = std::move(now);
    }
    return busy;
  };
  platform::Sleeper& sleeper = automator_.sleeper();
  const auto waitBeforeNextLook = [&] { sleeper.sleepFor(std::chrono::milliseconds(kCompletionPollMs), stop); };
  // On the sleeper's clock, so the looks' own time counts too.
  const platform::Clock::TimePoint begun = sleeper.now();
  const auto waitedMs = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(sleeper.now() - begun).count();
  };

  // The first look happens before any sleep, so an alert that answers the confirmation at once is
  // reported without delay.
  platform::checkCancellation(stop);
  failOnAlert(app);
  bool busy = busyLook();
  // Quiet looks end the wait only once the bounce has been seen under way: a progress window
  // that comes up late must not pass for a bounce already finished.
  bool seenUnderWay = busy;
  // Moves forward with every busy look. If the last busy look was at 6000 ms and the current one
  // is at 7500 ms, the quiet time is 1500 ms.
  std::int64_t quietSince = 0;  // when the looks turned quiet, on the counted wait
  waitBeforeNextLook();
  for (;;) {
    const std::int64_t waited = waitedMs();
    // Checked before the look, so reaching the limit fails the wait even if the bounce is about to
    // go quiet.
    if (waited >= kCompletionLimitMs) failBounce(kNeverFinishedText);
    platform::checkCancellation(stop);
    failOnAlert(app);
    busy = busyLook();
    seenUnderWay = seenUnderWay || busy;
    // Applies only while nothing has been seen; a single busy look turns this way out off for good
    // and leaves the quiet time and the overall limit.
    if (!seenUnderWay && waited >= kStartLimitMs) {
      // Nothing started, or it writes where nobody looks: the bounce's files tell the caller what
      // became of it, and the workstation is free for the next print meanwhile.
      Log::automation().notice("bounceDialog: nothing under way {}ms after the confirmation — leaving it to the "
                               "bounce's files", waited);
      return;
    }
    if (busy) quietSince = waited;
    // Progress text and file changes are different evidence, so each has its own quiet time. Once
    // the text has shown, its limit stays in force, even if later activity is seen in the files
    // alone.
    const std::int64_t quietNeeded = seenProgress ? kCompletionQuietMs : kFilesOnlyQuietMs;
    if (seenUnderWay && !busy && waited - quietSince >= quietNeeded) {
      Log::automation().debug("bounceDialog: bounce progress finished after {}ms", waited);
      return;
    }
    waitBeforeNextLook();
  }
}

bool ProToolsBounceDialogDriver::hasVisibleBounceProgress(const AXUIElement& app) const {
  // Searches every window except those titled as Edit or Mix windows. A static text containing
  // "Bouncing" in one of those would otherwise keep the wait busy.
  for (const AXUIElement& window : automator_.query().windows(app)) {
    const std::string title = window.title().value_or("");
    if (title.starts_with(ProToolsAX::kEditWindowPrefix) || title.starts_with(ProToolsAX::kMixWindowPrefix)) continue;
    const std::optional<AXUIElement> text = window.firstDescendant(kProgressDepth, [](const AXUIElement& element) {
      if (element.role() != kStaticText) return false;
      // The value is preferred and the title is used if there is none, since a static text may
      // carry its words in either.
      std::optional<std::string> shown = element.stringValue();
      if (!shown) shown = element.title();
      return containsIgnoringCase(shown, progressTextMarks());
    });
    if (text) return true;
  }
  return false;
}

// Returns quietly when no modal blocks or when the modal is the progress window; in all other
// cases it throws with the alert's text.
void ProToolsBounceDialogDriver::failOnAlert(const AXUIElement& app) {
  const std::optional<AXUIElement> alert = automator_.ax().blockingModal(app);
  if (!alert) return;
  std::vector<std::string> texts;
  // The title goes first, then the static texts as they are found. A title "Disk" and a text "The
  // disk is full." become "Disk The disk is full."
  if (std::optional<std::string> title = alert->title(); title && !title->empty()) texts.push_back(*title);
  for (const AXUIElement& text : alert->descendants(kAlertDepth, false, [](const AXUIElement& element) {
         return element.role() == kStaticText;
       })) {
    std::optional<std::string> shown = text.stringValue();
    if (!shown) shown = text.title();
    if (shown && !shown->empty()) texts.push_back(*shown);
  }
  // A progress window that shows no progress indicator is still the bounce under way.
  const bool progress = std::any_of(texts.begin(), texts.end(), [](const std::string& text) {
    return containsIgnoringCase(text, progressTextMarks());
  });
  if (progress) return;
  const std::string said = joined(texts, " ");
  Log::automation().error("bounceDialog: alert in place of the bounce: {}", said.empty() ? "(no text)" : said);
  // A notice with one button has nothing to decide: acknowledged, it no longer blocks the next
  // print. An alert that offers a choice stays for the stray-modal clean-up, which cancels.
  const std::vector<AXUIElement> buttons =
      alert->descendants(kAlertDepth, false, [](const AXUIElement& element) { return element.role() == kButton; });
  // The result of the press is ignored because the bounce has failed either way and the error
  // below must still be thrown.
  if (buttons.size() == 1) (void)buttons.front().press();
  if (said.empty()) failBounce(kAlertWithoutTextText);
  failBounce(std::string(kAlertStart) + said + "\u201d");
}

// Works from the most specific way out to the least: a button labelled Cancel, the dialog's cancel
// button, its close button, then Escape. A step is passed over when its button is missing or
// refuses the press. It does not wait for the window to close.
void ProToolsBounceDialogDriver::cancelBounceDialogIfPresent(const AXUIElement& app) {
  const std::optional<AXUIElement> dialog = dialogWindow(app);
  if (!dialog) return;
  Log::automation().notice("bounceDialog: cancelling the dialog after a failure");
  if (const std::optional<AXUIElement> cancel = automator_.ax().dismissButton(*dialog, cancelButtonLabels());
      cancel && cancel->press()) {
    return;
  }
  if (const std::optional<AXUIElement> cancel = dialog->elementAttribute(kCancelButton); cancel && cancel->press()) {
    return;
  }
  if (const std::optional<AXUIElement> close = dialog->elementAttribute(kCloseButton); close && close->press()) return;
  pressEscape();
}

std::optional<ProToolsBounceDialogDriver::FileSnapshot> ProToolsBounceDialogDriver::bounceFiles(
    const ProToolsBounceDialogPlan& plan) {
  // No folder to watch is kept apart from an empty list, which means that the folder shows no file
  // of this bounce or could not be read.
  if (!plan.bounceFolder) return std::nullopt;
  FileSnapshot files;
  // The dot ends the name: for "Song 1" it accepts "Song 1.wav" and "Song 1.L.wav" but not "Song
  // 10.wav".
  const std::string prefix = plan.fileName + ".";
  std::error_code error;
  // The error-code forms keep file system trouble from throwing into a running bounce. An error
  // ends the loop, and the entries read so far are kept.
  for (std::filesystem::directory_iterator it(*plan.bounceFolder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(prefix)) continue;
    std::error_code statError;
    const std::uintmax_t size = it->file_size(statError);
    // A file can vanish or be replaced between the listing and these calls. It is left out of this
    // snapshot, and the next one looks again.
    if (statError) continue;
    const std::filesystem::file_time_type written = it->last_write_time(statError);
    if (statError) continue;
    files.emplace_back(name, size, written);
  }
  // Directory order is unspecified. Without sorting, the same files listed in another order would
  // look like a change and keep the bounce busy.
  std::sort(files.begin(), files.end());
  return files;
}

// --- The filling -------------------------------------------------------------------------------------

void ProToolsBounceDialogDriver::fillDialog(const AXUIElement& dialog, const ProToolsBounceDialogPlan& plan,
                                            std::vector<std::string>& warnings, std::stop_token stop) {
  // Cancellation is checked between the controls and not within them, so a stop takes effect once
  // the current control is finished.
  setFileName(plan.fileName, dialog, warnings);
  platform::checkCancellation(stop);
  setPopUp(
      dialog, "file type",
      [](const std::string& value) {
        const auto& values = fileTypeValues();
        return std::find(values.begin(), values.end(), value) != values.end();
      },
      plan.fileTypeLabel);
  platform::checkCancellation(stop);
  setPopUp(
      dialog, "file format",
      [](const std::string& value) {
        const auto& values = fileFormatValues();
        return std::find(values.begin(), values.end(), value) != values.end();
      },
      plan.fileFormatLabel);
  // A plan without a bit depth leaves that pop-up as it stands.
  if (plan.bitDepthLabel) {
    platform::checkCancellation(stop);
    setPopUp(
        dialog, "bit depth",
        [](const std::string& value) { return value.find(kBitDepthValueMark) != std::string::npos; },
        *plan.bitDepthLabel);
  }
  platform::checkCancellation(stop);
  setPopUp(
      dialog, "sample rate",
      [](const std::string& value) { return value.find(kSampleRateValueMark) != std::string::npos; },
      plan.sampleRateLabel);
  if (plan.mixSourceName) {
    platform::checkCancellation(stop);
    // A missing pop-up costs only a warning, but one that is found and can't be set to the wanted
    // source still fails inside select.
    if (const std::optional<AXUIElement> source = findMixSourcePopUp(dialog)) {
      select(*plan.mixSourceName, *source, "mix source", dialog);
    } else {
      warnings.emplace_back(kMixSourceMissingWarning);
      Log::automation().notice("bounceDialog: mix source pop-up not found — leaving the dialog's current source");
    }
  }
  platform::checkCancellation(stop);
  setOfflineCheckbox(plan.offline, dialog);
  platform::checkCancellation(stop);
  setAddMp3Off(dialog, warnings);
  platform::checkCancellation(stop);
  setBypassCheckbox(plan.bypassEffects, dialog, warnings);
}

void ProToolsBounceDialogDriver::setFileName(const std::string& name, const AXUIElement& dialog,
                                             std::vector<std::string>& warnings) {
  // The first text field in the dialog is taken as the file name field.
  const std::optional<AXUIElement> field =
      dialog.firstDescendant(kSearchDepth, [](const AXUIElement& element) { return element.role() == kTextField; });
  if (!field) {
    logInventory(dialog, "bounceDialog[file name]");
    failBounce(kFileNameFieldText);
  }
  platform::Sleeper& sleeper = automator_.sleeper();
  (void)field->set(kValue, ax::Value::fromString(name));
  // The write's own result is ignored; the read-back decides. If it shows the name, no mouse or
  // keyboard input is needed.
  if (InterfaceWait::until(sleeper, kFileNameWriteSettleMs, [&] { return field->stringValue() == name; })) {
    Log::automation().debug("bounceDialog: file name set via AXValue write");
    return;
  }

  // The click goes to the middle of the field: a position of (100, 200) and a size of 300 by 20
  // give (250, 210). Without a readable frame, focus is requested through the attribute.
  const std::optional<ax::Point> position = field->position();
  const std::optional<ax::Size> size = field->size();
  if (position && size) {
    automator_.mouse().click({position->x + size->width / 2, position->y + size->height / 2});
  } else {
    (void)field->set(kFocused, ax::Value::fromBool(true));
  }
  (void)InterfaceWait::until(sleeper, kAfterFieldClickMs, [&] { return holdsKeyboardFocus(*field); });
  // Typed keys go to whichever app is in front. If Pro Tools has lost that place, Command-A and
  // the name would land in another app, so the step fails before any key is pressed.
  if (!automator_.focus().bringToFront(ProToolsFocus::kBounceDialog)) failBounce(kLostFocusText);
  // Selecting the old text first makes the typed name replace it; otherwise the name would be
  // inserted into what is already there.
  automator_.keyboard().press(kAKey, platform::ModifierFlag::command);
  (void)InterfaceWait::until(sleeper, kAfterSelectAllKeysMs, [&] { return wholeTextSelected(*field); });
  automator_.keyboard().typeUsingLayout(name);
  (void)InterfaceWait::until(sleeper, kAfterTypingMs, [&] { return field->stringValue() == name; });

  // There are three outcomes: the exact name is a success, other text is a failure, and an empty
  // or unreadable field is accepted with a warning because nothing shows that the typing went
  // wrong.
  const std::optional<std::string> typed = field->stringValue();
  if (typed == name) {
    Log::automation().debug("bounceDialog: file name set via click+type");
    return;
  }
  if (typed && !typed->empty()) {
    failBounce("Bounce dialog: file name field reads '" + *typed + "' after typing '" + name + "'");
  }
  warnings.push_back("file name field read-back unavailable — typed '" + name + "' unverified");
  Log::automation().notice("bounceDialog: file name read-back unavailable after typing '{}'", name);
}

void ProToolsBounceDialogDriver::select(const std::string& value, const AXUIElement& popUp, std::string_view field,
                                        const AXUIElement& dialog) {
  // A pop-up that already shows a satisfying value is left alone, so its menu is not opened.
  if (valueSatisfies(popUp.stringValue(), value)) return;
  for (int attempt = 1; attempt <= kPopUpAttempts; ++attempt) {
    (void)popUp.press();
    std::optional<AXUIElement> menu;
    (void)InterfaceWait::until(automator_.sleeper(), kMenuWaitMs, [&] { return (menu = menuOf(popUp)).has_value(); });
    // No menu appeared within the budget: the attempt is used up, and the next one presses the
    // pop-up again.
    if (!menu) {
      pause(kAfterMenuMs);
      continue;
    }
    const std::vector<AXUIElement> items = menu->descendants(
        kMenuItemDepth, false, [](const AXUIElement& element) { return element.role() == kMenuItem; });
    std::vector<std::string> titles;
    // An item without a readable title still adds an empty string, so an index into the titles
    // stays valid for the items.
    for (const AXUIElement& item : items) titles.push_back(item.title().value_or(""));
    const std::optional<std::size_t> chosen = chosenItem(titles, value);
    if (!chosen) {
      // Closes the menu before the next attempt, whose press is meant to open it again.
      pressEscape();
      Log::automation().notice("bounceDialog: {} menu has no item for '{}' — items: [{}]", field, value,
                               joined(titles, " | "));
      pause(kAfterMenuMs);
      continue;
    }
    (void)items[*chosen].press();
    // The next step presses another control: the menu must be gone and the choice shown.
    (void)InterfaceWait::until(automator_.sleeper(), kAfterMenuMs,
                               [&] { return valueSatisfies(popUp.stringValue(), value) && !menuOf(popUp); });
    // Read once more after the wait, because the wait also requires the menu to be gone. A correct
    // value is accepted even if the menu was still seen when the budget ran out.
    if (valueSatisfies(popUp.stringValue(), value)) {
      Log::automation().debug("bounceDialog: {} pop-up verified '{}' (attempt {})", field, value, attempt);
      return;
    }
    pause(kAfterMenuMs);
  }
  // The last attempt may have left a menu open, so it is closed before the inventory is logged and
  // the failure thrown.
  pressEscape();
  logInventory(dialog, "bounceDialog[" + std::string(field) + "]");
  failBounce("Bounce dialog: could not set " + std::string(field) + " pop-up to '" + value + "'");
}

std::vector<AXUIElement> ProToolsBounceDialogDriver::popUps(const AXUIElement& dialog) const {
  return dialog.descendants(kSearchDepth, false,
                            [](const AXUIElement& element) { return element.role() == kPopUpButton; });
}

void ProToolsBounceDialogDriver::setPopUp(const AXUIElement& dialog, std::string_view field,
                                          const std::function<bool(const std::string&)>& matches,
                                          const std::string& value) {
  // A pop-up is recognised by the value it shows now, not by a label: one reading "AIFF" is the
  // file type. The first match is used, and an unreadable value is treated as empty text.
  for (const AXUIElement& popUp : popUps(dialog)) {
    if (!matches(popUp.stringValue().value_or(""))) continue;
    select(value, popUp, field, dialog);
    return;
  }
  logInventory(dialog, "bounceDialog[" + std::string(field) + "]");
  failBounce("Bounce dialog: " + std::string(field) + " pop-up not found by its value domain");
}

std::optional<AXUIElement> ProToolsBounceDialogDriver::findMixSourcePopUp(const AXUIElement& dialog) const {
  const auto isOneOf = [](const std::string& value, const std::vector<std::string>& values) {
    return std::find(values.begin(), values.end(), value) != values.end();
  };
  // Mix source names have no fixed list, so this works by elimination. With pop-ups reading "WAV",
  // "Interleaved" and "Out 1-2", the first two are skipped and the third is returned. Empty or
  // unreadable ones can't be judged and are skipped too.
  for (const AXUIElement& popUp : popUps(dialog)) {
    const std::optional<std::string> value = popUp.stringValue();
    if (!value || value->empty()) continue;
    if (isOneOf(*value, fileTypeValues()) || isOneOf(*value, fileFormatValues())) continue;
    if (value->find(kBitDepthValueMark) != std::string::npos) continue;
    if (value->find(kSampleRateValueMark) != std::string::npos) continue;
    return popUp;
  }
  return std::nullopt;
}

std::optional<AXUIElement> ProToolsBounceDialogDriver::findCheckbox(const AXUIElement& dialog,
                                                                    const std::vector<std::string>& fragments) const {
  return dialog.firstDescendant(kSearchDepth, [&](const AXUIElement& element) {
    const AXUIElement::RoleAndTitle read = element.roleAndTitle();
    // The title needs to contain just one of the fragments, in any case, so added words around it
    // do no harm.
    return read.role == kCheckBox && containsIgnoringCase(read.title, fragments);
  });
}

// Keeps unreadable apart from unticked. Any number other than zero counts as ticked, so a mixed
// state stored as 2 would as well.
std::optional<bool> ProToolsBounceDialogDriver::checkboxValue(const AXUIElement& box) {
  const std::optional<double> value = box.numberAttribute(kValue);
  if (!value) return std::nullopt;
  return *value != 0;
}

void ProToolsBounceDialogDriver::setCheckbox(const AXUIElement& box, bool ticked, std::string_view field) {
  // A press toggles the box, so its present state must be known first; pressing blindly could turn
  // a correct box wrong.
  std::optional<bool> state = checkboxValue(box);
  if (!state) failBounce("Bounce dialog: " + std::string(field) + " checkbox value is unreadable");
  // The state is checked before each press and after the last one: check, press, check, press,
  // check. A box that is already right gets no press.
  for (int press = 0;; ++press) {
    if (*state == ticked) {
      Log::automation().debug("bounceDialog: {} checkbox verified {}", field, tickedText(ticked));
      return;
    }
    if (press == 2) break;
    (void)box.press();
    std::optional<bool> read;
    (void)InterfaceWait::until(automator_.sleeper(), kCheckboxSettleMs, [&] {
      read = checkboxValue(box);
      // An empty reading does not equal either state, so the wait goes on while the box can't be
      // read.
      return read == ticked;
    });
    // An unreadable state after a press leaves the last known one standing.
    if (read) state = read;
  }
  failBounce("Bounce dialog: " + std::string(field) + " checkbox did not verify as " + tickedText(ticked));
}

void ProToolsBounceDialogDriver::setOfflineCheckbox(bool ticked, const AXUIElement& dialog) {
  const std::optional<AXUIElement> box = findCheckbox(dialog, offlineCheckboxTitles());
  // The plan states offline as either on or off, so without the box neither choice can be ensured
  // and the bounce is refused.
  if (!box) {
    logInventory(dialog, "bounceDialog[Offline]");
    failBounce(kOfflineMissingText);
  }
  setCheckbox(*box, ticked, "Offline");
}

void ProToolsBounceDialogDriver::setAddMp3Off(const AXUIElement& dialog, std::vector<std::string>& warnings) {
  const std::optional<AXUIElement> box = findCheckbox(dialog, addMp3CheckboxTitles());
  if (!box) {
    Log::automation().notice("bounceDialog: Add MP3 checkbox not found — nothing to turn off");
    return;
  }
  // An MP3 made alongside is tolerable, so a box that won't turn off becomes a warning and the
  // filling goes on. Exceptions that are not a CoreError still pass through.
  try {
    setCheckbox(*box, false, "Add MP3");
  } catch (const CoreError&) {
    warnings.emplace_back(kAddMp3Warning);
  }
}

void ProToolsBounceDialogDriver::setBypassCheckbox(bool ticked, const AXUIElement& dialog,
                                                   std::vector<std::string>& warnings) {
  const std::optional<AXUIElement> box = findCheckbox(dialog, bypassCheckboxTitles());
  if (box) {
    setCheckbox(*box, ticked, "Bypass Effects");
    return;
  }
  logInventory(dialog, "bounceDialog[Bypass]");
  // A requested bypass that can't be set would give a bounce with effects still in it, so that
  // fails. If no bypass was asked for, the missing box is reported as a warning.
  if (ticked) failBounce(kBypassMissingText);
  warnings.emplace_back(kBypassMissingWarning);
}

// --- Small steps -------------------------------------------------------------------------------------

void ProToolsBounceDialogDriver::logInventory(const AXUIElement& element, std::string_view label) {
  // Depth and entry count are bounded, which keeps the log of a large dialog to a limited size.
  automator_.ax().logChildInventory(element, label, kInventoryDepth, kInventoryEntries);
}

void ProToolsBounceDialogDriver::pressEscape() {
  automator_.keyboard().press(kEscapeKey, platform::ModifierFlag::none, std::nullopt);
}

void ProToolsBounceDialogDriver::pause(int milliseconds) const {
  // The empty stop token means that a stop request doesn't shorten this pause; it is noticed at
  // the next cancellation check.
  automator_.sleeper().sleepFor(std::chrono::milliseconds(milliseconds), {});
}

}  // namespace orvin2
