/*
 * Each pass of the wait reads the boot-time clock, then blocks for a bounded steady-time slice,
 * until the predicate, the deadline or a stop request ends it.
 */
#include "Platform/Concurrency/BootClock.h"

#include <time.h>

#include <algorithm>

#include "Platform/Concurrency/CancellationError.h"

namespace platform {

BootClock& BootClock::shared() {
  static BootClock clock;
  return clock;
}

Clock::TimePoint BootClock::now() const {
  timespec time{};
  ::clock_gettime(CLOCK_BOOTTIME, &time);
  const auto sinceBoot = std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
  return TimePoint(std::chrono::duration_cast<Duration>(sinceBoot));
}

Clock::WallTime BootClock::systemNow() const { return std::chrono::system_clock::now(); }

bool BootClock::waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable_any& cv,
                          TimePoint deadline, std::stop_token token, const std::function<bool()>& predicate) {
  checkCancellation(token);
  while (true) {
    const TimePoint current = now();
    if (current >= deadline) {
      // The predicate runs before the token check, so a stop requested while it runs still wins.
      const bool satisfied = predicate();
      checkCancellation(token);
      return satisfied;
    }
    // With 2.5 s left, the slices are 1 s, 1 s and about 0.5 s. Boot time is not negative, so even
    // a TimePoint::max() deadline subtracts without overflow.
    const Duration slice = std::min<Duration>(deadline - current, kWaitSlice);
    // The stop_token overload notifies `cv` on a stop request, so the request is never missed.
    const bool satisfied = cv.wait_for(lock, token, slice, predicate);
    checkCancellation(token);
    if (satisfied) return true;
  }
}

}  // namespace platform
