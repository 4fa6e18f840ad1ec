/*
 * Mirrors the registry's device list as a flat Qt list model and keeps it in step by small row
 * edits instead of a model reset. The constructor takes the first snapshot; after that a registry
 * notice posts refresh() to the object's thread, where applyDevices() edits the rows and the
 * default is settled last. Each edit that adds, removes or moves a row sits between Qt's matching
 * begin and end calls, which views rely on to follow their rows.
 */
#include "Orvin2PanelUI/CoreAudio/AudioOutputDevices.h"

#include <QMetaObject>
#include <algorithm>

#include "Orvin2PanelUI/CoreAudio/AudioOutputDeviceSymbol.h"

namespace orvin2 {

using platform::AudioDeviceTransport;
using platform::AudioOutputDevice;

namespace {

// Compares field by field. applyDevices() asks this after == has already matched two devices, to
// find a row whose details differ, such as a new name under the same uid.
bool sameRow(const AudioOutputDevice& a, const AudioOutputDevice& b) {
  return a.id == b.id && a.uid == b.uid && a.name == b.name && a.transport == b.transport;
}

// The length is passed along because a string_view need not end in a null character.
QString text(std::string_view value) { return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())); }

}  // namespace

AudioOutputDevices::AudioOutputDevices(std::shared_ptr<platform::AudioDeviceRegistry> registry, QObject* parent)
    : QAbstractListModel(parent), registry_(std::move(registry)) {
  // One snapshot supplies both the list and the default, so the two belong together. No begin or
  // end calls are needed, as no view can be attached during construction.
  const platform::AudioOutputDeviceList first = registry_->devices();
  devices_ = first.devices;
  systemDefaultUid_ = first.systemDefaultUid;
  // Called on the registry's thread: only posts. The object as context drops a post that arrives
  // after it is gone.
  observation_ = registry_->observe(
      [this] { QMetaObject::invokeMethod(this, &AudioOutputDevices::refresh, Qt::QueuedConnection); });
}

AudioOutputDevices::~AudioOutputDevices() { observation_.cancel(); }

// A valid parent is a row, and rows of a flat list have no children.
int AudioOutputDevices::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant AudioOutputDevices::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
  const AudioOutputDevice& device = devices_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case DeviceIdRole:
      return QVariant::fromValue(device.id);
    case UidRole:
      return QString::fromStdString(device.uid);
    case Qt::DisplayRole:
    case NameRole:
      return QString::fromStdString(device.name);
    case TransportRole:
      return transportName(device.transport);
    case SymbolRole:
      return text(AudioOutputDeviceSymbol::of(device));
    case IsSystemDefaultRole:
      // Compares an optional with a string: with no default the optional is empty and every row
      // answers false.
      return systemDefaultUid_ == device.uid;
    default:
      return {};
  }
}

QHash<int, QByteArray> AudioOutputDevices::roleNames() const {
  return {{DeviceIdRole, "deviceId"},   {UidRole, "uid"},       {NameRole, "name"},
          {TransportRole, "transport"}, {SymbolRole, "symbol"}, {IsSystemDefaultRole, "isSystemDefault"}};
}

QString AudioOutputDevices::systemDefaultUid() const {
  return systemDefaultUid_ ? QString::fromStdString(*systemDefaultUid_) : QString();
}

QString AudioOutputDevices::transportName(AudioDeviceTransport transport) {
  switch (transport) {
    case AudioDeviceTransport::builtIn:
      return QStringLiteral("builtIn");
    case AudioDeviceTransport::usb:
      return QStringLiteral("usb");
    case AudioDeviceTransport::bluetooth:
      return QStringLiteral("bluetooth");
    case AudioDeviceTransport::hdmi:
      return QStringLiteral("hdmi");
    case AudioDeviceTransport::displayPort:
      return QStringLiteral("displayPort");
    case AudioDeviceTransport::airPlay:
      return QStringLiteral("airPlay");
    case AudioDeviceTransport::aggregate:
      return QStringLiteral("aggregate");
    case AudioDeviceTransport::virtualDevice:
      return QStringLiteral("virtual");
    case AudioDeviceTransport::other:
      // Leaves the switch for the final return, which also catches a value outside the
      // enumerators.
      break;
  }
  return QStringLiteral("other");
}

void AudioOutputDevices::refresh() {
  const platform::AudioOutputDeviceList next = registry_->devices();
  // Kept because the old default's row must be told that it lost the flag, after the member has
  // been overwritten.
  const std::optional<std::string> previousDefault = systemDefaultUid_;
  applyDevices(next.devices);
  if (next.systemDefaultUid == previousDefault) return;
  systemDefaultUid_ = next.systemDefaultUid;
  // The rows that were or are now the default change their flag.
  for (int row = 0; row < count(); ++row) {
    // An empty optional equals no uid, so going from no default to "B" reports only the rows of
    // "B".
    const std::string& uid = devices_[static_cast<std::size_t>(row)].uid;
    if (uid == previousDefault || uid == systemDefaultUid_) {
      emit dataChanged(index(row), index(row), {IsSystemDefaultRole});
    }
  }
  emit systemDefaultUidChanged();
}

void AudioOutputDevices::applyDevices(const std::vector<AudioOutputDevice>& next) {
  const int countBefore = count();
  // 1. Rows whose device is gone, from the end so the rows before keep their place.
  for (int row = count() - 1; row >= 0; --row) {
    const AudioOutputDevice& device = devices_[static_cast<std::size_t>(row)];
    // Uses the device's own ==, so a device that changed only in details stays and is updated in
    // step 2.
    if (std::find(next.begin(), next.end(), device) != next.end()) continue;
    beginRemoveRows({}, row, row);
    devices_.erase(devices_.begin() + row);
    endRemoveRows();
  }
  // 2. Row by row in the new order: keep, move up from further down, or insert.
  for (int row = 0; row < static_cast<int>(next.size()); ++row) {
    const AudioOutputDevice& wanted = next[static_cast<std::size_t>(row)];
    // The search starts at `row` because the rows before it are already final. A uid listed twice
    // therefore matches two different rows.
    const auto found = std::find(devices_.begin() + row, devices_.end(), wanted);
    if (found == devices_.end()) {
      beginInsertRows({}, row, row);
      devices_.insert(devices_.begin() + row, wanted);
      endInsertRows();
      continue;
    }
    const int at = static_cast<int>(found - devices_.begin());
    if (at != row) {
      // `at` is greater than `row` here, so this is a move up, for which Qt's destination is
      // simply the row's final index.
      beginMoveRows({}, at, at, {}, row);
      // Lifts one element and shifts those between down by one: with row 1 and at 3, A B C D
      // becomes A D B C.
      std::rotate(devices_.begin() + row, devices_.begin() + at, devices_.begin() + at + 1);
      endMoveRows();
    }
    AudioOutputDevice& current = devices_[static_cast<std::size_t>(row)];
    if (!sameRow(current, wanted)) {
      current = wanted;
      emit dataChanged(index(row), index(row));
    }
  }
  // 3. Rows left over: further copies of a uid the new list holds fewer times.
  if (count() > static_cast<int>(next.size())) {
    // For example, rows A A against a new list of one A: step 1 keeps both, step 2 settles row 0,
    // and row 1 is removed here.
    beginRemoveRows({}, static_cast<int>(next.size()), count() - 1);
    devices_.resize(next.size());
    endRemoveRows();
  }
  // Compares the net result: one device replaced by another inserts and removes rows but leaves
  // the count, so nothing is emitted.
  if (count() != countBefore) emit countChanged();
}

}  // namespace orvin2
