// ProToolsTrackDuplication: makes copies of one track through the workstation's "Track" ▸
// "Duplicate…" command and its "Duplicate Tracks" dialog, and answers the confirmations the
// workstation raises after a template copy's later gestures.
//
// Template matching (ProToolsTemplateTrackMatcher) uses it: the scripting interface cannot copy a
// track with its inserts, sends and playlists, so the copy of a template track is made as a user
// would make it. duplicate() selects the track through the scripting client, brings the
// workstation to the front, presses the menu item, fills the dialog (count, the eight options) and
// confirms it; the caller learns which tracks are the copies by reading the track list afterwards.
// acceptConfirmations() presses "OK"/"Yes" on windows that mention a phrase, for the width change
// and the paste that follow.
//
// Failure behaviour: duplicate() throws CoreError::automationFailed with a short detail (the
// texts below), or the scripting client's error from the selection unchanged. Once the dialog has
// shown, every failure cancels it before throwing; copies of a confirmed dialog are not removed
// here. The other operations never throw.
//
// Threads: built for one call or job over collaborators that must outlive it; keeps no state.
// duplicate() is one gesture sequence and takes the workstation gate (when given) from bringing
// the workstation forward to its settling, the scripting selection before it takes none;
// acceptConfirmations and the dialog steps run under their caller's hold and take nothing. Pauses go
// through the automator's Sleeper; a stopped job shortens them but every wait runs its count, and
// searches below the dialog stop descending.
#pragma once

#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelDaemon/CoreAutomation/AXUIAutomator.h"
#include "Orvin2PanelDaemon/CoreAutomation/AXUIElement.h"
#include "Orvin2PanelDaemon/CoreAutomation/WorkstationGate.h"
#include "Orvin2PanelDaemon/CoreDAW/DAWWindowOps.h"
#include "VardaProToolsKit/Protocols/PTSLClient.h"

namespace orvin2 {

class ProToolsTrackDuplication {
 public:
  static constexpr std::string_view kDialogTitle = "Duplicate Tracks";
  static constexpr std::string_view kInventoryLabel = "Duplicate Tracks dialog";
  static constexpr int kDialogLooks = 50;      // after the first look, 100 ms apart
  static constexpr int kCloseLooks = 50;       // 100 ms apart
  static constexpr int kLookIntervalMs = 100;
  static constexpr int kReturnSettleMs = 200;
  static constexpr int kQuiescenceMs = 60000;
  static constexpr int kFieldDepth = 6;
  static constexpr int kCheckBoxDepth = 6;
  static constexpr int kConfirmationTextDepth = 5;
  static constexpr int kConfirmationPassMs = 250;
  static constexpr int kInventoryDepth = 4;
  static constexpr std::size_t kInventoryEntries = 60;

  // The failure details (CoreError::automationFailed).
  static constexpr std::string_view kNotInFront = "Pro Tools did not come to the front";
  static constexpr std::string_view kNotResponsive = "Pro Tools is not responsive (no menu bar)";
  static constexpr std::string_view kMenuMissing = "Track ▸ Duplicate… not found in the menu bar";
  static constexpr std::string_view kNeverAppeared = "the Duplicate Tracks dialog never appeared";
  static constexpr std::string_view kNoNumberField = "the Duplicate Tracks dialog has no number field";
  static constexpr std::string_view kNoOkButton = "the Duplicate Tracks dialog's OK button was not found";
  static constexpr std::string_view kDidNotClose = "the Duplicate Tracks dialog did not close";

  // "Track" ▸ "Duplicate…", then the spelling with three full stops.
  static const std::vector<std::vector<std::string>>& menuPaths();
  // The option boxes ticked, in order.
  static const std::vector<std::string>& optionCheckBoxes();

  // The collaborators must outlive the value. Without a gate (tests that drive nothing else) the
  // gesture takes none.
  ProToolsTrackDuplication(std::shared_ptr<varda::protools::PTSLClient> ptsl, DAWWindowOps& windowOps,
                           AXUIAutomator& automator, WorkstationGate* workstationGate = nullptr);

  // Makes `count` copies of `track` (selected alone first). Returns once the dialog was confirmed
  // and closed (and the workstation settled), or at once when Return closed it. Throws as above.
  void duplicate(const std::string& track, int count, std::stop_token stop = {}) const;

  // --- Steps (public for tests) ----------------------------------------------------------------

  // Writes `count` into the dialog's first text field in reading order (the attribute, else focus,
  // Command-A and typing) and checks it reads so. Throws CoreError::automationFailed otherwise.
  void setDuplicateCount(int count, const AXUIElement& dialog, const AXUIElement& app,
                         std::stop_token stop = {}) const;
  // Ticks every option box that reads unticked; never unticks one.
  void tickDuplicateOptions(const AXUIElement& dialog, std::stop_token stop = {}) const;
  // Closes the dialog without confirming it: "Cancel", else its cancel button, else Escape.
  void cancel(const std::optional<AXUIElement>& dialog) const;
  // Presses "OK" (else "Yes") on every window but the Edit and Mix windows whose title or static
  // texts mention `phrase` (ignoring case), pass after pass 250 ms apart, until two passes in a row
  // find none or `timeoutMs` is spent. The number of windows confirmed.
  int acceptConfirmations(std::string_view phrase, const AXUIElement& app, int timeoutMs,
                          std::stop_token stop = {}) const;

  // The open dialog, or nothing.
  std::optional<AXUIElement> dialog(const AXUIElement& app) const;

 private:
  void duplicateInGesture(const std::string& track, int count, std::stop_token stop) const;
  bool pressMenuItem(const AXUIElement& app) const;
  void pause(int milliseconds, std::stop_token stop) const;

  std::shared_ptr<varda::protools::PTSLClient> ptsl_;
  DAWWindowOps* windowOps_;
  AXUIAutomator* automator_;
  WorkstationGate* workstationGate_;
};

}  // namespace orvin2
