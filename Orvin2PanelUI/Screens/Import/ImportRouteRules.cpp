/*
 * Merges route lists and works out which route each track should be prefilled with. The list
 * functions share one pattern: names are compared through routeKey, and inserting into a key set
 * both tests for a duplicate and records the name. prefillReport resolves a track's category, then
 * that category's route, and only returns its findings; it changes no track. prefillLogLine turns
 * that report, with counts supplied by the caller, into one line of text.
 */
#include "Orvin2PanelUI/Screens/Import/ImportRouteRules.h"

#include <set>

#include "Orvin2Shared/CoreUtils/Log.h"
#include "Orvin2Shared/Models/Import/ImportCategoryResolver.h"
#include "Orvin2Shared/ProTools/RouteResolver.h"
#include "Platform/Text/CaseMapping.h"
#include "Platform/Text/CharacterSet.h"
#include "Platform/Text/Joined.h"
#include "Platform/Text/Utf8.h"

namespace orvin2 {

std::string routeKey(std::string_view name) {
  return platform::CaseMapping::lowercased(RouteOutput::scrubbedName(name));
}

// Makes singular and plural compare equal: " Drums" becomes "drum", while "Bus" stays "bus"
// because it has fewer than four code points. One "s" is removed, so "Bass" becomes "bas"; the
// result is for comparing, not for display.
std::string normalizedCategoryName(std::string_view name) {
  std::string normal = platform::CharacterSet::whitespaces().trim(platform::CaseMapping::lowercased(name));
  if (platform::Utf8::codePoints(normal).size() >= 4 && normal.ends_with('s')) normal.pop_back();
  return normal;
}

std::vector<RouteOutput> routeDestinations(const std::vector<std::string>& folderNames,
                                           const std::vector<RouteOutput>& routes) {
  std::set<std::string> keys;
  // Seeding the keys with the routes makes a route win over a folder of the same name. Folders
  // that remain come first in the result, and the routes follow unchanged, including duplicates
  // among them.
  for (const auto& route : routes) keys.insert(routeKey(route.name));
  std::vector<RouteOutput> result;
  for (const auto& folder : folderNames) {
    if (!keys.insert(routeKey(folder)).second) continue;
    result.push_back(RouteOutput{folder, RouteOutputType::routingFolder, std::nullopt});
  }
  result.insert(result.end(), routes.begin(), routes.end());
  return result;
}

// Planned routes keep their place and their details; an available route is added only if its key
// is new, so repeats within `available` are dropped too.
std::vector<RouteOutput> routesWithPlanned(const std::vector<RouteOutput>& planned,
                                           const std::vector<RouteOutput>& available) {
  std::vector<RouteOutput> result = planned;
  std::set<std::string> keys;
  for (const auto& route : planned) keys.insert(routeKey(route.name));
  for (const auto& route : available) {
    if (keys.insert(routeKey(route.name)).second) result.push_back(route);
  }
  return result;
}

std::vector<RouteOutput> plannedRoutes(const std::vector<RouteOutput>& templateRoutes,
                                       const std::vector<ImportCategoryDefault>& categories) {
  std::vector<RouteOutput> result = templateRoutes;
  std::set<std::string> keys;
  for (const auto& route : templateRoutes) keys.insert(routeKey(route.name));
  for (const auto& category : categories) {
    if (category.route.empty()) continue;
    // Only a name is known for a category's route, so the other two fields stay empty. Categories
    // sharing a route add it once, in the first one's spelling.
    if (keys.insert(routeKey(category.route)).second) result.push_back(RouteOutput{category.route, std::nullopt, std::nullopt});
  }
  return result;
}

RouteFolders plannedFolders(const std::vector<ImportCategoryDefault>& categories) {
  RouteFolders folders;
  for (const auto& category : categories) {
    if (category.route.empty() || category.name.empty()) continue;
    folders.emplace(category.name, category.route);
  }
  return folders;
}

RoutePrefillReport prefillReport(const std::vector<orvin::editor::Track>& tracks,
                                 const std::vector<ImportCategoryDefault>& categories,
                                 const std::vector<RouteOutput>& availableRoutes, const RouteFolders& routingFolders) {
  RoutePrefillReport report;
  const std::string unclassified = normalizedCategoryName("Unclassified");
  std::set<std::string> unmatchedSeen;
  std::set<std::string> requestedSeen;
  for (const auto& track : tracks) {
    const std::string& name = track.category.name;
    const std::string normal = normalizedCategoryName(name);
    const auto category = ImportCategoryResolver::resolve({}, {name}, std::nullopt, categories);
    if (!category) {
      // Checked only after resolving fails, so a configured category that matches this name is
      // still used. An unclassified track is expected and is not reported as unmatched.
      if (normal == unclassified) continue;
      // Deduplicated by the normalised name but reported as first written: "Foley" followed by
      // "foley" lists "Foley" once.
      if (unmatchedSeen.insert(normal).second) report.unmatchedCategories.push_back(name);
      continue;
    }
    if (category->route.empty()) continue;
    const RouteResolution resolution = RouteResolver::resolve(category->route, availableRoutes, routingFolders);
    // Recorded before the switch, so it covers every outcome. If three tracks ask for one route
    // and all fall back, fallbackByTrack gets three entries and fellBackRoutes one.
    const bool firstRequest = requestedSeen.insert(platform::CaseMapping::lowercased(category->route)).second;
    switch (resolution.origin) {
      case RouteResolution::Origin::exact:
        if (resolution.resolved) report.routes[track.id] = *resolution.resolved;
        break;
      case RouteResolution::Origin::fellBackToMainOutput: {
        if (!resolution.resolved) break;
        report.routes[track.id] = *resolution.resolved;
        RouteFallback fallback{resolution.requested, *resolution.resolved};
        report.fallbackByTrack[track.id] = fallback;
        if (firstRequest) report.fellBackRoutes.push_back(std::move(fallback));
        break;
      }
      // The track gets no route, and the report holds no entry for it.
      case RouteResolution::Origin::unverifiable: break;
    }
  }
  return report;
}

std::string prefillLogLine(const RoutePrefillReport& report, std::size_t filled, std::size_t alreadyRouted,
                           std::size_t trackCount) {
  // With 8 tracks, 3 filled reads "filled 3/8 track(s)"; none filled and 5 routed reads "nothing
  // new to fill (5/8 already routed)".
  std::string summary = filled > 0 ? "filled " + std::to_string(filled) + "/" + std::to_string(trackCount) + " track(s)"
                                   : "nothing new to fill (" + std::to_string(alreadyRouted) + "/" +
                                         std::to_string(trackCount) + " already routed)";
  std::vector<std::string> substitutions;
  for (const auto& fallback : report.fellBackRoutes) {
    substitutions.push_back(fallback.requested + "\u2192" + RouteOutput::scrubbedName(fallback.resolved.name));
  }
  return "route prefill: " + summary + "; routes substituted with a physical output [" +
         platform::joined(substitutions, " | ") + "]; track categories with no Settings category [" +
         platform::joined(report.unmatchedCategories, " | ") + "]";
}

void logDuplicateCategory(std::string_view name) {
  Log::general().notice("import categories: duplicate name '{}' \u2014 the later entry is ignored", name);
}

}  // namespace orvin2
