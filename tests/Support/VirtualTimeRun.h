// runOnVirtualTime: runs the code under test on a thread of its own and moves a VirtualClock on
// whenever it sleeps, so that a test of waits and polls reads like the behaviour and costs no time.
//
// Time moves only while at least `sleepers()` threads sleep on the clock (the code under test, and
// any worker of the test's own that sleeps beside it). Then `beforeAdvance` may act first (make a
// change the test scheduled for that moment, say) and returns true when it did, in which case the
// sleepers are looked at afresh; otherwise the clock goes to its next wake. The operation's
// exception is rethrown on the calling thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <thread>

#include "Platform/Concurrency/VirtualClock.h"

namespace testsupport {

inline void runOnVirtualTime(platform::VirtualClock& clock, const std::function<void()>& operation,
                             const std::function<std::size_t()>& sleepers,
                             const std::function<bool()>& beforeAdvance = {}) {
  std::atomic<bool> done{false};
  std::exception_ptr error;
  std::thread worker([&] {
    try {
      operation();
    } catch (...) {
      error = std::current_exception();
    }
    done = true;
  });
  while (!done) {
    if (clock.sleeperCount() < sleepers()) {
      std::this_thread::yield();
      continue;
    }
    if (beforeAdvance && beforeAdvance()) continue;
    clock.advanceToNextWake();
  }
  worker.join();
  if (error) std::rethrow_exception(error);
}

}  // namespace testsupport
