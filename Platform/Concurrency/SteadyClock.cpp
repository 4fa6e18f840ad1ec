#include "Platform/Concurrency/SteadyClock.h"

#include <utility>

#include "Platform/Concurrency/CancellationError.h"

namespace platform {

SteadyClock& SteadyClock::shared() {
  static SteadyClock clock;
  return clock;
}

Clock::TimePoint SteadyClock::now() const { return std::chrono::steady_clock::now(); }

Clock::WallTime SteadyClock::systemNow() const { return std::chrono::system_clock::now(); }

bool SteadyClock::waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable_any& cv,
                            TimePoint deadline, std::stop_token token,
                            const std::function<bool()>& predicate) {
  checkCancellation(token);
  // The stop_token overload registers a stop callback that notifies `cv` under the cv's internal
  // mutex, so a stop request between the predicate check and the block is not lost.
  const bool satisfied = cv.wait_until(lock, token, deadline, predicate);
  checkCancellation(token);
  return satisfied;
}

}  // namespace platform
