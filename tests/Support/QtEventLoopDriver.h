// Drives a Qt event loop in a test whose code waits on a virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QtCore/qtestsupport_core.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "Platform/Concurrency/VirtualClock.h"

namespace testsupport {

// Runs the event loop until `done` holds (bounded in real time only to end a hung test). With a
// `step`, virtual time jumps to the next pending wake whenever that lies within the step, which
// lets back-off waits pass while long time-outs never run out.
inline void driveQtEventLoop(platform::VirtualClock& clock, const std::function<bool()>& done,
                             platform::Clock::Duration step = {}) {
  using namespace std::chrono_literals;
  const auto limit = std::chrono::steady_clock::now() + 20s;
  while (!done() && std::chrono::steady_clock::now() < limit) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (done()) break;
    if (step > platform::Clock::Duration::zero()) {
      const auto wake = clock.nextWake();
      if (wake && *wake - clock.now() <= step) clock.advanceTo(std::max(*wake, clock.now()));
    }
    std::this_thread::sleep_for(200us);
  }
  ASSERT_TRUE(done());
}

// Moves `clock` on by `by` for timers whose thread sleeps on it and posts their callbacks to this
// thread's event loop (PanelClockTimers): stopping at every deadline on the way and letting what
// came due run (a callback may start the next timer) before going on. While a callback waits for
// the event loop that thread sleeps without end; only a deadline beyond the present counts. Each
// move waits until the threads it woke sleep again, that is until they have posted what came due:
// on a busy machine a woken thread may not run for a while, and another timer's later deadline
// would otherwise end the move before the callback was even posted.
inline void advanceClockTimers(platform::VirtualClock& clock, platform::Clock::Duration by) {
  using namespace std::chrono_literals;
  const auto target = clock.now() + by;
  const auto pendingWake = [&]() -> std::optional<platform::Clock::TimePoint> {
    const auto wake = clock.nextWake();
    if (!wake || *wake == platform::Clock::TimePoint::max()) return std::nullopt;
    return wake;
  };
  const auto moveTo = [&](platform::Clock::TimePoint time) {
    const std::size_t sleeping = clock.sleeperCount();
    clock.advanceTo(time);
    static_cast<void>(QTest::qWaitFor([&] { return clock.sleeperCount() >= sleeping; }, 2000));
  };
  for (;;) {
    static_cast<void>(QTest::qWaitFor([&] { return pendingWake() > clock.now(); }, 250));
    const auto wake = pendingWake();
    if (!wake || *wake > target) break;
    moveTo(*wake);
  }
  if (clock.now() < target) moveTo(target);
  QTest::qWait(10);
}

}  // namespace testsupport
