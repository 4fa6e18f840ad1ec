// Log: the product's loggers, one per log category, shared by the helper and the panel.
//
// Everything in the helper, the panel and the shared code logs through these. The five category
// loggers share the product's subsystem "com.varda.Orvin2". The helper process's own logger
// (daemonLog) lives with the helper. The helper's daily log file copies the entries of these
// categories and of the scripting kit into the logs folder.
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

}  // namespace orvin2
