// SpdlogBridge: how this module's levels and channels are carried through spdlog.
//
// Internal to Platform/Logging. Each (subsystem, category) channel is one spdlog logger whose name
// is "subsystem/category"; our five levels ride on five of spdlog's (notice on spdlog's warn, the
// only slot between info and error). The sinks turn both back into ours. A subsystem never
// contains '/': it is a reverse-DNS name.
#pragma once

#include "Platform/Logging/LogLevel.h"

#include <spdlog/common.h>

#include <string>
#include <string_view>
#include <utility>

namespace platform::spdlog_bridge {

inline spdlog::level::level_enum toSpdlog(LogLevel level) {
  switch (level) {
    case LogLevel::debug: return spdlog::level::debug;
    case LogLevel::info: return spdlog::level::info;
    case LogLevel::notice: return spdlog::level::warn;
    case LogLevel::error: return spdlog::level::err;
    case LogLevel::fault: return spdlog::level::critical;
  }
  return spdlog::level::warn;
}

inline LogLevel fromSpdlog(spdlog::level::level_enum level) {
  switch (level) {
    case spdlog::level::trace:
    case spdlog::level::debug: return LogLevel::debug;
    case spdlog::level::info: return LogLevel::info;
    case spdlog::level::warn: return LogLevel::notice;
    case spdlog::level::err: return LogLevel::error;
    case spdlog::level::critical: return LogLevel::fault;
    default: return LogLevel::notice;
  }
}

inline std::string loggerName(std::string_view subsystem, std::string_view category) {
  std::string name;
  name.reserve(subsystem.size() + 1 + category.size());
  name.append(subsystem).append("/").append(category);
  return name;
}

// (subsystem, category) of a logger name made by loggerName.
inline std::pair<std::string_view, std::string_view> splitLoggerName(std::string_view name) {
  const auto slash = name.find('/');
  if (slash == std::string_view::npos) return {name, {}};
  return {name.substr(0, slash), name.substr(slash + 1)};
}

}  // namespace platform::spdlog_bridge
