/*
 * Polls a condition until it holds or a time budget, measured on the injected sleeper's clock,
 * runs out.
 */
#include "Orvin2PanelDaemon/CoreAutomation/InterfaceWait.h"

#include <algorithm>
#include <chrono>

#include "Platform/Concurrency/CancellationError.h"

namespace orvin2 {

bool InterfaceWait::until(platform::Sleeper& sleeper, int budgetMs, const std::function<bool()>& reached,
                          int lookIntervalMs) {
  const platform::Clock::TimePoint deadline = sleeper.now() + std::chrono::milliseconds(std::max(budgetMs, 0));
  const platform::Clock::Duration look = std::chrono::milliseconds(std::max(lookIntervalMs, 1));
  for (;;) {
    if (reached()) return true;
    const platform::Clock::TimePoint now = sleeper.now();
    if (now >= deadline) return false;
    try {
      // The last pause is cut to the time left: with a budget of 50 ms and instant looks every 20,
      // they fall at 0, 20, 40 and 50.
      sleeper.sleepFor(std::min(look, deadline - now), {});
    } catch (const platform::CancellationError&) {
      // No stop token is given: nothing cuts the pause short.
    }
  }
}

}  // namespace orvin2
