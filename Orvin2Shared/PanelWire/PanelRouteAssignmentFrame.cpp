#include "Orvin2Shared/PanelWire/PanelRouteAssignmentFrame.h"

#include "Platform/Coding/Encoder.h"

namespace orvin2 {

PanelRouteAssignmentFrame PanelRouteAssignmentFrame::from(const RouteAssignment& assignment) {
  return PanelRouteAssignmentFrame{assignment.track, assignment.route};
}

RouteAssignment PanelRouteAssignmentFrame::toRouteAssignment() const { return RouteAssignment{track, route}; }

PanelRouteAssignmentFrame PanelRouteAssignmentFrame::decode(const platform::Decoder& decoder) {
  decoder.container();
  return PanelRouteAssignmentFrame{decoder.decode("track", std::string{}), decoder.decode("route", std::string{})};
}

platform::Value PanelRouteAssignmentFrame::encode() const {
  return platform::KeyedEncoder().encode("track", track).encode("route", route).value();
}

}  // namespace orvin2
