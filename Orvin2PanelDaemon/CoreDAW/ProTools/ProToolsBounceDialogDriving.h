// ProToolsBounceDialogDriving: bouncing through the workstation's own Bounce Mix dialog, for the
// bounces the scripting interface cannot do (effects bypassed), and switching the dialog's
// persistent "Add MP3" option off.
//
// The helper holds one driver (ProToolsBounceDialogDriver), built by the composition root; the
// isolated bounce calls bounce() and the MP3 sidecar clean-up calls turnOffAddMp3(). Both block
// the calling job thread until the workstation is done and run one gesture sequence each, under
// the workstation gate (the rule is in WorkstationGate.h).
//
// Failures are CoreError::automationFailed with texts beginning "Bounce dialog: "; a stopped job
// ends bounce() with CancellationError (after an Escape that stops a bounce under way).
#pragma once

#include <stop_token>
#include <string>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsBounceDialogPlan.h"

namespace orvin2 {

class ProToolsBounceDialogDriving {
 public:
  virtual ~ProToolsBounceDialogDriving() = default;

  // Fills the dialog from `plan`, confirms it and waits until the workstation has finished
  // bouncing, or until it is plain that no bounce started; finding and checking the files is the
  // caller's (so a bounce that never started fails there). Returns the warnings of the filling in
  // the order they arose.
  virtual std::vector<std::string> bounce(const ProToolsBounceDialogPlan& plan, std::stop_token stop) = 0;

  // Opens the dialog, unticks "Add MP3", verifies it and closes the dialog without bouncing.
  virtual void turnOffAddMp3() = 0;
};

}  // namespace orvin2
