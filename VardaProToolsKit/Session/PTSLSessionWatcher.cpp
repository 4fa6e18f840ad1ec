/*
 * Merges a running-or-not probe and a resubscribing client event stream into one queue for a
 * single reader. Notifications only raise a request counter; the probe thread turns it into an
 * answer that opens or cancels a subscription thread. Both threads publish with mutex_ held, after
 * checking their stop token under it, so a cancelled thread adds nothing more. Subscription
 * threads that leave the streamTask_ slot by a quit or on their own pass through retired_ to be
 * joined.
 */
#include "VardaProToolsKit/Session/PTSLSessionWatcher.h"

#include <chrono>
#include <cmath>
#include <deque>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "Platform/Concurrency/CancellableWait.h"
#include "Platform/Concurrency/CancellationError.h"
#include "VardaProToolsKit/Errors/PTSLError.h"
#include "VardaProToolsKit/Models/PtslLog.h"

namespace varda::protools {
namespace {

using Kind = platform::WorkspaceNotification::Kind;

// 2^64 as a double, exactly.
constexpr double kNanosecondLimit = 18446744073709551616.0;

// The range is checked before the cast because converting a double that does not fit the integer
// type is undefined. 1.5 s gives 1500000000 ns, and 0 is accepted.
std::uint64_t nanosecondsOf(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0 || seconds * 1e9 >= kNanosecondLimit) {
    throw std::invalid_argument("The session watcher's retry interval must be finite, not negative and below 2^64 ns");
  }
  return static_cast<std::uint64_t>(seconds * 1e9);
}

// Counts above 2^63 - 1 do not fit the signed nanosecond type and become the clock's longest
// duration: 10^19 ns takes that branch.
platform::Clock::Duration durationOf(std::uint64_t nanoseconds) {
  constexpr auto kLongest = static_cast<std::uint64_t>(std::numeric_limits<std::chrono::nanoseconds::rep>::max());
  if (nanoseconds > kLongest) return platform::Clock::Duration::max();
  return std::chrono::duration_cast<platform::Clock::Duration>(
      std::chrono::nanoseconds(static_cast<std::chrono::nanoseconds::rep>(nanoseconds)));
}

// Cancels a subscription stream when its reading ends, however it ends.
class StreamCancellation {
 public:
  explicit StreamCancellation(ProToolsSessionEventStream& stream) : stream_(stream) {}
  ~StreamCancellation() { stream_.cancel(); }
  StreamCancellation(const StreamCancellation&) = delete;
  StreamCancellation& operator=(const StreamCancellation&) = delete;

 private:
  ProToolsSessionEventStream& stream_;
};

}  // namespace

// The published sequence: an unbounded queue with one reader. Yielding never blocks; finishing
// (the watcher's end) or cancelling (the reader's) makes next() answer nothing once the queue is
// empty (at once, for a cancel).
class PTSLSessionWatcher::EventChannel final : public ProToolsSessionEventStream {
 public:
  std::optional<ProToolsSessionEvent> next(std::stop_token stop) override {
    std::unique_lock lock(mutex_);
    platform::waitCancellable(lock, changed_, stop, [this] { return !queue_.empty() || finished_ || cancelled_; });
    if (cancelled_ || queue_.empty()) return std::nullopt;
    const ProToolsSessionEvent event = queue_.front();
    queue_.pop_front();
    return event;
  }

  void cancel() override {
    {
      std::lock_guard lock(mutex_);
      cancelled_ = true;
      queue_.clear();
    }
    changed_.notify_all();
  }

  void yield(ProToolsSessionEvent event) {
    {
      std::lock_guard lock(mutex_);
      if (cancelled_ || finished_) return;
      queue_.push_back(event);
    }
    changed_.notify_all();
  }

  void finish() {
    {
      std::lock_guard lock(mutex_);
      finished_ = true;
    }
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable_any changed_;
  std::deque<ProToolsSessionEvent> queue_;
  bool finished_ = false;
  bool cancelled_ = false;
};

PTSLSessionWatcher::PTSLSessionWatcher(std::shared_ptr<PTSLClient> client,
                                       std::shared_ptr<ProToolsDetecting> detection, double retryInterval,
                                       platform::WorkspaceNotificationCenter& notifications,
                                       platform::Sleeper& sleeper)
    : client_(std::move(client)),
      detection_(std::move(detection)),
      retryInterval_(retryInterval),
      retryNanoseconds_(nanosecondsOf(retryInterval)),
      notifications_(notifications),
      sleeper_(sleeper),
      events_(std::make_shared<EventChannel>()) {
  if (!client_ || !detection_) throw std::invalid_argument("The session watcher needs a client and a probe");
}

PTSLSessionWatcher::~PTSLSessionWatcher() {
  // The threads are joined before the channel is finished, since yield() drops whatever arrives
  // after a finish.
  stop();
  events_->finish();
}

std::shared_ptr<ProToolsSessionEventStream> PTSLSessionWatcher::events() const { return events_; }

void PTSLSessionWatcher::start() {
  std::lock_guard lifecycle(lifecycleMutex_);
  {
    std::lock_guard lock(mutex_);
    if (started_) return;
    started_ = true;
    // Requests left from an earlier run are written off: with 5 requested and 4 taken, taken
    // becomes 5, and the request at the end of start() makes the counts differ again.
    probesTaken_ = probesRequested_;
  }
  // Which application launched or quit is not looked at: any change may concern Pro Tools.
  std::vector<platform::WorkspaceNotificationCenter::ObserverToken> tokens;
  tokens.push_back(notifications_.addObserver(Kind::didLaunchApplication, [this](const auto&) { requestProbe(); }));
  tokens.push_back(notifications_.addObserver(Kind::didTerminateApplication, [this](const auto&) { requestProbe(); }));
  {
    std::lock_guard lock(mutex_);
    observers_ = std::move(tokens);
    syncTask_ = std::jthread([this](std::stop_token stop) { runProbes(std::move(stop)); });
  }
  requestProbe();
}

void PTSLSessionWatcher::stop() {
  std::lock_guard lifecycle(lifecycleMutex_);
  std::jthread stream;
  std::jthread sync;
  std::vector<platform::WorkspaceNotificationCenter::ObserverToken> observers;
  {
    // Both stops are requested under mutex_, where the threads check them before publishing or
    // opening a stream. The handles are moved out and joined below without the lock, since the
    // threads may need it to finish.
    std::lock_guard lock(mutex_);
    if (streamTask_.joinable()) {
      streamTask_.request_stop();
      stream = std::move(streamTask_);
    }
    if (syncTask_.joinable()) {
      syncTask_.request_stop();
      sync = std::move(syncTask_);
    }
    observers = std::move(observers_);
    observers_.clear();
    started_ = false;
  }
  for (const auto token : observers) notifications_.removeObserver(token);
  if (stream.joinable()) stream.join();
  if (sync.joinable()) sync.join();
  joinRetired();
}

void PTSLSessionWatcher::requestProbe() {
  {
    std::lock_guard lock(mutex_);
    ++probesRequested_;
  }
  probeRequested_.notify_all();
}

void PTSLSessionWatcher::runProbes(std::stop_token stop) {
  for (;;) {
    std::uint64_t probe = 0;
    {
      std::unique_lock lock(mutex_);
      try {
        platform::waitCancellable(lock, probeRequested_, stop, [this] { return probesRequested_ != probesTaken_; });
      } catch (const platform::CancellationError&) {
        return;
      }
      // One probe answers every request made so far: with 5 requested and 2 taken, taken jumps to
      // 5 and a single probe runs.
      probe = probesRequested_;
      probesTaken_ = probe;
    }
    const bool running = detection_->isProToolsRunning();
    {
      std::lock_guard lock(mutex_);
      // stop() may have emptied the slot during the probe; a subscription opened now would be a
      // thread that this stop() does not join.
      if (stop.stop_requested()) return;
      // A newer probe was asked for while this one ran: this answer is stale and the loop takes
      // the newer one.
      if (probesRequested_ != probe) continue;
      applyProbeLocked(running);
    }
    joinRetired();
  }
}

// Compares the answer with the previous one. A repeated running answer still fills an empty slot,
// while a repeated not-running answer publishes nothing.
void PTSLSessionWatcher::applyProbeLocked(bool running) {
  const bool wasRunning = proToolsWasRunning_;
  proToolsWasRunning_ = running;
  if (running) {
    openStreamIfNeededLocked();
  } else if (wasRunning) {
    cancelStreamLocked();
    events_->yield(ProToolsSessionEvent::proToolsQuit);
  }
}

void PTSLSessionWatcher::openStreamIfNeededLocked() {
  if (streamTask_.joinable()) return;
  // The new thread cannot retire itself before this assignment is done, because that step needs
  // mutex_, which the caller holds.
  streamTask_ = std::jthread([this](std::stop_token stop) { runSubscription(std::move(stop)); });
}

// Parks the thread instead of joining it: the caller holds mutex_, and the subscription may be
// waiting for that lock.
void PTSLSessionWatcher::cancelStreamLocked() {
  if (!streamTask_.joinable()) return;
  streamTask_.request_stop();
  retired_.push_back(std::move(streamTask_));
}

// Repeats subscribe, read and pause until it is cancelled or finds Pro Tools gone. The attempt
// number counts tries since the last subscribed event: after two failures the third try logs 3,
// and if that one subscribes, the try after it logs 1.
void PTSLSessionWatcher::runSubscription(std::stop_token stop) {
  const platform::Logger& log = ptslLog();
  long attempt = 0;
  for (;;) {
    if (stop.stop_requested()) return;
    ++attempt;
    log.debug("watcher: opening event subscription (attempt {})", attempt);
    try {
      const std::unique_ptr<ProToolsSessionEventStream> stream = client_->sessionEventStream();
      // Declared after the stream, so it is destroyed first and cancels an object that still
      // exists.
      const StreamCancellation cancelOnExit(*stream);
      while (const std::optional<ProToolsSessionEvent> event = stream->next(stop)) {
        log.debug("watcher: event received → {}", caseName(*event));
        if (*event == ProToolsSessionEvent::subscribed) attempt = 0;
        std::lock_guard lock(mutex_);
        // Once cancelled (Pro Tools quit, stop()), nothing more from this subscription is published.
        if (stop.stop_requested()) return;
        events_->yield(*event);
      }
      log.debug("watcher: event stream finished (no error) — retrying");
    } catch (const platform::CancellationError&) {
      return;
    } catch (const std::exception& error) {
      log.debug("watcher: event stream attempt {} failed → {} — retrying in {:f}s", attempt, describeFailure(error),
                retryInterval_);
    }

    // Asks the probe directly and leaves proToolsWasRunning_ alone, so publishing the quit stays
    // with the probe thread.
    if (detection_->isProToolsRunning()) {
      try {
        sleeper_.sleepFor(durationOf(retryNanoseconds_), stop);
      } catch (const platform::CancellationError&) {
        return;
      }
      continue;
    }
    // Pro Tools is gone: leave the slot empty so that the next probe finding it running opens a
    // new subscription. A cancelled task leaves the slot alone: it may already hold a newer one.
    std::lock_guard lock(mutex_);
    // A thread cannot join itself, so it hands over its own handle for the probe thread or stop()
    // to join.
    if (!stop.stop_requested()) retired_.push_back(std::move(streamTask_));
    return;
  }
}

// The list is swapped out under mutex_ and joined after its release, because a retired thread may
// need the lock to end. Each handle lands in one caller's list, so it is joined once.
void PTSLSessionWatcher::joinRetired() {
  std::vector<std::jthread> retired;
  {
    std::lock_guard lock(mutex_);
    retired.swap(retired_);
  }
  for (std::jthread& thread : retired) {
    if (thread.joinable()) thread.join();
  }
}

}  // namespace varda::protools
