// SteadyClock: the real Clock and Sleeper, on std::chrono::steady_clock and the system clock.
//
// What the composition roots hand to services in the product. It holds no state, so one instance
// may be shared by everything (SteadyClock::shared()).
#pragma once

#include "Platform/Concurrency/Sleeper.h"

namespace platform {

class SteadyClock final : public Sleeper {
 public:
  // A process-wide instance for composition roots and defaults; stateless, so sharing it couples
  // nothing.
  static SteadyClock& shared();

  TimePoint now() const override;
  WallTime systemNow() const override;

  // A real timed wait on `cv`; a stop request notifies `cv` so the wait ends at once.
  bool waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable_any& cv,
                 TimePoint deadline, std::stop_token token,
                 const std::function<bool()>& predicate) override;
};

}  // namespace platform
