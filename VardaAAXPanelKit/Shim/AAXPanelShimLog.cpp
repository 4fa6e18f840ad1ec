/*
 * Builds three loggers as function-local statics: the first call to each reads the identity's
 * subsystem, later calls return the same object, and C++ constructs it once even when threads
 * race.
 */
#include "VardaAAXPanelKit/Shim/AAXPanelShimLog.h"

#include "VardaAAXPanelKit/Shim/AAXPanelGenerated.h"

namespace varda::panelkit {

const platform::Logger& GUILog() {
  static const platform::Logger logger(AAXPanelGenerated::Identity().logSubsystem(), "gui");
  return logger;
}

const platform::Logger& BridgeLog() {
  static const platform::Logger logger(AAXPanelGenerated::Identity().logSubsystem(), "bridge");
  return logger;
}

const platform::Logger& TaskAgentLog() {
  static const platform::Logger logger(AAXPanelGenerated::Identity().logSubsystem(), "taskagent");
  return logger;
}

}  // namespace varda::panelkit
