// VirtualClock: a Clock and Sleeper for tests, on which time moves only when the test moves it.
//
// Hand it to the code under test in place of SteadyClock. Sleeps and timed condition waits on it
// block until the test advances time past their deadline (or cancels them, or for a condition wait,
// until the condition holds), so timed loops, time-outs and retries run in microseconds and in a
// known order, with no real sleeping and no timing assumptions.
//
// Stepping another thread's timed loop deterministically:
//
//   clock.waitForSleepers(1);   // the loop is now blocked in its sleep or timed wait
//   clock.advance(1s);          // wakes it; its deadline has passed
//   clock.waitForSleepers(1);   // it did its work and is waiting again
//
// A "sleeper" is a pending sleep or timed condition wait: it counts from the moment it is
// registered (just before blocking) until its deadline is reached by advancing time, or until it
// ends otherwise (cancelled, condition met). Advancing removes every sleeper whose deadline has
// passed before it returns, so waitForSleepers after advance waits for the next round.
//
// Watching the sleepers without spinning (a runner that moves time whenever the code under test
// sleeps): read changeCount(), look at the sleepers and whatever else decides, then
// waitForChange(seen, stop) blocks until the sleepers change (or notifyWatchers is called) after
// that read, so no change between the look and the wait is missed.
//
// Thread-safe. The clock must outlive every wait on it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <stop_token>
#include <utility>
#include <vector>

#include "Platform/Concurrency/Sleeper.h"

namespace platform {

class VirtualClock final : public Sleeper {
 public:
  // Starts at monotonic time `start`, with wall-clock time `wallStart` at that instant; both move
  // together. The defaults are the clocks' epochs, so tests see the same times on every run.
  explicit VirtualClock(TimePoint start = TimePoint{}, WallTime wallStart = WallTime{});

  VirtualClock(const VirtualClock&) = delete;
  VirtualClock& operator=(const VirtualClock&) = delete;

  TimePoint now() const override;
  WallTime systemNow() const override;

  // Blocks until `predicate()` holds, virtual time reaches `deadline`, or stop is requested; see
  // Sleeper::waitUntil. Registers as a sleeper unless the deadline has already passed.
  bool waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable_any& cv,
                 TimePoint deadline, std::stop_token token,
                 const std::function<bool()>& predicate) override;

  // Moves time forward by `duration` (which must not be negative; throws std::invalid_argument
  // otherwise) and wakes every sleeper whose deadline is now reached, earliest deadline first
  // (sleepers with equal deadlines in the order they started waiting). The woken threads then run
  // concurrently: wake order does not fix the order in which they continue.
  void advance(Duration duration);
  // Like advance, to the absolute time `time`; throws std::invalid_argument if it lies in the past.
  void advanceTo(TimePoint time);
  // Moves time to the earliest pending deadline and wakes the sleepers due then. Returns how many
  // were woken; 0 (and time unchanged) when nobody is sleeping.
  std::size_t advanceToNextWake();

  // The number of pending sleepers.
  std::size_t sleeperCount() const;
  // The earliest pending deadline, if anyone is sleeping.
  std::optional<TimePoint> nextWake() const;
  // Blocks until at least `count` sleepers are pending. Not cancellable: a test that waits for a
  // sleeper that never comes hangs until its time-out, which points at the fault.
  void waitForSleepers(std::size_t count) const;

  // A count that grows whenever the set of pending sleepers changes or notifyWatchers is called.
  std::uint64_t changeCount() const;
  // Blocks until changeCount() differs from `seen` or stop is requested; returns changeCount().
  std::uint64_t waitForChange(std::uint64_t seen, std::stop_token stop) const;
  // Like it, ending also once `limit` of real time has passed: for a watcher that also reads
  // state that nobody notifies it about, to look again now and then.
  std::uint64_t waitForChange(std::uint64_t seen, std::stop_token stop, std::chrono::nanoseconds limit) const;
  // Counts as a change: for a change elsewhere that decides whether time may move (a worker that
  // started or finished without sleeping), so that watchers look again.
  void notifyWatchers();

 private:
  // Pending sleepers in wake order: by deadline, then by registration.
  using Key = std::pair<TimePoint, std::uint64_t>;

  class Registration;

  std::optional<Key> registerSleeper(TimePoint deadline, std::stop_source wake);
  void unregisterSleeper(const Key& key);
  // Removes the sleepers whose deadline `now_` has reached and returns their wake sources in wake
  // order. Needs mutex_ held.
  std::vector<std::stop_source> takeDueLocked();
  static void wakeAll(std::vector<std::stop_source>& due);
  // Counts a change and wakes every watcher. Needs mutex_ held.
  void changedLocked();

  mutable std::mutex mutex_;
  // Notified, and changes_ counted up, whenever the set of pending sleepers changes.
  mutable std::condition_variable_any sleepersChanged_;
  std::uint64_t changes_ = 0;
  const TimePoint start_;
  const WallTime wallStart_;
  TimePoint now_;
  std::uint64_t nextSequence_ = 0;
  // Each sleeper's wake source; requesting stop on it ends that sleeper's wait.
  std::map<Key, std::stop_source> pending_;
};

}  // namespace platform
