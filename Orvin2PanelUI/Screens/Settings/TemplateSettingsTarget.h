// TemplateSettingsTarget: the import and export settings a template read is folded into, as the
// template loader sees them.
//
// The settings window's store implements it. The loader asks its target provider for the target at
// the moment it writes, never keeps one across a read, so a read that ends after its window closed
// and another opened writes through the store open now.
//
// Main thread only, like the store behind it.
#pragma once

#include <vector>

#include "Orvin2PanelUI/Models/Settings/ImportDefaults.h"
#include "Orvin2Shared/Models/Export/ExportCategory.h"

namespace orvin2 {

class TemplateSettingsTarget {
 public:
  TemplateSettingsTarget() = default;
  TemplateSettingsTarget(const TemplateSettingsTarget&) = delete;
  TemplateSettingsTarget& operator=(const TemplateSettingsTarget&) = delete;
  virtual ~TemplateSettingsTarget() = default;

  virtual const ImportDefaults& importDefaults() const = 0;
  // Publishes the new value at once; persisting follows the store's own schedule.
  virtual void setImportDefaults(ImportDefaults defaults) = 0;
  virtual void setExportCategories(std::vector<ExportCategory> categories) = 0;
  // Writes whatever is pending to the persisted settings now.
  virtual void flushPendingChanges() = 0;
};

}  // namespace orvin2
