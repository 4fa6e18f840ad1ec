// NamedItemChoice: how the template-track and track-preset pickers keep their choice as plain text
// (the item's name) while the route destination picker under them works with an optional route.
//
// TemplateTrackPicker and TrackPresetPicker build on it; each derives its options and tags from its
// own items. Pure; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2Shared/Models/Routes/RouteOutput.h"

namespace orvin2 {

struct NamedItemChoice {
  // Whether `chosen` names one of the items: never for the empty text; otherwise equal to some name
  // ignoring case (whole text, locale-independent).
  static bool shows(std::string_view chosen, const std::vector<std::string>& names);

  // The route the picker reads: `chosen` as stored (its own letter case), untyped, when it is shown;
  // absent otherwise, so a choice no longer offered reads "None" without being rewritten.
  static std::optional<RouteOutput> route(const std::string& chosen, const std::vector<std::string>& names);

  // The text a pick stores: the route's name, or the empty text for "None".
  static std::string storedText(const std::optional<RouteOutput>& picked);

  // One untyped route per name, in order.
  static std::vector<RouteOutput> options(const std::vector<std::string>& names);
};

}  // namespace orvin2
