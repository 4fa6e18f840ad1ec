/*
 * Groups routes under headings and flattens the groups into picker entries. `entries` picks the
 * sections for the subject: plain routes are split by type and sorted by name, whereas template
 * tracks and track presets form one section in input order. The same code gives entries their ids
 * and equality, by which lists can be matched between redraws.
 */
#include "Orvin2PanelUI/Controls/Routing/RoutePickerSubject.h"

#include <optional>
#include <string>
#include <utility>

#include "Orvin2PanelUI/Controls/Routing/RouteDisplayOrder.h"
#include "Platform/Coding/RawValueEnumeration.h"

namespace orvin2 {

RoutePickerEntry RoutePickerEntry::heading(std::string title) {
  RoutePickerEntry entry;
  entry.kind = Kind::heading;
  entry.title = std::move(title);
  return entry;
}

RoutePickerEntry RoutePickerEntry::option(RouteOutput route) {
  RoutePickerEntry entry;
  entry.kind = Kind::option;
  entry.route = std::move(route);
  return entry;
}

// The prefix keeps a heading and an option apart even when their texts are equal. An untyped route
// named "Bus 1" gives "option:untyped:Bus 1".
std::string RoutePickerEntry::id() const {
  if (kind == Kind::heading) return "heading:" + title;
  const std::string kindWord = route.type ? std::string(platform::rawValue(*route.type)) : std::string("untyped");
  return "option:" + kindWord + ":" + route.name;
}

bool operator==(const RoutePickerEntry& a, const RoutePickerEntry& b) {
  // Only the field that belongs to the kind is compared after this, so a heading's unused route
  // has no effect.
  if (a.kind != b.kind) return false;
  if (a.kind == RoutePickerEntry::Kind::heading) return a.title == b.title;
  return a.route == b.route;
}

namespace {

struct Section {
  std::string_view title;
  std::vector<RouteOutput> routes;
};

std::vector<Section> routeSections(const std::vector<RouteOutput>& routes) {
  // `kinds` and `titles` are parallel, and their order is the order of the sections on screen. A
  // further type needs a row in both and a higher loop bound, or its routes are not listed.
  const std::optional<RouteOutputType> kinds[] = {RouteOutputType::output, RouteOutputType::bus,
                                                  RouteOutputType::routingFolder, std::nullopt};
  const std::string_view titles[] = {kOutputsHeading, kBusesHeading, kRoutingFoldersHeading, kUntypedRoutesHeading};
  std::vector<Section> sections;
  for (std::size_t index = 0; index < 4; ++index) {
    Section section{titles[index], {}};
    for (const auto& route : routes) {
      // Comparing optionals lets the last, empty kind match exactly the routes without a type.
      if (route.type == kinds[index]) section.routes.push_back(route);
    }
    section.routes = sortedByDisplayName(std::move(section.routes));
    sections.push_back(std::move(section));
  }
  return sections;
}

}  // namespace

std::vector<RoutePickerEntry> entries(RoutePickerSubject subject, const std::vector<RouteOutput>& routes) {
  std::vector<Section> sections;
  switch (subject) {
    case RoutePickerSubject::route: sections = routeSections(routes); break;
    case RoutePickerSubject::templateTrack: sections.push_back({kTemplateTracksHeading, routes}); break;
    case RoutePickerSubject::trackPreset: sections.push_back({kTrackPresetsHeading, routes}); break;
  }
  std::vector<RoutePickerEntry> lines;
  for (auto& section : sections) {
    // Skipping empty sections means no heading stands alone and an empty result means there is no
    // option, which `RoutePickerList::lines` relies on. Two buses and one untyped route give five
    // entries: a heading and two options, then a heading and one option.
    if (section.routes.empty()) continue;
    lines.push_back(RoutePickerEntry::heading(std::string(section.title)));
    for (auto& route : section.routes) lines.push_back(RoutePickerEntry::option(std::move(route)));
  }
  return lines;
}

std::string_view emptyText(RoutePickerSubject subject) {
  switch (subject) {
    case RoutePickerSubject::route: return "No outputs or buses available";
    case RoutePickerSubject::templateTrack: return "No audio tracks in the template";
    case RoutePickerSubject::trackPreset: return "No Track Presets in the folder";
  }
  // Reached only by a value outside the enumeration.
  return {};
}

}  // namespace orvin2
