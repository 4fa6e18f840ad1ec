/*
 * Copies one track by working the workstation's menu and dialog through accessibility elements,
 * and presses the buttons of confirmation windows. duplicate selects the track by scripting, takes
 * the gate and hands over to duplicateInGesture, which opens the dialog, sets the count, ticks the
 * options, confirms and watches for the dialog to go. Waiting for the dialog to open or close is a
 * counted loop of looks, and pause swallows a stop, so a stopped job still gets every look, only
 * sooner. acceptConfirmations is separate from that path and is called by the owner of a later
 * gesture.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackDuplication.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <utility>

#include "Orvin2PanelDaemon/CoreAutomation/AXNames.h"
#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Events/EventFlags.h"
#include "Platform/Text/CaseInsensitive.h"

namespace orvin2 {

namespace ax = platform::ax;
namespace pt = varda::protools;

namespace {

constexpr int kDuplicateResponsiveTimeoutMs = 15000;
constexpr int kDuplicateResponsivePollMs = 500;
constexpr std::string_view kEditWindowMark = "Edit:";
constexpr std::string_view kMixWindowMark = "Mix:";

bool duplicationHasRole(const AXUIElement& element, std::string_view role) { return element.role() == role; }

// Reading order: top to bottom, then left to right; an element without a position counts as at the
// origin.
bool duplicationReadsBefore(const AXUIElement& a, const AXUIElement& b) {
  const ax::Point pa = a.position().value_or(ax::Point{});
  const ax::Point pb = b.position().value_or(ax::Point{});
  // Rows are told apart by exact y. A field at (300, 100) comes before one at (20, 140); with both
  // at y 100, the one at x 20 comes first.
  if (pa.y != pb.y) return pa.y < pb.y;
  return pa.x < pb.x;
}

}  // namespace

const std::vector<std::vector<std::string>>& ProToolsTrackDuplication::menuPaths() {
  static const std::vector<std::vector<std::string>> paths = {{"Track", "Duplicate\u2026"},
                                                              {"Track", "Duplicate..."}};
  return paths;
}

const std::vector<std::string>& ProToolsTrackDuplication::optionCheckBoxes() {
  // tickDuplicateOptions looks these up by exact title, case included. A title the dialog does not
  // show is logged and skipped, not treated as a failure.
  static const std::vector<std::string> titles = {"Active Playlist", "Alternate Playlists", "Automation",
                                                  "Inserts",         "Sends",               "Markers",
                                                  "Group assignments", "Insert after last selected track"};
  return titles;
}

ProToolsTrackDuplication::ProToolsTrackDuplication(std::shared_ptr<pt::PTSLClient> ptsl, DAWWindowOps& windowOps,
                                                   AXUIAutomator& automator, WorkstationGate* workstationGate)
    : ptsl_(std::move(ptsl)), windowOps_(&windowOps), automator_(&automator), workstationGate_(workstationGate) {}

void ProToolsTrackDuplication::pause(int milliseconds, std::stop_token stop) const {
  try {
    automator_->sleeper().sleepFor(std::chrono::milliseconds(milliseconds), stop);
  } catch (const platform::CancellationError&) {
    // A stopped job shortens the pause; the step goes on and its waits stay bounded.
  }
}

std::optional<AXUIElement> ProToolsTrackDuplication::dialog(const AXUIElement& app) const {
  // Looked up by title on each call. Nothing means not yet open or already closed, and
  // duplicateInGesture relies on both readings.
  return automator_->query().window(app, kDialogTitle);
}

// --- The gesture ---------------------------------------------------------------------------------

void ProToolsTrackDuplication::duplicate(const std::string& track, int count, std::stop_token stop) const {
  // The menu command works on the selected tracks, so replace mode drops any earlier selection
  // that would be copied too.
  ptsl_->selectTracksByName({track}, pt::PTSLSelectionMode::replace);
  // Work under way is not stopped, so the gate is waited for without the job's token.
  std::optional<WorkstationGate::Ticket> workstation;
  if (workstationGate_) workstation = workstationGate_->acquire({});
  duplicateInGesture(track, count, stop);
}

void ProToolsTrackDuplication::duplicateInGesture(const std::string& track, int count, std::stop_token stop) const {
  if (!automator_->focus().bringToFront(ProToolsFocus::kStandard, stop)) {
    throw CoreError::automationFailed(std::string(kNotInFront));
  }
  const std::optional<AXUIElement> app =
      windowOps_->waitUntilResponsive(kDuplicateResponsiveTimeoutMs, kDuplicateResponsivePollMs);
  if (!app) throw CoreError::automationFailed(std::string(kNotResponsive));
  automator_->ax().dismissUnexpectedModal(*app, {std::string(kDialogTitle)});

  if (!pressMenuItem(*app)) throw CoreError::automationFailed(std::string(kMenuMissing));

  std::optional<AXUIElement> shown = dialog(*app);
  // One look was made at once; up to 50 more follow, 100 ms apart, so about 5 s of pauses pass
  // before giving up.
  for (int look = 0; !shown && look < kDialogLooks; ++look) {
    pause(kLookIntervalMs, stop);
    shown = dialog(*app);
  }
  if (!shown) throw CoreError::automationFailed(std::string(kNeverAppeared));

  try {
    setDuplicateCount(count, *shown, *app, stop);
  } catch (...) {
    // Without the right count the dialog must not be confirmed, so it is closed first and the
    // original error goes on unchanged.
    cancel(shown);
    throw;
  }
  // Comes after the count and does not stop the gesture when a box is missing or cannot be
  // pressed; both cases are only logged.
  tickDuplicateOptions(*shown, stop);

  const std::optional<AXUIElement> ok = automator_->ax().dismissButton(*shown, {"OK"});
  // A button that is missing and one whose press fails are treated alike: Return is tried, and a
  // single look 200 ms later decides between success and failure.
  if (!ok || !ok->press()) {
    automator_->keyboard().press(platform::Key::returnKey);
    pause(kReturnSettleMs, stop);
    if (const std::optional<AXUIElement> still = dialog(*app)) {
      cancel(still);
      throw CoreError::automationFailed(std::string(kNoOkButton));
    }
    Log::automation().notice("templateMatch: '{}' ×{} confirmed with Return", track, count);
    return;
  }

  bool open = dialog(*app).has_value();
  for (int look = 0; open && look < kCloseLooks; ++look) {
    pause(kLookIntervalMs, stop);
    open = dialog(*app).has_value();
  }
  if (open) {
    // Looked up once more because the dialog may have closed since the last look; cancel then has
    // nothing to do.
    cancel(dialog(*app));
    throw CoreError::automationFailed(std::string(kDidNotClose));
  }
  windowOps_->awaitQuiescence(kQuiescenceMs, stop);
}

bool ProToolsTrackDuplication::pressMenuItem(const AXUIElement& app) const {
  for (const std::vector<std::string>& path : menuPaths()) {
    const std::optional<AXUIElement> item = automator_->query().menuItem(path, app);
    // A failed press also moves on to the next spelling. With a menu titled "Duplicate..." the
    // first path finds nothing and the second is pressed.
    if (item && item->press()) return true;
  }
  return false;
}

// --- The dialog ----------------------------------------------------------------------------------

void ProToolsTrackDuplication::setDuplicateCount(int count, const AXUIElement& dialog, const AXUIElement& app,
                                                 std::stop_token stop) const {
  std::vector<AXUIElement> fields = dialog.descendants(
      kFieldDepth, true, [](const AXUIElement& element) { return duplicationHasRole(element, axname::kTextField); }, stop);
  if (fields.empty()) {
    automator_->ax().logChildInventory(dialog, kInventoryLabel, kInventoryDepth, kInventoryEntries);
    throw CoreError::automationFailed(std::string(kNoNumberField));
  }
  // The stable sort keeps fields at equal positions in the order the search found them. A field
  // without a position sorts as if at the origin, ahead of those further down or to the right.
  std::stable_sort(fields.begin(), fields.end(), duplicationReadsBefore);
  const AXUIElement& field = fields.front();
  const std::string wanted = std::to_string(count);

  // A reported success is not enough: the field must also read back the same text. If 3 is wanted
  // and it still reads 1, the typing below takes over.
  if (field.set(axname::kValue, ax::Value::fromString(wanted)) == ax::AxError::success &&
      field.stringValue() == wanted) {
    return;
  }
  // Focus has to come first so that Command-A selects this field's text and typing replaces it.
  // Without the selection, typing 3 into a field holding 1 could leave both digits. The pauses
  // give each step time to take effect.
  field.set(axname::kFocused, ax::Value::fromBool(true));
  pause(100, stop);
  automator_->keyboard().press(platform::Key::a, platform::ModifierFlag::command, app.pid());
  pause(50, stop);
  automator_->keyboard().type(wanted);
  pause(150, stop);
  if (field.stringValue() == wanted) return;
  throw CoreError::automationFailed("the Duplicate Tracks count field reads '" + field.stringValue().value_or("?") +
                                    "' after asking for " + wanted);
}

void ProToolsTrackDuplication::tickDuplicateOptions(const AXUIElement& dialog, std::stop_token stop) const {
  const std::vector<AXUIElement> boxes = dialog.descendants(
      kCheckBoxDepth, false, [](const AXUIElement& element) { return duplicationHasRole(element, axname::kCheckBox); }, stop);
  std::map<std::string, AXUIElement, std::less<>> byTitle;
  for (const AXUIElement& box : boxes) {
    // Untitled boxes are left out, and emplace keeps the first box when two share a title.
    if (std::optional<std::string> title = box.title()) byTitle.emplace(std::move(*title), box);
  }
  for (const std::string& title : optionCheckBoxes()) {
    const auto box = byTitle.find(title);
    if (box == byTitle.end()) {
      Log::automation().debug("templateMatch: Duplicate dialog has no '{}' checkbox — skipped", title);
      continue;
    }
    const std::optional<double> value = box->second.doubleValue();
    // A press toggles the box, so one that reads anything but 0 is left alone. A box whose value
    // cannot be read is pressed.
    if (value && *value != 0) continue;
    if (!box->second.press()) Log::automation().error("templateMatch: couldn't tick '{}' in the Duplicate dialog", title);
  }
}

void ProToolsTrackDuplication::cancel(const std::optional<AXUIElement>& dialog) const {
  if (!dialog) return;
  Log::automation().notice("templateMatch: cancelling the Duplicate dialog after a failure");
  if (const std::optional<AXUIElement> button = automator_->ax().dismissButton(*dialog, {"Cancel"})) {
    // A press that fails falls through to the next way, ending in Escape, which needs no element.
    // The outcome is not reported, so callers throw their own error either way.
    if (button->press()) return;
  }
  if (const std::optional<AXUIElement> button = dialog->elementAttribute(axname::kCancelButton)) {
    if (button->press()) return;
  }
  automator_->keyboard().press(platform::Key::escape);
}

// --- Confirmations -------------------------------------------------------------------------------

int ProToolsTrackDuplication::acceptConfirmations(std::string_view phrase, const AXUIElement& app, int timeoutMs,
                                                  std::stop_token stop) const {
  // The loop below runs its first pass before testing the time, so a timeout of zero or less has
  // to leave here.
  if (timeoutMs < 1) return 0;
  int accepted = 0;
  int quiet = 0;
  int elapsed = 0;
  do {
    bool busy = false;
    // Windows are listed again on each pass, so one raised by an earlier answer is found by the
    // next pass.
    for (const AXUIElement& window : automator_->query().windows(app)) {
      const std::string title = window.title().value_or("");
      // These windows are passed over before their texts are read, so a phrase that happens to
      // occur in them cannot lead to a button press.
      if (title.find(kEditWindowMark) != std::string::npos || title.find(kMixWindowMark) != std::string::npos) {
        continue;
      }
      // Title and texts are joined with spaces, so a phrase split between neighbouring texts still
      // matches.
      std::string text = title;
      const std::vector<AXUIElement> texts = window.descendants(
          kConfirmationTextDepth, true,
          [](const AXUIElement& element) { return duplicationHasRole(element, axname::kStaticText); }, stop);
      for (const AXUIElement& shown : texts) {
        if (std::optional<std::string> value = shown.stringValue()) text += " " + *value;
      }
      if (!platform::CaseInsensitive::contains(text, phrase)) continue;
      const std::optional<AXUIElement> button = automator_->ax().dismissButton(window, {"OK", "Yes"});
      // Only a successful press makes the pass busy. A matching window without a usable button
      // counts as quiet and cannot hold the loop until the timeout.
      if (button && button->press()) {
        ++accepted;
        busy = true;
      }
    }
    // A press in the first pass and none in the next two gives 0, 1, 2 and ends the loop after
    // three passes.
    quiet = busy ? 0 : quiet + 1;
    pause(kConfirmationPassMs, stop);
    // Only the nominal pauses are counted, not the time spent searching. With a timeout of 600 and
    // a press in every pass, the sum goes 250, 500, 750, so three passes run.
    elapsed += kConfirmationPassMs;
  } while (elapsed < timeoutMs && quiet < 2);
  return accepted;
}

}  // namespace orvin2
