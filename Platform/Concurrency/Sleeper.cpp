#include "Platform/Concurrency/Sleeper.h"

#include <utility>

namespace platform {

Clock::TimePoint Sleeper::deadlineAfter(Duration duration) const {
  // Compared as `start` against the bound shifted by `duration`: that shift cannot overflow,
  // whereas `bound - start` can.
  const TimePoint start = now();
  if (duration > Duration::zero() && start > TimePoint::max() - duration) return TimePoint::max();
  if (duration < Duration::zero() && start < TimePoint::min() - duration) return TimePoint::min();
  return start + duration;
}

bool Sleeper::waitFor(std::unique_lock<std::mutex>& lock, std::condition_variable_any& cv,
                      Duration timeout, std::stop_token token,
                      const std::function<bool()>& predicate) {
  return waitUntil(lock, cv, deadlineAfter(timeout), std::move(token), predicate);
}

void Sleeper::sleepUntil(TimePoint deadline, std::stop_token token) {
  // A sleep is a condition wait on a private condition nobody else can make true.
  std::mutex mutex;
  std::condition_variable_any cv;
  std::unique_lock lock(mutex);
  waitUntil(lock, cv, deadline, std::move(token), [] { return false; });
}

void Sleeper::sleepFor(Duration duration, std::stop_token token) {
  sleepUntil(deadlineAfter(duration), std::move(token));
}

}  // namespace platform
