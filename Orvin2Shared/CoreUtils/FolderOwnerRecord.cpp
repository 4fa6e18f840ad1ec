/*
 * Ties a working folder to a process through a small JSON record and later decides whether that
 * process still runs. The maker builds a record for itself and writes it; a clean-up reads it back
 * and asks for liveness, which compares the recorded start time with the one /proc reports now.
 * Reading answers nothing for input it can't accept, while writing lets errors through.
 */
#include "Orvin2Shared/CoreUtils/FolderOwnerRecord.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "Platform/Defaults/AtomicFile.h"

namespace orvin2 {

namespace fs = std::filesystem;

namespace {

// A record is a few dozen bytes; anything larger is not one.
constexpr std::size_t kOwnerRecordMaxBytes = 4096;

// The state letter and start time of process `pid` from /proc/<pid>/stat; nothing when the file
// cannot be read (the process does not exist) or does not parse.
std::optional<std::pair<char, unsigned long long>> ownerProcessStat(long pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  if (!file) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The command name in parentheses may hold spaces and parentheses itself; the fields after the
  // last ')' are fixed: state (3rd field) ... starttime (22nd field).
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(text.substr(close + 1));
  std::string state;
  if (!(fields >> state) || state.empty()) return std::nullopt;
  std::string skipped;
  // Skips fields 4 to 21, which is 18 reads, so the next value extracted is field 22. The state,
  // field 3, was taken above.
  for (int field = 4; field < 22; ++field) {
    if (!(fields >> skipped)) return std::nullopt;
  }
  unsigned long long startTime = 0;
  if (!(fields >> startTime)) return std::nullopt;
  return std::pair{state.front(), startTime};
}

}  // namespace

FolderOwnerRecord FolderOwnerRecord::forThisProcess(platform::Clock::WallTime now) {
  const long pid = static_cast<long>(::getpid());
  // Only the start time is used from the pair. If the stat file can't be read it becomes 0, and
  // ownerIsAlive then judges by the pid alone.
  return FolderOwnerRecord{
      .pid = pid,
      .startTime = ownerProcessStat(pid).value_or(std::pair{'R', 0ULL}).second,
      .takenAtMs = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count()};
}

std::optional<FolderOwnerRecord> FolderOwnerRecord::read(const fs::path& folder) {
  const fs::path path = folder / kFileName;
  // O_NONBLOCK keeps the open from hanging when a FIFO sits at this name. The type and size checks
  // then use the descriptor, so they apply to the very file that is read.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return std::nullopt;
  std::string text;
  struct stat status {};
  if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
      static_cast<std::size_t>(status.st_size) <= kOwnerRecordMaxBytes) {
    std::array<char, kOwnerRecordMaxBytes> buffer{};
    const ssize_t count = ::read(descriptor, buffer.data(), buffer.size());
    if (count > 0) text.assign(buffer.data(), static_cast<std::size_t>(count));
  }
  ::close(descriptor);
  // Every failed check or read above leaves the text empty, which parses to a discarded value
  // rather than an object and so ends in nothing.
  const nlohmann::json record = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!record.is_object()) return std::nullopt;
  const auto pid = record.find("pid");
  const auto startTime = record.find("start_time");
  const auto takenAt = record.find("staged_at_ms");
  if (pid == record.end() || !pid->is_number_integer() || startTime == record.end() ||
      !startTime->is_number_unsigned() || takenAt == record.end() || !takenAt->is_number_integer()) {
    return std::nullopt;
  }
  FolderOwnerRecord owner{.pid = pid->get<long>(),
                          .startTime = startTime->get<unsigned long long>(),
                          .takenAtMs = takenAt->get<std::int64_t>()};
  // ownerIsAlive may hand this pid to kill, where zero and negative values address process groups
  // instead of one process.
  if (owner.pid <= 0) return std::nullopt;
  return owner;
}

void FolderOwnerRecord::write(const fs::path& folder) const { platform::AtomicFile::write(folder / kFileName, text()); }

std::string FolderOwnerRecord::text() const {
  // The ordered type keeps insertion order; the plain json type would sort the keys and put
  // "staged_at_ms" before "start_time".
  nlohmann::ordered_json record;
  record["pid"] = pid;
  record["start_time"] = startTime;
  record["staged_at_ms"] = takenAtMs;
  return record.dump();
}

bool FolderOwnerRecord::ownerIsAlive() const {
  const auto stat = ownerProcessStat(pid);
  if (!stat) {
    // No process file: the process is gone, unless there is no /proc to read at all.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
  }
  // A zombie keeps its /proc entry until its parent reaps it, so finding the entry isn't enough.
  if (stat->first == 'Z' || stat->first == 'X') return false;
  // With 1234567 recorded, a process of the same pid that started at 2000000 is a different one,
  // and the answer is false.
  return startTime == 0 || stat->second == startTime;
}

std::optional<platform::Clock::WallTime> FolderOwnerRecord::modifiedAt(const fs::path& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return std::nullopt;
  const auto sinceEpoch =
      std::chrono::seconds(status.st_mtim.tv_sec) + std::chrono::nanoseconds(status.st_mtim.tv_nsec);
  return platform::Clock::WallTime(std::chrono::duration_cast<platform::Clock::WallTime::duration>(sinceEpoch));
}

platform::Clock::WallTime FolderOwnerRecord::takenAt() const {
  return platform::Clock::WallTime(std::chrono::milliseconds(takenAtMs));
}

}  // namespace orvin2
