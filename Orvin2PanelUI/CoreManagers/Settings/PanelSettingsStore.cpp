/*
 * Turns writes to the defaults domain into Qt signals on this object's thread. Setters and the
 * restore go straight to the manager and emit nothing themselves: the resulting write comes back
 * through the observation, is queued, and ends in publish(). Views are therefore told of their own
 * changes and of foreign ones by the same path, after control has returned to the event loop.
 */
#include "Orvin2PanelUI/CoreManagers/Settings/PanelSettingsStore.h"

#include <QMetaObject>

#include <utility>

#include "Orvin2PanelUI/CoreManagers/Settings/SettingsManager.h"

namespace orvin2 {

PanelSettingsStore::PanelSettingsStore(platform::Defaults& defaults, std::shared_ptr<SettingsManaging> manager,
                                       QObject* parent)
    : QObject(parent), manager_(std::move(manager)) {
  observation_ = defaults.observe([this](const std::string& key) {
    if (!SettingsManager::isSettingsKey(key)) return;
    // On the writer's thread: hand the change to this object's thread. The observation is
    // cancelled before the object goes, and a posted call dies with its context object.
    QMetaObject::invokeMethod(
        this, [this, name = QString::fromStdString(key)] { publish(name); }, Qt::QueuedConnection);
  });
}

PanelSettingsStore::~PanelSettingsStore() { observation_.cancel(); }

void PanelSettingsStore::publish(const QString& key) {
  // Raised before the signals so that a slot reading the revision already gets the new number.
  ++revision_;
  emit settingChanged(key);
  emit settingsChanged();
}

QString PanelSettingsStore::exportCategorySourceMode() const {
  return manager_->exportCategorySourceMode() == ExportCategorySourceMode::folders ? QStringLiteral("folders")
                                                                                   : QStringLiteral("routing");
}

// Any text other than "folders" selects routing, matching how the getter reports the mode.
void PanelSettingsStore::setExportCategorySourceMode(const QString& mode) {
  manager_->setExportCategorySourceMode(mode == QLatin1String("folders") ? ExportCategorySourceMode::folders
                                                                          : ExportCategorySourceMode::routing);
}

int PanelSettingsStore::exportCategoryCount() const { return static_cast<int>(manager_->exportCategories().size()); }

void PanelSettingsStore::restoreDefaults() { manager_->restoreDefaults(); }

}  // namespace orvin2
