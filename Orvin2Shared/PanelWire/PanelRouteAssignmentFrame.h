// PanelRouteAssignmentFrame: one requested routing of a track, as routing retry requests and
// routing pass replies carry it: the RouteAssignment model in its wire form.
//
// Keys: "track" and "route", always written, the empty text when missing; a value of the wrong
// kind fails the body. A plain value.
#pragma once

#include <string>

#include "Orvin2Shared/Models/Jobs/RouteAssignment.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct PanelRouteAssignmentFrame {
  // The track's name.
  std::string track;
  // The output or bus the track is to be routed to.
  std::string route;

  static PanelRouteAssignmentFrame from(const RouteAssignment& assignment);
  RouteAssignment toRouteAssignment() const;

  static PanelRouteAssignmentFrame decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  friend bool operator==(const PanelRouteAssignmentFrame&, const PanelRouteAssignmentFrame&) = default;
};

}  // namespace orvin2
