#include "Orvin2PanelUI/Controls/ControlClock.h"

#include "Platform/Concurrency/SteadyClock.h"
#include "VardaAAXPanelKit/AAXPanelClient/PanelClockTimers.h"

namespace orvin2 {

ControlClock::ControlClock(platform::Sleeper& sleeper, QObject* parent)
    : QObject(parent), timers_(std::make_unique<varda::panelkit::PanelClockTimers>(sleeper, *this)) {}

ControlClock::~ControlClock() = default;

ControlClock& ControlClock::steady() {
  // Both live as long as the process: the timers' worker may still wait on the clock while static
  // objects are destroyed at exit.
  static auto* clock = new platform::SteadyClock;
  static auto* steady = new ControlClock(*clock);
  return *steady;
}

}  // namespace orvin2
