/*
 * Gets Pro Tools ready for clicks in its Edit window and acts on the selected track, reaching the
 * focus, accessibility, keyboard and pause services through one shared ProToolsWindowOps. Nothing
 * is remembered between calls, so the caller must keep the list of minimised windows and hand it
 * back for restoring. Raising, scrolling and deleting each bring Pro Tools to the front first and
 * give up when that fails. Deletion goes through the menu, then falls back to a key press whose
 * effect is judged by comparing track names before and after.
 */
#include "Orvin2PanelDaemon/CoreAutomation/EditWindowCommands.h"

#include <algorithm>
#include <set>

#include "Orvin2PanelDaemon/CoreAutomation/AXNames.h"
#include "Orvin2PanelDaemon/CoreAutomation/AXUIAutomator.h"
#include "Orvin2PanelDaemon/CoreAutomation/ProToolsWindowOps.h"
#include "Orvin2Shared/CoreUtils/Log.h"

namespace orvin2 {

using namespace axname;

namespace ax = platform::ax;

namespace {

constexpr std::string_view kUnreadable = "unreadable";

// A title that could not be read counts as not being the Edit window, so callers go on to raise
// it.
bool isEditTitle(const std::optional<std::string>& title) {
  return title && title->starts_with(ProToolsWindowOps::kEditWindowPrefix);
}

}  // namespace

const std::vector<std::vector<std::string>>& EditWindowCommands::deleteMenuPaths() {
  static const std::vector<std::vector<std::string>> paths = {
      {"Track", "Delete"}, {"Track", "Delete\u2026"}, {"Track", "Delete..."}};
  return paths;
}

EditWindowCommands::EditWindowCommands(ProToolsWindowOps& windows) : windows_(windows) {}

bool EditWindowCommands::ensureEditWindowFrontmost() {
  AXUIAutomator& automator = windows_.automator();
  if (!automator.focus().bringToFront(ProToolsFocus::kStandard)) {
    Log::automation().error("ensureEditWindowFrontmost: Pro Tools would not come forward — sending no click");
    return false;
  }
  const std::optional<AXUIElement> app = automator.ax().application();
  if (!app) return false;
  const std::optional<AXUIElement> front = automator.ax().frontWindow(*app);
  const std::optional<std::string> frontTitle = front ? front->title() : std::nullopt;
  if (isEditTitle(frontTitle)) return true;

  const std::optional<AXUIElement> editWindow = automator.query().window(*app, ProToolsWindowOps::kEditWindowPrefix);
  if (!editWindow) {
    Log::automation().error("ensureEditWindowFrontmost: Pro Tools shows no Edit window (front window is '{}')",
                            frontTitle.value_or(std::string(kUnreadable)));
    return false;
  }
  // Setting the main attribute is tried only when the raise action is refused. Neither refusal
  // ends the method: the result is only logged, and the checks below judge by which window is
  // found in front.
  bool raised = editWindow->perform(kRaise) == ax::AxError::success;
  if (!raised) raised = editWindow->set(kMain, ax::Value::fromBool(true)) == ax::AxError::success;

  // Ten checks with 100 ms before each give the raise about one second to take effect, plus the
  // time the queries take.
  for (int check = 0; check < kRaiseChecks; ++check) {
    windows_.pause(kRaiseCheckIntervalMs);
    std::optional<AXUIElement> now = app->elementAttribute(kFocusedWindow);
    if (!now) {
      // Without a focused window to read, the first window in the list stands in for the front
      // one.
      const std::vector<AXUIElement> all = automator.query().windows(*app);
      if (!all.empty()) now = all.front();
    }
    if (now && isEditTitle(now->title())) {
      Log::automation().notice("ensureEditWindowFrontmost: raised Edit window (was '{}', raise={})",
                               frontTitle.value_or(std::string(kUnreadable)), raised ? 1 : 0);
      return true;
    }
  }
  const std::optional<AXUIElement> still = automator.ax().frontWindow(*app);
  const std::optional<std::string> stillTitle = still ? still->title() : std::nullopt;
  // Only a standard window with a readable, non-empty title is proof enough to block the click.
  // Anything less, such as a missing window, an unreadable title or another subrole, falls through
  // to the notice below and lets the click go ahead.
  if (still && stillTitle && !stillTitle->empty() && still->subrole() == kStandardWindow) {
    Log::automation().error(
        "ensureEditWindowFrontmost: '{}' is still in front of the Edit window (raise={}) — the click would land on it",
        *stillTitle, raised ? 1 : 0);
    return false;
  }
  Log::automation().notice(
      "ensureEditWindowFrontmost: can't read which window is in front after raising Edit — proceeding rather than "
      "skipping the click");
  return true;
}

// Returns just the windows it minimised itself, in the order handled, so that restoreWindows does
// not bring back ones that were already minimised or that refused.
std::vector<AXUIElement> EditWindowCommands::minimiseWindowsCovering(ax::Point point) {
  AXUIAutomator& automator = windows_.automator();
  std::vector<AXUIElement> minimised;
  const std::optional<AXUIElement> app = automator.ax().application();
  if (!app) return minimised;
  for (const AXUIElement& window : automator.query().windows(*app)) {
    const std::string title = window.title().value_or("");
    if (title.starts_with(ProToolsWindowOps::kEditWindowPrefix) ||
        title.starts_with(ProToolsWindowOps::kMixWindowPrefix)) {
      continue;
    }
    const std::optional<ax::Point> position = window.position();
    const std::optional<ax::Size> size = window.size();
    if (!position || !size) continue;
    // The left and top edges belong to the window, the right and bottom edges do not. A window at
    // x 100 with width 200 covers x 100 and 299 but not 300.
    const bool covers = position->x <= point.x && point.x < position->x + size->width && position->y <= point.y &&
                        point.y < position->y + size->height;
    if (!covers) continue;
    if (window.set(kMinimized, ax::Value::fromBool(true)) != ax::AxError::success) {
      Log::automation().error("routing: '{}' covers the pop-up and would not minimise — clicks may land on it", title);
      continue;
    }
    minimised.push_back(window);
    Log::automation().notice("routing: minimised '{}' — it covered the pop-up at {},{}", title,
                             coordinateText(point.x), coordinateText(point.y));
  }
  return minimised;
}

void EditWindowCommands::restoreWindows(const std::vector<AXUIElement>& windows) {
  for (const AXUIElement& window : windows) (void)window.set(kMinimized, ax::Value::fromBool(false));
}

bool EditWindowCommands::scrollSelectedTrackIntoView(bool selectedTrackIsFirst) {
  AXUIAutomator& automator = windows_.automator();
  if (!automator.focus().bringToFront(ProToolsFocus::kStandard)) {
    Log::automation().error("scrollIntoView: Pro Tools is not frontmost — not sending the scroll keys");
    return false;
  }
  // Control-P moves the selection up a track and Control-semicolon moves it down, so the pair ends
  // where it began. With the first track selected, down must come first: up would have nowhere to
  // go, and the following down would leave the second track selected.
  const platform::KeyCode first = selectedTrackIsFirst ? platform::Key::semicolon : platform::Key::p;
  const platform::KeyCode second = selectedTrackIsFirst ? platform::Key::p : platform::Key::semicolon;
  automator.keyboard().press(first, platform::ModifierFlag::control);
  windows_.pause(kBetweenScrollKeysMs);
  automator.keyboard().press(second, platform::ModifierFlag::control);
  return true;
}

bool EditWindowCommands::deleteSelectedTrack() {
  AXUIAutomator& automator = windows_.automator();
  std::optional<AXUIElement> app;
  if (automator.focus().bringToFront(ProToolsFocus::kStandard)) {
    // The app is set only when the focus was taken and Pro Tools answered in time, so the one test
    // below catches both failures.
    app = windows_.waitUntilResponsive(ProToolsWindowOps::kResponsiveTimeoutMs, ProToolsWindowOps::kResponsivePollMs);
  }
  if (!app) {
    Log::automation().error("deleteSelectedTrack: Pro Tools is not ready/frontmost");
    return false;
  }
  for (const std::vector<std::string>& path : deleteMenuPaths()) {
    // A spelling that is not found or whose press is refused moves on to the next. The first
    // accepted press ends the search and is reported as success without reading the track list.
    if (const std::optional<AXUIElement> item = automator.query().menuItem(path, *app); item && item->press()) {
      return true;
    }
  }
  return deleteByKey(*app);
}

bool EditWindowCommands::deleteByKey(const AXUIElement& app) {
  // The Delete key deletes the selected track only where the workstation maps it so; elsewhere it
  // clears the clips in the timeline selection. It is sent only when the track list can show
  // whether a track went, and it counts only when one did.
  const auto& readNames = windows_.sources().trackNames;
  // A missing name reader and a failed read both end up as no list, and then no key is sent.
  const std::optional<std::vector<std::string>> before = readNames ? readNames() : std::nullopt;
  if (!before) {
    Log::automation().error(
        "deleteSelectedTrack: every 'Track ▸ Delete' item refused and the track list cannot be read — not sending "
        "the Delete key, which could clear clips instead");
    return false;
  }
  const std::optional<pid_t> pid = app.pid();
  if (!pid) return false;
  // Addressed to the process itself, so the keyboard's front check, which covers only system-wide
  // events, does not apply to this press.
  windows_.automator().keyboard().press(platform::Key::deleteKey, platform::ModifierFlag::none, *pid);

  // Multisets keep duplicate track names apart and give std::includes the sorted ranges it needs.
  const std::multiset<std::string> previous(before->begin(), before->end());
  windows_.pause(kAfterDeleteKeyMs);
  for (int read = 0;; ++read) {
    if (const std::optional<std::vector<std::string>> after = readNames()) {
      // Success needs fewer names and no new ones. From "Kick, Kick, Bass" to "Kick, Bass" counts
      // as one removed; "Kick, Snare" does not, because Snare was not there before. A failed read
      // only uses up one of the tries.
      const std::multiset<std::string> now(after->begin(), after->end());
      if (now.size() < previous.size() &&
          std::includes(previous.begin(), previous.end(), now.begin(), now.end())) {
        Log::automation().notice("deleteSelectedTrack: the Delete key removed {} track(s)",
                                 previous.size() - now.size());
        return true;
      }
    }
    // Leaves before the pause after the last read, so three reads cost 200 + 250 + 250 ms of
    // pauses.
    if (read + 1 >= kDeleteReadBacks) break;
    windows_.pause(kDeleteReadBackIntervalMs);
  }
  Log::automation().error(
      "deleteSelectedTrack: every 'Track ▸ Delete' item refused and the Delete key removed no track — it may have "
      "cleared the selected clips instead");
  return false;
}

}  // namespace orvin2
