// PanelSettingsStore: publishes the panel's import and export settings to the views and to every
// other part of the panel that shows them, so that a change made anywhere (another panel in the
// same host, the settings window, another Defaults object of the suite) re-renders what shows it.
//
// Wraps a SettingsManaging over a defaults domain and watches that domain. Platform/Defaults calls
// its observers on the writing thread, so the watch posts each change to the thread this object
// lives on (the GUI thread) and emits there: settingChanged(key) for every key the manager reads,
// then settingsChanged(), after which the properties read anew. Every panel graph of a process is
// meant to share one store (the service container holds it), but stores over the same domain also
// hear each other's writes, since Defaults objects of one domain share their values and observers.
//
// Threads: lives on the GUI thread; call every member there. Destroying it stops the watch before
// anything else goes, and changes already posted are dropped with the object.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

#include "Orvin2PanelUI/CoreManagers/Settings/SettingsManaging.h"
#include "Platform/Defaults/Defaults.h"

namespace orvin2 {

class PanelSettingsStore : public QObject {
  Q_OBJECT
  // Goes up by one with every published change; views bind to it to re-read.
  Q_PROPERTY(quint64 revision READ revision NOTIFY settingsChanged)
  // "routing" or "folders".
  Q_PROPERTY(QString exportCategorySourceMode READ exportCategorySourceMode WRITE setExportCategorySourceMode NOTIFY
                 settingsChanged)
  Q_PROPERTY(int exportCategoryCount READ exportCategoryCount NOTIFY settingsChanged)

 public:
  // `defaults` is the domain `manager` keeps its keys in; both must outlive the store.
  PanelSettingsStore(platform::Defaults& defaults, std::shared_ptr<SettingsManaging> manager,
                     QObject* parent = nullptr);
  ~PanelSettingsStore() override;

  SettingsManaging& manager() const { return *manager_; }

  quint64 revision() const { return revision_; }
  QString exportCategorySourceMode() const;
  void setExportCategorySourceMode(const QString& mode);
  int exportCategoryCount() const;

  Q_INVOKABLE void restoreDefaults();

 signals:
  void settingChanged(const QString& key);
  void settingsChanged();

 private:
  void publish(const QString& key);

  std::shared_ptr<SettingsManaging> manager_;
  platform::Defaults::Observation observation_;
  quint64 revision_ = 0;
};

}  // namespace orvin2
