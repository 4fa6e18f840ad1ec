/*
 * Turns a tempo into input for the workstation's constant-tempo dialog: accessibility calls find
 * the controls, while mouse and key events fill them in. applySessionTempo does everything that
 * comes before typing (checking the number, taking the gate, bringing the workstation forward,
 * opening the menu item, waiting for the dialog) and hands the open dialog to drive, which types,
 * verifies and applies. drive ends a failure inside the dialog through pressEscapeInFront, and a
 * lost front through lostFront. The static helpers are plain number and text rules that never
 * touch the workstation.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsSessionTempo.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "Orvin2PanelDaemon/CoreAutomation/AXNames.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Events/EventFlags.h"
#include "Platform/Text/CaseInsensitive.h"
#include "Platform/Text/CharacterSet.h"

namespace orvin2 {

namespace {

constexpr std::string_view kTempoDialogWord = "tempo";
constexpr std::string_view kTempoWindowRole = "AXWindow";
constexpr std::string_view kTempoUnknown = "?";

// The whole text as a number; nothing when any of it is left over.
std::optional<double> tempoNumber(std::string_view text) {
  // from_chars skips no leading whitespace and ignores the locale, so callers trim first and the
  // decimal separator is always a point. The check on `end` rejects a partial read: "1|1|000"
  // parses as 1 and stops at the first bar, so it gives nothing.
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string tempoTrimmed(std::string_view text) { return platform::CharacterSet::whitespacesAndNewlines().trim(text); }

}  // namespace

const std::vector<std::string>& ProToolsSessionTempo::menuPath() {
  static const std::vector<std::string> path{"Event", "Tempo Operations", "Constant..."};
  return path;
}

std::optional<std::int64_t> ProToolsSessionTempo::roundedTempo(double bpm) {
  // The range is checked before llround, whose result is unspecified for a value that does not
  // fit. Whole numbers up to 1e15 are also held exactly by a double, which the comparison in
  // readsAs relies on.
  if (!std::isfinite(bpm) || std::fabs(bpm) > kLargestTempo) return std::nullopt;
  return static_cast<std::int64_t>(std::llround(bpm));
}

std::string ProToolsSessionTempo::tempoText(double bpm) {
  if (const std::optional<std::int64_t> tempo = roundedTempo(bpm)) return std::to_string(*tempo);
  return fmt::format("{}", bpm);
}

std::string ProToolsSessionTempo::stepName(double bpm) { return "Tempo " + tempoText(bpm) + " BPM"; }

std::optional<std::string> ProToolsSessionTempo::refusal(double bpm) {
  const std::optional<std::int64_t> tempo = roundedTempo(bpm);
  // The test is on the rounded tempo, so 0.4 becomes 0 and is refused, while 0.5 becomes 1 and
  // goes through.
  if (tempo && *tempo > 0) return std::nullopt;
  return tempoText(bpm) + std::string(kNotTempoSuffix);
}

bool ProToolsSessionTempo::isTempoDialogTitle(const std::optional<std::string>& title) {
  return title && platform::CaseInsensitive::contains(*title, kTempoDialogWord);
}

bool ProToolsSessionTempo::isTempoFieldValue(std::string_view value) {
  const std::string trimmed = tempoTrimmed(value);
  return trimmed.find('.') != std::string::npos && trimmed.find('|') == std::string::npos &&
         tempoNumber(trimmed).has_value();
}

bool ProToolsSessionTempo::readsAs(const std::optional<std::string>& value, std::int64_t tempo) {
  if (!value) return false;
  // This is looser than isTempoFieldValue, as no decimal point is needed. The exact comparison
  // works because `tempo` is whole: "129.0000" parses to 129 and matches, "129.5" does not, and
  // text that is no number never matches.
  const std::optional<double> number = tempoNumber(tempoTrimmed(*value));
  return number && *number == static_cast<double>(tempo);
}

std::string ProToolsSessionTempo::mismatchReason(std::int64_t tempo, const std::optional<std::string>& value) {
  return "the Tempo Operations dialog's tempo field reads " +
         (value ? tempoTrimmed(*value) : std::string(kTempoUnknown)) + " after typing, not " + std::to_string(tempo);
}

ProToolsSessionTempo::ProToolsSessionTempo(const ProToolsJobContext& context) : context_(context) {}

FocusGatedSteps::Result ProToolsSessionTempo::applySessionTempo(double bpm, std::stop_token stop) const {
  if (std::optional<std::string> reason = refusal(bpm)) return FocusGatedSteps::Result::failed(std::move(*reason));
  // The optional holds a value here: refusal returns nothing only when roundedTempo gave a number
  // above 0.
  const std::int64_t tempo = *roundedTempo(bpm);
  platform::checkCancellation(stop);

  // Declared outside the `if` so that the ticket lives until this function returns, drive
  // included. Without a gate in the context it stays empty and the step runs ungated.
  std::optional<WorkstationGate::Ticket> ticket;
  if (context_.workstationGate) ticket = context_.workstationGate->acquire(stop);

  if (!context_.automator.focus().bringToFront(ProToolsFocus::kStandard, stop)) {
    Log::automation().error("applySessionTempo: Pro Tools is not frontmost — not typing {} BPM into another app", tempo);
    return FocusGatedSteps::Result::focusRefused();
  }
  // Only a chance for a busy workstation to catch up; the step goes on either way.
  context_.windowOps.waitUntilResponsive(kResponsiveTimeoutMs, kResponsivePollMs);
  // The same application element serves the menu search and the search for the dialog.
  const std::optional<AXUIElement> app = context_.automator.ax().application();
  if (!app) {
    Log::automation().notice("applySessionTempo: Pro Tools not reachable — {} BPM not set", tempo);
    return FocusGatedSteps::Result::failed(std::string(kNotReachableReason));
  }
  const std::optional<AXUIElement> item = context_.automator.query().menuItem(menuPath(), *app);
  if (!item || item->perform(axname::kPress) != platform::ax::AxError::success) {
    Log::automation().notice("applySessionTempo: couldn't open Event ▸ Tempo Operations ▸ Constant… — {} BPM not set",
                             tempo);
    return FocusGatedSteps::Result::failed(std::string(kMenuReason));
  }
  std::optional<AXUIElement> dialog;
  // The dialog may appear some time after the menu press, so it is polled: up to 12 looks with 50
  // ms after each miss, about 600 ms plus the time of the looks themselves. The loop ends at the
  // first look that finds it.
  for (int look = 0; look < kDialogLooks && !dialog; ++look) {
    dialog = tempoDialog(*app);
    if (!dialog) pause(kLookIntervalMs);
  }
  if (!dialog) {
    Log::automation().notice("applySessionTempo: Tempo Operations dialog didn't open — {} BPM not set", tempo);
    return FocusGatedSteps::Result::failed(std::string(kNoDialogReason));
  }
  return drive(*dialog, tempo);
}

// Takes the open dialog through finding the field, typing, checking and Apply. Each way out first
// tries to close the dialog, so a new exit added here has to do so too.
FocusGatedSteps::Result ProToolsSessionTempo::drive(const AXUIElement& dialog, std::int64_t tempo) const {
  const std::optional<AXUIElement> field = tempoField(dialog);
  if (!field) {
    Log::automation().notice("applySessionTempo: tempo field not found in dialog — {} BPM not set", tempo);
    pressEscapeInFront();
    return FocusGatedSteps::Result::failed(std::string(kNoFieldReason));
  }
  if (!context_.automator.identity().isProToolsFrontmost()) return lostFront(dialog, tempo, "clicking the tempo field");
  const std::optional<platform::ax::Point> position = field->position();
  const std::optional<platform::ax::Size> size = field->size();
  // The click goes to the middle of the field: at x 400 with a width of 80 it lands on x 440. When
  // position or size cannot be read there is no click, and the keys go to whichever control has
  // the focus; the reading taken before Apply then decides whether they arrived.
  if (position && size) {
    context_.automator.mouse().click({position->x + size->width / 2, position->y + size->height / 2});
    pause(kAfterClickMs);
  }
  // The front is looked at again before each gesture, so that an application taking the front
  // midway gets at most the gesture under way.
  const auto inFront = [this] { return context_.automator.identity().isProToolsFrontmost(); };
  KeyboardEvents& keyboard = context_.automator.keyboard();
  if (!inFront()) return lostFront(dialog, tempo, "selecting the tempo field's text");
  // Selecting all makes the typed digits replace the old text. Without it "129" could end up
  // inside "120.0000".
  keyboard.press(platform::Key::a, platform::ModifierFlag::command);
  if (!inFront()) return lostFront(dialog, tempo, "typing the tempo");
  keyboard.typeUsingLayout(std::to_string(tempo));
  if (!inFront()) return lostFront(dialog, tempo, "committing the tempo");
  keyboard.press(platform::Key::returnKey);

  // The title must equal "Apply" exactly, case included. The button is looked up before the
  // reading is checked, so a dialog without it fails with kNoApplyReason whatever the field shows.
  const std::optional<AXUIElement> button = dialog.firstDescendant(kButtonDepth, [](const AXUIElement& element) {
    const AXUIElement::RoleAndTitle both = element.roleAndTitle();
    return both.role == axname::kButton && both.title == kApplyTitle;
  });
  if (!button) {
    Log::automation().notice("applySessionTempo: Apply button not found — {} BPM typed but not applied", tempo);
    pressEscapeInFront();
    return FocusGatedSteps::Result::failed(std::string(kNoApplyReason));
  }
  // Leaves the dialog a moment to take in the Return before the field is read.
  pause(kBeforeApplyMs);

  // What Apply would set must be what was typed: a field that reverted, or took other keys, is not.
  std::optional<std::string> value = field->stringValue();
  // The element found earlier may no longer answer after the commit, so the field is searched for
  // once more. That search accepts only a value with a decimal point; if it finds nothing, `value`
  // stays empty and the check below fails.
  if (!value) {
    if (const std::optional<AXUIElement> again = tempoField(dialog)) value = again->stringValue();
  }
  if (!readsAs(value, tempo)) {
    const std::string reason = mismatchReason(tempo, value);
    Log::automation().error("applySessionTempo: {} — {} BPM not applied", reason, tempo);
    pressEscapeInFront();
    return FocusGatedSteps::Result::failed(reason);
  }
  // Apply is pressed on its own element, but the Escape that follows is a key event for whatever
  // is in front, so this check has to come before both.
  if (!context_.automator.identity().isProToolsFrontmost()) return lostFront(dialog, tempo, "pressing Apply");
  button->press();
  keyboard.press(platform::Key::escape);
  Log::automation().notice("applySessionTempo: set session tempo to {} BPM", tempo);
  return FocusGatedSteps::Result::applied();
}

std::optional<AXUIElement> ProToolsSessionTempo::tempoDialog(const AXUIElement& app) const {
  // Windows come from two sources, the query's list and the application's direct children with the
  // window role. One may be listed twice, which does no harm because the first matching title is
  // returned.
  std::vector<AXUIElement> candidates = context_.automator.query().windows(app);
  for (const AXUIElement& child : app.children()) {
    if (child.role() == kTempoWindowRole) candidates.push_back(child);
  }
  for (const AXUIElement& candidate : candidates) {
    if (isTempoDialogTitle(candidate.title())) return candidate;
  }
  return std::nullopt;
}

std::optional<AXUIElement> ProToolsSessionTempo::tempoField(const AXUIElement& dialog) const {
  return dialog.firstDescendant(kFieldDepth, [](const AXUIElement& element) {
    if (element.role() != axname::kTextField) return false;
    const std::optional<std::string> value = element.stringValue();
    return value && isTempoFieldValue(*value);
  });
}

FocusGatedSteps::Result ProToolsSessionTempo::lostFront(const AXUIElement& dialog, std::int64_t tempo,
                                                        std::string_view before) const {
  Log::automation().error("applySessionTempo: Pro Tools lost the front before {} — nothing more typed, {} BPM not set",
                          before, tempo);
  // No key may go now (it would land in the application in front); the dialog's own cancel or
  // close control still closes it without applying anything.
  for (const std::string_view attribute : {axname::kCancelButton, axname::kCloseButton}) {
    // The cancel control is tried before the close control, and the loop stops at the first press
    // that succeeds. If neither can be pressed the dialog stays open, and the result is still
    // focus refused.
    if (const std::optional<AXUIElement> control = dialog.elementAttribute(attribute); control && control->press()) {
      break;
    }
  }
  return FocusGatedSteps::Result::focusRefused();
}

void ProToolsSessionTempo::pressEscapeInFront() const {
  // With another application in front no key is sent, and the dialog is left open.
  if (context_.automator.identity().isProToolsFrontmost()) context_.automator.keyboard().press(platform::Key::escape);
}

void ProToolsSessionTempo::pause(int milliseconds) const {
  // The drive's pauses are not cut by cancellation: it always runs to one of its ends.
  context_.automator.sleeper().sleepFor(std::chrono::milliseconds(milliseconds), {});
}

}  // namespace orvin2
