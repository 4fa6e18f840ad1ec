// AutomationOutcome: how an import or organize job of the helper ended.
//
// The helper's import pipeline and routing pass fill one at the end of every import or organize
// job: tracks asked for and handled, what was skipped, which buses and which track-to-route
// assignments failed to route, how many tracks were routed, settings not applied, deletions that
// failed and warnings that did not stop the job. It reaches the panel in the job's outcome message,
// the panel's queue keeps it in the finished job's status (QueueJobOutcome), shows its one-line
// summary and, when assignments failed, folds a routing retry's answer into it.
//
// Not coded by itself: the message bodies that carry it code its fields. A plain value, built
// whole and never changed afterwards (a changed outcome is a new value, see afterRoutingRetry);
// safe to pass between threads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Orvin2Shared/Models/Jobs/RouteAssignment.h"

namespace orvin2 {

struct AutomationOutcome {
  // Tracks the job was asked to import or organize.
  std::int64_t requested = 0;
  // Those of them the job handled.
  std::int64_t applied = 0;
  // One entry per item the job skipped.
  std::vector<std::string> skipped;
  // The buses (routes) whose routing failed.
  std::vector<std::string> routingFailures;
  // Tracks routed.
  std::int64_t routedTrackCount = 0;
  // The track-to-route assignments that failed, kept so that they can be retried.
  std::vector<RouteAssignment> failedRouteAssignments;
  // Problems that did not stop the job.
  std::vector<std::string> warnings;
  // Settings of the job that were not applied.
  std::vector<std::string> notApplied;
  // Tracks whose deletion failed.
  std::vector<std::string> deletionFailures;
  // The names the imported tracks have in the session at the end, in the job's order (a track that
  // came to lie on a template's track of its name has that track's name); a track the job did not
  // make is left out. Empty when the run does not say (an organize, an older helper).
  std::vector<std::string> trackNames;

  // The job's one-line summary, parts joined with " · ": "<applied> of <requested> track(s)"
  // always (the plural follows `requested`); "<n> routed" when tracks were routed or assignments
  // failed, then "<n> not routed" when assignments failed, and otherwise "<n> routing failure(s)"
  // when buses failed; "<n> skipped"; "<n> not deleted"; "<n> setting(s) not applied";
  // "<n> warning(s)". Parts with nothing to count are left out.
  std::string successMessage() const;

  // The outcome after a routing retry of `failedRouteAssignments` that left `stillFailedBuses` and
  // `stillFailed` failing: those replace `routingFailures` and `failedRouteAssignments`, and every
  // assignment that no longer fails counts as routed. The counts are taken as they are: a retry that
  // reports more failures than it was given lowers `routedTrackCount`.
  AutomationOutcome afterRoutingRetry(std::vector<std::string> stillFailedBuses,
                                      std::vector<RouteAssignment> stillFailed) const;

  friend bool operator==(const AutomationOutcome&, const AutomationOutcome&) = default;
};

}  // namespace orvin2
