// ProToolsSelectAll: selects the whole session through the workstation's "Edit" ▸ "Select All".
//
// The scripting interface has no command that selects all, so the isolated bounce has it done
// here before an export-mix bounce without a range. One call is one gesture sequence under the
// helper's workstation gate (the rule is in WorkstationGate.h): the workstation is brought to the
// front, then the menu item is pressed; nothing is pressed from behind another application.
//
// Threads: a plain object over collaborators that must outlive it; any thread, one call at a time.
#pragma once

#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelDaemon/CoreAutomation/AXUIAutomator.h"
#include "Orvin2PanelDaemon/CoreAutomation/WorkstationGate.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsSessionSelecting.h"

namespace orvin2 {

class ProToolsSelectAll final : public ProToolsSessionSelecting {
 public:
  static constexpr std::string_view kNotInFront =
      "Select All: Pro Tools did not come to the front — not selecting the whole session from behind another app";
  static constexpr std::string_view kNotFound = "Select All: Edit ▸ Select All not found for the whole-session selection";

  // "Edit", "Select All".
  static const std::vector<std::string>& menuPath();

  // Without a gate (tests that drive nothing else) the call takes none.
  explicit ProToolsSelectAll(AXUIAutomator& automator, WorkstationGate* workstationGate = nullptr);

  void selectWholeSession(std::stop_token stop) override;

 private:
  AXUIAutomator& automator_;
  WorkstationGate* workstationGate_;
};

}  // namespace orvin2
