#include "Orvin2PanelUI/CoreManagers/Settings/ExportCategorySeeding.h"

#include "Orvin2PanelUI/Models/Settings/ImportDefaults.h"
#include "Orvin2Shared/Models/Routes/RouteOutput.h"
#include "Platform/Text/CaseInsensitive.h"
#include "Platform/Text/CharacterSet.h"

namespace orvin2 {

namespace {

std::string trimmed(std::string_view text) { return platform::CharacterSet::whitespacesAndNewlines().trim(text); }

}  // namespace

std::vector<ExportCategory> ExportCategorySeeding::migratingRouteTags(const std::vector<ExportCategory>& categories) {
  std::vector<ExportCategory> migrated = categories;
  for (ExportCategory& category : migrated) {
    if (!category.routeOutput) continue;
    std::string clean = RouteOutput::scrubbedName(category.routeOutput->name);
    if (clean != category.routeOutput->name) category.routeOutput->name = std::move(clean);
  }
  return migrated;
}

std::string ExportCategorySeeding::matchingRoutingFolder(
    const std::string& categoryName, const std::vector<ProToolsTemplateContent::Folder>& templateFolders) {
  const std::string wanted = trimmed(categoryName);
  for (const auto& folder : templateFolders) {
    if (folder.kind != TemplateFolderKind::routing) continue;
    if (platform::CaseInsensitive::equal(trimmed(ImportDefaults::categoryName(folder.name)), wanted)) {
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
    if (std::string route = RouteOutput::scrubbedName(category.route); !route.empty()) {
      each.routeOutput = RouteOutput{.name = std::move(route)};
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
    if (!category.folders.empty()) continue;
    if (std::string folder = matchingRoutingFolder(category.categoryName, templateFolders); !folder.empty()) {
      category.folders = {std::move(folder)};
    }
  }
  return seeded;
}

}  // namespace orvin2
