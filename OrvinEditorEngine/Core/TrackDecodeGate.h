// TrackDecodeGate: bounds how many files the editor engine decodes at once, over all its additions
// together: a counting semaphore whose waiters are served strictly in arrival order.
//
// Each decode thread acquires a permit before it opens its file and releases it exactly once after,
// on success, failure and cancellation alike. A release with nobody waiting raises the count, with
// no upper bound.
//
// Thread safety: all members from any thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <stop_token>

namespace orvin::editor {

class TrackDecodeGate {
 public:
  // Starts with max(1, maximumConcurrentDecodes) permits.
  explicit TrackDecodeGate(std::int64_t maximumConcurrentDecodes);
  TrackDecodeGate(const TrackDecodeGate&) = delete;
  TrackDecodeGate& operator=(const TrackDecodeGate&) = delete;

  // Takes a permit, blocking until one is passed on to this caller in its turn. Throws
  // platform::CancellationError when `stop` is requested first; the caller then holds no permit and
  // has left the queue.
  void acquire(std::stop_token stop = {});
  // Gives a permit back: straight to the longest waiting caller, or to the free count.
  void release();

  std::int64_t availablePermits() const;
  std::size_t waiterCount() const;

 private:
  struct Waiter {
    bool granted = false;
  };
  mutable std::mutex mutex_;
  std::condition_variable_any changed_;
  std::int64_t available_;
  std::deque<Waiter*> waiters_;
};

}  // namespace orvin::editor
