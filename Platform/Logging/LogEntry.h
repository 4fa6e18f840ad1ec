// LogEntry: one recorded log message, as the in-process LogStore keeps it and LogCapture hands it
// to tests.
//
// The daily log file of the helper drains these from the store and writes one line per entry, so
// an entry carries everything such a line needs: who logged it (subsystem and category), how
// important it is, when, and the finished message text (arguments already formatted, nothing
// redacted).
#pragma once

#include "Platform/Logging/LogLevel.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace platform {

struct LogEntry {
  // Reverse-DNS name of the component that logged ("com.example.product.daemon").
  std::string subsystem;
  // The area within the component ("general", "ptsl", "network", ...).
  std::string category;
  LogLevel level = LogLevel::notice;
  // Wall-clock time of the call, from the process's log clock (injectable in tests).
  std::chrono::system_clock::time_point time;
  std::string message;
  // Position in the process's log store: 1 for the first stored entry, then one more per entry,
  // with no gaps and no repeats, so a reader can resume exactly where it stopped even when many
  // entries share a timestamp. 0 for an entry that only a LogCapture saw (below the process's
  // minimum level, so never stored).
  std::uint64_t sequence = 0;

  friend bool operator==(const LogEntry&, const LogEntry&) = default;
};

}  // namespace platform
