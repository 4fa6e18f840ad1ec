// DaemonLog: the helper process's own logger, under the helper's bundle identifier with the category
// "daemon".
//
// The entry point, the composition root and the command router write to it, and so does the panel
// kit's daemon entry (its "listening on", "cannot serve" and "self-install" lines). The product's
// category loggers (Log) are shared with the panel; this one belongs to the helper alone. The daily
// log file copies the product's and the scripting kit's subsystems only, so its entries are kept in
// the process's log store and, from the helper's start, in the log's copy on disk
// (platform::Logging::startFileCopy), where the diagnostics collector finds them.
//
// Made once, on first use, and alive until the process ends; making it cannot fail. Callers may log
// from any thread.
#pragma once

#include <string_view>

#include "Platform/Logging/Logger.h"

namespace orvin2 {

inline constexpr std::string_view kDaemonLogCategory = "daemon";

// The helper process's own logger (subsystem: the helper's bundle identifier; category "daemon").
const platform::Logger& daemonLog();

}  // namespace orvin2
