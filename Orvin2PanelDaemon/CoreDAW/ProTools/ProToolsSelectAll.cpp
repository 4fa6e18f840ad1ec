/*
 * Presses one menu item as a single gesture sequence: the gate is taken when there is one, the
 * workstation comes to the front, and only then is the item looked up and pressed. Both failures
 * are logged and thrown as CoreError, so a normal return means the press was accepted, not that a
 * selection was read back.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsSelectAll.h"

#include <optional>

#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Orvin2Shared/CoreUtils/Log.h"

namespace orvin2 {

const std::vector<std::string>& ProToolsSelectAll::menuPath() {
  static const std::vector<std::string> path = {"Edit", "Select All"};
  return path;
}

ProToolsSelectAll::ProToolsSelectAll(AXUIAutomator& automator, WorkstationGate* workstationGate)
    : automator_(automator), workstationGate_(workstationGate) {}

void ProToolsSelectAll::selectWholeSession(std::stop_token stop) {
  std::optional<WorkstationGate::Ticket> workstation;
  // The ticket lives until the function ends, by return or by throw, so no other gate holder can
  // come between the focus change and the press.
  if (workstationGate_) workstation = workstationGate_->acquire(stop);
  if (!automator_.focus().bringToFront(ProToolsFocus::kStandard, stop)) {
    Log::automation().error("selectAll: Pro Tools is not frontmost — not pressing Edit ▸ Select All");
    throw CoreError::automationFailed(std::string(kNotInFront));
  }
  const std::optional<AXUIElement> app = automator_.ax().application();
  const std::optional<AXUIElement> item = app ? automator_.query().menuItem(menuPath(), *app) : std::nullopt;
  // An unreachable application, a missing item and a refused press all end in the same error.
  if (!item || !item->press()) {
    Log::automation().error("selectAll: couldn't press Edit ▸ Select All");
    throw CoreError::automationFailed(std::string(kNotFound));
  }
  Log::automation().debug("selectAll: Edit ▸ Select All pressed");
}

}  // namespace orvin2
