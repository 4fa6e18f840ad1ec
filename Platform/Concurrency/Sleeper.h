// Sleeper: the one way the system waits for time to pass.
//
// Every sleep, poll interval and condition wait with a time-out goes through a Sleeper handed to the
// service by its owner: SteadyClock in the product, VirtualClock in tests, where time moves only
// when the test says so. A Sleeper is also the Clock its deadlines are measured on, so a service
// computes deadlines from the same object that waits for them.
//
// All waits are cancellable and follow the rule of CancellationError.h: a stop request ends the
// wait at once with CancellationError, and wins over a deadline or condition reached at the same
// moment.
//
// Implementations provide the time (Clock) and one primitive, waitUntil; sleeps and relative waits
// are built on it.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>

#include "Platform/Concurrency/Clock.h"

namespace platform {

class Sleeper : public Clock {
 public:
  // Blocks on `cv` until `predicate()` is true or `deadline` (on this sleeper's time) is reached.
  // `lock` must be locked and guard the state the predicate reads; it is released while blocked and
  // held again on return or throw, as with std::condition_variable_any. Whoever changes that state
  // must do so under the same mutex and then notify `cv`.
  //
  // Returns true when the predicate held, false when the deadline was reached first (a deadline
  // already passed returns at once with the predicate's current value). Throws CancellationError if
  // stop is requested on `token` before or during the wait. Exceptions from the predicate
  // propagate. Thread-safe: any number of threads may wait at once, on the same or other cvs.
  virtual bool waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable_any& cv,
                         TimePoint deadline, std::stop_token token,
                         const std::function<bool()>& predicate) = 0;

  // waitUntil with the deadline `timeout` from now (a deadline that would overflow waits forever).
  bool waitFor(std::unique_lock<std::mutex>& lock, std::condition_variable_any& cv, Duration timeout,
               std::stop_token token, const std::function<bool()>& predicate);

  // Blocks until `deadline` (on this sleeper's time) or `duration` from now. A deadline already
  // passed returns at once. Throws CancellationError if stop is requested on `token` before or
  // during the sleep, including for a zero duration: a sleep is always a cancellation point.
  void sleepUntil(TimePoint deadline, std::stop_token token);
  void sleepFor(Duration duration, std::stop_token token);

 protected:
  // `now() + duration`, saturated at the end of time instead of overflowing.
  TimePoint deadlineAfter(Duration duration) const;
};

}  // namespace platform
