// ExportCategorySeeding: how the export categories are derived from the import settings and kept
// in line with the attached template's routing folders.
//
// The settings manager uses these when it seeds and migrates the stored export categories. Pure
// functions over their arguments; any thread.
#pragma once

#include <string>
#include <vector>

#include "Orvin2Shared/Models/Export/ExportCategory.h"
#include "Orvin2Shared/Models/Import/ImportCategoryDefault.h"
#include "Orvin2Shared/Models/Import/ProToolsTemplateContent.h"

namespace orvin2 {

class ExportCategorySeeding final {
 public:
  ExportCategorySeeding() = delete;

  // The categories with each route's name cleaned as RouteOutput::scrubbedName cleans it; those
  // without a route, or whose route name is already clean, are unchanged.
  static std::vector<ExportCategory> migratingRouteTags(const std::vector<ExportCategory>& categories);

  // One export category per import category, in order: its id, name and colour; as route its route
  // name scrubbed (none when that is empty); as folders the first routing folder whose category
  // name (ImportDefaults::categoryName) equals the category's name, trimmed and letter case
  // ignored, else none.
  static std::vector<ExportCategory> fromImportPreset(const std::vector<ImportCategoryDefault>& categories,
                                                      const std::vector<ProToolsTemplateContent::Folder>& templateFolders);

  // The categories with every one that has no folders given the first matching routing folder (as
  // above); the others unchanged.
  static std::vector<ExportCategory> seedingTemplateFolders(
      const std::vector<ExportCategory>& categories, const std::vector<ProToolsTemplateContent::Folder>& templateFolders);

  // The name of the first routing folder among `templateFolders` whose category name matches
  // `categoryName`; empty when none does.
  static std::string matchingRoutingFolder(const std::string& categoryName,
                                           const std::vector<ProToolsTemplateContent::Folder>& templateFolders);
};

}  // namespace orvin2
