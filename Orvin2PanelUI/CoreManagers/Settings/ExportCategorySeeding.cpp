/*
 * Works out export categories and the choices offered for them purely from its arguments,
 * returning new lists and leaving the inputs untouched. Names pass through one of two comparisons:
 * folders match on trimmed text with letter case ignored, while routes match on a scrubbed,
 * lower-cased key. Building categories from an import preset and filling in missing folders share
 * one folder lookup, so both pick the same folder for the same name. The option lists keep the
 * first of equal names, which makes the order in which sources are added decide what the user
 * sees.
 */
#include "Orvin2PanelUI/CoreManagers/Settings/ExportCategorySeeding.h"

#include <set>

#include "Orvin2PanelUI/Models/Settings/ImportDefaults.h"
#include "Orvin2Shared/Models/Routes/RouteOutput.h"
#include "Platform/Text/CaseInsensitive.h"
#include "Platform/Text/CaseMapping.h"
#include "Platform/Text/CharacterSet.h"

namespace orvin2 {

namespace {

std::string trimmed(std::string_view text) { return platform::CharacterSet::whitespacesAndNewlines().trim(text); }

// The key leaves out the route's kind and mapped output, so a bus and another kind of output with
// the same scrubbed name count as one route.
std::string routeKey(const RouteOutput& route) { return platform::CaseMapping::lowercased(RouteOutput::scrubbedName(route.name)); }

// `names` without empty ones and, of names equal but for letter case, only the first.
std::vector<std::string> distinctNames(const std::vector<std::string>& names) {
  std::vector<std::string> kept;
  std::set<std::string> seen;
  for (const std::string& name : names) {
    if (name.empty()) continue;
    // insert() reports whether the lower-cased form was new, so "Drums", "DRUMS", "Bass" gives
    // "Drums", "Bass": first spelling kept, order unchanged.
    if (seen.insert(platform::CaseMapping::lowercased(name)).second) kept.push_back(name);
  }
  return kept;
}

}  // namespace

std::vector<ExportCategory> ExportCategorySeeding::migratingRouteTags(const std::vector<ExportCategory>& categories) {
  std::vector<ExportCategory> migrated = categories;
  for (ExportCategory& category : migrated) {
    if (!category.routeOutput) continue;
    std::string clean = RouteOutput::scrubbedName(category.routeOutput->name);
    // Skipping clean names is what lets their mapped output survive; the rebuild below clears it.
    // It also makes a second pass over migrated categories change nothing.
    if (clean == category.routeOutput->name) continue;
    // The new route is fully built before it is assigned, so reading the type from the old one
    // here is sound.
    category.routeOutput = RouteOutput{.name = std::move(clean), .type = category.routeOutput->type, .mappedOutput = std::nullopt};
  }
  return migrated;
}

std::string ExportCategorySeeding::matchingRoutingFolder(
    const std::string& categoryName, const std::vector<ProToolsTemplateContent::Folder>& templateFolders) {
  const std::string wanted = trimmed(categoryName);
  // Without this check a blank category name would match a routing folder whose own category name
  // trims to nothing.
  if (wanted.empty()) return {};
  for (const auto& folder : templateFolders) {
    if (folder.kind != TemplateFolderKind::routing) continue;
    if (platform::CaseInsensitive::equal(trimmed(ImportDefaults::categoryName(folder.name)), wanted)) {
      // The folder's full name is returned, not the category name derived from it, because callers
      // store it as the category's folder.
      return folder.name;
    }
  }
  return {};
}

std::vector<ExportCategory> ExportCategorySeeding::fromImportPreset(
    const std::vector<ImportCategoryDefault>& categories,
    const std::vector<ProToolsTemplateContent::Folder>& templateFolders) {
  std::vector<ExportCategory> exported;
  exported.reserve(categories.size());
  for (const ImportCategoryDefault& category : categories) {
    ExportCategory each;
    each.id = category.id;
    each.categoryName = category.name;
    each.colorArgb = category.colorArgb;
    // Scrubbing may leave nothing of a route name; the category then has no route at all instead
    // of one with an empty name.
    if (std::string route = RouteOutput::scrubbedName(category.route); !route.empty()) {
      // A category's route is a bus of the session: typed so, it sits among the buses in the
      // route picker and is the same route as the live bus of that name.
      each.routeOutput = RouteOutput{.name = std::move(route), .type = RouteOutputType::bus, .mappedOutput = std::nullopt};
    }
    if (std::string folder = matchingRoutingFolder(category.name, templateFolders); !folder.empty()) {
      each.folders = {std::move(folder)};
    }
    exported.push_back(std::move(each));
  }
  return exported;
}

std::vector<ExportCategory> ExportCategorySeeding::seedingTemplateFolders(
    const std::vector<ExportCategory>& categories, const std::vector<ProToolsTemplateContent::Folder>& templateFolders) {
  std::vector<ExportCategory> seeded = categories;
  for (ExportCategory& category : seeded) {
    // Folders already chosen are left alone, even when they differ from what the template would
    // suggest.
    if (!category.folders.empty()) continue;
    if (std::string folder = matchingRoutingFolder(category.categoryName, templateFolders); !folder.empty()) {
      category.folders = {std::move(folder)};
    }
  }
  return seeded;
}

std::vector<RouteOutput> ExportCategorySeeding::routingSourceOptions(const std::vector<ExportCategory>& categories,
                                                                     const std::vector<RouteOutput>& liveRoutes,
                                                                     const std::vector<RouteOutput>& templateRoutes) {
  // Live keys go in first so that a category route also present live is left to the live entry.
  // With category keys a, c, c, live keys a, b and template keys b, d, the result is c, a, b, d.
  std::set<std::string> seen;
  for (const RouteOutput& route : liveRoutes) seen.insert(routeKey(route));
  std::vector<RouteOutput> options;
  for (const ExportCategory& category : categories) {
    if (category.routeOutput && seen.insert(routeKey(*category.routeOutput)).second) options.push_back(*category.routeOutput);
  }
  // Live routes are appended unfiltered, so two of them sharing a key both stay.
  options.insert(options.end(), liveRoutes.begin(), liveRoutes.end());
  for (const RouteOutput& route : templateRoutes) {
    if (seen.insert(routeKey(route)).second) options.push_back(route);
  }
  return options;
}

std::vector<std::string> ExportCategorySeeding::routingFolderOptions(
    const std::vector<ProToolsTemplateContent::TemplateTrack>& templateTracks) {
  std::vector<std::string> folders;
  for (const auto& track : templateTracks) {
    if (track.folder) folders.push_back(*track.folder);
  }
  return distinctNames(folders);
}

std::vector<std::string> ExportCategorySeeding::folderOptions(
    const std::vector<ProToolsTemplateContent::Folder>& templateFolders,
    const std::vector<ProToolsTemplateContent::TemplateTrack>& templateTracks) {
  std::vector<std::string> names;
  for (const auto& folder : templateFolders) names.push_back(folder.name);
  for (std::string& name : routingFolderOptions(templateTracks)) names.push_back(std::move(name));
  // Both sources can name the same folder, so the joined list is filtered again; the template
  // folder's spelling wins because it was added first.
  return distinctNames(names);
}

}  // namespace orvin2
