// LogArchiveCleanup: keeps the log archives of the logs folder within an age and a total size.
//
// The log file sink runs it once per process, when its loop starts, with 14 days and 20 MiB. Only
// files whose name ends in ".log.gz" are considered; live ".log" files and everything else in the
// folder are never counted or removed. An archive whose date or size cannot be read (a dangling
// link, say) is left alone: it is neither counted nor removed, since nothing says it is old.
//
// File-system only, with no shared state; callable from any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>

namespace orvin2 {

class LogArchiveCleanup final {
 public:
  LogArchiveCleanup() = delete;

  static constexpr std::int64_t kMaxAgeDays = 14;
  static constexpr std::int64_t kMaxTotalBytes = 20 * 1024 * 1024;

  // Removes every archive last modified before `now` minus `maxAgeDays` days; then, while the
  // remaining archives add up to more than `maxTotalBytes`, removes them oldest first (archives of
  // equal date in listing order). A removal that fails still counts its archive as gone, so one
  // stuck file cannot make the cleanup remove every other. Failures to list or remove are ignored.
  static void cleanup(const std::filesystem::path& directory, std::chrono::system_clock::time_point now,
                      std::int64_t maxAgeDays = kMaxAgeDays, std::int64_t maxTotalBytes = kMaxTotalBytes) noexcept;
};

}  // namespace orvin2
