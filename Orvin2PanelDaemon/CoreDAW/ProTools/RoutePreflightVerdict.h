// RoutePreflightVerdict: the route preflight's judgement of the routes a job asks for, read by the
// import and organize runs and by the routing pass (which routes nothing it could not judge).
//
// Either every requested route was judged (verified), some could not be (partlyUnverifiable, with
// those route names), or none could (routesUnverifiable, with the reason). Routes judged missing
// never reach a verdict: the preflight refuses the job instead. A plain value.
#pragma once

#include <set>
#include <string>
#include <utility>

namespace orvin2 {

struct RoutePreflightVerdict {
  enum class Kind { verified, partlyUnverifiable, routesUnverifiable };

  Kind kind = Kind::verified;
  // partlyUnverifiable: the requested route names that could not be judged, exactly as asked.
  std::set<std::string> routes;
  // routesUnverifiable: why no route could be judged.
  std::string reason;

  static RoutePreflightVerdict verified() { return {}; }
  static RoutePreflightVerdict partlyUnverifiable(std::set<std::string> routes) {
    return {.kind = Kind::partlyUnverifiable, .routes = std::move(routes), .reason = {}};
  }
  static RoutePreflightVerdict routesUnverifiable(std::string reason) {
    return {.kind = Kind::routesUnverifiable, .routes = {}, .reason = std::move(reason)};
  }

  friend bool operator==(const RoutePreflightVerdict&, const RoutePreflightVerdict&) = default;
};

}  // namespace orvin2
