// PanelOutcomeFrame: how an import or organize run ended, the body of the run's result frame from
// the helper to the panel.
//
// The helper fills it from the job's AutomationOutcome (from); the panel turns it back into an
// AutomationOutcome (toAutomationOutcome), keeps it in the finished job and shows its one-line
// summary. All ten fields of the outcome travel, the routed-track count, the failed route
// assignments and the settings not applied included: the summary counts routed tracks and the
// panel offers a routing retry of exactly the assignments that failed, so neither may be lost.
//
// Every key is always written and decodes to its default when missing (0 or an empty list), so a
// helper that does not send the later keys still gives a readable outcome: "requested", "applied",
// "skipped", "routingFailures", "routedTrackCount", "failedRouteAssignments" (records with "track"
// and "route", each the empty text when missing), "warnings", "notApplied", "deletionFailures",
// "trackNames". A key of the wrong kind fails the whole body.
//
// A plain value: build it with designated initializers; copy it between threads freely.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Orvin2Shared/Models/Jobs/AutomationOutcome.h"
#include "Orvin2Shared/Models/Jobs/RouteAssignment.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct PanelOutcomeFrame {
  // Tracks the run was asked to handle, and those it handled.
  std::int64_t requested = 0;
  std::int64_t applied = 0;
  std::vector<std::string> skipped;
  // Buses whose routing failed.
  std::vector<std::string> routingFailures;
  // Tracks routed.
  std::int64_t routedTrackCount = 0;
  // Track-to-route assignments that failed, in the order the routing pass met them.
  std::vector<RouteAssignment> failedRouteAssignments;
  std::vector<std::string> warnings;
  // Settings of the job that were not applied.
  std::vector<std::string> notApplied;
  std::vector<std::string> deletionFailures;
  // The names the job's tracks got in the session, in the job's order.
  std::vector<std::string> trackNames;

  // Helper side: every field of the outcome, copied.
  static PanelOutcomeFrame from(const AutomationOutcome& outcome);
  // Panel side; never fails: every field copied back.
  AutomationOutcome toAutomationOutcome() const;

  static PanelOutcomeFrame decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  friend bool operator==(const PanelOutcomeFrame&, const PanelOutcomeFrame&) = default;
};

}  // namespace orvin2
