/*
 * Turns seconds into a nanosecond count and that count into the clock's duration, clamping at both
 * steps so that oversized waits become the longest possible one, then hands the result to the
 * Sleeper.
 */
#include "Orvin2PanelUI/ViewHelperKit/TaskSleepDuration.h"

#include <cmath>

#include "Platform/Concurrency/Sleeper.h"

namespace orvin2 {
namespace {

// 2^64 as a double, exactly.
constexpr double kTwoToThe64 = 18446744073709551616.0;

}  // namespace

TaskSleepDuration TaskSleepDuration::seconds(double value) {
  if (!std::isfinite(value) || value <= 0) return {0};
  const double nanoseconds = value * 1e9;
  // Checked before the cast, because converting a double of 2^64 or more to a 64-bit integer is
  // undefined. A value of 1.5 gives 1,500,000,000.
  if (nanoseconds >= kTwoToThe64) return {kLargest};
  return {static_cast<std::uint64_t>(nanoseconds)};
}

platform::Clock::Duration TaskSleepDuration::clockDuration() const {
  using Duration = platform::Clock::Duration;
  const auto count = std::chrono::duration_cast<std::chrono::nanoseconds>(Duration::max()).count();
  // Clamping comes before the signed cast below, which could turn a huge unsigned count negative.
  if (nanoseconds >= static_cast<std::uint64_t>(count)) return Duration::max();
  return std::chrono::duration_cast<Duration>(
      std::chrono::nanoseconds(static_cast<std::chrono::nanoseconds::rep>(nanoseconds)));
}

platform::Clock::Duration TaskSleepDuration::of(double seconds) {
  return TaskSleepDuration::seconds(seconds).clockDuration();
}

void TaskSleepDuration::sleep(platform::Sleeper& sleeper, TaskSleepDuration duration,
                              std::stop_token token, TaskSleepDuration /*tolerance*/) {
  sleeper.sleepFor(duration.clockDuration(), token);
}

}  // namespace orvin2
