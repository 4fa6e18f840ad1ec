/*
 * Drives the workstation's meter dialog from menu to Apply. applySessionMeter does everything that
 * comes before typing (check the meter, take the gate, get the front, open and find the dialog)
 * and then hands a Drive to drive(), which types through enter(), reads back through fieldsMatch()
 * and applies. The dialog element is found once and carried in the Drive, while its fields are
 * looked up in it again at each use. A loss of the front noticed once typing has begun leaves
 * through lostFront(), which sends no keys. The static functions hold the decisions that need no
 * workstation, such as titles, click points and reasons.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsSessionMeter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "Orvin2PanelDaemon/CoreAutomation/AXNames.h"
#include "Orvin2PanelDaemon/CoreAutomation/InterfaceWait.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Events/EventFlags.h"
#include "Platform/Text/CaseInsensitive.h"
#include "Platform/Text/CharacterSet.h"

namespace orvin2 {

namespace {

constexpr std::string_view kMeterDialogWord = "meter";
constexpr std::string_view kTimeOperationsWords = "time operations";
constexpr std::string_view kMeterApplyTitle = "Apply";
constexpr std::string_view kMeterOkTitle = "OK";
constexpr std::string_view kMeterUnknown = "?";
constexpr std::string_view kMeterWindowRole = "AXWindow";

// A coordinate or extent of the inventory line: cut toward zero; "?" when it is no finite number.
std::string meterInventoryNumber(double value) {
  // The bound keeps the cast below defined, since converting a double that long long cannot hold
  // is undefined behaviour. Within it -3.7 gives "-3"; NaN and infinities are caught by the first
  // test.
  if (!std::isfinite(value) || std::fabs(value) > 1e15) return std::string(kMeterUnknown);
  return std::to_string(static_cast<long long>(std::trunc(value)));
}

}  // namespace

// Static because a ProToolsSessionMeter is made per job, and a member flag would log the inventory
// again for each one.
std::atomic<bool> ProToolsSessionMeter::loggedMeterDialogInventory_{false};

// One drive of the dialog: the meter and the dialog found for it.
struct ProToolsSessionMeter::Drive {
  SessionMeter meter;
  // The meter as text, kept for the log lines; the digits that are typed come from the numbers in
  // meter.
  std::string text;
  AXUIElement dialog;
};

const std::vector<std::string>& ProToolsSessionMeter::menuPath() {
  static const std::vector<std::string> path{"Event", "Time Operations", "Change Meter..."};
  return path;
}

std::string ProToolsSessionMeter::stepName(const SessionMeter& meter) { return "Meter " + meter.text(); }

std::optional<std::string> ProToolsSessionMeter::refusal(const SessionMeter& meter) {
  // Both numbers must be above zero, so 0/4 and 4/-4 are refused and 6/8 goes on.
  if (meter.beats > 0 && meter.noteValue > 0) return std::nullopt;
  return meter.text() + std::string(kNotTimeSignatureSuffix);
}

bool ProToolsSessionMeter::isMeterDialogTitle(const std::optional<std::string>& title) {
  return title && (platform::CaseInsensitive::contains(*title, kMeterDialogWord) ||
                   platform::CaseInsensitive::contains(*title, kTimeOperationsWords));
}

bool ProToolsSessionMeter::isApplyButton(const std::optional<std::string>& role,
                                         const std::optional<std::string>& title) {
  // The titles are compared exactly, unlike the window titles above: "apply" or "Apply All" does
  // not match, and neither does an element whose role or title is missing.
  return role == axname::kButton && title && (*title == kMeterApplyTitle || *title == kMeterOkTitle);
}

platform::ax::Point ProToolsSessionMeter::clickPoint(platform::ax::Point position, platform::ax::Size size,
                                                     bool nearLeftEdge) {
  // A field at x 100 and 60 wide is clicked near its left edge at 105, because a third of it (20)
  // exceeds the inset of 5; one 9 wide is clicked at 103, a third in. This keeps the point inside
  // even a very narrow field.
  const double across = nearLeftEdge ? std::min(size.width / 3, kLeftEdgeInset) : size.width / 2;
  return {position.x + across, position.y + size.height / 2};
}

std::string ProToolsSessionMeter::trimmedReading(std::string_view value) {
  return platform::CharacterSet::whitespacesAndNewlines().trim(value);
}

std::string ProToolsSessionMeter::mismatchReason(const SessionMeter& meter, const std::optional<std::string>& numerator,
                                                 const std::optional<std::string>& denominator) {
  // Trimmed the same way as in fieldsMatch, so the reason shows the very text that was compared.
  // With only the numerator unreadable it reads "?/4".
  const auto shown = [](const std::optional<std::string>& value) {
    return value ? trimmedReading(*value) : std::string(kMeterUnknown);
  };
  return "the Change Meter dialog's fields read " + shown(numerator) + "/" + shown(denominator) + " after typing, not " +
         meter.text();
}

std::string ProToolsSessionMeter::describeControl(std::size_t index, const ControlReading& control) {
  // Each pair brings its own leading space, so the parts can simply be appended. A missing text
  // and an empty one look the same in the line.
  const auto pair = [](std::string_view key, const std::optional<std::string>& text) {
    return " " + std::string(key) + "='" + text.value_or("") + "'";
  };
  std::string line = "#" + std::to_string(index);
  line += pair("role", control.role);
  line += pair("title", control.title);
  line += pair("desc", control.description);
  line += pair("id", control.identifier);
  line += pair("value", control.value);
  line += " pos=";
  line += control.position
              ? meterInventoryNumber(control.position->x) + "," + meterInventoryNumber(control.position->y)
              : std::string(kMeterUnknown);
  line += " size=";
  line += control.size ? meterInventoryNumber(control.size->width) + "x" + meterInventoryNumber(control.size->height)
                       : std::string(kMeterUnknown);
  return line;
}

ProToolsSessionMeter::ProToolsSessionMeter(const ProToolsJobContext& context) : context_(context) {}

// The order matters: a meter that is refused returns before the gate is taken or the front is
// changed, and the stop token is last used while bringing the workstation to the front. From the
// menu press on, nothing looks at it.
FocusGatedSteps::Result ProToolsSessionMeter::applySessionMeter(const SessionMeter& meter, std::stop_token stop) const {
  if (std::optional<std::string> reason = refusal(meter)) return FocusGatedSteps::Result::failed(std::move(*reason));
  platform::checkCancellation(stop);
  const std::string text = meter.text();

  std::optional<WorkstationGate::Ticket> ticket;
  // Held in this scope until drive() has returned, so the typing, the read-back and the closing
  // keys all happen under one ticket.
  if (context_.workstationGate) ticket = context_.workstationGate->acquire(stop);

  if (!context_.automator.focus().bringToFront(ProToolsFocus::kStandard, stop)) {
    Log::automation().error("applySessionMeter: Pro Tools is not frontmost — not typing {} into another app", text);
    return FocusGatedSteps::Result::focusRefused();
  }
  // Only a chance for a busy workstation to catch up; the step goes on either way.
  context_.windowOps.waitUntilResponsive(kResponsiveTimeoutMs, kResponsivePollMs);
  const std::optional<AXUIElement> app = context_.automator.ax().application();
  if (!app) {
    Log::automation().notice("applySessionMeter: Pro Tools not reachable — {} not set", text);
    return FocusGatedSteps::Result::failed(std::string(kNotReachableReason));
  }
  const std::optional<AXUIElement> item = context_.automator.query().menuItem(menuPath(), *app);
  if (!item || item->perform(axname::kPress) != platform::ax::AxError::success) {
    Log::automation().notice("applySessionMeter: couldn't open Event ▸ Time Operations ▸ Change Meter… — {} not set",
                             text);
    return FocusGatedSteps::Result::failed(std::string(kMenuReason));
  }
  std::optional<AXUIElement> dialog;
  // At most 12 looks with 50 ms after each failed one, so the dialog gets about 600 ms plus the
  // time the looks themselves take. The loop ends on the first look that finds it.
  for (int look = 0; look < kDialogLooks && !dialog; ++look) {
    dialog = meterDialog(*app);
    if (!dialog) pause(kLookIntervalMs);
  }
  if (!dialog) {
    Log::automation().notice("applySessionMeter: Change Meter dialog didn't open — {} not set", text);
    return FocusGatedSteps::Result::failed(std::string(kNoDialogReason));
  }
  logMeterDialogInventory(*dialog);
  // The dialog's fields laid out, so the first click finds its field.
  (void)InterfaceWait::until(context_.automator.sleeper(), kAfterDialogMs, [&] {
    // Position and size are what enter() needs to work out a click point. Running out of time is
    // not an error here: enter() looks the field up again and reports it missing if it still has
    // no place on screen.
    const std::optional<AXUIElement> start = field(*dialog, kStartBarField);
    return start && start->position() && start->size();
  });
  Drive state{.meter = meter, .text = text, .dialog = *dialog};
  return drive(state);
}

FocusGatedSteps::Result ProToolsSessionMeter::drive(Drive& state) const {
  const std::string beats = std::to_string(state.meter.beats);
  const std::string noteValue = std::to_string(state.meter.noteValue);
  // For 6/8 the entries are "1", "8", "6", typed in that order. The text members are views into
  // beats and noteValue above, so those two strings must outlive both loops.
  const struct {
    std::string_view text;
    std::string_view identifier;
    bool nearLeftEdge;
  } entries[] = {{kStartBar, kStartBarField, false}, {noteValue, kDenominatorField, true}, {beats, kNumeratorField, true}};
  for (const auto& entry : entries) {
    // Only a lost front ends the drive here. A numerator or denominator field that was missing is
    // left to the read-back below, which cannot match without it.
    if (enter(state, entry.text, entry.identifier, entry.nearLeftEdge) == Entry::lostFront) {
      return lostFront(state, "typing into '" + std::string(entry.identifier) + "'");
    }
  }

  std::optional<std::string> numerator;
  std::optional<std::string> denominator;
  if (!fieldsMatch(state, numerator, denominator)) {
    Log::automation().notice("applySessionMeter: meter fields changed under us — entering them again");
    // Only the denominator and the numerator are typed again, in the same order as before; the
    // start bar keeps its first entry.
    for (const auto& entry : {entries[1], entries[2]}) {
      if (enter(state, entry.text, entry.identifier, entry.nearLeftEdge) == Entry::lostFront) {
        return lostFront(state, "typing into '" + std::string(entry.identifier) + "' again");
      }
    }
    // What Apply would set must be what was asked for; a meter left as the fields read is not it.
    if (!fieldsMatch(state, numerator, denominator)) {
      const std::string reason = mismatchReason(state.meter, numerator, denominator);
      Log::automation().error("applySessionMeter: {} — {} not applied", reason, state.text);
      // Escape goes to whatever application is in front, so it is pressed only while that is the
      // workstation.
      if (context_.automator.identity().isProToolsFrontmost()) {
        context_.automator.keyboard().press(platform::Key::escape);
      }
      return FocusGatedSteps::Result::failed(reason);
    }
  }

  // These readings serve the log alone and decide nothing. The extent field is reported here but
  // never typed into, so the line shows what the dialog had chosen for it.
  Log::automation().notice(
      "applySessionMeter: about to apply — numerator='{}' denominator='{}' startBar='{}' extent='{}'",
      reading(state.dialog, kNumeratorField), reading(state.dialog, kDenominatorField),
      reading(state.dialog, kStartBarField), reading(state.dialog, kExtentField));
  const std::optional<AXUIElement> button = state.dialog.firstDescendant(
      kButtonDepth, [](const AXUIElement& element) {
        const AXUIElement::RoleAndTitle both = element.roleAndTitle();
        return isApplyButton(both.role, both.title);
      });
  if (!button) {
    Log::automation().notice("applySessionMeter: Apply button not found — {} typed but not applied", state.text);
    if (context_.automator.identity().isProToolsFrontmost()) {
      context_.automator.keyboard().press(platform::Key::escape);
    }
    return FocusGatedSteps::Result::failed(std::string(kNoApplyReason));
  }
  // Apply is an accessibility press, which does not queue behind the keys as the clicks do: the
  // last field's Return must have been taken first, and a committed number reads as it was typed,
  // so nothing shows when it has. The pause stays.
  pause(kAfterReturnMs);
  // Together with the pause before it, this leaves 660 ms between the check that the button exists
  // and the next look at the front.
  pause(kBeforeApplyMs);
  // The front may have changed during the pauses, and the Escape after Apply is a key that would
  // then land in another application. Checking before Apply means the press and the Escape are
  // either both sent or both withheld.
  if (!context_.automator.identity().isProToolsFrontmost()) return lostFront(state, "pressing Apply");
  button->press();
  context_.automator.keyboard().press(platform::Key::escape);
  Log::automation().notice("applySessionMeter: set session meter to {}", state.text);
  return FocusGatedSteps::Result::applied();
}

// The windows from the query come first, then the application's own children with the window role,
// so a dialog listed in only one of the two places is still found. A window in both lists is
// merely looked at twice, as the first match is returned.
std::optional<AXUIElement> ProToolsSessionMeter::meterDialog(const AXUIElement& app) const {
  std::vector<AXUIElement> candidates = context_.automator.query().windows(app);
  for (const AXUIElement& child : app.children()) {
    if (child.role() == kMeterWindowRole) candidates.push_back(child);
  }
  for (const AXUIElement& candidate : candidates) {
    if (isMeterDialogTitle(candidate.title())) return candidate;
  }
  return std::nullopt;
}

ProToolsSessionMeter::Entry ProToolsSessionMeter::enter(Drive& state, std::string_view text,
                                                        std::string_view identifier, bool nearLeftEdge) const {
  // Tested before the field is looked up, so a lost front is reported as such even when the field
  // is missing too.
  if (!context_.automator.identity().isProToolsFrontmost()) return Entry::lostFront;
  const std::optional<AXUIElement> target = field(state.dialog, identifier);
  const std::optional<platform::ax::Point> position = target ? target->position() : std::nullopt;
  const std::optional<platform::ax::Size> size = target ? target->size() : std::nullopt;
  // Without both values there is no click point, and typing without a click would send the text to
  // whichever field has the focus. Nothing has been sent to this field yet.
  if (!position || !size) {
    Log::automation().notice("applySessionMeter: field '{}' not found — '{}' not typed", identifier, text);
    return Entry::fieldMissing;
  }
  // The field's gestures are spread over a second: the front is looked at again before each, so
  // that an application taking the front midway gets at most the gesture under way.
  const auto inFront = [this] { return context_.automator.identity().isProToolsFrontmost(); };
  // Each gesture waits, bounded by the pause it used to take, for the field to show what it did:
  // focused, its text all selected, the typed text in it.
  platform::Sleeper& sleeper = context_.automator.sleeper();
  // The results of the waits in this function are dropped on purpose: a field that never shows the
  // expected state costs the full wait and the gestures go on. What counts is the read-back in
  // fieldsMatch.
  context_.automator.mouse().click(clickPoint(*position, *size, nearLeftEdge));
  (void)InterfaceWait::until(sleeper, kAfterClickMs, [&] { return target->boolAttribute(axname::kFocused).value_or(false); });
  if (!inFront()) return Entry::lostFront;
  // Selecting everything makes the typed text replace the old value; without it, typing 6 into a
  // field holding 4 could leave both digits.
  context_.automator.keyboard().press(platform::Key::a, platform::ModifierFlag::command);
  (void)InterfaceWait::until(sleeper, kAfterSelectAllMs, [&] {
    // An empty field has nothing to select, so it counts as done at once. Otherwise the selected
    // text must equal the whole value, and an unreadable value keeps the wait going.
    const std::optional<std::string> shown = target->stringValue();
    return shown && (shown->empty() || target->stringAttribute(axname::kSelectedText) == *shown);
  });
  if (!inFront()) return Entry::lostFront;
  context_.automator.keyboard().typeUsingLayout(text);
  (void)InterfaceWait::until(sleeper, kAfterTypingMs, [&] { return target->stringValue() == text; });
  // Leaving here means the text is in the field but its Return was not sent.
  if (!inFront()) return Entry::lostFront;
  context_.automator.keyboard().press(platform::Key::returnKey);
  // The start bar shows its committed form ("n|1|000"). The numbers look the same committed as
  // typed; the next field's click queues behind the Return, and Apply waits for it (drive).
  if (identifier == kStartBarField) {
    // The bar sign is what tells committed from typed: for "1" the prefix is "1|", which "1|1|000"
    // has, while the bare "1" and "12|1|000" do not.
    const std::string committed = std::string(text) + "|";
    (void)InterfaceWait::until(sleeper, kAfterReturnMs, [&] {
      const std::optional<std::string> shown = target->stringValue();
      return shown && shown->starts_with(committed);
    });
  }
  Log::automation().notice("applySessionMeter: typed '{}' into '{}' — field now reads '{}'", text, identifier,
                           target->stringValue().value_or(std::string(kMeterUnknown)));
  return Entry::typed;
}

// Both outputs are overwritten on each call, so after the second check the mismatch reason shows
// the latest readings. The comparison is of text, not numbers: " 6 " matches 6 after trimming,
// "06" does not. A field that is missing or has no readable value makes the result false.
bool ProToolsSessionMeter::fieldsMatch(const Drive& state, std::optional<std::string>& numerator,
                                       std::optional<std::string>& denominator) const {
  const auto value = [&](std::string_view identifier) -> std::optional<std::string> {
    const std::optional<AXUIElement> target = field(state.dialog, identifier);
    return target ? target->stringValue() : std::nullopt;
  };
  numerator = value(kNumeratorField);
  denominator = value(kDenominatorField);
  return numerator && denominator && trimmedReading(*numerator) == std::to_string(state.meter.beats) &&
         trimmedReading(*denominator) == std::to_string(state.meter.noteValue);
}

// The identifier must match exactly, and the search goes no deeper than kFieldDepth. Nothing is
// cached, so a caller gets the element as the dialog has it at that moment.
std::optional<AXUIElement> ProToolsSessionMeter::field(const AXUIElement& dialog, std::string_view identifier) const {
  return dialog.firstDescendant(kFieldDepth,
                                [&](const AXUIElement& element) { return element.identifier() == identifier; });
}

// For log lines only: the value is left untrimmed, and "?" stands for a missing field or an
// unreadable value. Checks use fieldsMatch, which keeps the two cases apart from real text.
std::string ProToolsSessionMeter::reading(const AXUIElement& dialog, std::string_view identifier) const {
  const std::optional<AXUIElement> target = field(dialog, identifier);
  const std::optional<std::string> value = target ? target->stringValue() : std::nullopt;
  return value.value_or(std::string(kMeterUnknown));
}

void ProToolsSessionMeter::logMeterDialogInventory(const AXUIElement& dialog) const {
  // The exchange sets the flag and returns its old value in one atomic step, so of several jobs
  // arriving together just one goes on. The flag is spent before the dialog is read, so an
  // inventory with no controls uses up the one log line as well.
  if (loggedMeterDialogInventory_.exchange(true)) return;
  const std::vector<AXUIElement> controls =
      dialog.descendants(kInventoryDepth, true, [](const AXUIElement& element) {
        const std::optional<std::string> role = element.role();
        return role == axname::kTextField || role == axname::kPopUpButton || role == axname::kCheckBox;
      });
  std::string lines;
  for (std::size_t index = 0; index < controls.size(); ++index) {
    const AXUIElement& control = controls[index];
    if (index > 0) lines += " | ";
    lines += describeControl(index, {.role = control.role(),
                                     .title = control.title(),
                                     .description = control.descriptionText(),
                                     .identifier = control.identifier(),
                                     .value = control.stringValue(),
                                     .position = control.position(),
                                     .size = control.size()});
  }
  Log::automation().notice("applySessionMeter: {} control(s) in the Change Meter dialog: [{}]", controls.size(), lines);
}

// Once the dialog is open, every exit for a lost front passes through here, with before naming the
// action that was held back.
FocusGatedSteps::Result ProToolsSessionMeter::lostFront(const Drive& state, std::string_view before) const {
  Log::automation().error("applySessionMeter: Pro Tools lost the front before {} — nothing more typed, {} not set",
                          before, state.text);
  // No key may go now (it would land in the application in front); the dialog's own cancel or
  // close control still closes it without applying anything.
  for (const std::string_view attribute : {axname::kCancelButton, axname::kCloseButton}) {
    // The close button is tried only when the cancel button is absent or its press is refused. If
    // neither works the dialog stays open, and the result is focusRefused all the same.
    if (const std::optional<AXUIElement> control = state.dialog.elementAttribute(attribute); control && control->press()) {
      break;
    }
  }
  return FocusGatedSteps::Result::focusRefused();
}

// The empty stop token can never be asked to stop, so a pause always runs its full length.
void ProToolsSessionMeter::pause(int milliseconds) const {
  // The drive's pauses are not cut by cancellation: it always runs to one of its ends.
  context_.automator.sleeper().sleepFor(std::chrono::milliseconds(milliseconds), {});
}

}  // namespace orvin2
