// The scripting kit's log: every line the kit writes about its conversation with Pro Tools (PTSL)
// goes to the "ptsl" category of the kit's subsystem in the system log, so one filter shows the
// whole conversation whichever part of the kit wrote it.
//
// Lines are written at the levels their callers name; arguments are logged as they are. The
// logger may be used from any thread.
#pragma once

#include <string_view>

#include "Platform/Logging/Logger.h"

namespace varda::protools {

// The subsystem and category under which the kit logs (what a LogCapture filters on).
inline constexpr std::string_view kPtslLogSubsystem = "com.varda.VardaProToolsKit";
inline constexpr std::string_view kPtslLogCategory = "ptsl";

// The kit's scripting logger. Made on first use; lives for the process.
const platform::Logger& ptslLog();

}  // namespace varda::protools
