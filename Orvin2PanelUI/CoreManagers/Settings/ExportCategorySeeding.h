// ExportCategorySeeding: how the export categories are derived from the import settings and kept
// in line with the attached template's routing folders, and the route and folder choices the export
// category table offers.
//
// The settings manager uses these when it seeds and migrates the stored export categories; the
// export settings' category table uses the options. Routes are compared by their keys: the name
// scrubbed (RouteOutput::scrubbedName) and lower-cased. Pure functions over their arguments; any
// thread.
#pragma once

#include <string>
#include <vector>

#include "Orvin2Shared/Models/Export/ExportCategory.h"
#include "Orvin2Shared/Models/Import/ImportCategoryDefault.h"
#include "Orvin2Shared/Models/Import/ProToolsTemplateContent.h"
#include "Orvin2Shared/Models/Routes/RouteOutput.h"

namespace orvin2 {

class ExportCategorySeeding final {
 public:
  ExportCategorySeeding() = delete;

  // The categories with each route's name cleaned as RouteOutput::scrubbedName cleans it, the
  // route's kind kept and its mapped output dropped (it was read for the tagged name); those
  // without a route, or whose route name is already clean, are unchanged.
  static std::vector<ExportCategory> migratingRouteTags(const std::vector<ExportCategory>& categories);

  // One export category per import category, in order: its id, name and colour; as route a bus
  // named by its route name scrubbed, with no mapped output (none when that name is empty); as folders the first routing folder whose category
  // name (ImportDefaults::categoryName) equals the category's name, trimmed and letter case
  // ignored, else none.
  static std::vector<ExportCategory> fromImportPreset(const std::vector<ImportCategoryDefault>& categories,
                                                      const std::vector<ProToolsTemplateContent::Folder>& templateFolders);

  // The categories with every one that has no folders given the first matching routing folder (as
  // above); the others unchanged.
  static std::vector<ExportCategory> seedingTemplateFolders(
      const std::vector<ExportCategory>& categories, const std::vector<ProToolsTemplateContent::Folder>& templateFolders);

  // The route choices of the category table: the categories' routes that no live route (nor an
  // earlier category) has the key of, then every live route in order, then the template's routes
  // whose keys are in neither. Routes are kept as given, kind and mapped output included.
  static std::vector<RouteOutput> routingSourceOptions(const std::vector<ExportCategory>& categories,
                                                       const std::vector<RouteOutput>& liveRoutes,
                                                       const std::vector<RouteOutput>& templateRoutes);

  // The folders the template's tracks sit in, in track order: no empty names, and of names that
  // differ only in letter case the first.
  static std::vector<std::string> routingFolderOptions(const std::vector<ProToolsTemplateContent::TemplateTrack>& templateTracks);

  // The folder choices of the category table: every template folder's name, whatever its kind,
  // then routingFolderOptions, filtered the same way.
  static std::vector<std::string> folderOptions(const std::vector<ProToolsTemplateContent::Folder>& templateFolders,
                                                const std::vector<ProToolsTemplateContent::TemplateTrack>& templateTracks);

  // The name of the first routing folder among `templateFolders` whose category name matches
  // `categoryName` (both trimmed, letter case ignored); empty when none does or the name is blank.
  static std::string matchingRoutingFolder(const std::string& categoryName,
                                           const std::vector<ProToolsTemplateContent::Folder>& templateFolders);
};

}  // namespace orvin2
