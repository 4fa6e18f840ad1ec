// AudioOutputDevices: the output devices and the system's default output as the settings'
// visualizer pane shows them, for choosing where the editor previews audio.
//
// A list model with one row per device, in the registry's order: the roles deviceId, uid, name,
// transport (its case name), symbol (AudioOutputDeviceSymbol) and isSystemDefault. When the
// registry tells of a change (a device plugged in or out, another default), the object re-reads the
// whole list on its own thread and updates the rows by uid: rows of devices that are gone are
// removed, new ones inserted, moved ones moved and changed ones reported changed, so views keep
// their selection; then systemDefaultUid changes (the list first, the default after). Nothing is
// polled and the views call nothing.
//
// Constructing it reads the list and starts observing, so isLoaded is true from the start. Lives on
// the GUI thread; one per view that shows the devices, all observing the one registry the process
// made (AudioDeviceRegistry::system(), which may wait briefly for the sound server). Destroying it
// stops the observation; a notice already on its way finds the object gone and does nothing.
#pragma once

#include <QAbstractListModel>
#include <QString>
#include <memory>
#include <vector>

#include "Platform/AudioOutput/AudioDeviceRegistry.h"

namespace orvin2 {

class AudioOutputDevices final : public QAbstractListModel {
  Q_OBJECT
  Q_PROPERTY(QString systemDefaultUid READ systemDefaultUid NOTIFY systemDefaultUidChanged)
  Q_PROPERTY(bool isLoaded READ isLoaded CONSTANT)
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  enum Role {
    DeviceIdRole = Qt::UserRole + 1,
    UidRole,
    NameRole,
    TransportRole,
    SymbolRole,
    IsSystemDefaultRole,
  };

  explicit AudioOutputDevices(std::shared_ptr<platform::AudioDeviceRegistry> registry, QObject* parent = nullptr);
  ~AudioOutputDevices() override;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  const std::vector<platform::AudioOutputDevice>& devices() const { return devices_; }
  // Empty when there is no default.
  QString systemDefaultUid() const;
  bool isLoaded() const { return true; }
  int count() const { return static_cast<int>(devices_.size()); }

  // The case name of a transport ("builtIn", "usb", ..., "virtual", "other").
  static QString transportName(platform::AudioDeviceTransport transport);

 signals:
  void systemDefaultUidChanged();
  void countChanged();

 private:
  void refresh();
  void applyDevices(const std::vector<platform::AudioOutputDevice>& next);

  std::shared_ptr<platform::AudioDeviceRegistry> registry_;
  std::vector<platform::AudioOutputDevice> devices_;
  std::optional<std::string> systemDefaultUid_;
  platform::AudioDeviceRegistry::Observation observation_;
};

}  // namespace orvin2
