// PanelNoopAutomation: the workstation automation the panel's session manager is built with. The
// panel never organizes a session itself (the helper does), so the session manager's organize
// entry is never reached from the panel; should it be, it refuses rather than drive Pro Tools.
// Holds the container's Pro Tools detection, which the session manager's collaborators share.
#pragma once

#include <memory>

#include "Orvin2PanelUI/CoreServices/Detection/DAWDetectionService.h"
#include "Orvin2Shared/CoreDAW/DAWAutomation.h"
#include "Orvin2Shared/CoreErrors/CoreError.h"

namespace orvin2 {

class PanelNoopAutomation final : public DAWAutomation {
 public:
  explicit PanelNoopAutomation(std::shared_ptr<DAWDetectionService> daw) : daw_(std::move(daw)) {}

  const std::shared_ptr<DAWDetectionService>& daw() const { return daw_; }

  AutomationOutcome organize(const MultiTrackImportData&, const std::function<void(const ImportProgress&)>&,
                             std::stop_token) override {
    throw CoreError::notImplemented("the panel organizes through its helper");
  }

 private:
  std::shared_ptr<DAWDetectionService> daw_;
};

}  // namespace orvin2
