// ExportPaneRules: what the Export settings pane shows for the current settings: the routing
// folders its category table offers, the texts that follow the source mode, and whether
// "Rebuild categories from current session" is offered.
//
// The pane's view model calls them on every change; pure functions, any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelUI/Models/Settings/ImportDefaults.h"
#include "Orvin2Shared/Models/Export/ExportCategory.h"
#include "Orvin2Shared/Models/Export/ExportCategorySourceMode.h"

namespace orvin2 {

class ExportPaneRules final {
 public:
  ExportPaneRules() = delete;

  // The session's folder names, then the template's folder options, each name once (letter case
  // ignored, the first spelling kept), in the order a file browser lists them (Bus 2 before Bus 10).
  static std::vector<std::string> folderOptions(const std::vector<std::string>& sessionFolders,
                                                const ImportDefaults& defaults);

  static std::string_view modeTitle(ExportCategorySourceMode mode);
  static std::string_view modeFootnote(ExportCategorySourceMode mode);
  static std::string_view categoriesFootnote(ExportCategorySourceMode mode);
  // The category table's third column title, its arrow's accessibility label, and its help text.
  static std::string_view referenceColumnTitle(ExportCategorySourceMode mode);
  static std::string_view arrowLabel(ExportCategorySourceMode mode);
  static std::string_view tableHelp(ExportCategorySourceMode mode);

  // Offered with a template attached (the default one, or one with a name) while no read runs.
  static bool offersRebuild(const ImportDefaults& defaults, bool isDefaultTemplate, bool loaderReading);
  // Categories with a route.
  static std::size_t presetRouteCount(const std::vector<ExportCategory>& categories);
};

}  // namespace orvin2
