/*
 * Builds one logger on first call and hands later callers the same reference.
 */
#include "Orvin2PanelDaemon/CoreUtils/DaemonLog.h"

#include "Orvin2Shared/PanelWire/Orvin2Wire.h"

namespace orvin2 {

const platform::Logger& daemonLog() {
  static const platform::Logger logger(Orvin2Wire::kHelperBundleIdentifier, kDaemonLogCategory);
  return logger;
}

}  // namespace orvin2
