/*
 * Turns the settings store into something Qt views can bind to. Each field change the store
 * reports becomes the matching notify signal, and the property getters read through to the store,
 * so no second copy of a value is kept here. The store waits its delayed writes on timers built
 * from the panel's clock, and both belong to this object.
 */
#include "Orvin2PanelUI/Screens/Settings/SettingsStoreObject.h"

#include <QCoreApplication>

#include "VardaAAXPanelKit/AAXPanelClient/PanelClockTimers.h"

namespace orvin2 {

class SettingsStoreObject::ClockTimers final : public SettingsWriteTimers {
 public:
  ClockTimers(platform::Sleeper& clock, QObject& context) : timers_(clock, context) {}
  Id startAfter(std::chrono::milliseconds delay, std::function<void()> callback) override {
    return timers_.startAfter(delay, std::move(callback));
  }
  void cancel(Id id) override { timers_.cancel(id); }

 private:
  varda::panelkit::PanelClockTimers timers_;
};

// The store receives a reference to the timers, so timers_ has to be built first; its declaration
// ahead of store_ in the class ensures that.
SettingsStoreObject::SettingsStoreObject(SettingsManaging& settings, platform::Sleeper& clock,
                                         std::function<ImportDefaults()> factoryDefaults, QObject* parent)
    : QObject(parent),
      timers_(std::make_unique<ClockTimers>(clock, *this)),
      store_(std::make_unique<SettingsStore>(settings, *timers_, std::move(factoryDefaults))) {
  // Settings still waiting for their write-back are written when the application quits.
  if (QCoreApplication* application = QCoreApplication::instance()) {
    // An edit younger than the write-back delay of 300 ms would otherwise be lost at quitting.
    // With this object as context, the connection ends when the object does.
    connect(application, &QCoreApplication::aboutToQuit, this, [this] { store_->flushPendingChanges(); });
  }
  // The observer's id is not kept, because the store is owned here and takes the observer with it.
  store_->addObserver([this](SettingsStore::Field field) {
    switch (field) {
      case SettingsStore::Field::importDefaults:
        emit importDefaultsChanged();
        break;
      case SettingsStore::Field::exportCategories:
        emit exportCategoriesChanged();
        break;
      case SettingsStore::Field::exportCategorySourceMode:
        emit exportCategorySourceModeChanged();
        break;
    }
  });
}

// The store goes before its timers.
SettingsStoreObject::~SettingsStoreObject() { store_.reset(); }

QString SettingsStoreObject::exportCategorySourceMode() const {
  return store_->exportCategorySourceMode() == ExportCategorySourceMode::folders ? QStringLiteral("folders")
                                                                                  : QStringLiteral("routing");
}

// Any other word is ignored: the mode stays and no signal is sent.
void SettingsStoreObject::setExportCategorySourceMode(const QString& mode) {
  if (mode == QLatin1String("folders")) {
    store_->setExportCategorySourceMode(ExportCategorySourceMode::folders);
  } else if (mode == QLatin1String("routing")) {
    store_->setExportCategorySourceMode(ExportCategorySourceMode::routing);
  }
}

int SettingsStoreObject::importCategoryCount() const { return static_cast<int>(store_->importDefaults().categories.size()); }
int SettingsStoreObject::exportCategoryCount() const { return static_cast<int>(store_->exportCategories().size()); }
bool SettingsStoreObject::canResetCategories() const { return store_->canResetCategories(); }

}  // namespace orvin2
