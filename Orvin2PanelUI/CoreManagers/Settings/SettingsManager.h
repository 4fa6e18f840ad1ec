// SettingsManager: the panel's import and export settings kept in the user defaults (the product
// suite, Platform/Defaults), with the seeding, migrations and restore of settings written by
// earlier versions. Holds nothing in memory: every read reads and decodes the stored value.
//
// Keys (model values are stored as data holding their compact JSON; another kind reads as absent):
//   "Orvin2.settings.importDefaults"   the shared import settings; authoritative for the general
//                                       fields (everything but the template fields)
//   "Orvin2.panel.importDefaults"      the panel's import settings; authoritative for the template
//                                       fields (templatePath, templateName, templateSourcePath,
//                                       templateTracks, templateFolders, templateRoutes, categories)
//   "Orvin2.settings.exportCategories" the baseline export categories: seeds the panel list, serves
//                                       when it is absent, and is what a restore returns to
//   "Orvin2.panel.exportCategories"    the live export categories
//   "Orvin2.settings.defaultExportData", "Orvin2.settings.exportCategorySourceMode" ("routing" or
//   "folders"), "Orvin2.panel.exportFoldersSeeded" (one-time flag),
//   "Orvin2.export.restoreShippedFavorites" (one-shot flag set by a restore).
// Construction copies a missing panel key from its settings key (bytes unchanged), then gives
// export categories without folders their template's matching routing folder, once per domain.
//
// Unreadable stored bytes are logged in the panel's "general" category and the read falls back
// (import settings: the factory settings through the migrations; export categories: the next
// source; export data: its default). Before a write replaces unreadable bytes, they are kept under
// "<key>.unreadable" (logged), so a damaged value is never lost silently. A failed write is logged
// and leaves the stored value as it was.
//
// Threads: the panel uses it on the GUI thread; the defaults it reads may be shared with other
// code. Changes reach observers through Platform/Defaults' observers (PanelSettingsStore).
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "Orvin2PanelUI/CoreManagers/Settings/SettingsManaging.h"
#include "Orvin2PanelUI/Models/Template/DefaultSessionTemplate.h"
#include "Orvin2Shared/ProTools/ProToolsPalette.h"
#include "Platform/Coding/Value.h"
#include "Platform/Defaults/Defaults.h"

namespace orvin2 {

class SettingsManager final : public SettingsManaging {
 public:
  static constexpr std::string_view kSettingsImportDefaultsKey = "Orvin2.settings.importDefaults";
  static constexpr std::string_view kPanelImportDefaultsKey = "Orvin2.panel.importDefaults";
  static constexpr std::string_view kSettingsExportCategoriesKey = "Orvin2.settings.exportCategories";
  static constexpr std::string_view kPanelExportCategoriesKey = "Orvin2.panel.exportCategories";
  static constexpr std::string_view kDefaultExportDataKey = "Orvin2.settings.defaultExportData";
  static constexpr std::string_view kSourceModeKey = "Orvin2.settings.exportCategorySourceMode";
  static constexpr std::string_view kExportFoldersSeededKey = "Orvin2.panel.exportFoldersSeeded";
  static constexpr std::string_view kRestoreShippedFavoritesKey = "Orvin2.export.restoreShippedFavorites";
  // Every key a restore removes begins with this.
  static constexpr std::string_view kSettingsPrefix = "Orvin2.settings.";
  // Unreadable bytes are kept under their key plus this before a write replaces them.
  static constexpr std::string_view kUnreadableSuffix = ".unreadable";
  // What the user is told could not be read when the value under `key` is kept aside
  // (KeptAside::report): "your import settings", "your export categories" or "your default
  // export settings".
  static std::string_view keptAsideSubject(std::string_view key);

  struct Dependencies {
    // Every key above lives here; must outlive the manager.
    platform::Defaults& defaults;
    // The shipped template: the factory settings and the re-pointing of the one shipped before.
    const DefaultSessionTemplate& defaultTemplate;
    // The Pro Tools palette the category colours are moved onto (ProToolsPalette::cells of the
    // standard defaults).
    std::function<ProToolsPalette::Palette()> paletteCells;
  };

  // Seeds the panel keys, then the export folders.
  explicit SettingsManager(Dependencies dependencies);

  ExportData defaultExportData() const override;
  void setDefaultExportData(const ExportData& data) override;
  ImportDefaults importDefaults() const override;
  void setImportDefaults(const ImportDefaults& settings) override;
  std::vector<ExportCategory> exportCategories() const override;
  void setExportCategories(const std::vector<ExportCategory>& categories) override;
  ExportCategorySourceMode exportCategorySourceMode() const override;
  void setExportCategorySourceMode(ExportCategorySourceMode mode) override;
  void restoreDefaults() override;
  bool consumeShippedFavoritesRestore() override;

  // Whether `key` is one of the keys this manager reads (observers use it to tell its changes).
  static bool isSettingsKey(std::string_view key);

  // `onto` with the seven template fields of `of`.
  static ImportDefaults withTemplate(const ImportDefaults& of, const ImportDefaults& onto);

 private:
  void seedPanelTemplate();
  void migrateExportFolderSeedIfNeeded();

  // The key's import settings through the load migrations; factory settings when unreadable; none
  // when absent.
  std::optional<ImportDefaults> storedImportDefaults(std::string_view key) const;
  // The import settings a settings key without a value stands for.
  ImportDefaults colourMappedFactoryDefaults() const;
  // The factory import settings of the default template, worked out once: the template's content
  // does not change for the object's life, and spreading its folders' vocabularies over the
  // knowledge base is the costliest read of the settings, asked for by every screen that appears.
  const ImportDefaults& factoryDefaults() const;
  ImportDefaults migrated(ImportDefaults settings) const;
  std::optional<std::vector<ExportCategory>> storedCategories(std::string_view key) const;

  // Stores `bytes` under `key`, keeping unreadable bytes that are there first; false on failure.
  template <class T>
  bool storeReplacing(std::string_view key, const platform::Data& bytes) const;
  bool store(std::string_view key, platform::Value value) const;
  void remove(std::string_view key) const;

  platform::Defaults& defaults_;
  const DefaultSessionTemplate& defaultTemplate_;
  std::function<ProToolsPalette::Palette()> paletteCells_;
  mutable std::once_flag factoryOnce_;
  mutable std::optional<ImportDefaults> factory_;
};

}  // namespace orvin2
