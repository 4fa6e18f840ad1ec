/*
 * Runs tasks in due order from a map keyed by due time and a rising sequence number, so begin() is
 * the next task and equal times keep their posting order. ThreadedTaskQueue waits on its own
 * thread until that task is due; ManualTaskQueue moves its time there inside advance(). Both
 * release the mutex before calling a task, so a task may post() again.
 */
#include "OrvinEditorEngine/Core/DelayedTaskQueue.h"

#include <algorithm>

#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Concurrency/Sleeper.h"

namespace orvin::editor {

// thread_ is declared last, so the mutex, map and condition variable exist before run() can touch
// them.
ThreadedTaskQueue::ThreadedTaskQueue(platform::Sleeper& sleeper)
    : sleeper_(sleeper), thread_([this](std::stop_token stop) { run(stop); }) {}

ThreadedTaskQueue::~ThreadedTaskQueue() {
  thread_.request_stop();
  {
    std::lock_guard lock(mutex_);
    wake_.notify_all();
  }
  thread_.join();
}

void ThreadedTaskQueue::post(Duration delay, Task task) {
  const auto due =
      sleeper_.now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::max(delay, Duration{0}));
  std::lock_guard lock(mutex_);
  tasks_.emplace(Key{due, sequence_++}, std::move(task));
  wake_.notify_all();
}

void ThreadedTaskQueue::run(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  while (!stop.stop_requested()) {
    if (tasks_.empty()) {
      wake_.wait(lock, stop, [&] { return !tasks_.empty(); });
      continue;
    }
    const Key first = tasks_.begin()->first;
    if (sleeper_.now() < first.first) {
      // Wakes at the due time, or earlier when an earlier task arrives.
      try {
        // begin() is valid in the predicate because only this thread erases tasks, and the map was
        // not empty.
        sleeper_.waitUntil(lock, wake_, first.first, stop, [&] { return tasks_.begin()->first != first; });
      } catch (const platform::CancellationError&) {
        return;
      }
      continue;
    }
    Task task = std::move(tasks_.begin()->second);
    tasks_.erase(tasks_.begin());
    lock.unlock();
    task();
    lock.lock();
  }
}

void ManualTaskQueue::post(Duration delay, Task task) {
  std::lock_guard lock(mutex_);
  tasks_.emplace(Key{now_ + std::max(delay, Duration{0}), sequence_++}, std::move(task));
}

std::size_t ManualTaskQueue::advance(Duration duration) {
  Duration end;
  {
    std::lock_guard lock(mutex_);
    end = now_ + duration;
  }
  std::size_t ran = 0;
  for (;;) {
    Task task;
    {
      std::lock_guard lock(mutex_);
      // Tasks due exactly at `end` still run: advance(10) from 0, with a task due at 4 that posts
      // another with delay 6, runs both, the second at 10, and returns 2.
      if (tasks_.empty() || tasks_.begin()->first.first > end) {
        now_ = end;
        return ran;
      }
      now_ = tasks_.begin()->first.first;
      ranAt_.push_back(now_);
      task = std::move(tasks_.begin()->second);
      tasks_.erase(tasks_.begin());
    }
    task();
    ++ran;
  }
}

DelayedTaskQueue::Duration ManualTaskQueue::now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

std::vector<DelayedTaskQueue::Duration> ManualTaskQueue::ranAt() const {
  std::lock_guard lock(mutex_);
  return ranAt_;
}

std::size_t ManualTaskQueue::pending() const {
  std::lock_guard lock(mutex_);
  return tasks_.size();
}

}  // namespace orvin::editor
