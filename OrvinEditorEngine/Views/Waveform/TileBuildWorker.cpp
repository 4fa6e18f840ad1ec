/*
 * Passes operations from any thread to one loop through a queue guarded by mutex_, with wake_
 * signalling new work or shutdown. Cancelling sets a flag on the operation: the loop skips a
 * flagged one it takes, while a running one must check the flag itself. Shutdown waits for that
 * one in join().
 */
#include "OrvinEditorEngine/Views/Waveform/TileBuildWorker.h"

#include <algorithm>

#include <pthread.h>

namespace orvin::editor {

TileBuildWorker::TileBuildWorker(std::string name) : name_(std::move(name)) {
  // Started in the body, once the mutex, queue and flags that the loop uses are constructed.
  thread_ = std::thread([this] { runLoop(); });
  // Thread names are limited to 15 characters; the end of the name is the distinguishing part.
  const std::string shortName = name_.size() > 15 ? name_.substr(name_.size() - 15) : name_;
  pthread_setname_np(thread_.native_handle(), shortName.c_str());
}

TileBuildWorker::~TileBuildWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    for (const auto& operation : queue_) operation->cancel();
    queue_.clear();
  }
  wake_.notify_all();
  thread_.join();
}

void TileBuildWorker::enqueue(std::shared_ptr<TileBuildOperation> operation) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(operation));
  }
  wake_.notify_one();
}

void TileBuildWorker::cancel(const std::shared_ptr<TileBuildOperation>& operation) {
  operation->cancel();
  std::lock_guard lock(mutex_);
  // Finds nothing if the loop has already taken the operation; then only the flag reaches it.
  std::erase(queue_, operation);
}

bool TileBuildWorker::isBusy() const {
  std::lock_guard lock(mutex_);
  return running_ || std::any_of(queue_.begin(), queue_.end(), [](const auto& op) { return !op->isCancelled(); });
}

void TileBuildWorker::runLoop() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    std::shared_ptr<TileBuildOperation> operation = std::move(queue_.front());
    queue_.pop_front();
    if (operation->isCancelled()) continue;
    running_ = true;
    // Released so that others can enqueue or cancel during a build; running_ keeps isBusy() true
    // meanwhile.
    lock.unlock();
    operation->run();
    lock.lock();
    running_ = false;
  }
}

}  // namespace orvin::editor
