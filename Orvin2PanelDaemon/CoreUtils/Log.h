// Log: the helper's loggers, one per log category, and the process logger of the helper itself.
//
// Everything in the helper and in the shared code logs through these. The five category loggers
// share the product's subsystem "com.varda.Orvin2". daemonLog() is the helper process's own logger,
// under the helper's bundle identifier with the category "daemon": the entry point, the composition
// root and the command router write to it, and so does the panel kit's daemon entry (its
// "listening on", "cannot serve" and "self-install" lines). The daily log file copies the entries
// of all three subsystems (these, the helper's own and the scripting kit's) into the logs folder.
//
// Each logger is made once, on first use, and lives until the process ends; making it cannot fail.
// Callers may log from any thread. Never log a secret's value (configuration keys, tokens).
#pragma once

#include <string_view>

#include "Platform/Logging/Logger.h"

namespace orvin2 {

class Log final {
 public:
  Log() = delete;

  // The product's logging subsystem, shared by the five category loggers.
  static constexpr std::string_view kSubsystem = "com.varda.Orvin2";
  static constexpr std::string_view kDaemonCategory = "daemon";

  // The daily log file sink's own failures, and the import progress reporter.
  static const platform::Logger& general();
  // The session manager and the one-shot session probe.
  static const platform::Logger& ptsl();
  // The workstation automation: accessibility, windows, runs, bounce, routing, templates, ...
  static const platform::Logger& automation();
  // The sound model.
  static const platform::Logger& audio();
  // The account service and its back-end queries.
  static const platform::Logger& network();
};

// The helper process's own logger (subsystem: the helper's bundle identifier; category "daemon").
const platform::Logger& daemonLog();

}  // namespace orvin2
