#include "Orvin2PanelDaemon/Daemon/RoutingOnlyAutomation.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "Orvin2PanelDaemon/CoreUtils/Log.h"
#include "Orvin2Shared/PanelWire/Orvin2Command.h"
#include "Orvin2Shared/PanelWire/Orvin2RequestRefusal.h"
#include "Platform/Concurrency/CancellationError.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelRouterFailure.h"

namespace orvin2 {
namespace {

[[noreturn]] void refuseAsUnimplemented(Orvin2Command command) {
  const Orvin2RequestRefusal refusal = Orvin2RequestRefusal::unknownCommand(opcodeByte(command));
  throw varda::panelkit::PanelRouterFailure(refusal.code, refusal.message);
}

}  // namespace

AutomationOutcome RoutingOnlyAutomation::importAudio(const MultiTrackImportData&, const ImportProgressFunction&,
                                                     std::stop_token) {
  refuseAsUnimplemented(Orvin2Command::runImport);
}

ExportOutcome RoutingOnlyAutomation::exportJob(const ExportData&, const ExportProgressFunction&, std::stop_token) {
  refuseAsUnimplemented(Orvin2Command::runExport);
}

RoutingPassResult RoutingOnlyAutomation::retryRouting(const std::vector<RouteAssignment>& assignments,
                                                      std::stop_token stop) {
  // Destinations in the order the assignments first name them, each with its tracks.
  std::vector<std::pair<std::string, std::vector<RouteAssignment>>> destinations;
  for (const RouteAssignment& assignment : assignments) {
    auto found = std::find_if(destinations.begin(), destinations.end(),
                              [&](const auto& destination) { return destination.first == assignment.route; });
    if (found == destinations.end()) {
      destinations.emplace_back(assignment.route, std::vector<RouteAssignment>{});
      found = std::prev(destinations.end());
    }
    found->second.push_back(assignment);
  }

  RoutingPassResult result;
  for (const auto& [route, routed] : destinations) {
    platform::checkCancellation(stop);
    std::vector<std::string> tracks;
    for (const RouteAssignment& assignment : routed) tracks.push_back(assignment.track);
    try {
      routing_.setRoute(tracks, route, stop);
    } catch (const platform::CancellationError&) {
      throw;
    } catch (const std::exception& error) {
      Log::automation().error("routing retry: '{}' failed: {}", route, error.what());
      result.failedBuses.push_back(route);
      result.failedAssignments.insert(result.failedAssignments.end(), routed.begin(), routed.end());
    }
  }
  Log::automation().notice("routing retry: {} destination(s), {} failed", destinations.size(),
                           result.failedBuses.size());
  return result;
}

}  // namespace orvin2
