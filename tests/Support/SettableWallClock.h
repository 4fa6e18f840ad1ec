// SettableWallClock: a clock whose wall time a test moves by hand, forwards or back, as a person
// may set the computer's clock; its monotonic time follows the wall time. For code that measures
// a throttle on the wall clock (the update and notification stores).
#pragma once

#include <chrono>

#include "Platform/Concurrency/Clock.h"

namespace testsupport {

class SettableWallClock final : public platform::Clock {
 public:
  TimePoint now() const override { return TimePoint{} + (wall_ - WallTime{}); }
  WallTime systemNow() const override { return wall_; }
  void advance(std::chrono::seconds by) { wall_ += by; }

 private:
  WallTime wall_ = WallTime{} + std::chrono::hours(24 * 365 * 50);
};

}  // namespace testsupport
