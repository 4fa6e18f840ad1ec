/*
 * Moves a selected group of tracks by opening the leader track's own menu through accessibility
 * and letting a menu driver commit the entry. Track selection goes through the scripting client,
 * while scrolling, focus and menu work go through the window operations and the automator. The
 * public move selects the leader, takes the gate and hands over to the held variant, which runs
 * the steps in an order where each relies on the one before. Failures come back as false or as a
 * text rather than as exceptions, apart from gate errors other than cancellation.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsGroupMoveGesture.h"

#include <chrono>
#include <exception>
#include <utility>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsMoveToMenu.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsPopUpMenus.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Concurrency/CancellationError.h"

namespace orvin2 {

namespace pt = varda::protools;

namespace {

constexpr std::string_view kGroupMoveShowMenu = "AXShowMenu";

long long groupMoveMilliseconds(platform::Clock::Duration elapsed) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

// Selects `names` alone; the failure's text, or nothing when it went through.
std::optional<std::string> groupMoveSelect(pt::PTSLClient& ptsl, const std::vector<std::string>& names,
                                           std::stop_token stop) {
  // Turning the exception into text lets both callers log it with their own context and return
  // false; a stop that surfaces as a standard exception takes the same path.
  try {
    ptsl.selectTracksByName(names, pt::PTSLSelectionMode::replace, stop);
    return std::nullopt;
  } catch (const std::exception& error) {
    return std::string(error.what());
  }
}

}  // namespace

ProToolsGroupMoveGesture::ProToolsGroupMoveGesture(std::shared_ptr<pt::PTSLClient> ptsl, DAWWindowOps& windowOps,
                                                   AXUIAutomator& automator, WorkstationGate* workstationGate)
    : ptsl_(std::move(ptsl)), windowOps_(&windowOps), automator_(&automator), workstationGate_(workstationGate) {}

std::optional<std::string> ProToolsGroupMoveGesture::prepareForGestures(std::string_view feature,
                                                                        std::stop_token stop) const {
  automator_->focus().activate();
  const std::optional<AXUIElement> app = windowOps_->waitUntilResponsive(kResponsiveTimeoutMs, kResponsivePollMs);
  // An unresponsive workstation gives the same empty result as a clean one, so an empty result is
  // no proof that it answered.
  if (!app) return std::nullopt;
  // The dialog clean-up is the sequence; waiting for an answer above needs no turn.
  std::optional<WorkstationGate::Ticket> held;
  if (workstationGate_) {
    // Only cancellation is caught here. Other errors from the gate pass through to the caller.
    try {
      held = workstationGate_->acquire(stop);
    } catch (const platform::CancellationError&) {
      Log::automation().notice("{}: stopped while waiting for the workstation — nothing checked", feature);
      return std::nullopt;
    }
  }
  // The check after the dismissal decides the result: a dialog that went away lets the batch
  // proceed, one that stayed refuses it with a text.
  automator_->ax().dismissUnexpectedModal(*app, {});
  if (!automator_->ax().hasBlockingModal(*app)) return std::nullopt;
  Log::automation().error("{}: a Pro Tools dialog is open — not attempting it", feature);
  return std::string(feature) + std::string(kDialogOpenSuffix);
}

bool ProToolsGroupMoveGesture::moveSelection(const std::vector<std::string>& group, std::string_view leader,
                                             bool leaderIsFirstTrack, std::string_view menuEntry,
                                             std::stop_token stop) const {
  // The leader is selected alone first because the scroll that follows works on the selected
  // track; with the whole group selected, it would not be tied to the leader's row.
  if (const std::optional<std::string> failure = groupMoveSelect(*ptsl_, {std::string(leader)}, stop)) {
    Log::automation().error("reorder: couldn't select '{}': {}", leader, *failure);
    return false;
  }
  std::optional<WorkstationGate::Ticket> held;
  if (workstationGate_) {
    try {
      held = workstationGate_->acquire(stop);
    } catch (const platform::CancellationError&) {
      Log::automation().notice("reorder: stopped while waiting for the workstation — '{}' not moved", leader);
      return false;
    }
  }
  // `held` lives until this call returns, so the gate covers the scroll, the second selection, the
  // menu and its closing as one sequence.
  return moveSelectionHeld(group, leader, leaderIsFirstTrack, menuEntry, stop);
}

bool ProToolsGroupMoveGesture::moveSelectionHeld(const std::vector<std::string>& group, std::string_view leader,
                                                 bool leaderIsFirstTrack, std::string_view menuEntry,
                                                 std::stop_token stop) const {
  if (!windowOps_->scrollSelectedTrackIntoView(leaderIsFirstTrack)) {
    Log::automation().error("reorder: couldn't scroll '{}' into view — skipping this move", leader);
    return false;
  }
  const platform::Clock::TimePoint settleStart = automator_->sleeper().now();
  const ProToolsMoveToMenu menu(*windowOps_, *automator_);
  const std::optional<AXUIElement> control = menu.settledTrackMenuControl(leader, stop);
  // Position and size are read now, while the control is settled, and used later for the menu's
  // centre point. Either one missing ends the move before the group is selected or any menu is
  // opened.
  const std::optional<platform::ax::Point> position = control ? control->position() : std::nullopt;
  const std::optional<platform::ax::Size> size = control ? control->size() : std::nullopt;
  if (!position || !size) {
    Log::automation().error("reorder: no track menu control on screen for '{}'", leader);
    return false;
  }
  // The group replaces the leader as the selection only after the control is found, and before the
  // menu opens, because the menu entry acts on whatever is selected at that moment.
  if (const std::optional<std::string> failure = groupMoveSelect(*ptsl_, group, stop)) {
    Log::automation().error("reorder: couldn't select the group: {}", *failure);
    return false;
  }
  const std::optional<AXUIElement> app = automator_->query().application(automator_->ax().bundleIdentifier());
  if (!app) return false;
  // Taken before the menu opens, so that the driver and the clean-up can tell this gesture's
  // pop-ups from windows that were already there.
  const std::vector<AXUIElement> baseline = ProToolsPopUpMenus::popUpWindows(*automator_, *app);
  if (!automator_->focus().bringToFront(ProToolsFocus::kStandard)) {
    Log::automation().error("reorder: Pro Tools not frontmost — aborting this move without sending anything");
    return false;
  }
  const platform::Clock::TimePoint menuStart = automator_->sleeper().now();
  const long long settleMs = groupMoveMilliseconds(menuStart - settleStart);

  // With the default time-out the perform below could block this thread until the menu closes, yet
  // this same thread has to drive the menu.
  control->setMessagingTimeout(std::chrono::duration_cast<platform::Clock::Duration>(
      std::chrono::duration<double>(kShowMenuTimeoutSeconds)));
  // The result is ignored because a time-out is the expected reply even when the menu opens; the
  // driver below finds out whether it did.
  control->perform(kGroupMoveShowMenu);
  // The middle of the control: x 100 with width 80 gives 140.
  const platform::ax::Point centre{position->x + size->width * 0.5, position->y + size->height * 0.5};
  const bool committed = menu.driveMenuUnguarded(*app, centre, menuEntry, baseline, leader, stop);
  // Runs whether or not an entry was committed, so a failed drive does not leave a menu open for
  // the next gesture.
  ProToolsPopUpMenus::closePopUpWindows(*automator_, *app, baseline, ProToolsPopUpMenus::kReorderLogPrefix, stop);

  Log::automation().debug("reorder: '{}' gesture — scroll+settle {}ms, menu {}ms", menuEntry, settleMs,
                          groupMoveMilliseconds(automator_->sleeper().now() - menuStart));
  return committed;
}

}  // namespace orvin2
