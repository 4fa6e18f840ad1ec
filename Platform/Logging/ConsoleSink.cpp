/*
 * Formats each spdlog message as one text line and writes it to a C stream. The line is built
 * before the lock is taken, so the lock covers just the write and the use of stream_. The sink's
 * spdlog level serves as the on/off switch.
 */
#include "Platform/Logging/ConsoleSink.h"

#include "Platform/Logging/SpdlogBridge.h"

#include <fmt/format.h>

#include <chrono>
#include <ctime>
#include <string_view>

namespace platform {
namespace {

std::string formatLine(const spdlog::details::log_msg& message) {
  using namespace std::chrono;
  const auto sinceEpoch = message.time.time_since_epoch();
  // Rounds down, not towards zero, so the milliseconds stay within 0 to 999 even before the epoch:
  // -1 ms gives second -1 and 999 ms.
  const auto secondsSinceEpoch = floor<seconds>(sinceEpoch);
  const auto milliseconds = duration_cast<std::chrono::milliseconds>(sinceEpoch - secondsSinceEpoch).count();
  const std::time_t time = static_cast<std::time_t>(secondsSinceEpoch.count());
  std::tm local{};
  // The reentrant form fills a local struct, since several threads may format at once.
  localtime_r(&time, &local);
  const auto [subsystem, category] =
      spdlog_bridge::splitLoggerName(std::string_view(message.logger_name.data(), message.logger_name.size()));
  return fmt::format("{:02}:{:02}:{:02}.{:03} {} [{}] {}\n", local.tm_hour, local.tm_min, local.tm_sec, milliseconds,
                     logLevelName(spdlog_bridge::fromSpdlog(message.level)), category,
                     std::string_view(message.payload.data(), message.payload.size()));
}

}  // namespace

ConsoleSink::ConsoleSink(std::FILE* stream) : stream_(stream) { set_level(spdlog::level::off); }

void ConsoleSink::log(const spdlog::details::log_msg& message) {
  const std::string line = formatLine(message);
  std::lock_guard lock(mutex_);
  std::fwrite(line.data(), 1, line.size(), stream_);
}

void ConsoleSink::flush() {
  std::lock_guard lock(mutex_);
  std::fflush(stream_);
}

void ConsoleSink::setMinimum(std::optional<LogLevel> minimum) {
  // Needs no lock: spdlog keeps a sink's level in an atomic.
  set_level(minimum ? spdlog_bridge::toSpdlog(*minimum) : spdlog::level::off);
}

void ConsoleSink::setStream(std::FILE* stream) {
  // Once this returns, no write or flush uses the old stream.
  std::lock_guard lock(mutex_);
  stream_ = stream;
}

}  // namespace platform
