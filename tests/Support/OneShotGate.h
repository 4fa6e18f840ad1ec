// OneShotGate: a gate test work waits on, so a test decides when that work (a router's request, a
// fake job) ends. Waiting honours the waiter's stop token, as cooperative work would.
#pragma once

#include <condition_variable>
#include <mutex>
#include <stop_token>

#include "Platform/Concurrency/CancellationError.h"

namespace testsupport {

class OneShotGate {
 public:
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  // Returns normally once opened; throws platform::CancellationError when `stop` is requested first.
  void wait(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, stop, [this] { return open_; });
    platform::checkCancellation(stop);
  }
  // Waits ignoring cancellation, as work that does not observe it.
  void waitIgnoringStop() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable_any changed_;
  bool open_ = false;
};

}  // namespace testsupport
