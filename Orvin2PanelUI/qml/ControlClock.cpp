/*
 * Ties panel timers to a sleeper supplied by the caller, and offers one process-wide instance,
 * built on first use, that runs on the platform's steady clock.
 */
#include "Orvin2PanelUI/qml/ControlClock.h"

#include "Platform/Concurrency/SteadyClock.h"
#include "VardaAAXPanelKit/AAXPanelClient/PanelClockTimers.h"

namespace orvin2 {

ControlClock::ControlClock(platform::Sleeper& sleeper, QObject* parent)
    : QObject(parent), timers_(std::make_unique<varda::panelkit::PanelClockTimers>(sleeper, *this)) {}

ControlClock::~ControlClock() = default;

ControlClock& ControlClock::steady() {
  static platform::SteadyClock clock;
  static auto* steady = new ControlClock(clock);  // lives as long as the process
  return *steady;
}

}  // namespace orvin2
