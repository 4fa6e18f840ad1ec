// runOnVirtualTime: runs the code under test on a thread of its own and moves a VirtualClock on
// whenever it sleeps, so that a test of waits and polls reads like the behaviour and costs no time.
//
// Time moves only while at least `sleepers()` threads sleep on the clock (the code under test, and
// any worker of the test's own that sleeps beside it). Then `beforeAdvance` may act first (make a
// change the test scheduled for that moment, say) and returns true when it did, in which case the
// sleepers are looked at afresh; otherwise the clock goes to its next wake. The operation's
// exception is rethrown on the calling thread.
//
// The calling thread blocks while it waits (it takes no processor time from the threads it waits
// for): it looks again whenever the clock's sleepers change, and whenever something calls
// clock.notifyWatchers(). So whatever `sleepers()` reads besides the clock must notify the clock
// when it changes in a way that can lower the count while nobody's sleep changes (a worker that
// finished without sleeping again); a change that raises it needs no notice. When `sleepers()`
// reads state that cannot notify (a count kept by the code under test), pass `relook`: the runner
// then also looks again after that much real time without a change.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <stop_token>
#include <thread>

#include "Platform/Concurrency/VirtualClock.h"

namespace testsupport {

inline void runOnVirtualTime(platform::VirtualClock& clock, const std::function<void()>& operation,
                             const std::function<std::size_t()>& sleepers,
                             const std::function<bool()>& beforeAdvance = {},
                             std::optional<std::chrono::nanoseconds> relook = std::nullopt) {
  std::stop_source finished;
  std::exception_ptr error;
  std::thread worker([&] {
    try {
      operation();
    } catch (...) {
      error = std::current_exception();
    }
    finished.request_stop();  // wakes the wait below
  });
  const std::stop_token done = finished.get_token();
  while (!done.stop_requested()) {
    // Read before looking, so that a change while looking ends the wait at once.
    const std::uint64_t seen = clock.changeCount();
    if (clock.sleeperCount() >= sleepers()) {
      if (beforeAdvance && beforeAdvance()) continue;
      if (clock.advanceToNextWake() > 0) continue;
    }
    if (relook) {
      clock.waitForChange(seen, done, *relook);
    } else {
      clock.waitForChange(seen, done);
    }
  }
  worker.join();
  if (error) std::rethrow_exception(error);
}

}  // namespace testsupport
