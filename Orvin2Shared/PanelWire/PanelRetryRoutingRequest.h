// PanelRetryRoutingRequest: the body of a routing retry request: the track-to-route assignments the
// panel asks the helper to route again, in the order to route them.
//
// The panel builds it from the failed assignments of an import or organize outcome (from); the
// helper decodes it and runs its routing pass on toRouteAssignments(). A body that does not decode
// is refused with the router failure code "badPayload" and a message that starts with
// kUndecodableMessagePrefix. Only a helper of build kMinimumHelperBuild or later understands it.
// Key: "assignments" (always written, an empty list included; empty when missing).
//
// A plain value; copy it between threads freely.
#pragma once

#include <string_view>
#include <vector>

#include "Orvin2Shared/Models/Jobs/RouteAssignment.h"
#include "Orvin2Shared/PanelWire/PanelRouteAssignmentFrame.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct PanelRetryRoutingRequest {
  static constexpr std::string_view kUndecodableMessagePrefix = "undecodable retry-routing request: ";
  static constexpr std::string_view kMinimumHelperBuild = "0.6.0";

  std::vector<PanelRouteAssignmentFrame> assignments;

  // Panel side: one frame per assignment, in order.
  static PanelRetryRoutingRequest from(const std::vector<RouteAssignment>& assignments);
  // Helper side: the assignments back, in order.
  std::vector<RouteAssignment> toRouteAssignments() const;

  static PanelRetryRoutingRequest decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  friend bool operator==(const PanelRetryRoutingRequest&, const PanelRetryRoutingRequest&) = default;
};

}  // namespace orvin2
