/*
 * Keeps the pending timers in one mutex-guarded map shared by the callers, a worker thread and the
 * calls posted to the Qt event loop. Starting a timer adds an entry and raises a generation
 * counter, which makes the worker look for the earliest deadline again. A due entry is marked as
 * posted but stays in the map until its callback is taken out on the context's thread, so it can
 * still be cancelled in between.
 */
#include "VardaAAXPanelKit/AAXPanelClient/PanelClockTimers.h"

#include <QMetaObject>
#include <QObject>

#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

#include "Platform/Concurrency/CancellationError.h"

namespace varda::panelkit {

struct PanelClockTimers::Shared {
  struct Entry {
    platform::Clock::TimePoint deadline;
    std::function<void()> callback;
    // Set once the worker posted the callback to the event loop.
    bool posted = false;
  };

  mutable std::mutex mutex;
  std::condition_variable_any changed;
  // Raised by each start. The worker compares it with the value it read before sleeping, so a new
  // and perhaps earlier deadline ends the sleep.
  std::uint64_t generation = 0;
  Id nextId = 1;
  std::map<Id, Entry> entries;

  // Runs on the context's thread: the callback of `id`, unless it was cancelled meanwhile.
  void fire(Id id) {
    std::function<void()> callback;
    {
      std::lock_guard lock(mutex);
      auto found = entries.find(id);
      if (found == entries.end()) return;
      callback = std::move(found->second.callback);
      entries.erase(found);
    }
    // Runs without the lock, so the callback may itself start or cancel timers.
    callback();
  }
};

PanelClockTimers::PanelClockTimers(platform::Sleeper& sleeper, QObject& context)
    : sleeper_(sleeper),
      context_(context),
      shared_(std::make_shared<Shared>()),
      worker_([this](std::stop_token stop) { run(std::move(stop)); }) {}

PanelClockTimers::~PanelClockTimers() {
  worker_.request_stop();
  if (worker_.joinable()) worker_.join();
  std::lock_guard lock(shared_->mutex);
  shared_->entries.clear();
}

PanelClockTimers::Id PanelClockTimers::startAt(platform::Clock::TimePoint deadline, std::function<void()> callback) {
  std::lock_guard lock(shared_->mutex);
  const Id id = shared_->nextId++;
  shared_->entries.emplace(id, Shared::Entry{deadline, std::move(callback)});
  ++shared_->generation;
  shared_->changed.notify_all();
  return id;
}

PanelClockTimers::Id PanelClockTimers::startAfter(platform::Clock::Duration duration, std::function<void()> callback) {
  const auto now = sleeper_.now();
  // Compares with the room left because adding first could overflow: with 10 ticks left before the
  // maximum, a duration of 15 gives the maximum.
  const auto deadline = duration > platform::Clock::TimePoint::max() - now ? platform::Clock::TimePoint::max()
                                                                          : now + duration;
  return startAt(deadline, std::move(callback));
}

// The worker is not woken for this: at worst it wakes at the forgotten deadline, finds nothing due
// and sleeps again.
void PanelClockTimers::cancel(Id id) {
  std::lock_guard lock(shared_->mutex);
  shared_->entries.erase(id);
}

std::size_t PanelClockTimers::pendingCount() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->entries.size();
}

void PanelClockTimers::run(std::stop_token stop) {
  Shared& shared = *shared_;
  std::unique_lock lock(shared.mutex);
  try {
    for (;;) {
      const std::uint64_t generation = shared.generation;
      auto wake = platform::Clock::TimePoint::max();
      for (const auto& [id, entry] : shared.entries) {
        if (!entry.posted) wake = std::min(wake, entry.deadline);
      }
      const bool changed =
          sleeper_.waitUntil(lock, shared.changed, wake, stop, [&] { return shared.generation != generation; });
      if (changed) continue;
      const auto now = sleeper_.now();
      for (auto& [id, entry] : shared.entries) {
        if (entry.posted || entry.deadline > now) continue;
        entry.posted = true;
        // Held weakly, so a call delivered after the timers are gone finds no state and does
        // nothing.
        std::weak_ptr<Shared> weak = shared_;
        QMetaObject::invokeMethod(
            &context_,
            [weak, timer = id] {
              if (auto alive = weak.lock()) alive->fire(timer);
            },
            Qt::QueuedConnection);
      }
    }
  } catch (const platform::CancellationError&) {
    // The timers are going away.
  }
}

}  // namespace varda::panelkit
