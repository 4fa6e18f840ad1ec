#include "Orvin2Shared/PanelWire/PanelRetryRoutingRequest.h"

#include "Platform/Coding/Encoder.h"

namespace orvin2 {

PanelRetryRoutingRequest PanelRetryRoutingRequest::from(const std::vector<RouteAssignment>& assignments) {
  PanelRetryRoutingRequest request;
  request.assignments.reserve(assignments.size());
  for (const RouteAssignment& assignment : assignments) {
    request.assignments.push_back(PanelRouteAssignmentFrame::from(assignment));
  }
  return request;
}

std::vector<RouteAssignment> PanelRetryRoutingRequest::toRouteAssignments() const {
  std::vector<RouteAssignment> result;
  result.reserve(assignments.size());
  for (const PanelRouteAssignmentFrame& frame : assignments) result.push_back(frame.toRouteAssignment());
  return result;
}

PanelRetryRoutingRequest PanelRetryRoutingRequest::decode(const platform::Decoder& decoder) {
  decoder.container();
  return PanelRetryRoutingRequest{decoder.decode("assignments", std::vector<PanelRouteAssignmentFrame>{})};
}

platform::Value PanelRetryRoutingRequest::encode() const {
  return platform::KeyedEncoder().encode("assignments", assignments).value();
}

}  // namespace orvin2
