// RoutePickerList: the lines of the searchable list a route destination picker shows in its popover:
// the "None" row, a divider, then the grouped options that match the search (or a text saying why
// there are none).
//
// The list model (RoutePickerListModel) turns these lines into rows for the view at every change of
// its inputs; nothing is cached. Pure; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelUI/Controls/Routing/RouteDestinationPicker.h"

namespace orvin2 {

struct RoutePickerLine {
  enum class Kind { none, divider, heading, option, emptyText };

  Kind kind = Kind::none;
  // Stable across redraws: "none", "divider", "empty", or the entry's id.
  std::string id;
  // The heading's title, the option's cleaned name, "None" or the empty text.
  std::string title;
  std::string tag;
  // Whether the row carries the checkmark (the "None" row and options only).
  bool checked = false;
  // What a click on the row writes: absent for "None" (and for lines that are not clickable).
  std::optional<RouteOutput> route;

  friend bool operator==(const RoutePickerLine&, const RoutePickerLine&) = default;
};

struct RoutePickerList {
  // Where the list is shown. A destination field always offers "None" and says why there is nothing
  // else. A routing row of the import screen shows "Loading routes…" alone while its routes are read
  // and "No routes available" alone when there are none: with nothing to pick, its "None" is left out.
  enum class Presentation { destinationField, routingRow };

  std::optional<RouteOutput> selection;
  std::vector<RouteOutput> options;
  RouteOptionTags optionTags;
  RoutePickerSubject subject = RoutePickerSubject::route;
  std::string query;
  Presentation presentation = Presentation::destinationField;
  // The routes are being read (routing rows only; a destination field ignores it).
  bool loading = false;

  static constexpr std::string_view kNoMatchesText = "No matches";
  static constexpr std::string_view kLoadingText = "Loading routes…";
  static constexpr std::string_view kNoRoutesText = "No routes available";

  // Options are checked by equal raw name and type, titled and tagged by their cleaned name.
  std::vector<RoutePickerLine> lines() const;
};

}  // namespace orvin2
