/*
 * Checks LogStore on its own: entries go in through append, which numbers them, and come out by
 * time or by sequence number. The small helpers build entries at fixed times and reduce results to
 * messages or numbers, so expectations stay short and no real clock is involved. Each test makes
 * its own store, so numbering starts at 1 again and no state passes between tests. The later tests
 * shrink the limits to show which entries go first and how the numbers reveal the loss.
 */
#include "Platform/Logging/LogStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace platform {
namespace {

using std::chrono::system_clock;

system_clock::time_point at(int seconds) {
  return system_clock::time_point{} + std::chrono::hours(24 * 365 * 50) + std::chrono::seconds(seconds);
}

LogEntry entry(int seconds, std::string message) {
  // The sequence member is left to its default, since append assigns the number.
  return LogEntry{"com.example.test", "general", LogLevel::notice, at(seconds), std::move(message)};
}

std::vector<std::string> messagesOf(const std::vector<LogEntry>& entries) {
  std::vector<std::string> result;
  for (const auto& e : entries) result.push_back(e.message);
  return result;
}

std::vector<std::uint64_t> sequencesOf(const std::vector<LogEntry>& entries) {
  std::vector<std::uint64_t> result;
  for (const auto& e : entries) result.push_back(e.sequence);
  return result;
}

using Messages = std::vector<std::string>;

// The list order is the append order, so a test can pass times that run backwards.
void fill(LogStore& store, std::initializer_list<std::pair<int, const char*>> timedMessages) {
  for (const auto& [seconds, message] : timedMessages) store.append(entry(seconds, message));
}

TEST(LogStoreTest, AppendNumbersEntriesFromOneWithoutGaps) {
  LogStore store;
  EXPECT_EQ(store.lastSequence(), 0u);
  EXPECT_EQ(store.append(entry(1, "a")), 1u);
  LogEntry withSequence = entry(2, "b");
  withSequence.sequence = 77;  // ignored: the store numbers entries itself
  EXPECT_EQ(store.append(withSequence), 2u);
  EXPECT_EQ(sequencesOf(store.entriesAfter(0)), (std::vector<std::uint64_t>{1, 2}));
  EXPECT_EQ(store.lastSequence(), 2u);
}

TEST(LogStoreTest, TimeQueryReturnsEntriesAtOrAfterTheTimeInOrder) {
  LogStore store;
  fill(store, {{10, "a"}, {20, "b"}, {20, "c"}, {30, "d"}});
  struct Case {
    int since;
    Messages expected;
  };
  const Case cases[] = {
      {0, {"a", "b", "c", "d"}},
      {10, {"a", "b", "c", "d"}},
      {11, {"b", "c", "d"}},
      {20, {"b", "c", "d"}},  // both entries sharing the time
      {21, {"d"}},
      {31, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(messagesOf(store.entries(at(c.since))), c.expected) << "since " << c.since;
  }
  // With a limit the earliest matches win: "b" is returned and "c", logged at the same time, is
  // left out.
  EXPECT_EQ(messagesOf(store.entries(at(20), 1)), (Messages{"b"}));
}

// Entries stay in append order, so their times need not be sorted and a search that stops at a
// boundary would go wrong. For 25 the times 10, 30, 20, 40 must give "b" and "d", skipping "c"
// between them.
TEST(LogStoreTest, TimeQueryFindsEntriesLoggedAfterTheClockWentBack) {
  LogStore store;
  fill(store, {{10, "a"}, {30, "b"}, {20, "c"}, {40, "d"}});
  EXPECT_EQ(messagesOf(store.entries(at(20))), (Messages{"b", "c", "d"}));
  EXPECT_EQ(messagesOf(store.entries(at(25))), (Messages{"b", "d"}));
  EXPECT_EQ(messagesOf(store.entries(at(35))), (Messages{"d"}));
}

TEST(LogStoreTest, SequenceQueryResumesWithoutGapsOrRepeats) {
  LogStore store;
  for (int i = 1; i <= 5; ++i) store.append(entry(i, std::to_string(i)));

  EXPECT_EQ(messagesOf(store.entriesAfter(2)), (Messages{"3", "4", "5"}));
  EXPECT_TRUE(store.entriesAfter(5).empty());
  EXPECT_TRUE(store.entriesAfter(99).empty());

  // A reader draining two at a time sees every entry exactly once.
  Messages drained;
  std::uint64_t last = 0;
  // The batches are {1, 2}, {3, 4} and {5}; the empty one after 5 ends the loop. Without moving
  // `last` to the batch's final number the same two entries would come back forever.
  for (auto batch = store.entriesAfter(last, 2); !batch.empty(); batch = store.entriesAfter(last, 2)) {
    EXPECT_LE(batch.size(), 2u);
    for (const auto& e : batch) drained.push_back(e.message);
    last = batch.back().sequence;
  }
  EXPECT_EQ(drained, (Messages{"1", "2", "3", "4", "5"}));
}

TEST(LogStoreTest, OverflowDropsTheOldestAndReadersCanTell) {
  LogStore store({.maxEntries = 3});
  for (int i = 1; i <= 5; ++i) store.append(entry(i, std::to_string(i)));

  EXPECT_EQ(store.size(), 3u);
  EXPECT_EQ(store.droppedCount(), 2u);
  EXPECT_EQ(messagesOf(store.entries(at(0))), (Messages{"3", "4", "5"}));

  // A reader that had seen entry 1 gets 3 first: entry 2 was lost to it.
  const auto afterOne = store.entriesAfter(1);
  ASSERT_FALSE(afterOne.empty());
  // With nothing lost the next number would be 1 + 1 = 2. Getting 3 is how a reader notices the
  // gap, because numbers are not reused after a drop.
  EXPECT_GT(afterOne.front().sequence, 1u + 1u);
  // A reader that had seen entry 2 lost nothing.
  EXPECT_EQ(store.entriesAfter(2).front().sequence, 3u);
}

TEST(LogStoreTest, ByteBudgetDropsTheOldestButKeepsAnOversizedNewestEntry) {
  // Measuring the cost with the store's own function makes the budget exactly three entries. The
  // messages appended below are also ten characters long, so they cost the same.
  const std::size_t cost = LogStore::entryCost(entry(0, "0123456789"));
  LogStore store({.maxEntries = 100, .maxBytes = 3 * cost});
  for (int i = 0; i < 4; ++i) store.append(entry(i, "012345678" + std::to_string(i)));
  EXPECT_EQ(messagesOf(store.entriesAfter(0)),
            (Messages{"0123456781", "0123456782", "0123456783"}));

  // This message alone exceeds the budget of 3 * cost. It pushes out the three entries left and
  // stays itself, which makes 1 + 3 = 4 dropped.
  store.append(entry(9, std::string(4 * cost, 'x')));
  ASSERT_EQ(store.size(), 1u);
  EXPECT_EQ(store.entriesAfter(0).front().sequence, 5u);
  EXPECT_EQ(store.droppedCount(), 4u);
}

TEST(LogStoreTest, ShrinkingTheLimitsDropsAtOnceAndZeroLimitsAreRefused) {
  LogStore store;
  for (int i = 1; i <= 5; ++i) store.append(entry(i, std::to_string(i)));
  store.setLimits({.maxEntries = 2});
  EXPECT_EQ(messagesOf(store.entriesAfter(0)), (Messages{"4", "5"}));

  EXPECT_THROW(store.setLimits({.maxEntries = 0}), std::invalid_argument);
  EXPECT_THROW(store.setLimits({.maxEntries = 1, .maxBytes = 0}), std::invalid_argument);
  EXPECT_THROW(LogStore({.maxEntries = 0}), std::invalid_argument);
  // A refused call must change nothing: had the limits with maxBytes 0 been applied in part,
  // maxEntries would now be 1.
  EXPECT_EQ(store.limits().maxEntries, 2u);
}

}  // namespace
}  // namespace platform
