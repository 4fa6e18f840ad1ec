// TaskSleepDuration: how long a task waits, as an unsigned 64-bit count of nanoseconds built from
// seconds, milliseconds, microseconds or nanoseconds without ever failing: zero, negative and
// non-finite inputs give 0, and anything beyond 64 bits saturates at the largest count.
//
// sleep() waits that long on an injectable Sleeper and ends early, with CancellationError, when
// the task is cancelled. A plain value; any thread.
#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <stop_token>
#include <utility>

#include "Platform/Concurrency/Clock.h"

namespace platform {
class Sleeper;
}

namespace orvin2 {

struct TaskSleepDuration {
  std::uint64_t nanoseconds = 0;

  static constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();

  template <std::integral Integer>
  static constexpr TaskSleepDuration nanosecondsOf(Integer value) { return scaled(value, 1); }
  template <std::integral Integer>
  static constexpr TaskSleepDuration microseconds(Integer value) { return scaled(value, 1'000); }
  template <std::integral Integer>
  static constexpr TaskSleepDuration milliseconds(Integer value) { return scaled(value, 1'000'000); }
  template <std::integral Integer>
  static constexpr TaskSleepDuration seconds(Integer value) { return scaled(value, 1'000'000'000); }
  // Truncated toward zero (half a nanosecond gives 0).
  static TaskSleepDuration seconds(double value);
  // The clock duration of `seconds` given as a double (what the controls' timers wait).
  static platform::Clock::Duration of(double seconds);

  // Waits `duration` on `sleeper`; the tolerance is accepted and not used. Throws
  // CancellationError when stop is requested on `token` before or during the wait.
  static void sleep(platform::Sleeper& sleeper, TaskSleepDuration duration, std::stop_token token,
                    TaskSleepDuration tolerance);
  static void sleep(platform::Sleeper& sleeper, TaskSleepDuration duration, std::stop_token token) {
    sleep(sleeper, duration, std::move(token), TaskSleepDuration{0});
  }

  platform::Clock::Duration clockDuration() const;

  friend bool operator==(const TaskSleepDuration&, const TaskSleepDuration&) = default;

 private:
  template <std::integral Integer>
  static constexpr TaskSleepDuration scaled(Integer value, std::uint64_t factor) {
    if (value <= 0) return {0};
    const auto magnitude = static_cast<std::uint64_t>(value);
    if (magnitude > kLargest / factor) return {kLargest};
    return {magnitude * factor};
  }
};

}  // namespace orvin2
