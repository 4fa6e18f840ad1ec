// RouteDestinationPicker: the inputs of the compact field that shows one chosen destination (a route,
// a template track or a track preset) and opens the route picker list at the click point; and the
// search rule that list applies.
//
// The field itself is a view (RouteDestinationPicker.qml) that holds no value: its host owns the
// choice. This value is what decides the field's text and tag and whether a host must redraw it.
// Pure; any thread.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelUI/Controls/Routing/RoutePickerSubject.h"
#include "Orvin2Shared/Models/Routes/RouteOutput.h"

namespace orvin2 {

// Tags shown after a row's name, keyed by the route's cleaned name in lower case.
using RouteOptionTags = std::map<std::string, std::string>;

struct RouteDestinationPicker {
  // The host's current value; absent reads "None".
  std::optional<RouteOutput> selection;
  std::vector<RouteOutput> options;
  RouteOptionTags optionTags;
  RoutePickerSubject subject = RoutePickerSubject::route;

  static constexpr std::string_view kNoneTitle = "None";

  // The routes whose cleaned name contains the query, in input order. The query is trimmed of white
  // space other than line breaks; an empty trimmed query keeps every route. Case is folded; accents,
  // marks and width must match ("é" does not find "e"). Tags, types and raw names are not searched.
  static std::vector<RouteOutput> filteredRoutes(const std::vector<RouteOutput>& routes, std::string_view query);

  // The tag `tags` holds for `route` (looked up by its lower-cased cleaned name), or none.
  static std::optional<std::string> tag(const RouteOutput& route, const RouteOptionTags& tags);

  // The field's text: the cleaned name of the value, or "None".
  std::string valueTitle() const;
  // The tag shown after the value, only when a value is set and the tags hold one for it.
  std::optional<std::string> valueTag() const;

  // Equal when the current values, the options (element by element, by name and type), the tags and
  // the subjects are equal; mapped outputs take no part.
  friend bool operator==(const RouteDestinationPicker&, const RouteDestinationPicker&) = default;
};

}  // namespace orvin2
