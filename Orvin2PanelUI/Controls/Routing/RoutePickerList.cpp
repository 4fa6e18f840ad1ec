/*
 * Builds the picker's rows from its inputs in one pass: filter the options, group them with
 * `entries`, then turn each entry into a line. Early returns cover the cases with no options to
 * show.
 */
#include "Orvin2PanelUI/Controls/Routing/RoutePickerList.h"

#include <utility>

namespace orvin2 {

std::vector<RoutePickerLine> RoutePickerList::lines() const {
  std::vector<RoutePickerLine> result;
  // Loading wins over emptiness: a routing row that is loading shows only the loading text, even
  // if it already has options.
  if (presentation == Presentation::routingRow && (loading || options.empty())) {
    const std::string_view text = loading ? kLoadingText : kNoRoutesText;
    result.push_back({RoutePickerLine::Kind::emptyText, "empty", std::string(text), {}, false, std::nullopt});
    return result;
  }
  result.push_back({RoutePickerLine::Kind::none, "none", std::string(RouteDestinationPicker::kNoneTitle), {},
                    !selection.has_value(), std::nullopt});
  result.push_back({RoutePickerLine::Kind::divider, "divider", {}, {}, false, std::nullopt});

  const auto grouped = entries(subject, RouteDestinationPicker::filteredRoutes(options, query));
  if (grouped.empty()) {
    // With no options at all the subject's own text explains why; with options that the query
    // filtered out, the text is "No matches".
    const std::string_view text = options.empty() ? emptyText(subject) : kNoMatchesText;
    result.push_back({RoutePickerLine::Kind::emptyText, "empty", std::string(text), {}, false, std::nullopt});
    return result;
  }
  for (const auto& entry : grouped) {
    if (entry.kind == RoutePickerEntry::Kind::heading) {
      result.push_back({RoutePickerLine::Kind::heading, entry.id(), entry.title, {}, false, std::nullopt});
      continue;
    }
    // The id keeps the raw name while the title is cleaned, so two routes that look alike after
    // cleaning can still be separate rows.
    RoutePickerLine line{RoutePickerLine::Kind::option, entry.id(), RouteOutput::scrubbedName(entry.route.name),
                         RouteDestinationPicker::tag(entry.route, optionTags).value_or(std::string()),
                         selection.has_value() && *selection == entry.route, entry.route};
    result.push_back(std::move(line));
  }
  return result;
}

}  // namespace orvin2
