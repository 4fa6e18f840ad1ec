// The import screen's route rules: which routes and routing folders a track may be sent to, the
// category route prefill with its report, and the category lookup maps of the import job.
//
// Route and folder names are matched by key: the name's RouteOutput::scrubbedName form in lower
// case ("Bus 1 Inactive." and "bus 1" match). Folder names in folder maps compare exactly.
//
// Pure functions on plain values; any thread. The model (ProToolsImportSessionViewModel) holds the
// state they are applied to.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2Shared/Models/Import/CategoryNameMap.h"
#include "Orvin2Shared/Models/Import/ImportCategoryDefault.h"
#include "Orvin2Shared/Models/Routes/RouteOutput.h"
#include "OrvinEditorEngine/Models/Track.h"
#include "Platform/Uuid/Uuid.h"

namespace orvin2 {

using RouteFolders = std::map<std::string, std::string>;

// The key routes and folders are matched by.
std::string routeKey(std::string_view name);

// A track category name in the form categories are compared in: lower case, blanks trimmed, and a
// final "s" dropped from a name of four characters or more ("Vocals" and "vocal" compare equal).
std::string normalizedCategoryName(std::string_view name);

// What the route pickers list: one routing-folder route per folder (in the given order) whose key
// no route and no earlier folder has, followed by every route unchanged.
std::vector<RouteOutput> routeDestinations(const std::vector<std::string>& folderNames,
                                           const std::vector<RouteOutput>& routes);

// The routes on offer when a template fills the destination: the planned routes whole and in order,
// then each available route whose key neither a planned route nor an earlier available route has.
std::vector<RouteOutput> routesWithPlanned(const std::vector<RouteOutput>& planned,
                                           const std::vector<RouteOutput>& available);

// The routes a session built from a template will have: the template's routes, then each
// non-empty category route (as a route without kind) whose key is not yet among them.
std::vector<RouteOutput> plannedRoutes(const std::vector<RouteOutput>& templateRoutes,
                                       const std::vector<ImportCategoryDefault>& categories);

// The routing folders a session built from a template will have: category name to its route, for
// the categories with both; the first of two categories of one name wins.
RouteFolders plannedFolders(const std::vector<ImportCategoryDefault>& categories);

// A requested category route that the destination lacks, and the physical output used instead.
struct RouteFallback {
  // The requested name, scrubbed.
  std::string requested;
  RouteOutput resolved;
  friend bool operator==(const RouteFallback&, const RouteFallback&) = default;
};

// The outcome of the category route prefill.
struct RoutePrefillReport {
  std::map<platform::Uuid, RouteOutput> routes;
  // One entry per distinct requested route (letter case ignored), in track order.
  std::vector<RouteFallback> fellBackRoutes;
  std::map<platform::Uuid, RouteFallback> fallbackByTrack;
  // Track categories no Settings category claims, once each, spelt as the first track spells them.
  std::vector<std::string> unmatchedCategories;

  bool empty() const {
    return routes.empty() && fellBackRoutes.empty() && fallbackByTrack.empty() && unmatchedCategories.empty();
  }
  friend bool operator==(const RoutePrefillReport&, const RoutePrefillReport&) = default;
};

// The prefill for `tracks`: each track's category resolved among `categories`, and the category's
// route resolved against the routes and folders (RouteResolver). "Unclassified" is never reported.
RoutePrefillReport prefillReport(const std::vector<orvin::editor::Track>& tracks,
                                 const std::vector<ImportCategoryDefault>& categories,
                                 const std::vector<RouteOutput>& availableRoutes, const RouteFolders& routingFolders);

// The log line of a prefill that filled `filled` of `trackCount` tracks (`alreadyRouted` routes held
// before when nothing was filled).
std::string prefillLogLine(const RoutePrefillReport& report, std::size_t filled, std::size_t alreadyRouted,
                           std::size_t trackCount);

// Writes the log line of a category name met twice in `categoryMap`.
void logDuplicateCategory(std::string_view name);

// Category name to value, for the categories that give one, in order; a later category of a name
// already entered is ignored and logged. Categories without a value take part in no duplicate check.
template <class T>
CategoryNameMap<T> categoryMap(const std::vector<ImportCategoryDefault>& categories,
                               const std::function<std::optional<T>(const ImportCategoryDefault&)>& value) {
  CategoryNameMap<T> map;
  for (const auto& category : categories) {
    std::optional<T> entry = value(category);
    if (!entry) continue;
    if (map.contains(category.name)) {
      logDuplicateCategory(category.name);
      continue;
    }
    map.emplace(category.name, std::move(*entry));
  }
  return map;
}

}  // namespace orvin2
