// ImportPhaseJournal: the one-line file "import-phase.txt" in the logs folder that names the import
// or organize phase running now.
//
// The import progress reporter records every phase start and progress update and clears the file
// when the phase plan finishes; the import and organize runs record the progress of long steps;
// the session manager's wait for a session records too. So while a job runs, and after a job that
// stopped before finishing its plan, the file names the last phase reached. The system never reads
// it back: it is there for whoever looks at a helper that stopped.
//
// The line, with no line terminator, is four fields joined by " | ":
//     2025-03-14T09:15:02Z | 4242 | processingAudio | Processing audio 3 of 12
// the time of the write in UTC (ISO 8601, whole seconds), the process id, the phase name and the
// detail, both as given (nothing is escaped, so a " | " inside the detail stays as it is).
//
// Every write replaces the file atomically, so a reader sees the old line or the new one, never a
// mixture. Failures (the folder cannot be made, the file cannot be written or removed) are ignored:
// the journal must never fail a job.
//
// Thread safety: record and clear may be called from any thread; one process-wide lock orders
// every write and removal, of every journal object.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "Platform/Concurrency/Clock.h"

namespace orvin2 {

class ImportPhaseJournal {
 public:
  static constexpr std::string_view kFileName = "import-phase.txt";
  static constexpr std::string_view kSeparator = " | ";

  // A journal that stamps its lines with `clock`'s wall-clock time; `clock` must outlive it.
  explicit ImportPhaseJournal(const platform::Clock& clock);
  // A journal on the real clock.
  ImportPhaseJournal();

  // Replaces `folder`/import-phase.txt with the line for this moment, creating `folder` (and its
  // parents) when missing. Never fails.
  void record(std::string_view phaseName, std::string_view detail, const std::filesystem::path& folder) const noexcept;

  // Removes `folder`/import-phase.txt; nothing happens when there is none. Never fails.
  void clear(const std::filesystem::path& folder) const noexcept;

  // The journal line for a write at `time` by process `processId`.
  static std::string line(std::chrono::system_clock::time_point time, long processId, std::string_view phaseName,
                          std::string_view detail);

 private:
  const platform::Clock& clock_;
};

}  // namespace orvin2
