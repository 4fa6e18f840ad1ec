#include "Orvin2PanelUI/CoreServices/Persistence/BackgroundWriterPool.h"

#include <pthread.h>

#include <utility>

namespace orvin2 {

BackgroundWriterPool::~BackgroundWriterPool() { joinAll(); }

BackgroundWriterPool& BackgroundWriterPool::library() {
  // Destroyed, and so joined, when the library's static objects go: at unload or process exit.
  static BackgroundWriterPool pool;
  return pool;
}

std::shared_ptr<BackgroundWriterPool::Queue> BackgroundWriterPool::open() {
  auto queue = std::make_shared<Queue>();
  std::lock_guard lock(mutex_);
  if (joined_) {
    queue->closed = true;
    return queue;
  }
  // Writers whose persister is gone and whose jobs have all run are joined here, so that a panel
  // opened and closed many times does not pile up finished threads.
  std::erase_if(writers_, [](Writer& writer) {
    {
      std::lock_guard queueLock(writer.queue->mutex);
      if (!writer.queue->closed || !writer.queue->jobs.empty()) return false;
    }
    writer.thread.join();
    return true;
  });
  std::thread thread(&BackgroundWriterPool::run, std::ref(*queue));
  pthread_setname_np(thread.native_handle(), "orvin2-persist");
  writers_.push_back(Writer{queue, std::move(thread)});
  return queue;
}

void BackgroundWriterPool::joinAll() {
  std::vector<Writer> writers;
  {
    std::lock_guard lock(mutex_);
    joined_ = true;
    writers.swap(writers_);
  }
  for (Writer& writer : writers) {
    {
      std::lock_guard queueLock(writer.queue->mutex);
      writer.queue->closed = true;
    }
    writer.queue->wake.notify_all();
    writer.thread.join();
  }
}

std::size_t BackgroundWriterPool::threadCount() const {
  std::lock_guard lock(mutex_);
  return writers_.size();
}

void BackgroundWriterPool::run(Queue& queue) {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(queue.mutex);
      queue.wake.wait(lock, [&] { return !queue.jobs.empty() || queue.closed; });
      if (queue.jobs.empty()) return;  // closed, and nothing left to write
      job = std::move(queue.jobs.front());
    }
    try {
      job();
    } catch (...) {
      // Jobs handle their own failures; one that breaks that promise must not end the chain.
    }
    // Removed only once it has run, so that an empty, closed queue means a finished thread.
    std::lock_guard lock(queue.mutex);
    queue.jobs.pop_front();
  }
}

}  // namespace orvin2
