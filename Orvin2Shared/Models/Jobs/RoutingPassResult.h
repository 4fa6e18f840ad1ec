// RoutingPassResult: what a routing pass of the helper left unrouted, the buses whose routing
// failed and the track-to-route assignments that failed.
//
// A routing retry answers with one; the panel folds it into the job's outcome with
// AutomationOutcome::afterRoutingRetry. Held in memory only. A plain value.
#pragma once

#include <string>
#include <vector>

#include "Orvin2Shared/Models/Jobs/RouteAssignment.h"

namespace orvin2 {

struct RoutingPassResult {
  // Buses whose routing still failed.
  std::vector<std::string> failedBuses;
  // Assignments that still failed.
  std::vector<RouteAssignment> failedAssignments;

  // The result of a pass that had nothing to route or routed everything: both lists empty.
  static RoutingPassResult clean() { return {}; }

  bool isClean() const { return failedBuses.empty() && failedAssignments.empty(); }

  friend bool operator==(const RoutingPassResult&, const RoutingPassResult&) = default;
};

}  // namespace orvin2
