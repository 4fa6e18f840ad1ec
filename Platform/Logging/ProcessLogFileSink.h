// ProcessLogFileSink: the spdlog sink that copies every stored log entry into the process's
// on-disk log (ProcessLogFile), one line per entry.
//
// Internal to Platform/Logging: the Logging root attaches one to every channel, switched off, and
// gives it a file and the process's minimum level when the process asks for the copy
// (Logging::startFileCopy), so it writes exactly the entries the store keeps, of every subsystem.
// The line is made on the calling thread; the file is then written under the sink's lock, one
// write per line: no thread is started and nothing waits to be written when the process ends,
// however it ends (std::_Exit, a crash, kill -9). A line costs about one write to the page cache
// (some 3 µs against the store's 0.25 µs on a local disk), which the programs that keep a copy
// spend around their log calls many times over.
//
// Thread safety: log() may be called from any thread; lines of different threads never interleave.
// It never throws and never writes anywhere else.
#pragma once

#include "Platform/Logging/LogLevel.h"
#include "Platform/Logging/ProcessLogFile.h"

#include <spdlog/sinks/sink.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

class ProcessLogFileSink final : public spdlog::sinks::sink {
 public:
  // Starts switched off, with no file.
  ProcessLogFileSink();

  void log(const spdlog::details::log_msg& message) override;
  void flush() override {}
  // The line format is fixed.
  void set_pattern(const std::string&) override {}
  void set_formatter(std::unique_ptr<spdlog::formatter>) override {}

  // Writes entries at or above `minimum`; nothing when `minimum` is empty.
  void setMinimum(std::optional<LogLevel> minimum);
  // The file to write from now on (none: stop); the one before is closed.
  void setFile(std::unique_ptr<ProcessLogFile> file);

 private:
  std::mutex mutex_;
  std::unique_ptr<ProcessLogFile> file_;
};

}  // namespace platform
