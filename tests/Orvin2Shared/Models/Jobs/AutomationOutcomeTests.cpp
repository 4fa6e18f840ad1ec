/*
 * Checks the summary line of an automation run and how a routing retry updates its outcome. The
 * message is assembled from counts and list sizes, with the parts in a fixed order. A retry takes
 * the buses and assignments that still fail, replaces the old lists with them and credits the rest
 * as routed. Two helpers build numbered filler lists for both tests.
 */
#include "Orvin2Shared/Models/Jobs/AutomationOutcome.h"

#include <gtest/gtest.h>

#include "Orvin2Shared/Models/Jobs/RoutingPassResult.h"

namespace orvin2 {
namespace {

std::vector<std::string> entries(std::size_t count, const std::string& stem = "item") {
  std::vector<std::string> list;
  for (std::size_t i = 0; i < count; ++i) list.push_back(stem + " " + std::to_string(i + 1));
  return list;
}

// The same count gives equal entries each time, so the retry test can call this again and pick out
// the very assignment that failed before.
std::vector<RouteAssignment> assignments(std::size_t count) {
  std::vector<RouteAssignment> list;
  for (std::size_t i = 0; i < count; ++i) list.push_back({"Track " + std::to_string(i + 1), "Bus " + std::to_string(i + 1)});
  return list;
}

TEST(AutomationOutcomeTest, SuccessMessage) {
  // Parts with nothing to report are dropped, with one exception: failed assignments bring in the
  // routed part even at zero, giving "0 routed" before "1 not routed". A routing failure alone
  // does not. The initializers have to name the fields in their declared order.
  const struct {
    AutomationOutcome outcome;
    const char* expected;
  } cases[] = {
      {{.requested = 3, .applied = 3}, "3 of 3 tracks"},
      {{.requested = 1, .applied = 1}, "1 of 1 track"},
      {{.requested = 1, .applied = 0}, "0 of 1 track"},  // the plural follows the tracks asked for
      {{.requested = 0, .applied = 0}, "0 of 0 tracks"},
      {{.requested = 4, .applied = 4, .routedTrackCount = 4}, "4 of 4 tracks \u00B7 4 routed"},
      // Failed assignments replace the routing-failure part.
      {{.requested = 6, .applied = 6, .routingFailures = entries(1), .routedTrackCount = 4, .failedRouteAssignments = assignments(2)},
       "6 of 6 tracks \u00B7 4 routed \u00B7 2 not routed"},
      {{.requested = 2, .applied = 2, .failedRouteAssignments = assignments(1)}, "2 of 2 tracks \u00B7 0 routed \u00B7 1 not routed"},
      {{.requested = 2, .applied = 2, .routingFailures = entries(1)}, "2 of 2 tracks \u00B7 1 routing failure"},
      {{.requested = 2, .applied = 2, .routingFailures = entries(2), .routedTrackCount = 1},
       "2 of 2 tracks \u00B7 1 routed \u00B7 2 routing failures"},
      {{.requested = 2, .applied = 2, .notApplied = entries(1)}, "2 of 2 tracks \u00B7 1 setting not applied"},
      {{.requested = 2, .applied = 2, .notApplied = entries(2)}, "2 of 2 tracks \u00B7 2 settings not applied"},
      {{.requested = 6,
        .applied = 5,
        .skipped = entries(2),
        .routingFailures = entries(3),
        .routedTrackCount = 3,
        .warnings = entries(1),
        .notApplied = entries(1),
        .deletionFailures = entries(2)},
       "5 of 6 tracks \u00B7 3 routed \u00B7 3 routing failures \u00B7 2 skipped \u00B7 2 not deleted \u00B7 "
       "1 setting not applied \u00B7 1 warning"},
      // "skipped" and "not deleted" take no plural ending, whatever the count.
      {{.requested = 1, .applied = 0, .skipped = entries(1), .warnings = entries(3), .deletionFailures = entries(1)},
       "0 of 1 track \u00B7 1 skipped \u00B7 1 not deleted \u00B7 3 warnings"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.outcome.successMessage(), c.expected);
}

TEST(AutomationOutcomeTest, RoutingRetryCountsRecoveredAssignmentsAsRouted) {
  // Five tracks are routed and three assignments failed, so full recovery ends at eight. The other
  // lists are filled as well, to show that a retry leaves them alone.
  const AutomationOutcome before{
      .requested = 8,
      .applied = 7,
      .skipped = {"Click.wav"},
      .routingFailures = {"Bus 1", "Bus 2"},
      .routedTrackCount = 5,
      .failedRouteAssignments = assignments(3),
      .warnings = {"Tempo map differs"},
      .notApplied = {"Track height"},
      .deletionFailures = {"Audio 1"},
  };

  // One of the three assignments still fails, so two were recovered and the routed count goes from
  // 5 to 7.
  const AutomationOutcome partly = before.afterRoutingRetry({"Bus 2"}, {assignments(3)[1]});
  AutomationOutcome expected = before;
  expected.routingFailures = {"Bus 2"};
  expected.failedRouteAssignments = {assignments(3)[1]};
  expected.routedTrackCount = 7;
  EXPECT_EQ(partly, expected);

  const RoutingPassResult clean = RoutingPassResult::clean();
  EXPECT_TRUE(clean.isClean());
  // This retry starts again from the first outcome, not from the partly recovered one. With
  // nothing left failing, all three assignments count as recovered: 5 plus 3 is 8.
  const AutomationOutcome recovered = before.afterRoutingRetry(clean.failedBuses, clean.failedAssignments);
  expected.routingFailures.clear();
  expected.failedRouteAssignments.clear();
  expected.routedTrackCount = 8;
  EXPECT_EQ(recovered, expected);
  // Eight routed beside seven applied is intended here: the retry raises only the routed count,
  // and the message does not limit one by the other.
  EXPECT_EQ(recovered.successMessage(), "7 of 8 tracks \u00B7 8 routed \u00B7 1 skipped \u00B7 1 not deleted \u00B7 "
                                        "1 setting not applied \u00B7 1 warning");

  // A retry of an outcome with nothing failing changes nothing.
  EXPECT_EQ(recovered.afterRoutingRetry({}, {}), recovered);
}

}  // namespace
}  // namespace orvin2
