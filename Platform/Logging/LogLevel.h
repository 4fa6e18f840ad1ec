// LogLevel: how important a log entry is, with the five levels of the platform's unified log.
//
// Every Logger call, LogStore entry and LogCapture filter speaks in these levels; the composition
// root sets the process's minimum level from them, and the daily log file writes their names.
// Levels are ordered: debug < info < notice < error < fault, so "at least notice" is a comparison.
#pragma once

#include <optional>
#include <string_view>

namespace platform {

enum class LogLevel {
  debug,   // detail for whoever is chasing a problem; usually not recorded
  info,    // useful progress, recorded by default
  notice,  // the default level: something a person reading the log should see
  error,   // an operation failed
  fault,   // the process is in a state it should never reach
};

// The level's lower-case name ("debug", "info", "notice", "error", "fault").
std::string_view logLevelName(LogLevel level);

// The level with that name (exact lower-case match), or nothing for any other text. Used to read
// a level from configuration or the command line.
std::optional<LogLevel> parseLogLevel(std::string_view name);

}  // namespace platform
