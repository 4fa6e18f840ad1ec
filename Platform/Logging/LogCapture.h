// LogCapture: records, while it lives, the log entries of one subsystem and category, so a test
// can check what the code under test logged.
//
// Tests of every module use it:
//     LogCapture capture({.subsystem = "com.example.product.daemon", .category = "ptsl"});
//     ... run the code ...
//     EXPECT_THAT(capture.messages(), Contains(HasSubstr("connected")));
// A capture sees entries from the moment it is made until it is destroyed, whatever the process's
// minimum level: while a capture wanting debug entries lives, debug messages are logged and reach
// it, but are still not stored or shown unless the minimum level allows it (such entries have
// sequence number 0). Captures are independent: several may live at once, with any filters.
//
// Thread safety: entries may be logged from any thread while the accessors are called from any
// other. The destructor waits for a delivery in progress to finish, so once it returns no thread
// touches the capture any more.
#pragma once

#include "Platform/Logging/LogEntry.h"
#include "Platform/Logging/LogLevel.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

// Which entries a LogCapture keeps. An empty subsystem or category matches any.
struct LogFilter {
  std::string subsystem;
  std::string category;
  LogLevel minimumLevel = LogLevel::debug;

  bool matches(const LogEntry& entry) const;
};

class LogCapture {
 public:
  explicit LogCapture(LogFilter filter = {});
  ~LogCapture();

  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // The entries recorded so far, oldest first.
  std::vector<LogEntry> entries() const;
  // Their messages alone, oldest first.
  std::vector<std::string> messages() const;
  // Forgets what was recorded; recording goes on.
  void clear();

 private:
  void record(const LogEntry& entry);

  const LogFilter filter_;
  mutable std::mutex mutex_;
  std::vector<LogEntry> entries_;
  std::uint64_t listenerId_ = 0;
};

}  // namespace platform
