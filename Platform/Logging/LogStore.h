// LogStore: the process's in-process log, a bounded store of recent LogEntry values that readers
// query by time or by sequence number.
//
// Every Logger writes here (through the Logging root), and the helper's daily log file drains it:
// it first asks for every entry since a time, then resumes with entriesAfter(last sequence seen)
// so that no entry is missed or written twice, even when several share a timestamp. Tests build
// their own small stores to check the bounds.
//
// The store keeps at most `maxEntries` entries and about `maxBytes` bytes of them (see entryCost);
// appending past either limit drops the oldest entries. A reader sees that it missed entries when
// the first sequence it gets back is greater than the one it asked to follow plus one, and
// droppedCount() says how many were dropped in all.
//
// Thread safety: every member may be called from any thread at the same time. Queries copy their
// result out, so they hold the store's lock for the time of the copy only: their cost grows with
// the number of entries returned, not with the store's capacity.
#pragma once

#include "Platform/Logging/LogEntry.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <mutex>
#include <vector>

namespace platform {

struct LogStoreLimits {
  // Both limits must be at least 1.
  std::size_t maxEntries = 10'000;
  std::size_t maxBytes = 8 * 1024 * 1024;
};

class LogStore {
 public:
  static constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

  // Throws std::invalid_argument when a limit is zero.
  explicit LogStore(LogStoreLimits limits = {});

  LogStore(const LogStore&) = delete;
  LogStore& operator=(const LogStore&) = delete;

  // Stores `entry` as the newest one, giving it the next sequence number (its own `sequence` is
  // ignored), and drops the oldest entries until the limits hold again. The newest entry is always
  // kept, even when it alone is larger than `maxBytes`. Returns the sequence number given.
  std::uint64_t append(LogEntry entry);

  // The stored entries whose time is at or after `since`, oldest first (in sequence order), at
  // most `maxCount` of them. Entries logged after the wall clock was set back are still found by
  // their own time.
  std::vector<LogEntry> entries(std::chrono::system_clock::time_point since, std::size_t maxCount = kNoLimit) const;

  // The stored entries whose sequence number is greater than `sequence`, oldest first, at most
  // `maxCount` of them. entriesAfter(0) returns everything stored.
  std::vector<LogEntry> entriesAfter(std::uint64_t sequence, std::size_t maxCount = kNoLimit) const;

  // The sequence number of the newest entry ever appended, or 0 before the first append. A reader
  // that wants only what is logged from now on follows this number.
  std::uint64_t lastSequence() const;

  // How many entries were dropped to keep within the limits since the store was made.
  std::uint64_t droppedCount() const;

  // How many entries are held now.
  std::size_t size() const;

  // Changes the limits, dropping the oldest entries at once if the store holds more than the new
  // limits allow (the newest entry is kept, as by append). Throws std::invalid_argument when a
  // limit is zero.
  void setLimits(LogStoreLimits limits);
  LogStoreLimits limits() const;

  // What one entry counts against `maxBytes`: its texts plus the fixed size of an entry.
  static std::size_t entryCost(const LogEntry& entry);

 private:
  struct Slot {
    LogEntry entry;
    // The latest time of this and every entry appended before it. It never decreases along the
    // store, so a time query can binary-search it even when entry times themselves go back.
    std::chrono::system_clock::time_point latestTimeSoFar;
  };

  void dropOldestBeyondLimits();
  std::vector<LogEntry> copyFrom(std::deque<Slot>::const_iterator first, std::size_t maxCount,
                                 std::chrono::system_clock::time_point since) const;

  mutable std::mutex mutex_;
  LogStoreLimits limits_;
  std::deque<Slot> slots_;
  std::size_t bytes_ = 0;
  std::uint64_t lastSequence_ = 0;
  std::uint64_t dropped_ = 0;
  std::chrono::system_clock::time_point latestTime_ = std::chrono::system_clock::time_point::min();
};

}  // namespace platform
