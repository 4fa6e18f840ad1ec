// RouteAssignment: one requested routing of a track, the track's name and the output or bus it is
// to be routed to.
//
// The helper's routing pass keeps the assignments it could not carry out, an import or organize
// outcome hands them to the panel, and the panel sends them back to the helper when the user asks
// for a routing retry. Held in memory only; the message bodies that carry it code it themselves.
// A plain value: copyable, safe to pass between threads.
#pragma once

#include <string>

namespace orvin2 {

struct RouteAssignment {
  // The track's name.
  std::string track;
  // The name of the output or bus the track is to be routed to.
  std::string route;

  friend bool operator==(const RouteAssignment&, const RouteAssignment&) = default;
};

}  // namespace orvin2
