// SettingsManaging: the panel's store of import and export settings, as the settings window, the
// stereo content service and the export session model use it.
//
// SettingsManager is the implementation over the user defaults. No operation throws: a value that
// cannot be read gives its fallback, a write that fails leaves the stored value as it was.
#pragma once

#include <vector>

#include "Orvin2PanelUI/Models/Settings/ImportDefaults.h"
#include "Orvin2Shared/Models/Export/ExportCategory.h"
#include "Orvin2Shared/Models/Export/ExportCategorySourceMode.h"
#include "Orvin2Shared/Models/Export/ExportData.h"

namespace orvin2 {

class SettingsManaging {
 public:
  virtual ~SettingsManaging() = default;

  // The default export settings.
  virtual ExportData defaultExportData() const = 0;
  virtual void setDefaultExportData(const ExportData& data) = 0;
  // The import settings, put through the migrations of settings stored by earlier versions.
  virtual ImportDefaults importDefaults() const = 0;
  virtual void setImportDefaults(const ImportDefaults& settings) = 0;
  // The export categories, in the user's order.
  virtual std::vector<ExportCategory> exportCategories() const = 0;
  virtual void setExportCategories(const std::vector<ExportCategory>& categories) = 0;
  // Whether the export categories take their sound from buses or from routing folders.
  virtual ExportCategorySourceMode exportCategorySourceMode() const = 0;
  virtual void setExportCategorySourceMode(ExportCategorySourceMode mode) = 0;
  // Back to the factory settings, keeping the stored template and the baseline categories, and
  // asks the export side to restore the shipped favourite prints.
  virtual void restoreDefaults() = 0;
  // True once after each restore: the caller then restores the shipped favourite prints.
  virtual bool consumeShippedFavoritesRestore() = 0;
};

}  // namespace orvin2
