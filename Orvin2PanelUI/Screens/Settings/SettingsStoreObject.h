// SettingsStoreObject: the settings window's SettingsStore as the views see it: it owns the store,
// waits the store's write-back on the panel's clock (PanelClockTimers), writes what still waits when
// the application quits, and publishes the store's changes as signals the panes bind to. Panes call
// into store() from C++ for their table edits.
//
// GUI thread only; made by the settings window for its lifetime.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

#include "Orvin2PanelUI/Screens/Settings/SettingsStore.h"

class QObject;

namespace platform {
class Sleeper;
}

namespace orvin2 {

class SettingsStoreObject final : public QObject {
  Q_OBJECT
  // "routing" or "folders".
  Q_PROPERTY(QString exportCategorySourceMode READ exportCategorySourceMode WRITE setExportCategorySourceMode NOTIFY
                 exportCategorySourceModeChanged)
  Q_PROPERTY(int importCategoryCount READ importCategoryCount NOTIFY importDefaultsChanged)
  Q_PROPERTY(int exportCategoryCount READ exportCategoryCount NOTIFY exportCategoriesChanged)
  Q_PROPERTY(bool canResetCategories READ canResetCategories NOTIFY importDefaultsChanged)

 public:
  // `settings` and `clock` must outlive the object.
  SettingsStoreObject(SettingsManaging& settings, platform::Sleeper& clock, std::function<ImportDefaults()> factoryDefaults,
                      QObject* parent = nullptr);
  ~SettingsStoreObject() override;

  SettingsStore& store() { return *store_; }

  QString exportCategorySourceMode() const;
  void setExportCategorySourceMode(const QString& mode);
  int importCategoryCount() const;
  int exportCategoryCount() const;
  bool canResetCategories() const;

  Q_INVOKABLE void flushPendingChanges() { store_->flushPendingChanges(); }
  Q_INVOKABLE void addImportCategory() { store_->addImportCategory(); }
  Q_INVOKABLE void addExportCategory() { store_->addExportCategory(); }
  Q_INVOKABLE void resetCategoriesToDefaults() { store_->resetCategoriesToDefaults(); }

 signals:
  void importDefaultsChanged();
  void exportCategoriesChanged();
  void exportCategorySourceModeChanged();

 private:
  class ClockTimers;
  std::unique_ptr<ClockTimers> timers_;
  std::unique_ptr<SettingsStore> store_;
};

}  // namespace orvin2
