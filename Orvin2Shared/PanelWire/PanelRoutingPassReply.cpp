#include "Orvin2Shared/PanelWire/PanelRoutingPassReply.h"

#include "Platform/Coding/Encoder.h"

namespace orvin2 {

PanelRoutingPassReply PanelRoutingPassReply::from(const RoutingPassResult& result) {
  PanelRoutingPassReply reply;
  reply.failedBuses = result.failedBuses;
  reply.failedAssignments.reserve(result.failedAssignments.size());
  for (const RouteAssignment& assignment : result.failedAssignments) {
    reply.failedAssignments.push_back(PanelRouteAssignmentFrame::from(assignment));
  }
  return reply;
}

RoutingPassResult PanelRoutingPassReply::result() const {
  RoutingPassResult result;
  result.failedBuses = failedBuses;
  result.failedAssignments.reserve(failedAssignments.size());
  for (const PanelRouteAssignmentFrame& frame : failedAssignments) {
    result.failedAssignments.push_back(frame.toRouteAssignment());
  }
  return result;
}

PanelRoutingPassReply PanelRoutingPassReply::decode(const platform::Decoder& decoder) {
  decoder.container();
  PanelRoutingPassReply reply;
  reply.failedBuses = decoder.decode("failedBuses", std::vector<std::string>{});
  reply.failedAssignments = decoder.decode("failedAssignments", std::vector<PanelRouteAssignmentFrame>{});
  return reply;
}

platform::Value PanelRoutingPassReply::encode() const {
  return platform::KeyedEncoder()
      .encode("failedBuses", failedBuses)
      .encode("failedAssignments", failedAssignments)
      .value();
}

}  // namespace orvin2
