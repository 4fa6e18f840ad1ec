#include "Platform/Concurrency/VirtualClock.h"

#include <stdexcept>
#include <vector>

#include "Platform/Concurrency/CancellationError.h"

namespace platform {

// How a virtual timed wait is woken: the waiter blocks on its own cv with the token of a private
// stop_source, `wake`. The clock keeps a copy of that source and requests stop on it when the
// deadline is reached; a stop request on the caller's token is forwarded to it too. The cv's
// stop-token wait then notifies the cv under its internal mutex, so a wake that lands between the
// predicate check and the block is never lost, and the clock never has to take the caller's mutex.
// Because the clock holds its own reference to the stop state, waking a waiter that has already
// left is harmless.

// Keeps a sleeper registered for the duration of one wait, also when the predicate throws.
class VirtualClock::Registration {
 public:
  Registration(VirtualClock& clock, Key key) : clock_(clock), key_(key) {}
  ~Registration() { clock_.unregisterSleeper(key_); }
  Registration(const Registration&) = delete;
  Registration& operator=(const Registration&) = delete;

 private:
  VirtualClock& clock_;
  Key key_;
};

VirtualClock::VirtualClock(TimePoint start, WallTime wallStart)
    : start_(start), wallStart_(wallStart), now_(start) {}

Clock::TimePoint VirtualClock::now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

Clock::WallTime VirtualClock::systemNow() const {
  std::lock_guard lock(mutex_);
  return wallStart_ + std::chrono::duration_cast<WallTime::duration>(now_ - start_);
}

bool VirtualClock::waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable_any& cv,
                             TimePoint deadline, std::stop_token token,
                             const std::function<bool()>& predicate) {
  checkCancellation(token);
  if (predicate()) return true;

  std::stop_source wake;
  const std::optional<Key> key = registerSleeper(deadline, wake);
  if (!key) return false;  // the deadline has already passed
  const Registration registration(*this, *key);

  bool satisfied = false;
  {
    const std::stop_callback forwardCancellation(token, [&wake] { wake.request_stop(); });
    satisfied = cv.wait(lock, wake.get_token(), predicate);
  }
  checkCancellation(token);
  return satisfied;
}

std::optional<VirtualClock::Key> VirtualClock::registerSleeper(TimePoint deadline,
                                                                 std::stop_source wake) {
  std::lock_guard lock(mutex_);
  if (deadline <= now_) return std::nullopt;
  const Key key{deadline, nextSequence_++};
  pending_.emplace(key, std::move(wake));
  changedLocked();
  return key;
}

void VirtualClock::unregisterSleeper(const Key& key) {
  std::lock_guard lock(mutex_);
  if (pending_.erase(key) != 0) changedLocked();
}

void VirtualClock::advance(Duration duration) {
  if (duration < Duration::zero()) throw std::invalid_argument("VirtualClock cannot move back in time");
  TimePoint target;
  {
    std::lock_guard lock(mutex_);
    target = now_ + duration;
  }
  advanceTo(target);
}

void VirtualClock::advanceTo(TimePoint time) {
  std::vector<std::stop_source> due;
  {
    std::lock_guard lock(mutex_);
    if (time < now_) throw std::invalid_argument("VirtualClock cannot move back in time");
    now_ = time;
    due = takeDueLocked();
  }
  wakeAll(due);
}

std::size_t VirtualClock::advanceToNextWake() {
  std::vector<std::stop_source> due;
  {
    std::lock_guard lock(mutex_);
    if (pending_.empty()) return 0;
    now_ = pending_.begin()->first.first;
    due = takeDueLocked();
  }
  wakeAll(due);
  return due.size();
}

std::vector<std::stop_source> VirtualClock::takeDueLocked() {
  std::vector<std::stop_source> due;
  while (!pending_.empty() && pending_.begin()->first.first <= now_) {
    due.push_back(std::move(pending_.begin()->second));
    pending_.erase(pending_.begin());
  }
  if (!due.empty()) changedLocked();
  return due;
}

void VirtualClock::wakeAll(std::vector<std::stop_source>& due) {
  // Called without the clock's mutex: a wake runs the waiter's stop callbacks, which only notify its
  // cv, but keeping the clock unlocked leaves no lock order to get wrong. `due` is in wake order.
  for (auto& source : due) source.request_stop();
}

std::size_t VirtualClock::sleeperCount() const {
  std::lock_guard lock(mutex_);
  return pending_.size();
}

std::optional<Clock::TimePoint> VirtualClock::nextWake() const {
  std::lock_guard lock(mutex_);
  if (pending_.empty()) return std::nullopt;
  return pending_.begin()->first.first;
}

void VirtualClock::waitForSleepers(std::size_t count) const {
  std::unique_lock lock(mutex_);
  sleepersChanged_.wait(lock, [&] { return pending_.size() >= count; });
}

std::uint64_t VirtualClock::changeCount() const {
  std::lock_guard lock(mutex_);
  return changes_;
}

std::uint64_t VirtualClock::waitForChange(std::uint64_t seen, std::stop_token stop) const {
  std::unique_lock lock(mutex_);
  sleepersChanged_.wait(lock, stop, [&] { return changes_ != seen; });
  return changes_;
}

std::uint64_t VirtualClock::waitForChange(std::uint64_t seen, std::stop_token stop,
                                          std::chrono::nanoseconds limit) const {
  std::unique_lock lock(mutex_);
  sleepersChanged_.wait_for(lock, stop, limit, [&] { return changes_ != seen; });
  return changes_;
}

void VirtualClock::notifyWatchers() {
  std::lock_guard lock(mutex_);
  changedLocked();
}

void VirtualClock::changedLocked() {
  ++changes_;
  sleepersChanged_.notify_all();
}

}  // namespace platform
