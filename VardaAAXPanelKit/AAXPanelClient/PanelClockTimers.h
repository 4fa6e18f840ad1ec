// PanelClockTimers: one-shot timers for code living on a Qt thread whose time is an injectable
// clock rather than Qt's.
//
// A QTimer measures real time, which tests cannot move. These timers measure time on a
// platform::Sleeper (SteadyClock in the product, VirtualClock in tests): one worker thread sleeps on
// it until the earliest deadline and then posts the due callback to the event loop of the context
// object's thread, where it runs. A timer cancelled before its callback ran never runs.
//
// start() and cancel() may be called from any thread; callbacks run on the context's thread only.
// The destructor stops the worker; callbacks that did not run by then never run.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "Platform/Concurrency/Sleeper.h"

class QObject;

namespace varda::panelkit {

class PanelClockTimers {
 public:
  using Id = std::uint64_t;

  // `sleeper` must outlive the timers; `context` must outlive them too and live on the thread
  // whose event loop runs the callbacks.
  PanelClockTimers(platform::Sleeper& sleeper, QObject& context);
  ~PanelClockTimers();

  PanelClockTimers(const PanelClockTimers&) = delete;
  PanelClockTimers& operator=(const PanelClockTimers&) = delete;

  platform::Sleeper& clock() const { return sleeper_; }

  // Runs `callback` on the context's thread once the clock reaches `deadline` (at once, through the
  // event loop, when it has). Returns the timer's id, never 0.
  Id startAt(platform::Clock::TimePoint deadline, std::function<void()> callback);
  // startAt() with the deadline `duration` from now (saturated at the end of time).
  Id startAfter(platform::Clock::Duration duration, std::function<void()> callback);
  // Forgets timer `id`; its callback will not run. Unknown ids are ignored.
  void cancel(Id id);

  // The number of timers whose callback has not run yet nor been cancelled.
  std::size_t pendingCount() const;

 private:
  struct Shared;

  void run(std::stop_token stop);

  platform::Sleeper& sleeper_;
  QObject& context_;
  std::shared_ptr<Shared> shared_;
  // Last, so it stops before the fields it uses go away.
  std::jthread worker_;
};

}  // namespace varda::panelkit
