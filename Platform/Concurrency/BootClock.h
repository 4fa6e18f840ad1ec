// BootClock: a real Clock and Sleeper that keeps counting while the machine is suspended.
//
// Its time is the boot-time clock (CLOCK_BOOTTIME): monotonic like SteadyClock, but a deadline
// set before a suspend is reached by the time the machine has been asleep too, rather than pushed
// back by it. Hand it to a service whose deadline stands for time in the world: how long a child
// process may take, for instance, which runs on (or is stopped) regardless of the sleep.
//
// Its time points share SteadyClock's type but not its origin: compare a service's deadlines only
// with this clock's own now(). Waits block in slices of at most kWaitSlice of steady time and look
// at the boot-time clock again after each, so a wait overshoots a deadline passed during a suspend
// by at most one slice. Stateless; one instance may be shared by everything (shared()).
#pragma once

#include <chrono>

#include "Platform/Concurrency/Sleeper.h"

namespace platform {

class BootClock final : public Sleeper {
 public:
  static constexpr std::chrono::seconds kWaitSlice{1};

  // A process-wide instance for composition roots and defaults.
  static BootClock& shared();

  TimePoint now() const override;
  WallTime systemNow() const override;

  bool waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable_any& cv,
                 TimePoint deadline, std::stop_token token,
                 const std::function<bool()>& predicate) override;
};

}  // namespace platform
