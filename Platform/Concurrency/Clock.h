// Clock: where the system reads the time.
//
// Every service that measures time (time-outs, polling intervals, elapsed-time checks, time stamps)
// gets a Clock from its owner instead of reading std::chrono clocks directly, so tests can run it
// on a VirtualClock. Services that also wait take a Sleeper, which is a Clock that can block.
//
// Time has two faces here: `now()` is monotonic time for deadlines and intervals (it never jumps),
// and `systemNow()` is wall-clock time for what is shown to people or written into records and log
// files. Never compute a deadline from wall-clock time.
#pragma once

#include <chrono>

namespace platform {

class Clock {
 public:
  // Monotonic time, on the steady clock's scale so real deadlines are plain steady_clock values.
  using TimePoint = std::chrono::steady_clock::time_point;
  using Duration = std::chrono::steady_clock::duration;
  // Wall-clock time.
  using WallTime = std::chrono::system_clock::time_point;

  virtual ~Clock() = default;

  // The current monotonic time. Thread-safe; never decreases.
  virtual TimePoint now() const = 0;
  // The current wall-clock time. Thread-safe.
  virtual WallTime systemNow() const = 0;

 protected:
  Clock() = default;
  Clock(const Clock&) = default;
  Clock& operator=(const Clock&) = default;
};

}  // namespace platform
