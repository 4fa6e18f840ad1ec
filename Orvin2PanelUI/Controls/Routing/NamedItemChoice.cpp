/*
 * Translates between a stored item name and the optional route a picker works with. Matching
 * ignores case, but the route carries the stored spelling, so reading a choice never alters it.
 */
#include "Orvin2PanelUI/Controls/Routing/NamedItemChoice.h"

#include <algorithm>

#include "Platform/Text/CaseInsensitive.h"

namespace orvin2 {

bool NamedItemChoice::shows(std::string_view chosen, const std::vector<std::string>& names) {
  // Refused up front, so that an item with an empty name cannot match an empty choice.
  if (chosen.empty()) return false;
  return std::any_of(names.begin(), names.end(),
                     [chosen](const std::string& name) { return platform::CaseInsensitive::equal(name, chosen); });
}

std::optional<RouteOutput> NamedItemChoice::route(const std::string& chosen, const std::vector<std::string>& names) {
  if (!shows(chosen, names)) return std::nullopt;
  // With "Vox" on offer and "vox" stored, the route is named "vox".
  return RouteOutput{chosen, std::nullopt, std::nullopt};
}

std::string NamedItemChoice::storedText(const std::optional<RouteOutput>& picked) {
  return picked ? picked->name : std::string();
}

std::vector<RouteOutput> NamedItemChoice::options(const std::vector<std::string>& names) {
  std::vector<RouteOutput> routes;
  routes.reserve(names.size());
  for (const auto& name : names) routes.push_back(RouteOutput{name, std::nullopt, std::nullopt});
  return routes;
}

}  // namespace orvin2
