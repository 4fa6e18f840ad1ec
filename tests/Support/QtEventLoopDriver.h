// Drives a Qt event loop in a test whose code waits on a virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <chrono>
#include <functional>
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

}  // namespace testsupport
