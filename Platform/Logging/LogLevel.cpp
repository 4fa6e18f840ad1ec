/*
 * Converts levels to names and back through one table, so the two directions agree.
 */
#include "Platform/Logging/LogLevel.h"

#include <array>
#include <utility>

namespace platform {
namespace {

// A new level needs a row here and a larger array size; without the row it is named "unknown" and
// its name does not parse.
constexpr std::array<std::pair<LogLevel, std::string_view>, 5> kLevelNames{{
    {LogLevel::debug, "debug"},
    {LogLevel::info, "info"},
    {LogLevel::notice, "notice"},
    {LogLevel::error, "error"},
    {LogLevel::fault, "fault"},
}};

}  // namespace

std::string_view logLevelName(LogLevel level) {
  for (const auto& [candidate, name] : kLevelNames) {
    if (candidate == level) return name;
  }
  return "unknown";
}

std::optional<LogLevel> parseLogLevel(std::string_view name) {
  for (const auto& [level, candidate] : kLevelNames) {
    if (candidate == name) return level;
  }
  return std::nullopt;
}

}  // namespace platform
