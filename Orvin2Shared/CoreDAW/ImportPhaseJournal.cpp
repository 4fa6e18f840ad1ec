/*
 * Keeps a one-line status file up to date without letting an ordinary failure reach the job.
 * record() composes its text first and then takes the shared lock for the folder and file work;
 * clear() removes the file under the same lock.
 */
#include "Orvin2Shared/CoreDAW/ImportPhaseJournal.h"

#include <unistd.h>

#include <ctime>
#include <exception>
#include <mutex>
#include <system_error>

#include <fmt/format.h>

#include "Platform/Concurrency/SteadyClock.h"
#include "Platform/Defaults/AtomicFile.h"
#include "Platform/Paths/Paths.h"

namespace orvin2 {

namespace fs = std::filesystem;

namespace {

// One lock for the whole process: every journal object writes the same kind of file.
std::mutex& journalLock() {
  static std::mutex lock;
  return lock;
}

std::string iso8601(std::chrono::system_clock::time_point time) {
  // Floors explicitly so the stamp never runs ahead of the time given: 2.9 seconds past a minute
  // is written as 02.
  const std::time_t whole = std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(time));
  std::tm utc{};
  // Conversion fails when the year does not fit the struct; the epoch stamp then keeps the field
  // in its usual shape.
  if (gmtime_r(&whole, &utc) == nullptr) return "1970-01-01T00:00:00Z";
  // tm_year counts from 1900 and tm_mon from 0, so March 2025 arrives as 125 and 2.
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                     utc.tm_hour, utc.tm_min, utc.tm_sec);
}

}  // namespace

ImportPhaseJournal::ImportPhaseJournal(const platform::Clock& clock) : clock_(clock) {}

ImportPhaseJournal::ImportPhaseJournal() : ImportPhaseJournal(platform::SteadyClock::shared()) {}

std::string ImportPhaseJournal::line(std::chrono::system_clock::time_point time, long processId,
                                     std::string_view phaseName, std::string_view detail) {
  return fmt::format("{}{}{}{}{}{}{}", iso8601(time), kSeparator, processId, kSeparator, phaseName, kSeparator,
                     detail);
}

void ImportPhaseJournal::record(std::string_view phaseName, std::string_view detail,
                                const fs::path& folder) const noexcept {
  // The function is noexcept, so an exception leaving it would end the process; formatting and
  // locking can throw too and belong inside.
  try {
    const std::string text = line(clock_.systemNow(), static_cast<long>(::getpid()), phaseName, detail);
    std::lock_guard lock(journalLock());
    try {
      platform::Paths::makeFolders(folder);
    } catch (const std::exception&) {
      // The write below fails too, and is ignored in the same way.
    }
    platform::AtomicFile::write(folder / kFileName, text);
  } catch (const std::exception&) {
    // The previous line (or no file) stays.
  }
}

void ImportPhaseJournal::clear(const fs::path& folder) const noexcept {
  try {
    std::lock_guard lock(journalLock());
    std::error_code ignored;
    // The error_code overload reports file system errors without throwing, and a missing file is
    // not an error to it.
    fs::remove(folder / kFileName, ignored);
  } catch (const std::exception&) {
  }
}

}  // namespace orvin2
