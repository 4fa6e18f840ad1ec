// Virtual time: sleepers on several threads wake only when the test moves time, in deadline order,
// and a timed loop on another thread can be stepped one round at a time.
#include "Platform/Concurrency/VirtualClock.h"

#include "Platform/Concurrency/CancellationError.h"
#include "tests/Support/VirtualTimeRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <mutex>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace platform {
namespace {

using namespace std::chrono_literals;

const Clock::TimePoint kStart = Clock::TimePoint{} + 1000h;

// What sleeping threads saw when they woke: their name and the virtual time, in the order they
// woke up. Lets a test wait for the n-th wake-up without sleeping.
class WakeLog {
 public:
  void record(std::string name, Clock::TimePoint time) {
    std::lock_guard lock(mutex_);
    entries_.emplace_back(std::move(name), time);
    changed_.notify_all();
  }
  void waitForEntries(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return entries_.size() >= count; });
  }
  std::vector<std::pair<std::string, Clock::TimePoint>> entries() {
    std::lock_guard lock(mutex_);
    return entries_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::pair<std::string, Clock::TimePoint>> entries_;
};

class VirtualClockTest : public ::testing::Test {
 protected:
  // Starts a thread sleeping until `offset` after the start and logging its wake-up (or its
  // cancellation, as "<name> cancelled").
  void startSleeper(std::string name, Clock::Duration offset, std::stop_token token = {}) {
    threads.emplace_back([this, name, offset, token] {
      try {
        clock.sleepUntil(kStart + offset, token);
        log.record(name, clock.now());
      } catch (const CancellationError&) {
        log.record(name + " cancelled", clock.now());
      }
    });
  }
  void TearDown() override {
    for (auto& thread : threads) thread.join();
  }

  VirtualClock clock{kStart};
  WakeLog log;
  std::vector<std::thread> threads;
};

TEST_F(VirtualClockTest, SleepersWakeInDeadlineOrder) {
  startSleeper("thirty", 30s);
  startSleeper("ten", 10s);
  startSleeper("twenty", 20s);
  clock.waitForSleepers(3);
  EXPECT_EQ(clock.now(), kStart);
  EXPECT_EQ(clock.nextWake(), kStart + 10s);

  for (std::size_t woken = 1; woken <= 3; ++woken) {
    EXPECT_EQ(clock.advanceToNextWake(), 1u);
    log.waitForEntries(woken);  // the sleeper has run before time moves on
  }
  EXPECT_EQ(clock.advanceToNextWake(), 0u);
  EXPECT_EQ(log.entries(), (std::vector<std::pair<std::string, Clock::TimePoint>>{
                               {"ten", kStart + 10s}, {"twenty", kStart + 20s}, {"thirty", kStart + 30s}}));
}

TEST_F(VirtualClockTest, AdvanceWakesEveryDueSleeperAndNoOther) {
  std::stop_source lastOne;
  startSleeper("ten", 10s);
  startSleeper("twenty", 20s);
  startSleeper("twenty again", 20s);
  startSleeper("thirty", 30s, lastOne.get_token());
  clock.waitForSleepers(4);

  clock.advance(20s);
  // Due sleepers leave the count before advance returns, so the count is exact here.
  EXPECT_EQ(clock.sleeperCount(), 1u);
  EXPECT_EQ(clock.nextWake(), kStart + 30s);
  log.waitForEntries(3);

  // Cancelling the last sleeper ends it without moving time.
  lastOne.request_stop();
  log.waitForEntries(4);
  EXPECT_EQ(clock.sleeperCount(), 0u);
  EXPECT_EQ(clock.now(), kStart + 20s);
  const auto entries = log.entries();
  EXPECT_EQ(entries.back(), (std::pair<std::string, Clock::TimePoint>{"thirty cancelled", kStart + 20s}));
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(entries[i].first.find("cancelled"), std::string::npos);
}

TEST_F(VirtualClockTest, StepsATimedLoopOneRoundAtATime) {
  const Clock::WallTime wallStart = Clock::WallTime{} + 24h;
  VirtualClock loopClock(kStart, wallStart);
  std::vector<Clock::TimePoint> rounds;  // written by the loop, read after joining it
  std::thread loop([&] {
    for (int i = 0; i < 3; ++i) {
      loopClock.sleepFor(1s, {});
      rounds.push_back(loopClock.now());
    }
  });
  for (int i = 0; i < 3; ++i) {
    loopClock.waitForSleepers(1);
    loopClock.advance(1s);
  }
  loop.join();
  EXPECT_EQ(rounds, (std::vector<Clock::TimePoint>{kStart + 1s, kStart + 2s, kStart + 3s}));
  EXPECT_EQ(loopClock.systemNow(), wallStart + 3s);
}

TEST_F(VirtualClockTest, TimedWaitEndsWhenVirtualTimeReachesItsDeadline) {
  std::mutex mutex;
  std::condition_variable_any cv;
  bool satisfied = true;
  std::thread waiter([&] {
    std::unique_lock lock(mutex);
    satisfied = clock.waitFor(lock, cv, 5s, {}, [] { return false; });
  });
  clock.waitForSleepers(1);
  clock.advance(4s);
  EXPECT_EQ(clock.sleeperCount(), 1u);  // not due yet: still waiting
  clock.advance(1s);
  waiter.join();
  EXPECT_FALSE(satisfied);
}

TEST_F(VirtualClockTest, TimeNeverMovesBack) {
  clock.advance(0s);
  EXPECT_THROW(clock.advance(-1ns), std::invalid_argument);
  EXPECT_THROW(clock.advanceTo(kStart - 1ns), std::invalid_argument);
  EXPECT_EQ(clock.now(), kStart);
}

// Each change a watcher must see: the change count moves, and a wait from the count read before it
// returns at once (the change happened between the watcher's look and its wait).
TEST_F(VirtualClockTest, EveryChangeOfTheSleepersEndsAWaitForChangeStartedAfterIt) {
  std::stop_source cancelled;
  const std::vector<std::pair<std::string, std::function<void()>>> changes{
      {"a sleeper starts", [&] { startSleeper("ten", 10s); clock.waitForSleepers(1); }},
      {"a second one starts", [&] { startSleeper("cancelled", 20s, cancelled.get_token()); clock.waitForSleepers(2); }},
      {"time wakes one", [&] { clock.advance(10s); }},
      {"one is cancelled", [&] { cancelled.request_stop(); log.waitForEntries(2); }},
      {"a watcher is notified", [&] { clock.notifyWatchers(); }},
  };
  for (const auto& [name, change] : changes) {
    const std::uint64_t seen = clock.changeCount();
    change();
    EXPECT_NE(clock.changeCount(), seen) << name;
    EXPECT_NE(clock.waitForChange(seen, {}), seen) << name;
  }
}

TEST_F(VirtualClockTest, AWaitForChangeBlocksUntilAChangeOrItsStop) {
  const std::uint64_t seen = clock.changeCount();
  std::stop_source stop;
  auto stopped = std::async(std::launch::async, [&] { return clock.waitForChange(seen, stop.get_token()); });
  stop.request_stop();
  EXPECT_EQ(stopped.get(), seen) << "nothing changed: the stop alone ended it";
  EXPECT_EQ(clock.waitForChange(seen, {}, 1ms), seen) << "nothing changed: the limit alone ended it";

  auto woken = std::async(std::launch::async, [&] { return clock.waitForChange(seen, {}); });
  startSleeper("ten", 10s);
  EXPECT_NE(woken.get(), seen);
  clock.advance(10s);
}

// The runner moves time only while the operation and a worker beside it both sleep; once the worker
// ends without sleeping again (so no sleeper changes), its notice lets the operation's sleeps go on.
TEST_F(VirtualClockTest, RunOnVirtualTimeWaitsForEverySleeperAndLooksAgainWhenNotified) {
  std::atomic<bool> workerAlive{true};
  std::vector<Clock::TimePoint> rounds;
  ::testsupport::runOnVirtualTime(
      clock,
      [&] {
        std::thread worker([&] {
          clock.sleepFor(5s, {});
          workerAlive = false;
          clock.notifyWatchers();
        });
        for (int i = 0; i < 3; ++i) {
          clock.sleepFor(2s, {});
          rounds.push_back(clock.now());
        }
        worker.join();
      },
      [&] { return workerAlive ? std::size_t{2} : std::size_t{1}; });
  EXPECT_EQ(rounds, (std::vector<Clock::TimePoint>{kStart + 2s, kStart + 4s, kStart + 6s}));
}

TEST_F(VirtualClockTest, RunOnVirtualTimeReturnsWhatTheOperationThrowsWhenNothingSleeps) {
  EXPECT_THROW(::testsupport::runOnVirtualTime(
                   clock, [] { throw std::runtime_error("failed"); }, [] { return std::size_t{1}; }),
               std::runtime_error);
  EXPECT_EQ(clock.now(), kStart);
}

}  // namespace
}  // namespace platform
