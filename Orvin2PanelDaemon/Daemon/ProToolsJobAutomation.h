// ProToolsJobAutomation: the helper's job automation: imports, exports and the routing retry all
// run on the Pro Tools automation (ProToolsAutomation, in CoreDAW), which organizes too (the
// session manager holds it for that).
//
// Threads: as JobAutomation says; the automation must outlive this object.
#pragma once

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsAutomation.h"
#include "Orvin2PanelDaemon/Daemon/JobAutomation.h"

namespace orvin2 {

class ProToolsJobAutomation final : public JobAutomation {
 public:
  explicit ProToolsJobAutomation(ProToolsAutomation& automation) : automation_(automation) {}

  AutomationOutcome importAudio(const MultiTrackImportData& data, const ImportProgressFunction& progress,
                                std::stop_token stop) override {
    return automation_.importAudio(data, progress, stop);
  }
  ExportOutcome exportJob(const ExportData& exportData, const ExportProgressFunction& progress,
                          std::stop_token stop) override {
    return automation_.exportJob(exportData, progress, stop);
  }
  RoutingPassResult retryRouting(const std::vector<RouteAssignment>& assignments, std::stop_token stop) override {
    return automation_.retryRouting(assignments, stop);
  }

 private:
  ProToolsAutomation& automation_;
};

}  // namespace orvin2
