/*
 * Recalls a track preset onto a group of tracks by opening one header's context menu and walking
 * it with typed titles and arrow keys. recall takes the gate, the front and a responsive
 * application, then perform runs the sequence over one Gesture. The pop-up windows recorded there
 * as the baseline tell the gesture's own menus from earlier ones, so they must be read before a
 * menu is opened. During the walk the front is checked before each key, and the highlighted title
 * before a submenu is opened or the preset committed. Checks that fail in the walk go through
 * failClosingMenus, which closes the menus before it throws.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackPresetRecall.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <string>
#include <utility>

#include "Orvin2PanelDaemon/CoreAutomation/AXNames.h"
#include "Orvin2PanelDaemon/CoreAutomation/ProToolsWindowOps.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsMoveToMenu.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsPopUpMenus.h"
#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Events/EventFlags.h"
#include "Platform/Text/CaseInsensitive.h"
#include "Platform/Text/Joined.h"
#include "VardaProToolsKit/Messaging/Track/Enums/PTSLSelectionMode.h"

namespace orvin2 {

namespace pt = varda::protools;
namespace ax = platform::ax;

namespace {

constexpr std::string_view kPresetSelectedChildren = "AXSelectedChildren";
constexpr std::string_view kPresetWindowRole = "AXWindow";
constexpr std::string_view kShowMenuAction = "AXShowMenu";
constexpr std::string_view kPresetEditWindowMark = "Edit: ";
constexpr std::string_view kPresetInventoryLabel = "track context menu";
// How deep a chain of submenus published under their items may go.
constexpr int kMaxMenuLevels = 16;

std::string presetStepTitle(std::string_view title) { return "'" + std::string(title) + "'"; }

[[noreturn]] void failRecall(std::string detail) { throw CoreError::automationFailed(std::move(detail)); }

// The header rank of a title for `track`: 0 "<track> - Audio Track ", 1 "<track>", 2 "<track> - …".
std::optional<int> headerRank(const std::optional<std::string>& title, std::string_view track) {
  if (!title) return std::nullopt;
  const std::string name(track);
  // For track "Kick": "Kick - Audio Track " with its trailing space ranks 0, "Kick" ranks 1 and
  // "Kick - Sub - Audio Track " ranks 2. "Kick 2 - Audio Track " has no rank, because the
  // separator must follow the name directly.
  if (*title == name + " - Audio Track ") return 0;
  if (*title == name) return 1;
  if (title->rfind(name + " - ", 0) == 0) return 2;
  return std::nullopt;
}

// The highlighted item of a menu (the first of its "AXSelectedChildren").
std::optional<AXUIElement> highlightedItem(const AXUIElement& menu) {
  const ax::Result<ax::Value> value = menu.backend().copy(menu.element(), kPresetSelectedChildren);
  // A failed read, a value of another type and an empty selection all count as nothing
  // highlighted.
  if (!value) return std::nullopt;
  std::optional<std::vector<ax::Element>> selected = value->asElements();
  if (!selected || selected->empty()) return std::nullopt;
  return menu.sibling(std::move(selected->front()));
}

// A submenu published under its item: the item's first "AXWindow" child.
std::optional<AXUIElement> childMenu(const AXUIElement& item) {
  for (const AXUIElement& child : item.children()) {
    if (child.role() == kPresetWindowRole) return child;
  }
  return std::nullopt;
}

}  // namespace

// One call's state: the group, the baseline and the menus it opened.
struct ProToolsTrackPresetRecall::Gesture {
  std::string preset;
  std::vector<std::string> tracks;
  std::stop_token stop;
  AXUIElement app;
  // Pop-up windows already present before the gesture opens its menu. It is empty until perform
  // has selected the group, and the searches for open menus leave these windows out.
  std::vector<AXUIElement> baseline;
  // The menu windows the gesture opened, in the order it first saw them.
  std::vector<AXUIElement> menus;
};

// Returns normally only after the commit key was sent and the clean-up ran; a failed step throws
// through failRecall. An empty track list returns before the gate is taken.
void ProToolsTrackPresetRecall::recall(std::string_view preset, const std::vector<std::string>& tracks,
                                       std::stop_token stop) const {
  if (tracks.empty()) return;
  // Lives to the end of the call, so the gate is also released when a step throws.
  std::optional<WorkstationGate::Ticket> ticket;
  if (deps_.workstationGate) ticket = deps_.workstationGate->acquire(stop);

  if (!deps_.automator.focus().bringToFront(ProToolsFocus::kStandard, stop)) failRecall(std::string(kNotFrontmostText));
  const std::optional<AXUIElement> app =
      deps_.windowOps.waitUntilResponsive(ProToolsWindowOps::kResponsiveTimeoutMs, ProToolsWindowOps::kResponsivePollMs);
  if (!app) failRecall(std::string(kNotResponsiveText));
  Gesture gesture{.preset = std::string(preset), .tracks = tracks, .stop = stop, .app = *app, .baseline = {}};
  perform(gesture);
}

void ProToolsTrackPresetRecall::perform(Gesture& gesture) const {
  ProToolsAX& dialogs = deps_.automator.ax();
  // Cleared before the baseline is read: a leftover menu still open at that point would be counted
  // into it and ignored from then on.
  dialogs.dismissOrphanPopUpMenu(gesture.app);
  dialogs.dismissUnexpectedModal(gesture.app, {});
  // A refused selection ends the recall here. No menu of this gesture is open yet, so there is
  // nothing to close.
  selectGroup(gesture.tracks, true, gesture.stop);
  gesture.baseline = ProToolsPopUpMenus::popUpWindows(deps_.automator, gesture.app);

  const std::optional<AXUIElement> menu = openAnyContextMenu(gesture);
  // menu can be dereferenced without a test, because openAnyContextMenu either answers a menu or
  // throws.
  const std::optional<AXUIElement> recallItem = ProToolsPopUpMenus::item(*menu, kRecallItemTitle, gesture.stop);
  if (!recallItem) {
    dialogs.logChildInventory(*menu, kPresetInventoryLabel, kInventoryDepth, kInventoryEntries);
    failClosingMenus(gesture, std::string(kNoRecallItemText));
  }
  // Passes the label as read from the menu, since requireHighlighted compares it exactly with the
  // highlighted item's label.
  walkAndCommit(gesture, ProToolsPopUpMenus::label(*recallItem));

  const std::vector<std::string> closed = closeNotices(gesture);
  for (const std::string& title : closed) {
    Log::automation().notice("trackPreset: closed Pro Tools' '{}' notice while recalling '{}'", title, gesture.preset);
  }
  // A menu that lingers is only logged, as the commit key has already gone out; the call after it
  // closes what remains.
  if (!ProToolsPopUpMenus::awaitPopUpWindowsClosed(deps_.automator, gesture.app, gesture.baseline, gesture.stop)) {
    Log::automation().notice("trackPreset: the menu did not close on its own after committing '{}'", gesture.preset);
  }
  ProToolsPopUpMenus::closePopUpWindows(deps_.automator, gesture.app, gesture.baseline, kLogPrefix, gesture.stop);
  deps_.windowOps.awaitQuiescence(kQuiescenceMs, gesture.stop);
  Log::automation().notice("trackPreset: recalled '{}' onto {} track(s) [{}]", gesture.preset, gesture.tracks.size(),
                           platform::joined(gesture.tracks, " | "));
}

// With failOnError false an ordinary failure is swallowed without a log line, which suits the
// second selection in openAnyContextMenu. Cancellation passes through in both modes.
void ProToolsTrackPresetRecall::selectGroup(const std::vector<std::string>& tracks, bool failOnError,
                                            std::stop_token stop) const {
  try {
    deps_.ptsl->selectTracksByName(tracks, pt::PTSLSelectionMode::replace, stop);
  } catch (const platform::CancellationError&) {
    throw;
  } catch (const std::exception& error) {
    if (!failOnError) return;
    failRecall("Track preset: couldn't select the group's " + std::to_string(tracks.size()) + " track(s): " + error.what());
  }
}

// Tries the first track whose header can be reached, then falls back to scrolling to the group's
// first track. With tracks A, B, C and A out of view, B's header is tried; if it gives no menu, C
// is skipped and A is scrolled to.
std::optional<AXUIElement> ProToolsTrackPresetRecall::openAnyContextMenu(Gesture& gesture) const {
  for (const std::string& track : gesture.tracks) {
    if (std::optional<GestureTarget> target = gestureTarget(track, gesture.app, gesture.stop)) {
      if (std::optional<AXUIElement> menu = openContextMenu(*target, gesture)) return menu;
      // One reachable header that gives no menu is enough to go to the fallback.
      break;
    }
  }
  const std::string headerFailure = "Track preset: no header of [" + platform::joined(gesture.tracks, ", ") +
                                    "] produced a context menu, even after Scroll To Track";
  const std::string& first = gesture.tracks.front();
  try {
    deps_.windowOps.goToTrack(first, gesture.stop);
  } catch (const platform::CancellationError&) {
    // Only a stop gets out of the scroll attempt; the handler below drops other failures.
    throw;
  } catch (const std::exception&) {
    // The header may be in view already; the next look decides.
  }
  // Selects the group again so that the recall doesn't depend on what scrolling left selected.
  selectGroup(gesture.tracks, false, gesture.stop);
  pause(kFallbackPauseMs, gesture.stop);
  const std::optional<GestureTarget> target = gestureTarget(first, gesture.app, gesture.stop);
  if (!target) failRecall(headerFailure);
  std::optional<AXUIElement> menu = openContextMenu(*target, gesture);
  if (!menu) failRecall(headerFailure);
  return menu;
}

std::optional<AXUIElement> ProToolsTrackPresetRecall::openContextMenu(const GestureTarget& target,
                                                                      Gesture& gesture) const {
  // Limits how long the show-menu request can hold up the caller. Its result is dropped because
  // what counts is whether a new pop-up window appears, which the wait after it finds out.
  target.control.setMessagingTimeout(std::chrono::duration_cast<platform::Clock::Duration>(
      std::chrono::duration<double>(kShowMenuTimeoutSeconds)));
  (void)target.control.perform(kShowMenuAction);
  if (std::optional<AXUIElement> menu = ProToolsPopUpMenus::awaitPopUpWindow(
          deps_.automator, gesture.app, gesture.baseline, target.point, gesture.stop)) {
    return menu;
  }
  // Sent only after the accessibility action brought up no menu window, and at the same point the
  // first wait was given.
  deps_.automator.mouse().rightClick(target.point);
  return ProToolsPopUpMenus::awaitPopUpWindow(deps_.automator, gesture.app, gesture.baseline, target.point,
                                              gesture.stop);
}

// Finds where to open a track's context menu: the best-ranked header's name control and its
// centre. Nothing is answered when the header, its control or its frame can't be read, or when the
// centre lies outside the usable part of the Edit window; openAnyContextMenu then turns to another
// track or scrolls.
std::optional<ProToolsTrackPresetRecall::GestureTarget> ProToolsTrackPresetRecall::gestureTarget(
    std::string_view track, const AXUIElement& app, std::stop_token stop) const {
  const std::optional<AXUIElement> editWindow = deps_.automator.query().window(app, kPresetEditWindowMark);
  if (!editWindow) return std::nullopt;
  const std::vector<AXUIElement> headers = editWindow->descendants(
      kHeaderDepth, true,
      [](const AXUIElement& element) {
        return element.role() == axname::kGroup && ProToolsAX::isTrackGroup(element.title());
      },
      stop);
  std::optional<AXUIElement> best;
  // One above the worst rank, so any ranked header beats it. The strict comparison below keeps the
  // first header among equals.
  int bestRank = 3;
  for (const AXUIElement& header : headers) {
    const std::optional<int> rank = headerRank(header.title(), track);
    if (rank && *rank < bestRank) {
      best = header;
      bestRank = *rank;
    }
  }
  if (!best) return std::nullopt;
  const std::optional<AXUIElement> control = deps_.automator.ax().trackNameControl(*best);
  if (!control) return std::nullopt;
  const std::optional<ax::Point> position = control->position();
  const std::optional<ax::Size> size = control->size();
  if (!position || !size) return std::nullopt;
  // The centre of the control: position (100, 200) and size 80 × 20 give (140, 210).
  const ax::Point point{position->x + size->width * 0.5, position->y + size->height * 0.5};
  const std::optional<ax::Point> windowPosition = editWindow->position();
  const std::optional<ax::Size> windowSize = editWindow->size();
  // When the window's frame can't be read, the point is used without this test.
  if (windowPosition && windowSize) {
    // Leaves out the band at the top of the window. In a window shorter than the band, top falls
    // on the bottom edge and no point counts as inside.
    const double top = windowPosition->y + std::min(kEditWindowTopBand, windowSize->height);
    const bool inside = point.x >= windowPosition->x && point.x < windowPosition->x + windowSize->width &&
                        point.y >= top && point.y < windowPosition->y + windowSize->height;
    if (!inside) return std::nullopt;
  }
  return GestureTarget{*control, point};
}

// For the path "Drums", "Kick" the keys are: the recall type-ahead, Right arrow, "Drums", Right
// arrow, "Kick", Return. Each typed text must have highlighted its exact title before the next key
// goes out, and until Return any failure leaves the preset unapplied.
void ProToolsTrackPresetRecall::walkAndCommit(Gesture& gesture, const std::string& recallLabel) const {
  const std::vector<std::string> path = menuPath(gesture.preset);
  Log::automation().notice("trackPreset: menu path [Recall Track Preset{}{}]", kMenuPathSeparator,
                           platform::joined(path, kMenuPathSeparator));
  KeyboardEvents& keyboard = deps_.automator.keyboard();

  requireMenuStillOpen(gesture, kTypeAheadStep);
  // Checked last before the key, since typed text goes to whichever application is in front at
  // that moment.
  requireFrontmost(gesture, kTypeAheadStep);
  keyboard.typeUsingLayout(kRecallTypeAhead);
  pause(kKeyPauseMs, gesture.stop);
  requireHighlighted(gesture, recallLabel, kTypeAheadStep);
  // Asked again because the pause and the highlight check have taken time since the last look.
  requireFrontmost(gesture, kTypeAheadStep);
  keyboard.press(platform::Key::rightArrow);
  pause(kKeyPauseMs, gesture.stop);

  for (std::size_t i = 0; i < path.size(); ++i) {
    const std::string step = presetStepTitle(path[i]);
    requireMenuStillOpen(gesture, step);
    requireFrontmost(gesture, step);
    keyboard.typeUsingLayout(path[i]);
    pause(kKeyPauseMs, gesture.stop);
    requireHighlighted(gesture, path[i], step);
    // The last title is the preset itself, so it is left highlighted for Return instead of being
    // opened as a submenu.
    if (i + 1 == path.size()) break;
    requireFrontmost(gesture, step);
    keyboard.press(platform::Key::rightArrow);
    pause(kKeyPauseMs, gesture.stop);
  }

  // The last checks that can still stop the recall.
  requireMenuStillOpen(gesture, kCommitStep);
  requireFrontmost(gesture, kCommitStep);
  keyboard.press(platform::Key::returnKey);
}

void ProToolsTrackPresetRecall::requireMenuStillOpen(const Gesture& gesture, std::string_view step) const {
  // Any pop-up window outside the baseline counts as the menu being open, at whatever level the
  // walk stands.
  const std::vector<AXUIElement> open = ProToolsPopUpMenus::outside(
      ProToolsPopUpMenus::popUpWindows(deps_.automator, gesture.app), gesture.baseline);
  if (!open.empty()) return;
  // The menu is gone, so both endings below throw. The search only looks for a known notice among
  // the windows, to name it in the error as what took the menu.
  for (const AXUIElement& window : deps_.automator.query().windows(gesture.app)) {
    const std::optional<std::string> title = window.title();
    if (!title) continue;
    for (const ProToolsAX::AcknowledgementDialog& notice : ProToolsAX::acknowledgementDialogs()) {
      if (platform::CaseInsensitive::contains(*title, notice.title)) {
        failClosingMenus(gesture, "Track preset: Pro Tools\u2019 \u201C" + *title + "\u201D took the menu before " +
                                      std::string(step));
      }
    }
  }
  failClosingMenus(gesture, "Track preset: the menu closed before " + std::string(step));
}

void ProToolsTrackPresetRecall::requireFrontmost(const Gesture& gesture, std::string_view step) const {
  if (deps_.automator.identity().isProToolsFrontmost()) return;
  failClosingMenus(gesture, "Track preset: Pro Tools lost the front before " + std::string(step) +
                                " \u2014 nothing more was typed");
}

// Finds the deepest open menu, the one that typed text acts on. It also adds newly seen windows to
// gesture.menus, so calling it at each step keeps that list in opening order.
std::optional<AXUIElement> ProToolsTrackPresetRecall::innermostMenu(Gesture& gesture) const {
  const std::vector<AXUIElement> open = ProToolsPopUpMenus::outside(
      ProToolsPopUpMenus::popUpWindows(deps_.automator, gesture.app), gesture.baseline);
  for (const AXUIElement& window : open) {
    if (std::find(gesture.menus.begin(), gesture.menus.end(), window) == gesture.menus.end()) {
      gesture.menus.push_back(window);
    }
  }
  // The newest menu window still open (a submenu shown as a window of its own opens after its
  // parent), then down the submenus published under their items.
  const auto newest = std::find_if(gesture.menus.rbegin(), gesture.menus.rend(), [&](const AXUIElement& menu) {
    return std::find(open.begin(), open.end(), menu) != open.end();
  });
  if (newest == gesture.menus.rend()) return std::nullopt;
  AXUIElement menu = *newest;
  for (int level = 0; level < kMaxMenuLevels; ++level) {
    std::optional<AXUIElement> submenu;
    // The highlighted item's submenu is preferred; only without one does the first item that
    // publishes a submenu decide.
    if (const std::optional<AXUIElement> item = highlightedItem(menu)) submenu = childMenu(*item);
    for (const AXUIElement& item : menu.children()) {
      if (submenu) break;
      submenu = childMenu(item);
    }
    if (!submenu) break;
    menu = *submenu;
  }
  return menu;
}

// Returns only with the entry titled exactly `title` highlighted, and throws otherwise. If typing
// landed elsewhere, it looks the title up among the menu's entries and has ProToolsMoveToMenu walk
// the highlight there.
void ProToolsTrackPresetRecall::requireHighlighted(Gesture& gesture, const std::string& title,
                                                   std::string_view step) const {
  const std::string missing = "Track preset: no \u201C" + title + "\u201D in the menu at " + std::string(step) +
                              " \u2014 nothing was recalled";
  std::optional<AXUIElement> menu = innermostMenu(gesture);
  if (!menu) {
    // Throws if no menu is open at all, so the second read happens only when a menu window was
    // seen again.
    requireMenuStillOpen(gesture, step);
    // A menu showed up between the two reads (one redrawn as its highlight moved): read it again.
    menu = innermostMenu(gesture);
    if (!menu) failClosingMenus(gesture, "Track preset: the menu closed before " + std::string(step));
  }
  const std::optional<AXUIElement> highlighted = highlightedItem(*menu);
  const std::string label = highlighted ? ProToolsPopUpMenus::label(*highlighted) : std::string();
  // Typing "Kick" may highlight "Kick Hard"; the full comparison refuses that and goes on to the
  // lookup.
  if (highlighted && label == title) return;

  // The typed text landed elsewhere (an entry that merely begins with it) or nowhere: only an entry
  // of exactly this title may be committed or opened.
  const std::vector<std::string> entries = ProToolsMoveToMenu::usableEntries(*menu);
  const auto exact = std::find(entries.begin(), entries.end(), title);
  if (exact == entries.end()) {
    Log::automation().error("trackPreset: '{}' is not in the open menu ({} highlighted) — not recalling '{}'", title,
                            label.empty() ? std::string("nothing") : "'" + label + "'", gesture.preset);
    failClosingMenus(gesture, missing);
  }
  // The destination is a position within this same entries list, so the two must be passed
  // together. With duplicate titles the first one is taken.
  const ProToolsMoveToMenu::Destination destination{static_cast<std::size_t>(exact - entries.begin()), entries};
  const ProToolsMoveToMenu moveToMenu(deps_.windowOps, deps_.automator);
  switch (moveToMenu.walk(destination, *menu, title, kLogPrefix, gesture.stop)) {
    case ProToolsMoveToMenu::WalkOutcome::onEntry: return;
    // Throws the more exact message if the front is still lost. If it has come back meanwhile, the
    // call returns and the general failure below is thrown.
    case ProToolsMoveToMenu::WalkOutcome::lostFront: requireFrontmost(gesture, step); break;
    case ProToolsMoveToMenu::WalkOutcome::missed: break;
  }
  failClosingMenus(gesture, missing);
}

// Polls for notices after the commit and answers the titles it closed, in order; a notice that
// comes up twice is listed twice.
std::vector<std::string> ProToolsTrackPresetRecall::closeNotices(const Gesture& gesture) const {
  std::vector<std::string> closed;
  int lastClosing = 0;
  for (int poll = 0; poll < kMaxNoticePolls; ++poll) {
    if (poll > 0) pause(kNoticePollMs, gesture.stop);
    const std::vector<std::string> titles = deps_.automator.ax().dismissAcknowledgementDialogs(gesture.app);
    deps_.automator.focus().recoverFromAvidLinkIfNeeded();
    if (!titles.empty()) {
      closed.insert(closed.end(), titles.begin(), titles.end());
      lastClosing = poll;
      continue;
    }
    // Ends after the minimum number of polls and enough quiet ones since the last closing. With a
    // quiet count of 3, a notice closed at poll 4 keeps the loop going until at least poll 7. When
    // nothing was closed, quiet is counted from poll 0.
    if (poll >= kMinNoticePolls - 1 && poll - lastClosing >= kQuietPollsAfterNotice) return closed;
  }
  // Reached when notices kept the loop busy up to its cap; the recall carries on with what was
  // closed instead of failing.
  pause(kNoticePollMs, gesture.stop);
  return closed;
}

// Never returns normally. The menus are closed first because the throw ends the gesture, and an
// open menu would otherwise be left on screen.
void ProToolsTrackPresetRecall::failClosingMenus(const Gesture& gesture, std::string detail) const {
  ProToolsPopUpMenus::closePopUpWindows(deps_.automator, gesture.app, gesture.baseline, kLogPrefix, gesture.stop);
  failRecall(std::move(detail));
}

void ProToolsTrackPresetRecall::pause(int milliseconds, std::stop_token stop) const {
  ProToolsPopUpMenus::pause(deps_.automator, milliseconds, stop);
}

}  // namespace orvin2
