/*
 * Carries an automation outcome between processes: from() copies it into a frame, encode() and
 * decode() pass the frame through a keyed value, and toAutomationOutcome() copies it out. The
 * frame holds route assignments in their model type, and only the codec converts them to and from
 * their own wire records.
 */
#include "Orvin2Shared/PanelWire/PanelOutcomeFrame.h"

#include "Orvin2Shared/PanelWire/PanelRouteAssignmentFrame.h"
#include "Platform/Coding/Encoder.h"

namespace orvin2 {
namespace {

using Texts = std::vector<std::string>;

}  // namespace

// An initializer left out here would still compile and send the field's default. A new field
// therefore has to be added by hand in four places: here, in toAutomationOutcome(), in decode()
// and in encode().
PanelOutcomeFrame PanelOutcomeFrame::from(const AutomationOutcome& outcome) {
  return PanelOutcomeFrame{.requested = outcome.requested,
                           .applied = outcome.applied,
                           .skipped = outcome.skipped,
                           .routingFailures = outcome.routingFailures,
                           .routedTrackCount = outcome.routedTrackCount,
                           .failedRouteAssignments = outcome.failedRouteAssignments,
                           .warnings = outcome.warnings,
                           .notApplied = outcome.notApplied,
                           .deletionFailures = outcome.deletionFailures,
                           .trackNames = outcome.trackNames};
}

AutomationOutcome PanelOutcomeFrame::toAutomationOutcome() const {
  return AutomationOutcome{.requested = requested,
                           .applied = applied,
                           .skipped = skipped,
                           .routingFailures = routingFailures,
                           .routedTrackCount = routedTrackCount,
                           .failedRouteAssignments = failedRouteAssignments,
                           .warnings = warnings,
                           .notApplied = notApplied,
                           .deletionFailures = deletionFailures,
                           .trackNames = trackNames};
}

PanelOutcomeFrame PanelOutcomeFrame::decode(const platform::Decoder& decoder) {
  decoder.container();
  PanelOutcomeFrame frame;
  frame.requested = decoder.decode<std::int64_t>("requested", 0);
  frame.applied = decoder.decode<std::int64_t>("applied", 0);
  // The empty list passed as the default also tells the decoder the element type, so a missing key
  // gives an empty list.
  frame.skipped = decoder.decode("skipped", Texts{});
  frame.routingFailures = decoder.decode("routingFailures", Texts{});
  frame.routedTrackCount = decoder.decode<std::int64_t>("routedTrackCount", 0);
  // The records are decoded as wire frames and converted one at a time, which keeps their order.
  // With the key missing, the loop runs over an empty list and the frame has no failed
  // assignments.
  for (const auto& assignment : decoder.decode("failedRouteAssignments", std::vector<PanelRouteAssignmentFrame>{})) {
    frame.failedRouteAssignments.push_back(assignment.toRouteAssignment());
  }
  frame.warnings = decoder.decode("warnings", Texts{});
  frame.notApplied = decoder.decode("notApplied", Texts{});
  frame.deletionFailures = decoder.decode("deletionFailures", Texts{});
  frame.trackNames = decoder.decode("trackNames", Texts{});
  return frame;
}

platform::Value PanelOutcomeFrame::encode() const {
  // Built before the encoder chain because the model type has to become wire records first. The
  // order is kept, and with no failures the key is still written, with an empty list.
  std::vector<PanelRouteAssignmentFrame> assignments;
  assignments.reserve(failedRouteAssignments.size());
  for (const RouteAssignment& assignment : failedRouteAssignments) {
    assignments.push_back(PanelRouteAssignmentFrame::from(assignment));
  }
  return platform::KeyedEncoder()
      .encode("requested", requested)
      .encode("applied", applied)
      .encode("skipped", skipped)
      .encode("routingFailures", routingFailures)
      .encode("routedTrackCount", routedTrackCount)
      .encode("failedRouteAssignments", assignments)
      .encode("warnings", warnings)
      .encode("notApplied", notApplied)
      .encode("deletionFailures", deletionFailures)
      .encode("trackNames", trackNames)
      .value();
}

}  // namespace orvin2
