// ProToolsGroupMoveGesture: the one gesture by which the track order and the folder placement move
// tracks in the workstation's Edit window: select a group, open the leader's track name menu and
// choose an entry of its "Move to" submenu ("Top", a folder track, the anchor folder), so that the
// workstation moves every selected track there.
//
// The scripting interface cannot move a track, so this is the only way; the gesture's result only
// says whether an entry was committed. Callers verify where the tracks went by reading the track
// list's folder membership afterwards, outside the gesture.
//
// Calling order: prepareForGestures once per batch (it clears a stray dialog and refuses the batch
// when one stays), then moveSelection once per group, one at a time, each followed by the caller's
// own verification.
//
// Failure behaviour: nothing throws (a stopped token included); every early stop is a false result
// or a warning text, logged in the automation log. Only a caller that already holds the workstation
// gate gets WorkstationGateReentry, a programming error. Keys are sent only while the workstation is in
// front: the front is checked before each burst of keys ("move", Right, a typed entry, each arrow
// round, Return, Escape), and a gesture that finds another application in front stops there and
// returns false.
//
// Threads and the workstation gate: a plain value over collaborators that must outlive it; one
// gesture at a time. Each moveSelection from the scroll keys to the last menu closed, and the
// dialog clean-up of prepareForGestures (not its wait for an answer), is one gesture sequence holding the workstation gate (when
// given); the scripting selections around it and the caller's membership reads take none. A call
// stopped while it waits for the gate sends nothing (false, or no warning). Pauses go through the
// automator's Sleeper.
#pragma once

#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelDaemon/CoreAutomation/AXUIAutomator.h"
#include "Orvin2PanelDaemon/CoreAutomation/WorkstationGate.h"
#include "Orvin2PanelDaemon/CoreDAW/DAWWindowOps.h"
#include "VardaProToolsKit/Protocols/PTSLClient.h"

namespace orvin2 {

class ProToolsGroupMoveGesture {
 public:
  // The "Move to" entry for the session's top level.
  static constexpr std::string_view kTopEntry = "Top";
  // Appended to the feature's name when a dialog stays open.
  static constexpr std::string_view kDialogOpenSuffix = " not applied — a Pro Tools dialog was open";
  static constexpr int kResponsiveTimeoutMs = 15000;
  static constexpr int kResponsivePollMs = 500;
  // The track menu control's messaging time-out while its menu is asked for: the show-menu reply
  // is held until the menu closes.
  static constexpr double kShowMenuTimeoutSeconds = 0.05;

  // The collaborators must outlive the value and its copies. Without a workstation gate (tests
  // that drive nothing else) a gesture takes none.
  ProToolsGroupMoveGesture(std::shared_ptr<varda::protools::PTSLClient> ptsl, DAWWindowOps& windowOps,
                           AXUIAutomator& automator, WorkstationGate* workstationGate = nullptr);

  // Readies the workstation for a batch of gestures: activates it, waits until it answers (15000
  // ms, polled every 500 ms), dismisses an unexpected dialog. Nothing when the gestures may go
  // ahead (also when the workstation never answered: the gestures then meet their own checks);
  // otherwise `feature` + kDialogOpenSuffix, and the caller sends no gesture.
  std::optional<std::string> prepareForGestures(std::string_view feature, std::stop_token stop = {}) const;

  // One "Move to" gesture: selects `leader`, scrolls it into view (`leaderIsFirstTrack`: it is the
  // session's first track), finds its settled track name control, selects `group`, brings the
  // workstation to the front, opens the control's menu and commits `menuEntry` in "Move to", then
  // closes what the gesture left open. True only when an entry was committed.
  bool moveSelection(const std::vector<std::string>& group, std::string_view leader, bool leaderIsFirstTrack,
                     std::string_view menuEntry, std::stop_token stop = {}) const;

 private:
  bool moveSelectionHeld(const std::vector<std::string>& group, std::string_view leader, bool leaderIsFirstTrack,
                         std::string_view menuEntry, std::stop_token stop) const;

  std::shared_ptr<varda::protools::PTSLClient> ptsl_;
  DAWWindowOps* windowOps_;
  AXUIAutomator* automator_;
  WorkstationGate* workstationGate_;
};

}  // namespace orvin2
