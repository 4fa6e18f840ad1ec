// SettingsStore: the settings window's one store of the import settings, the export categories and
// the export category source mode. Every settings pane reads and edits through it; it writes each
// change back to the settings persistence (SettingsManaging) on its own.
//
// Write-back: a burst of changes to the import settings or to the export categories is written once,
// kWriteBackDelay after the last change of the burst, with the newest value; the source mode is
// written at once. flushPendingChanges() writes now each value changed since it was last written
// (a waiting write still happens later with the same or a newer value); a value this store never
// changed is never written, so two stores over one settings file (two windows, two plug-in
// instances) keep each other's edits of the other values. The import settings are one stored value
// of many fields: a write merges per field, so it carries only the fields this store changed since
// it last read or wrote them, over what is stored now (the last edit of a field wins, the other
// window's edits of other fields are kept and adopted here). Building the store writes nothing;
// releasing it writes nothing and cancels its waiting writes, so an edit younger than the delay
// and never flushed is not stored. The owner flushes when the window goes and when the
// application quits.
//
// Rows: every category of either list has an id of its own (a missing or repeated id, from an older
// preset or settings file, is replaced by a fresh one as the list comes in), so the tables key their rows and
// address their edits by id.
//
// Presets: presetData() and applyPreset() move the whole state in and out of preset bytes
// (ImportPresetCodec). Bytes the codec cannot read throw its error and change nothing.
//
// Main thread only; the timers it is given call back on that thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Orvin2PanelUI/Models/Settings/ImportDefaults.h"
#include "Orvin2PanelUI/PanelCore/PresetSettingsStore.h"
#include "Orvin2Shared/Models/Export/ExportCategory.h"
#include "Orvin2Shared/Models/Export/ExportCategorySourceMode.h"

namespace orvin2 {

class SettingsManaging;

// The one-shot timers the store's write-back waits on (PanelClockTimers in the panel, a hand-moved
// clock in tests). Callbacks run on the store's thread.
class SettingsWriteTimers {
 public:
  using Id = std::uint64_t;
  virtual ~SettingsWriteTimers() = default;
  virtual Id startAfter(std::chrono::milliseconds delay, std::function<void()> callback) = 0;
  // A cancelled timer's callback never runs; unknown ids are ignored.
  virtual void cancel(Id id) = 0;
};

class SettingsStore final : public PresetSettingsStore {
 public:
  static constexpr std::chrono::milliseconds kWriteBackDelay{300};
  // What new categories are called and coloured; a category with no colour reads as grey.
  static constexpr const char* kNewCategoryName = "New category";
  static constexpr std::uint32_t kNewCategoryColorArgb = 0xFFFF6B3D;
  static constexpr std::uint32_t kMissingCategoryColorArgb = 0xFF8E8E93;

  enum class Field { importDefaults, exportCategories, exportCategorySourceMode };

  struct PresetOutcome {
    int importCategoryCount = 0;
    int exportCategoryCount = 0;
    // Whether the preset carried its own export scheme (else the export categories were derived).
    bool exportFromFile = false;
    // "7 import, 5 export (derived)".
    std::string summary() const;
  };

  // `settings` and `timers` must outlive the store. `factoryDefaults` gives the import settings of a
  // new user (the shipped template applied), read by the category reset.
  SettingsStore(SettingsManaging& settings, SettingsWriteTimers& timers,
                std::function<ImportDefaults()> factoryDefaults);
  ~SettingsStore() override;

  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // ---- Observing ----

  // Called after every change of a field (each assignment counts, equal or not). Returns an id for
  // removeObserver().
  int addObserver(std::function<void(Field)> observer);
  void removeObserver(int id);

  // ---- The three values ----

  const ImportDefaults& importDefaults() const { return importDefaults_; }
  const std::vector<ExportCategory>& exportCategories() const { return exportCategories_; }
  ExportCategorySourceMode exportCategorySourceMode() const { return sourceMode_; }
  void setImportDefaults(ImportDefaults value);
  void setExportCategories(std::vector<ExportCategory> value);
  void setExportCategorySourceMode(ExportCategorySourceMode value);

  void flushPendingChanges() override;

  // The import settings `stored` with every top-level field in which `mine` differs from `base`
  // taken from `mine` (a field `mine` left out is left out). Pure.
  static ImportDefaults mergedImportDefaults(const ImportDefaults& base, const ImportDefaults& mine,
                                             const ImportDefaults& stored);

  // ---- Import categories ----

  void addImportCategory();
  // An empty id set changes nothing.
  void setStripSilence(bool on, const std::set<std::string>& ids);
  // An empty id set means every category.
  void applyStripParams(const StripSilenceParams& params, const std::set<std::string>& ids);
  // Gives the word to category `id` and takes it from every other (words compared by normalised
  // id). An unknown id changes nothing.
  void claimImportInstrument(const InstrumentType& instrument, const std::string& id);
  // The name of another category than `excluding` that already claims the word; none when none does.
  std::optional<std::string> importCategoryClaiming(const InstrumentType& instrument, const std::string& excluding) const;
  // Fills category `id` with the vocabulary of its name, moving the words from the other categories.
  void fillImportCategoryInstruments(const std::string& id);
  bool canResetCategories() const;
  // The factory categories and template; the export categories derived from them. The other import
  // settings and the source mode stay.
  void resetCategoriesToDefaults();

  // ---- Export categories ----

  void addExportCategory();
  // One field of the export category `id`; fallbacks for an unknown id, whose writes are ignored.
  std::string categoryName(const std::string& id) const;
  void setCategoryName(const std::string& id, const std::string& name);
  std::optional<RouteOutput> categoryRoute(const std::string& id) const;
  void setCategoryRoute(const std::string& id, const std::optional<RouteOutput>& route);
  std::vector<std::string> categoryFolders(const std::string& id) const;
  void setCategoryFolders(const std::string& id, const std::vector<std::string>& folders);
  std::uint32_t categoryColor(const std::string& id) const;
  void setCategoryColor(const std::string& id, std::uint32_t argb);

  // ---- Whole state ----

  // Resets the stored settings, then reloads the three values from them (written back as usual).
  void restoreAllDefaults();
  platform::Data presetData() override;
  void applyPreset(const platform::Data& bytes) override;
  // applyPreset() with what it did.
  PresetOutcome applyPresetWithOutcome(const platform::Data& bytes);

 private:
  void changed(Field field);
  void scheduleWrite(Field field);
  void writeNow(Field field);
  template <typename Edit>
  void editExportCategory(const std::string& id, Edit edit);
  const ExportCategory* exportCategory(const std::string& id) const;

  SettingsManaging& settings_;
  SettingsWriteTimers& timers_;
  std::function<ImportDefaults()> factoryDefaults_;
  ImportDefaults importDefaults_;
  // The import settings as this store last read or wrote them: what its own edits are told from.
  ImportDefaults importBase_;
  std::vector<ExportCategory> exportCategories_;
  ExportCategorySourceMode sourceMode_;
  // The waiting debounced write of each debounced field.
  std::map<Field, SettingsWriteTimers::Id> pendingWrites_;
  // The fields changed since they were last written.
  std::set<Field> unwritten_;
  std::map<int, std::function<void(Field)>> observers_;
  int nextObserverId_ = 1;
  // Cleared when the store goes, so a timer that fires late does nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace orvin2
