/*
 * Caches only a view of the newest feature's text, which must outlive its readers.
 */
#include "Orvin2PanelDaemon/Daemon/DaemonBuild.h"

#include "Orvin2PanelDaemon/Daemon/DaemonFeature.h"

namespace orvin2 {

std::string_view DaemonBuild::version() {
  static const std::string_view version = platform::rawValue(newestDaemonFeature());
  return version;
}

}  // namespace orvin2
