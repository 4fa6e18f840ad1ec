/*
 * Hands out permits under one mutex: a release with callers queued passes its permit to the front
 * one and leaves the count alone.
 */
#include "OrvinEditorEngine/Core/TrackDecodeGate.h"

#include <algorithm>

#include "Platform/Concurrency/CancellationError.h"

namespace orvin::editor {

TrackDecodeGate::TrackDecodeGate(std::int64_t maximumConcurrentDecodes)
    : available_(std::max<std::int64_t>(1, maximumConcurrentDecodes)) {}

void TrackDecodeGate::acquire(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  if (available_ > 0 && waiters_.empty()) {
    --available_;
    return;
  }
  Waiter self;
  waiters_.push_back(&self);
  changed_.wait(lock, stop, [&] { return self.granted; });
  // A grant that races with the stop wins, because its permit has already left the count.
  if (self.granted) return;
  std::erase(waiters_, &self);
  throw platform::CancellationError();
}

void TrackDecodeGate::release() {
  {
    std::lock_guard lock(mutex_);
    if (waiters_.empty()) {
      ++available_;
      return;
    }
    waiters_.front()->granted = true;
    waiters_.pop_front();
  }
  // All waiters share one condition variable, so waking just one could miss the granted caller.
  changed_.notify_all();
}

std::int64_t TrackDecodeGate::availablePermits() const {
  std::lock_guard lock(mutex_);
  return available_;
}

std::size_t TrackDecodeGate::waiterCount() const {
  std::lock_guard lock(mutex_);
  return waiters_.size();
}

}  // namespace orvin::editor
