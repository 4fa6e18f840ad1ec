// Logger: the handle a component logs through, bound to one subsystem and one category.
//
// Every part of the system that logs holds a Logger for its (subsystem, category) pair, usually as
// a member or a constant: Logger("com.example.product.daemon", "ptsl"). All Loggers of a pair
// share one channel (one spdlog logger) of the process's Logging root, so a Logger is cheap to
// copy and to keep anywhere.
//
// Each level has two forms:
//     logger.info(text);                                // taken literally, braces and all
//     logger.info("opened {} ({} bytes)", path, size);  // fmt formatting, checked at compile time
// The formatted form takes its format only as a compile-time string, so text from outside can
// never be read as a format by mistake. Arguments are logged as they are (no redaction).
//
// Logging never throws into the caller: a format that fails at run time (a bad dynamic width, an
// argument whose formatter throws) logs the format and the error as the message instead, and any
// other failure drops the message. A message below every recording level (see
// Logging::isEnabled) costs one atomic load: its arguments are not formatted.
//
// Thread safety: a Logger may be used from any number of threads at once.
#pragma once

#include "Platform/Logging/LogLevel.h"

#include <fmt/format.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace spdlog {
class logger;
}

namespace platform {

class Logger {
 public:
  // `subsystem` is a reverse-DNS name and contains no '/'; `category` names the area
  // ("general", "ptsl", "automation", "audio", "network", "daemon", "daemon-client", ...).
  Logger(std::string_view subsystem, std::string_view category);

  const std::string& subsystem() const { return subsystem_; }
  const std::string& category() const { return category_; }

  // Whether a message at `level` would be recorded anywhere now.
  static bool isEnabled(LogLevel level);

  void log(LogLevel level, std::string_view message) const noexcept;
  template <typename... Args>
    requires(sizeof...(Args) > 0)
  void log(LogLevel level, fmt::format_string<Args...> format, Args&&... args) const noexcept {
    if (isEnabled(level)) writeFormatted(level, fmt::string_view(format), fmt::make_format_args(args...));
  }

  void debug(std::string_view message) const noexcept { log(LogLevel::debug, message); }
  void info(std::string_view message) const noexcept { log(LogLevel::info, message); }
  void notice(std::string_view message) const noexcept { log(LogLevel::notice, message); }
  void error(std::string_view message) const noexcept { log(LogLevel::error, message); }
  void fault(std::string_view message) const noexcept { log(LogLevel::fault, message); }

  template <typename... Args>
    requires(sizeof...(Args) > 0)
  void debug(fmt::format_string<Args...> format, Args&&... args) const noexcept {
    log(LogLevel::debug, format, std::forward<Args>(args)...);
  }
  template <typename... Args>
    requires(sizeof...(Args) > 0)
  void info(fmt::format_string<Args...> format, Args&&... args) const noexcept {
    log(LogLevel::info, format, std::forward<Args>(args)...);
  }
  template <typename... Args>
    requires(sizeof...(Args) > 0)
  void notice(fmt::format_string<Args...> format, Args&&... args) const noexcept {
    log(LogLevel::notice, format, std::forward<Args>(args)...);
  }
  template <typename... Args>
    requires(sizeof...(Args) > 0)
  void error(fmt::format_string<Args...> format, Args&&... args) const noexcept {
    log(LogLevel::error, format, std::forward<Args>(args)...);
  }
  template <typename... Args>
    requires(sizeof...(Args) > 0)
  void fault(fmt::format_string<Args...> format, Args&&... args) const noexcept {
    log(LogLevel::fault, format, std::forward<Args>(args)...);
  }

 private:
  void writeFormatted(LogLevel level, fmt::string_view format, fmt::format_args args) const noexcept;
  void write(LogLevel level, std::string_view message) const;

  std::string subsystem_;
  std::string category_;
  std::shared_ptr<spdlog::logger> channel_;
};

}  // namespace platform
