/*
 * Builds the output picker's list afresh on each request, combining the device model's current
 * devices with the stored uid passed in. No list is kept: choices() converts what the static
 * entries() returns into variant maps, and a revision counter tells views when to ask again. The
 * stored uid is only read here, so saving a choice is up to the caller.
 */
#include "Orvin2PanelUI/Screens/Settings/PreviewOutputChoices.h"

#include <QVariantMap>

#include <algorithm>

#include "Orvin2PanelUI/CoreAudio/AudioOutputDeviceSymbol.h"
#include "Orvin2PanelUI/CoreAudio/AudioOutputDevices.h"

namespace orvin2 {

std::vector<PreviewOutputChoices::Entry> PreviewOutputChoices::entries(
    const std::vector<platform::AudioOutputDevice>& devices, const std::string& storedUid) {
  std::vector<Entry> list{{kSystemDefault, "", "speaker.wave.2"}};
  for (const platform::AudioOutputDevice& device : devices) {
    list.push_back({device.name, device.uid, std::string(AudioOutputDeviceSymbol::of(device))});
  }
  const bool present = std::any_of(devices.begin(), devices.end(),
                                   [&](const platform::AudioOutputDevice& device) { return device.uid == storedUid; });
  // With devices A and B and stored uid C, this adds a fourth entry valued C, so the picker still
  // has an entry matching the stored value. An empty uid already matches the first entry.
  if (!storedUid.empty() && !present) list.push_back({kUnavailableDevice, storedUid, "speaker.slash"});
  return list;
}

PreviewOutputChoices::PreviewOutputChoices(std::shared_ptr<platform::AudioDeviceRegistry> registry, QObject* parent)
    : QObject(parent), devices_(std::make_unique<AudioOutputDevices>(std::move(registry))) {
  const auto bump = [this] {
    // Counted before the signal, so a handler that reads revision sees the new number.
    ++revision_;
    emit changed();
  };
  connect(devices_.get(), &QAbstractItemModel::rowsInserted, this, bump);
  connect(devices_.get(), &QAbstractItemModel::rowsRemoved, this, bump);
  connect(devices_.get(), &QAbstractItemModel::rowsMoved, this, bump);
  connect(devices_.get(), &QAbstractItemModel::dataChanged, this, bump);
  connect(devices_.get(), &QAbstractItemModel::modelReset, this, bump);
}

PreviewOutputChoices::~PreviewOutputChoices() = default;

QVariantList PreviewOutputChoices::choices(const QString& storedUid) const {
  QVariantList list;
  for (const Entry& entry : entries(devices_->devices(), storedUid.toStdString())) {
    list << QVariantMap{{"label", QString::fromStdString(entry.label)},
                        {"value", QString::fromStdString(entry.value)},
                        {"symbol", QString::fromStdString(entry.symbol)}};
  }
  return list;
}

}  // namespace orvin2
