/*
 * Sorts routes by cleaned name, pairing each route with its key for the sort and then dropping the
 * keys.
 */
#include "Orvin2PanelUI/Controls/Routing/RouteDisplayOrder.h"

#include <algorithm>
#include <string>
#include <utility>

#include "Platform/Text/LocalizedOrder.h"

namespace orvin2 {

std::vector<RouteOutput> sortedByDisplayName(std::vector<RouteOutput> routes) {
  // Clean each name once, not at every comparison.
  std::vector<std::pair<std::string, RouteOutput>> keyed;
  keyed.reserve(routes.size());
  for (auto& route : routes) {
    // The key must be taken before the route is moved into the pair, since the move may empty its
    // name.
    std::string key = RouteOutput::scrubbedName(route.name);
    keyed.emplace_back(std::move(key), std::move(route));
  }
  const auto& order = platform::LocalizedOrder::shared();
  std::stable_sort(keyed.begin(), keyed.end(),
                   [&order](const auto& a, const auto& b) { return order.less(a.first, b.first); });
  // The vector holds only moved-from routes here; it is emptied and refilled in sorted order.
  routes.clear();
  for (auto& [key, route] : keyed) routes.push_back(std::move(route));
  return routes;
}

}  // namespace orvin2
