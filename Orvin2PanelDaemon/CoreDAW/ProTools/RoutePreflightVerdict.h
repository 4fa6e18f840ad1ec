// RoutePreflightVerdict: the route preflight's judgement of the routes a job asks for, which the
// import and organize runs keep and hand to the routing pass.
//
//   - verified: every requested route was found in the session, or there was nothing to check;
//     everything may be routed.
//   - partlyUnverifiable: the session's routes were read only in part; `routes` holds the requested
//     route names (scrubbed) that could not be judged, the others were found.
//   - routesUnverifiable: read only in part and no requested route could be judged; `reason` names
//     what could not be read. Nothing is routed.
//
// A plain value.
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace orvin2 {

struct RoutePreflightVerdict {
  enum class Kind { verified, partlyUnverifiable, routesUnverifiable };

  Kind kind = Kind::verified;
  // partlyUnverifiable: the names that could not be judged.
  std::set<std::string> routes;
  // routesUnverifiable: what could not be read.
  std::string reason;

  static RoutePreflightVerdict verified() { return {}; }
  static RoutePreflightVerdict partlyUnverifiable(std::set<std::string> routes) {
    return {Kind::partlyUnverifiable, std::move(routes), {}};
  }
  static RoutePreflightVerdict routesUnverifiable(std::string reason) {
    return {Kind::routesUnverifiable, {}, std::move(reason)};
  }

  // Whether the routing pass may route a track asking for `route` (its RouteOutput::scrubbedName):
  // always when verified, never when unverifiable, and when partly verified unless the name is one
  // of `routes` ignoring letter case (a spelling that differs only in case was judged as one).
  bool allowsRoute(std::string_view route) const;

  friend bool operator==(const RoutePreflightVerdict&, const RoutePreflightVerdict&) = default;
};

}  // namespace orvin2
