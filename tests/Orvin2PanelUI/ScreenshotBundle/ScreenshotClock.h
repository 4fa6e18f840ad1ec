// ScreenshotClock: the panel graph's clock in the screenshot bundle when a shot needs a moment a
// person would wait for (the hub's intro into its last cue or at its end, a running job's row once
// its phase has lasted long enough to be explained). It is a
// virtual clock that follows real time, so the panel behaves as on the steady clock, until the shot
// asks it to run ahead: then it moves from one pending wake to the next, at most a quarter of a
// second at a time, as fast as the panel takes its timers, until the shot's condition holds, and
// follows real time again from there.
//
// One per process, never destroyed (graphs may be torn down at exit after every static). Its
// follower thread advances the time; runAheadUntil() and its condition run on the GUI thread.
#pragma once

#include <QObject>
#include <QTimer>

#include <atomic>
#include <functional>
#include <thread>

#include "Platform/Concurrency/VirtualClock.h"

namespace orvin2 {

class ScreenshotClock final {
 public:
  // The process's; made on first use, on the GUI thread.
  static ScreenshotClock& shared();

  platform::Sleeper& sleeper() { return clock_; }

  // Runs time ahead until `reached()` holds (checked on the GUI thread between steps), then calls
  // `done` there and follows real time again. A second call while one runs replaces it.
  void runAheadUntil(std::function<bool()> reached, std::function<void()> done);

 private:
  ScreenshotClock();
  void follow(std::stop_token stop);
  void stepAhead();

  platform::VirtualClock clock_;
  std::atomic<bool> runningAhead_{false};
  QObject context_;
  QTimer aheadTimer_;
  std::function<bool()> reached_;
  std::function<void()> done_;
  // Last, so it stops before the fields it uses go away.
  std::jthread follower_;
};

}  // namespace orvin2
