// The log channel of the endpoint wire (subsystem "com.varda.platform", category
// "accessibility"), shared by the server, the clients and the backend of this module.
#pragma once

#include "Platform/Logging/Logger.h"

namespace platform::ax {

const Logger& endpointLogger();

}  // namespace platform::ax
