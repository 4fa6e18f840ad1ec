/*
 * Answers from the verdict's kind alone where it can, and compares names only for a partial
 * verdict.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/RoutePreflightVerdict.h"

#include <algorithm>

#include "Platform/Text/CaseMapping.h"

namespace orvin2 {

bool RoutePreflightVerdict::allowsRoute(std::string_view route) const {
  switch (kind) {
    case Kind::verified:
      return true;
    case Kind::routesUnverifiable:
      return false;
    case Kind::partlyUnverifiable:
      break;
  }
  const std::string key = platform::CaseMapping::lowercased(route);
  // None_of holds on an empty range, so a partial verdict with no `routes` lets every name
  // through.
  return std::none_of(routes.begin(), routes.end(),
                      [&](const std::string& unjudged) { return platform::CaseMapping::lowercased(unjudged) == key; });
}

}  // namespace orvin2
