/*
 * Keeps entries in a deque in sequence order, each with the latest time seen up to it. Appending
 * numbers an entry, adds its cost and drops from the front while a limit is exceeded. Both queries
 * find a starting slot and leave the copying to copyFrom. The private helpers take no lock
 * themselves and rely on their caller holding mutex_.
 */
#include "Platform/Logging/LogStore.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace platform {
namespace {

void checkLimits(const LogStoreLimits& limits) {
  if (limits.maxEntries == 0) throw std::invalid_argument("a log store must hold at least one entry");
  if (limits.maxBytes == 0) throw std::invalid_argument("a log store must have a byte budget of at least one byte");
}

}  // namespace

LogStore::LogStore(LogStoreLimits limits) : limits_(limits) { checkLimits(limits); }

std::size_t LogStore::entryCost(const LogEntry& entry) {
  return sizeof(Slot) + entry.subsystem.size() + entry.category.size() + entry.message.size();
}

std::uint64_t LogStore::append(LogEntry entry) {
  std::lock_guard lock(mutex_);
  // Numbering and storing under one lock keeps the numbers in the deque consecutive, which
  // entriesAfter relies on.
  entry.sequence = ++lastSequence_;
  latestTime_ = std::max(latestTime_, entry.time);
  // The cost is taken before the move below empties the strings.
  bytes_ += entryCost(entry);
  slots_.push_back(Slot{std::move(entry), latestTime_});
  dropOldestBeyondLimits();
  return lastSequence_;
}

void LogStore::dropOldestBeyondLimits() {
  while (slots_.size() > 1 && (slots_.size() > limits_.maxEntries || bytes_ > limits_.maxBytes)) {
    // Stored entries never change, so this subtracts exactly what append added.
    bytes_ -= entryCost(slots_.front().entry);
    slots_.pop_front();
    ++dropped_;
  }
}

std::vector<LogEntry> LogStore::entries(std::chrono::system_clock::time_point since, std::size_t maxCount) const {
  std::lock_guard lock(mutex_);
  // Every slot before the first whose running latest time reaches `since` holds an older entry.
  const auto first = std::partition_point(slots_.begin(), slots_.end(),
                                          [&](const Slot& slot) { return slot.latestTimeSoFar < since; });
  // Later slots can still be older than since, so copyFrom filters again. With times 10, 30, 20,
  // 40 the running latest is 10, 30, 30, 40; for since 25 the copy starts at 30, skips 20 and
  // returns 30 and 40.
  return copyFrom(first, maxCount, since);
}

std::vector<LogEntry> LogStore::entriesAfter(std::uint64_t sequence, std::size_t maxCount) const {
  std::lock_guard lock(mutex_);
  // Nothing newer exists; this also keeps the skip below from running past the end.
  if (slots_.empty() || sequence >= lastSequence_) return {};
  // Sequence numbers in the store are consecutive, so the position is a subtraction.
  const std::uint64_t oldest = slots_.front().entry.sequence;
  // With 5 to 9 stored, following 6 skips 2 slots and starts at 7; following 3 starts at 5, as 4
  // was dropped.
  const std::uint64_t skip = sequence < oldest ? 0 : sequence - oldest + 1;
  return copyFrom(slots_.begin() + static_cast<std::ptrdiff_t>(skip), maxCount,
                  std::chrono::system_clock::time_point::min());
}

std::vector<LogEntry> LogStore::copyFrom(std::deque<Slot>::const_iterator first, std::size_t maxCount,
                                         std::chrono::system_clock::time_point since) const {
  std::vector<LogEntry> result;
  // maxCount may be kNoLimit, so the reservation is capped by the slots that remain.
  result.reserve(std::min<std::size_t>(maxCount, static_cast<std::size_t>(slots_.end() - first)));
  for (auto it = first; it != slots_.end() && result.size() < maxCount; ++it) {
    if (it->entry.time >= since) result.push_back(it->entry);
  }
  return result;
}

std::uint64_t LogStore::lastSequence() const {
  std::lock_guard lock(mutex_);
  return lastSequence_;
}

std::uint64_t LogStore::droppedCount() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

std::size_t LogStore::size() const {
  std::lock_guard lock(mutex_);
  return slots_.size();
}

void LogStore::setLimits(LogStoreLimits limits) {
  // Checked before anything is assigned, so a refused change leaves the old limits in force.
  checkLimits(limits);
  std::lock_guard lock(mutex_);
  limits_ = limits;
  dropOldestBeyondLimits();
}

LogStoreLimits LogStore::limits() const {
  std::lock_guard lock(mutex_);
  return limits_;
}

}  // namespace platform
