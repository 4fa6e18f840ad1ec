// AAXPanelShimLog: the plug-in's loggers, under the product's log subsystem with the categories
// "gui", "bridge" and "taskagent". Failures the host should see go to its trace facility
// (AAX_Trace) instead.
#pragma once

#include "Platform/Logging/Logger.h"

namespace varda::panelkit {

const platform::Logger& GUILog();
const platform::Logger& BridgeLog();
const platform::Logger& TaskAgentLog();

}  // namespace varda::panelkit
