// DelayedTaskQueue: a serial queue of tasks that each run once their delay has passed, one at a
// time, earliest due first (tasks due at the same time in the order they were posted).
//
// The track prefetcher runs all its work on one: its delayed steps, its fill passes and their
// back-off. ThreadedTaskQueue runs the tasks on a thread of its own, on the injected clock;
// ManualTaskQueue runs them on the caller's thread when the caller moves its time on, so that a
// test, or an offline render, pulls the output and fills the rings in one known order.
//
// Thread safety: post() from any thread, including from inside a task.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace platform {
class Sleeper;
}

namespace orvin::editor {

class DelayedTaskQueue {
 public:
  using Task = std::function<void()>;
  using Duration = std::chrono::nanoseconds;

  virtual ~DelayedTaskQueue() = default;
  virtual void post(Duration delay, Task task) = 0;

 protected:
  DelayedTaskQueue() = default;
};

// Runs its tasks on one thread of its own. Destroying it drops the tasks not yet run, after the
// running one has finished.
class ThreadedTaskQueue final : public DelayedTaskQueue {
 public:
  // `sleeper` (the steady clock in the product) must outlive the queue.
  explicit ThreadedTaskQueue(platform::Sleeper& sleeper);
  ~ThreadedTaskQueue() override;
  ThreadedTaskQueue(const ThreadedTaskQueue&) = delete;
  ThreadedTaskQueue& operator=(const ThreadedTaskQueue&) = delete;

  void post(Duration delay, Task task) override;

 private:
  using Key = std::pair<std::chrono::steady_clock::time_point, std::uint64_t>;
  void run(std::stop_token stop);

  platform::Sleeper& sleeper_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::map<Key, Task> tasks_;
  std::uint64_t sequence_ = 0;
  std::jthread thread_;
};

// Runs its tasks only inside advance(), on the calling thread, against a time of its own that
// starts at 0.
class ManualTaskQueue final : public DelayedTaskQueue {
 public:
  void post(Duration delay, Task task) override;

  // Moves time on by `duration`, running every task that falls due on the way (also those posted
  // meanwhile), each at its due time. Answers how many ran.
  std::size_t advance(Duration duration);
  Duration now() const;
  // The due times of the tasks run so far, in order.
  std::vector<Duration> ranAt() const;
  std::size_t pending() const;

 private:
  using Key = std::pair<Duration, std::uint64_t>;

  mutable std::mutex mutex_;
  std::map<Key, Task> tasks_;
  std::uint64_t sequence_ = 0;
  Duration now_{0};
  std::vector<Duration> ranAt_;
};

}  // namespace orvin::editor
