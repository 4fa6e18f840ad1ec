/*
 * Supplies the export settings pane with its folder choices, its wording and two small decisions
 * about rebuilding and preset routes. Everything is computed from the arguments, with no state
 * kept. The wording functions split on the category source mode in the same way: folders gets the
 * folder text and any other value the bus text, so a new mode would silently read as a bus until
 * each is extended.
 */
#include "Orvin2PanelUI/Screens/Settings/ExportPaneRules.h"

#include <algorithm>
#include <unordered_set>

#include "Orvin2PanelUI/CoreManagers/Settings/ExportCategorySeeding.h"
#include "Platform/Text/CaseMapping.h"
#include "Platform/Text/LocalizedOrder.h"

namespace orvin2 {

std::vector<std::string> ExportPaneRules::folderOptions(const std::vector<std::string>& sessionFolders,
                                                        const ImportDefaults& defaults) {
  // Session folders go in first, so their spelling wins over the template's. Session "Drums" with
  // template "DRUMS" and "Vox" keeps "Drums" and "Vox".
  std::vector<std::string> all = sessionFolders;
  const std::vector<std::string> fromTemplate =
      ExportCategorySeeding::folderOptions(defaults.templateFolders, defaults.templateTracks);
  all.insert(all.end(), fromTemplate.begin(), fromTemplate.end());
  std::unordered_set<std::string> seen;
  std::vector<std::string> kept;
  for (std::string& name : all) {
    // The lowercased key is made before the name is moved, and only names seen for the first time
    // are moved out. The moves empty the local copy, not the caller's list.
    if (seen.insert(platform::CaseMapping::lowercased(name)).second) kept.push_back(std::move(name));
  }
  const platform::LocalizedOrder& order = platform::LocalizedOrder::shared();
  // Names the order treats as equal stay as they were merged, session before template.
  std::stable_sort(kept.begin(), kept.end(), [&](const std::string& a, const std::string& b) { return order.less(a, b); });
  return kept;
}

// The returned views point at string literals, so callers may keep them; building the text at run
// time would break that.
std::string_view ExportPaneRules::modeTitle(ExportCategorySourceMode mode) {
  return mode == ExportCategorySourceMode::folders ? "Folder" : "Routing";
}

std::string_view ExportPaneRules::modeFootnote(ExportCategorySourceMode mode) {
  if (mode == ExportCategorySourceMode::folders) {
    return "Select one or more routing folders per category. They are soloed together and the stem is captured from "
           "the main output.";
  }
  return "Select a bus for each category. Orvin bounces straight from that bus.";
}

std::string_view ExportPaneRules::categoriesFootnote(ExportCategorySourceMode mode) {
  return mode == ExportCategorySourceMode::folders ? "One or more routing folders per category." : "One bus per category.";
}

std::string_view ExportPaneRules::referenceColumnTitle(ExportCategorySourceMode mode) {
  return mode == ExportCategorySourceMode::folders ? "Folders" : "Source";
}

std::string_view ExportPaneRules::arrowLabel(ExportCategorySourceMode mode) {
  return mode == ExportCategorySourceMode::folders ? "solos" : "captured from";
}

std::string_view ExportPaneRules::tableHelp(ExportCategorySourceMode mode) {
  if (mode == ExportCategorySourceMode::folders) {
    return "A category solos its routing folders; Pro Tools propagates each one down its chain and the stem is "
           "captured from the main output.";
  }
  return "A category is captured from its bus — only what is routed there ends up in the stem.";
}

bool ExportPaneRules::offersRebuild(const ImportDefaults& defaults, bool isDefaultTemplate, bool loaderReading) {
  // Either the default template or a named one is enough. With neither there is no source to
  // rebuild from, whatever the loader does; with one, the offer is withdrawn while the loader
  // reads.
  if (!isDefaultTemplate && !defaults.templateName) return false;
  return !loaderReading;
}

// Counts categories that carry a route, not distinct routes: two categories on the same bus count
// as 2, and an empty list gives 0.
std::size_t ExportPaneRules::presetRouteCount(const std::vector<ExportCategory>& categories) {
  return static_cast<std::size_t>(std::count_if(categories.begin(), categories.end(),
                                                [](const ExportCategory& c) { return c.routeOutput.has_value(); }));
}

}  // namespace orvin2
