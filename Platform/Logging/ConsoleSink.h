// ConsoleSink: the spdlog sink that writes log entries as short text lines for a person watching
// the process, on standard error by default.
//
// Internal to Platform/Logging: the Logging root attaches one to every channel and switches it on
// for executables (tests keep it off). A line reads
//     14:03:27.512 notice [ptsl] Connected to 127.0.0.1:31416
// with the local time to the millisecond, the level and the category; the subsystem is left out
// because a process logs under its own one.
//
// Thread safety: log() may be called from any thread; each line is written whole, under the sink's
// lock, so lines of different threads never interleave.
#pragma once

#include "Platform/Logging/LogLevel.h"

#include <spdlog/sinks/sink.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

class ConsoleSink final : public spdlog::sinks::sink {
 public:
  // Starts switched off.
  explicit ConsoleSink(std::FILE* stream);

  void log(const spdlog::details::log_msg& message) override;
  void flush() override;
  // The line format is fixed.
  void set_pattern(const std::string&) override {}
  void set_formatter(std::unique_ptr<spdlog::formatter>) override {}

  // Writes entries at or above `minimum`; nothing when `minimum` is empty.
  void setMinimum(std::optional<LogLevel> minimum);
  // `stream` must stay open while the sink may write to it.
  void setStream(std::FILE* stream);

 private:
  std::mutex mutex_;
  std::FILE* stream_;
};

}  // namespace platform
