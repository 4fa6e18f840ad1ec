/*
 * Sets the outputs of many tracks by turning track-to-route assignments into one setRoute call per
 * bus. A pass first clears leftover dialogs, then reads the folders' input buses, groups the
 * tracks by resolved bus and works through the groups in order. One bus failing does not stop the
 * next, while a stop request ends the pass and reports the remaining groups as unattempted.
 * retryRouting runs the same pass and folds failed and unattempted work into one result.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsRoutingPass.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

#include "Orvin2PanelDaemon/CoreAutomation/InterfaceWait.h"
#include "Orvin2PanelDaemon/CoreAutomation/ProToolsAX.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/PlannedSessionCheck.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsRouting.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsStripSilence.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Orvin2Shared/Models/Routes/RouteOutput.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Text/CaseMapping.h"
#include "Platform/Text/CharacterSet.h"

namespace orvin2 {
namespace {

// Makes folder names comparable whatever their letter case or outer spaces: " Drums " and "drums"
// give the same key. Spaces inside the name still count.
std::string routingFolderKey(std::string_view name) {
  return platform::CharacterSet::whitespaces().trim(platform::CaseMapping::lowercased(name));
}

// Keeps first-seen order and compares exactly, so names differing only in letter case both stay.
void appendBusOnce(std::vector<std::string>& names, const std::string& name) {
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

}  // namespace

ProToolsRoutingPass::ProToolsRoutingPass(const ProToolsJobContext& context) : context_(context) {}

// The verdict is asked about the scrubbed route name, but the assignment is kept with its route as
// given. An unverifiable verdict drops every route; otherwise the order of the input is preserved.
std::vector<RouteAssignment> ProToolsRoutingPass::routesToApply(const std::vector<RouteAssignment>& assignments,
                                                                const RoutePreflightVerdict& verdict,
                                                                const std::set<std::string>& tracksCarryingOwnIO) {
  if (verdict.kind == RoutePreflightVerdict::Kind::routesUnverifiable) return {};
  std::vector<RouteAssignment> kept;
  for (const RouteAssignment& assignment : assignments) {
    if (tracksCarryingOwnIO.contains(assignment.track)) continue;
    if (!verdict.allowsRoute(RouteOutput::scrubbedName(assignment.route))) continue;
    kept.push_back(assignment);
  }
  return kept;
}

// Three results are possible. With folder "Drums" on input " Bus 5 ", route "drums" gives "Bus 5";
// a route matching no folder comes back unchanged; a matching folder with a blank input gives
// nothing. The first matching folder decides, even when its input is blank.
std::optional<std::string> ProToolsRoutingPass::assignableBus(const std::string& route,
                                                              const FolderInputs& folderInputs) {
  const std::string key = routingFolderKey(route);
  for (const auto& [folder, input] : folderInputs) {
    if (routingFolderKey(folder) != key) continue;
    std::string bus = platform::CharacterSet::whitespaces().trim(input);
    if (bus.empty()) return std::nullopt;
    return bus;
  }
  return route;
}

std::vector<ProToolsRoutingPass::BusGroup> ProToolsRoutingPass::groupedByBus(
    const std::vector<RouteAssignment>& assignments, const FolderInputs& folderInputs) {
  std::vector<BusGroup> groups;
  for (const RouteAssignment& assignment : assignments) {
    const std::optional<std::string> bus = assignableBus(assignment.route, folderInputs);
    if (!bus) {
      Log::automation().notice(
          "routing: folder '{}' exposes no input bus — leaving '{}' output untouched (it is still placed in the "
          "folder)",
          assignment.route, assignment.track);
      continue;
    }
    if (*bus != assignment.route) {
      Log::automation().notice("routing: '{}' folder '{}' → input bus '{}'", assignment.track, assignment.route, *bus);
    }
    // Grouping goes by the resolved bus, so a track sent to folder "Drums" (input "Bus 5") and one
    // sent straight to "Bus 5" share a group. Groups keep the order in which their buses first
    // appear.
    auto group = std::find_if(groups.begin(), groups.end(), [&](const BusGroup& g) { return g.bus == *bus; });
    if (group == groups.end()) {
      groups.push_back(BusGroup{*bus, {}});
      // push_back may move the vector's storage, so the iterator from the search cannot be used
      // and is taken again.
      group = std::prev(groups.end());
    }
    group->tracks.push_back(assignment.track);
  }
  return groups;
}

// Reports routes under the names they were given, since it is used before any folder is resolved
// to a bus.
RoutingPassResult ProToolsRoutingPass::allFailed(const std::vector<RouteAssignment>& assignments) {
  RoutingPassResult result;
  for (const RouteAssignment& assignment : assignments) appendBusOnce(result.failedBuses, assignment.route);
  result.failedAssignments = assignments;
  return result;
}

// Returns false only when the I/O Setup window is still open after the dismissals; a workstation
// that is not running counts as clear. Waiting for the gate can end in a CancellationError, which
// the caller handles.
bool ProToolsRoutingPass::clearTheGround(std::stop_token stop) const {
  AXUIAutomator& automator = context_.automator;
  // Lives until the function returns, so the Strip Silence step at the end also runs under the
  // hold.
  std::optional<WorkstationGate::Ticket> hold;
  if (context_.workstationGate) hold = context_.workstationGate->acquire(stop);
  const std::optional<AXUIElement> application = automator.query().application(automator.ax().bundleIdentifier());
  if (application) {
    context_.windowOps.dismissScrollToTrackDialog();
    automator.ax().dismissOrphanPopUpMenu(*application);
    automator.ax().dismissUnexpectedModal(*application, {});
    if (automator.query().window(*application, kIOSetupTitle)) return false;
  }
  ProToolsStripSilence::closeIfOpen(automator, stop);
  return true;
}

ProToolsRoutingPass::Outcome ProToolsRoutingPass::routeGroupedByBus(const std::vector<RouteAssignment>& assignments,
                                                                    std::stop_token stop,
                                                                    const BusTried& busTried) const {
  Outcome outcome;
  if (assignments.empty()) return outcome;

  // Expects a valid index. With four groups and index 1, the tracks of the last three become
  // unattempted, named by resolved bus rather than by original route.
  const auto stoppedBefore = [&](const std::vector<BusGroup>& groups, std::size_t index) {
    Log::automation().notice("routing: cancelled before '{}' — {} bus(es) left unrouted", groups[index].bus,
                             groups.size() - index);
    for (std::size_t i = index; i < groups.size(); ++i) {
      for (const std::string& track : groups[i].tracks) outcome.unattempted.push_back({track, groups[i].bus});
    }
    outcome.cancelled = true;
    return outcome;
  };

  bool ioSetupClosed = true;
  try {
    ioSetupClosed = clearTheGround(stop);
  } catch (const platform::CancellationError&) {
    // Stopped while waiting for the workstation: nothing was touched, nothing was routed.
    outcome.cancelled = true;
    outcome.unattempted = assignments;
    Log::automation().notice("routing: cancelled before the pass — {} assignment(s) left unrouted", assignments.size());
    return outcome;
  }
  if (!ioSetupClosed) {
    Log::automation().error(
        "routing: I/O Setup is still open — skipping the routing pass ({} assignment(s)) rather than clicking into a "
        "modal",
        assignments.size());
    outcome.failures = allFailed(assignments);
    return outcome;
  }

  const FolderInputs folderInputs = context_.routeDiscovery.routingFolderInputsReading(stop).value;
  const std::vector<BusGroup> groups = groupedByBus(assignments, folderInputs);

  std::int64_t tracksTried = 0;
  for (std::size_t index = 0; index < groups.size(); ++index) {
    if (stop.stop_requested()) return stoppedBefore(groups, index);
    // The first bus needs no wait because the ground was just cleared. The wait's result is
    // discarded, so an interface still not at rest does not keep the next bus from being tried.
    if (index > 0) {
      try {
        (void)InterfaceWait::until(context_.automator.sleeper(), kBusPauseMs, [&] {
          // Throwing from inside the condition lets a stop request end the wait early.
          platform::checkCancellation(stop);
          return ProToolsRouting::interfaceAtRest(context_.automator);
        });
      } catch (const platform::CancellationError&) {
        return stoppedBefore(groups, index);
      }
    }
    // Each bus is set through the Edit window of whatever session is open.
    if (context_.sessionCheck) context_.sessionCheck->check(stop);
    const BusGroup& group = groups[index];
    // The session check stands outside this block, so an exception from it ends the whole pass
    // instead of counting as one failed bus.
    try {
      context_.routing.setRoute(group.tracks, group.bus, stop);
      outcome.routedTrackCount += static_cast<std::int64_t>(group.tracks.size());
    } catch (const platform::CancellationError&) {
      // Stopped while waiting for the workstation, before this bus was touched.
      return stoppedBefore(groups, index);
    } catch (const std::exception& error) {
      // A group fails as a whole, even if some of its tracks took the route. Groups are unique by
      // bus, so no duplicate check is needed here.
      outcome.failures.failedBuses.push_back(group.bus);
      for (const std::string& track : group.tracks) outcome.failures.failedAssignments.push_back({track, group.bus});
      Log::automation().error("importAudio routing failed for {} track(s) on '{}': {}", group.tracks.size(), group.bus,
                              error.what());
    }
    // Counts failed groups too: with groups of 3 and 2 tracks where the first fails, busTried
    // receives 3 and then 5, while routedTrackCount ends at 2. Tracks left out for want of a
    // folder bus are never counted.
    tracksTried += static_cast<std::int64_t>(group.tracks.size());
    if (busTried) busTried(tracksTried);
  }
  return outcome;
}

RoutingPassResult ProToolsRoutingPass::retryRouting(const std::vector<RouteAssignment>& assignments,
                                                    std::stop_token stop) const {
  Outcome outcome = routeGroupedByBus(assignments, stop);
  RoutingPassResult result = std::move(outcome.failures);
  // Work cut off by a stop is returned as failed, so the caller does not lose it. Two unattempted
  // tracks on one bus add one bus name but two assignments.
  for (const RouteAssignment& assignment : outcome.unattempted) {
    appendBusOnce(result.failedBuses, assignment.route);
    result.failedAssignments.push_back(assignment);
  }
  return result;
}

}  // namespace orvin2
