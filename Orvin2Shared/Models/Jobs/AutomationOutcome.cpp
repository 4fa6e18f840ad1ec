/*
 * Condenses a job's counts and failure lists into one line of text, and folds the result of a
 * routing retry into a new outcome. Both read the same routed count and list of failed
 * assignments, so a retried outcome can be summarised again without further work.
 */
#include "Orvin2Shared/Models/Jobs/AutomationOutcome.h"

#include <utility>

#include "Orvin2Shared/Models/Jobs/SummaryLine.h"

namespace orvin2 {

namespace {

// Signed, so that the sum in afterRoutingRetry can drop below zero instead of being worked out in
// unsigned arithmetic.
std::int64_t countOf(const auto& list) { return static_cast<std::int64_t>(list.size()); }

}  // namespace

std::string AutomationOutcome::successMessage() const {
  SummaryLine summary;
  // The plural follows the tracks asked for: "0 of 1 track".
  summary.add(std::to_string(applied) + " of " + SummaryLine::counted(requested, "track"));

  const bool assignmentsFailed = !failedRouteAssignments.empty();
  // A zero count is still written when assignments failed: none routed and 3 failed gives "0
  // routed", then "3 not routed".
  if (routedTrackCount > 0 || assignmentsFailed) summary.add(std::to_string(routedTrackCount) + " routed");
  // Failed assignments already tell that routing went wrong; the bus count is left out then.
  if (assignmentsFailed) {
    summary.add(std::to_string(countOf(failedRouteAssignments)) + " not routed");
  } else if (!routingFailures.empty()) {
    summary.add(SummaryLine::counted(countOf(routingFailures), "routing failure"));
  }
  if (!skipped.empty()) summary.add(std::to_string(countOf(skipped)) + " skipped");
  if (!deletionFailures.empty()) summary.add(std::to_string(countOf(deletionFailures)) + " not deleted");
  if (!notApplied.empty()) summary.add(SummaryLine::counted(countOf(notApplied), "setting") + " not applied");
  if (!warnings.empty()) summary.add(SummaryLine::counted(countOf(warnings), "warning"));
  return summary.text();
}

AutomationOutcome AutomationOutcome::afterRoutingRetry(std::vector<std::string> stillFailedBuses,
                                                       std::vector<RouteAssignment> stillFailed) const {
  AutomationOutcome retried = *this;
  // Must run before the move below, which would leave stillFailed without a dependable size. With
  // 5 routed, 3 failed before and 1 still failing, the new count is 5 + 3 - 1 = 7.
  retried.routedTrackCount = routedTrackCount + countOf(failedRouteAssignments) - countOf(stillFailed);
  retried.routingFailures = std::move(stillFailedBuses);
  retried.failedRouteAssignments = std::move(stillFailed);
  return retried;
}

}  // namespace orvin2
