// InterfaceWait: a bounded wait for a state of the workstation's interface (a menu open, a window
// shown or gone, a field focused or holding its text), taken before a step that needs it instead of
// a fixed pause.
//
// It looks at once and then every kLookIntervalMs on the sleeper's time until the state holds or
// the budget has passed, so a step follows as soon as the workstation is where it needs to be, and
// a workstation slower than the budget (or one whose state cannot be read) meets the same pause as
// before. The budget counts the looks' own round trips, so the wait never ends later than one look
// after it. Its pauses are not cut short by a stop, as the pauses it replaces were not; a state
// that throws (a cancellation check) ends the wait with that exception.
#pragma once

#include <functional>

#include "Platform/Concurrency/Sleeper.h"

namespace orvin2 {

class InterfaceWait final {
 public:
  InterfaceWait() = delete;

  // How often a state is looked at: well under every pause of the workstation's own, and long
  // enough that a look (a few accessibility round trips) is a small share of it.
  static constexpr int kLookIntervalMs = 20;

  // Whether `reached` held within `budgetMs` (looked at least once, the last time at the budget's
  // end). A budget of 0 or less is one look.
  static bool until(platform::Sleeper& sleeper, int budgetMs, const std::function<bool()>& reached,
                    int lookIntervalMs = kLookIntervalMs);
};

}  // namespace orvin2
