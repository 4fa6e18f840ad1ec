#include "Orvin2PanelUI/CoreServices/Persistence/BackgroundPersister.h"

#include <utility>

namespace orvin2 {

BackgroundPersister::BackgroundPersister(BackgroundWriterPool& pool) : queue_(pool.open()) {}

BackgroundPersister::~BackgroundPersister() {
  {
    std::lock_guard lock(queue_->mutex);
    queue_->closed = true;
  }
  queue_->wake.notify_all();
}

void BackgroundPersister::enqueue(std::function<void()> job) {
  {
    std::lock_guard lock(queue_->mutex);
    if (!queue_->closed) {
      queue_->jobs.push_back(std::move(job));
      queue_->wake.notify_all();
      return;
    }
  }
  // The pool was joined under a live persister: no writer thread is left to run it.
  try {
    job();
  } catch (...) {
  }
}

}  // namespace orvin2
