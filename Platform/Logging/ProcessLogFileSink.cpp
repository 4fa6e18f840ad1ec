#include "Platform/Logging/ProcessLogFileSink.h"

#include "Platform/Logging/SpdlogBridge.h"

#include <string_view>
#include <utility>

namespace platform {

ProcessLogFileSink::ProcessLogFileSink() { set_level(spdlog::level::off); }

void ProcessLogFileSink::log(const spdlog::details::log_msg& message) {
  try {
    const auto [subsystem, category] =
        spdlog_bridge::splitLoggerName(std::string_view(message.logger_name.data(), message.logger_name.size()));
    const std::string line =
        ProcessLogFile::line(message.time, spdlog_bridge::fromSpdlog(message.level), subsystem, category,
                             std::string_view(message.payload.data(), message.payload.size()));
    std::lock_guard lock(mutex_);
    if (file_) file_->append(line);
  } catch (...) {
    // Out of memory: the copy loses the line; the store and the caller are not affected. spdlog
    // would report a sink's exception on standard error.
  }
}

void ProcessLogFileSink::setMinimum(std::optional<LogLevel> minimum) {
  set_level(minimum ? spdlog_bridge::toSpdlog(*minimum) : spdlog::level::off);
}

void ProcessLogFileSink::setFile(std::unique_ptr<ProcessLogFile> file) {
  std::unique_ptr<ProcessLogFile> previous;
  std::lock_guard lock(mutex_);
  previous = std::exchange(file_, std::move(file));
}

}  // namespace platform
