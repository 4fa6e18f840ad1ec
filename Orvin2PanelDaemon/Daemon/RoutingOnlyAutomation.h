// RoutingOnlyAutomation: the helper's job automation while only its routing exists. A routing
// retry routes the tracks again through the output pop-ups (DAWRouting); an import or an export
// that reaches it, its session already prepared, is refused as the router refuses a command the
// helper does not implement ("unknownCommand").
//
// Routing retry, one destination at a time in the order the assignments first name it: all its
// tracks are routed in one gesture and verified one by one; a destination that could not be set
// for every track is reported as a failed bus with its assignments, and the reason is logged. A
// stop ends the pass at once with platform::CancellationError.
//
// Threads: as JobAutomation says; the routing must outlive this object.
#pragma once

#include "Orvin2PanelDaemon/CoreDAW/DAWRouting.h"
#include "Orvin2PanelDaemon/Daemon/JobAutomation.h"

namespace orvin2 {

class RoutingOnlyAutomation final : public JobAutomation {
 public:
  explicit RoutingOnlyAutomation(DAWRouting& routing) : routing_(routing) {}

  AutomationOutcome importAudio(const MultiTrackImportData& data, const ImportProgressFunction& progress,
                                std::stop_token stop) override;
  ExportOutcome exportJob(const ExportData& exportData, const ExportProgressFunction& progress,
                          std::stop_token stop) override;
  RoutingPassResult retryRouting(const std::vector<RouteAssignment>& assignments, std::stop_token stop) override;

 private:
  DAWRouting& routing_;
};

}  // namespace orvin2
