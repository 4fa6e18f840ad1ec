// ProToolsJobAutomation: the helper's job automation once the export exists. An export runs on
// the Pro Tools automation (ProToolsAutomation, in CoreDAW); a routing retry and an import go to
// the routing-only automation as before (the routing retry through the output pop-ups; an import is
// refused as a command the helper does not implement until the import steps exist).
//
// Threads: as JobAutomation says; the collaborators must outlive this object.
#pragma once

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsAutomation.h"
#include "Orvin2PanelDaemon/Daemon/JobAutomation.h"
#include "Orvin2PanelDaemon/Daemon/RoutingOnlyAutomation.h"

namespace orvin2 {

class ProToolsJobAutomation final : public JobAutomation {
 public:
  ProToolsJobAutomation(DAWRouting& routing, ProToolsAutomation& automation)
      : routingOnly_(routing), automation_(automation) {}

  AutomationOutcome importAudio(const MultiTrackImportData& data, const ImportProgressFunction& progress,
                                std::stop_token stop) override {
    return routingOnly_.importAudio(data, progress, stop);
  }
  ExportOutcome exportJob(const ExportData& exportData, const ExportProgressFunction& progress,
                          std::stop_token stop) override {
    return automation_.exportJob(exportData, progress, stop);
  }
  RoutingPassResult retryRouting(const std::vector<RouteAssignment>& assignments, std::stop_token stop) override {
    return routingOnly_.retryRouting(assignments, stop);
  }

 private:
  RoutingOnlyAutomation routingOnly_;
  ProToolsAutomation& automation_;
};

}  // namespace orvin2
