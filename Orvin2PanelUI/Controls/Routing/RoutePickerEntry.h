// RoutePickerEntry: one line of a route picker list before it is drawn: a section heading or a
// choosable route.
//
// `RoutePickerSubject::entries` builds them; the list model and the import screen's routing rows
// draw them. A plain value.
#pragma once

#include <string>

#include "Orvin2Shared/Models/Routes/RouteOutput.h"

namespace orvin2 {

struct RoutePickerEntry {
  enum class Kind { heading, option };

  Kind kind = Kind::heading;
  // The heading's title; empty for an option.
  std::string title;
  // The option's route; unused for a heading.
  RouteOutput route;

  static RoutePickerEntry heading(std::string title);
  static RoutePickerEntry option(RouteOutput route);

  // The line's identity across redraws: "heading:<title>", or "option:<kind word>:<raw name>" where
  // the kind word is the route type's stored text or "untyped". Two options with the same raw name and
  // type share it, so hosts pass options distinct by name and type.
  std::string id() const;

  // Headings by title; options by their routes' equality (name and type).
  friend bool operator==(const RoutePickerEntry& a, const RoutePickerEntry& b);
};

}  // namespace orvin2
