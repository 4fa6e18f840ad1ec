/*
 * Filters routes by a search text and derives the text and tag of the destination field. Names
 * pass through `scrubbedName` before they are compared, looked up or shown, so search, tags and
 * title agree on one spelling.
 */
#include "Orvin2PanelUI/Controls/Routing/RouteDestinationPicker.h"

#include "Platform/Text/CaseInsensitive.h"
#include "Platform/Text/CaseMapping.h"
#include "Platform/Text/CharacterSet.h"

namespace orvin2 {

std::vector<RouteOutput> RouteDestinationPicker::filteredRoutes(const std::vector<RouteOutput>& routes,
                                                                std::string_view query) {
  const std::string trimmed = platform::CharacterSet::whitespaces().trim(query);
  if (trimmed.empty()) return routes;
  std::vector<RouteOutput> kept;
  for (const auto& route : routes) {
    if (platform::CaseInsensitive::contains(RouteOutput::scrubbedName(route.name), trimmed)) kept.push_back(route);
  }
  return kept;
}

std::optional<std::string> RouteDestinationPicker::tag(const RouteOutput& route, const RouteOptionTags& tags) {
  if (tags.empty()) return std::nullopt;
  // A cleaned name "Bus 1" is looked up as "bus 1", so a map key containing capitals is not found.
  const auto found = tags.find(platform::CaseMapping::lowercased(RouteOutput::scrubbedName(route.name)));
  if (found == tags.end()) return std::nullopt;
  return found->second;
}

std::string RouteDestinationPicker::valueTitle() const {
  return selection ? RouteOutput::scrubbedName(selection->name) : std::string(kNoneTitle);
}

std::optional<std::string> RouteDestinationPicker::valueTag() const {
  // Without a selection the title reads "None" and no tag is looked up.
  return selection ? tag(*selection, optionTags) : std::nullopt;
}

}  // namespace orvin2
