/*
 * Finds the highest feature level in one scan of the case table, ranking the raw version texts by
 * build comparison, not by enumerator order.
 */
#include "Orvin2PanelDaemon/Daemon/DaemonFeature.h"

#include "VardaAAXPanelKit/AAXPanelWire/PanelWire.h"

namespace orvin2 {

DaemonFeature newestDaemonFeature() {
  using varda::panelkit::PanelWire;
  const auto& cases = platform::casesOf<DaemonFeature>();
  // front() needs a table with at least one entry.
  DaemonFeature newest = cases.front().value;
  for (const auto& entry : cases) {
    const std::string_view chosen = platform::rawValue(newest);
    if (PanelWire::buildIsAtLeast(entry.rawValue, chosen) && !PanelWire::buildIsAtLeast(chosen, entry.rawValue)) {
      newest = entry.value;
    }
  }
  return newest;
}

}  // namespace orvin2
