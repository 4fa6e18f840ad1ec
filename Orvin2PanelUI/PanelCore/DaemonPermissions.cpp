#include "Orvin2PanelUI/PanelCore/DaemonPermissions.h"

namespace orvin2 {

bool DaemonPermissions::hasAccessibilityPermission() const {
  const auto client = client_.lock();
  if (!client) return false;
  if (client->status().isConnected()) {
    // Started now and not awaited: the next read finds the refreshed value.
    if (client->isConnected()) client->readState();
    return client->axTrusted();
  }
  client->ensureRunning();
  return false;
}

void DaemonPermissions::openAccessibilitySettings() const {
  if (opener_) opener_(std::string(kSettingsUrl));
}

}  // namespace orvin2
