#include "Platform/Concurrency/MainQueue.h"

#include <utility>

namespace platform {

namespace {

// An exception escaping a posted task has nowhere to go; noexcept turns it into std::terminate at
// the task's own frame, which is where a debugger should stop.
void runPostedTask(MainQueue::Task& task) noexcept { task(); }

}  // namespace

MainQueue::MainQueue() {
  worker_ = std::thread([this] { runWorker(); });
  // Set before the constructor returns, so before any task can be posted and ask isCurrent().
  workerId_ = worker_.get_id();
}

MainQueue::~MainQueue() { shutdown(); }

bool MainQueue::post(Task task) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return false;
    tasks_.push_back(std::move(task));
  }
  workAvailable_.notify_one();
  return true;
}

bool MainQueue::isCurrent() const { return std::this_thread::get_id() == workerId_; }

void MainQueue::waitUntilIdle() {
  if (isCurrent()) throw std::logic_error("MainQueue::waitUntilIdle called from the queue itself");
  std::unique_lock lock(mutex_);
  becameIdle_.wait(lock, [this] { return tasks_.empty() && !running_; });
}

void MainQueue::shutdown() {
  if (isCurrent()) throw std::logic_error("MainQueue::shutdown called from the queue itself");
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  workAvailable_.notify_one();
  // Only the first caller joins; later and concurrent callers find the worker already joined or
  // being joined and wait for idleness instead.
  std::unique_lock lock(mutex_);
  if (worker_.joinable()) {
    std::thread worker = std::move(worker_);
    lock.unlock();
    worker.join();
  } else {
    becameIdle_.wait(lock, [this] { return tasks_.empty() && !running_; });
  }
}

void MainQueue::runWorker() {
  std::unique_lock lock(mutex_);
  for (;;) {
    workAvailable_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
    if (tasks_.empty()) return;  // stopping, and drained
    Task task = std::move(tasks_.front());
    tasks_.pop_front();
    running_ = true;
    lock.unlock();
    runPostedTask(task);
    task = nullptr;  // captured state dies on the queue, before the queue may report idle
    lock.lock();
    running_ = false;
    if (tasks_.empty()) becameIdle_.notify_all();
  }
}

}  // namespace platform
