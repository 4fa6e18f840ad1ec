#include "Platform/Logging/Logger.h"

#include "Platform/Logging/Logging.h"
#include "Platform/Logging/SpdlogBridge.h"

#include <spdlog/logger.h>

#include <exception>

namespace platform {

Logger::Logger(std::string_view subsystem, std::string_view category)
    : subsystem_(subsystem), category_(category), channel_(Logging::channel(subsystem, category)) {}

bool Logger::isEnabled(LogLevel level) { return Logging::isEnabled(level); }

void Logger::log(LogLevel level, std::string_view message) const noexcept {
  if (!isEnabled(level)) return;
  try {
    write(level, message);
  } catch (...) {
    // Logging must not fail its caller; a message that cannot be recorded is lost.
  }
}

void Logger::writeFormatted(LogLevel level, fmt::string_view format, fmt::format_args args) const noexcept {
  try {
    std::string message;
    try {
      message = fmt::vformat(format, args);
    } catch (const std::exception& error) {
      message = std::string(format.data(), format.size()) + " [format error: " + error.what() + "]";
    }
    write(level, message);
  } catch (...) {
    // As in log(): out of memory, or a clock that threw.
  }
}

void Logger::write(LogLevel level, std::string_view message) const {
  if (!channel_) return;  // a moved-from Logger
  channel_->log(Logging::now(), spdlog::source_loc{}, spdlog_bridge::toSpdlog(level),
                spdlog::string_view_t(message.data(), message.size()));
}

}  // namespace platform
