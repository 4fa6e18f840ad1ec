// UnimplementedOrganize: the organize steps the helper's session manager hands an organize job to,
// until the helper has them: every organize is refused, after the session manager's own checks, as
// the router refuses a command the helper does not implement ("unknownCommand").
#pragma once

#include "Orvin2PanelDaemon/CoreDAW/DAWAutomation.h"

namespace orvin2 {

class UnimplementedOrganize final : public DAWAutomation {
 public:
  AutomationOutcome organize(const MultiTrackImportData& data,
                             const std::function<void(const ImportProgress&)>& progress,
                             std::stop_token stop) override;
};

}  // namespace orvin2
