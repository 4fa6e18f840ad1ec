// BackgroundWriterPool: owns the writer threads of the panel's background persisters, so that
// none of them outlives the panel library.
//
// A persister hands its queue here when it is made; the queue's thread runs until the persister is
// gone and every job it queued has run. joinAll() waits for that on every queue, which is what the
// library's one pool (library()) does when the library is unloaded (its static destructor runs at
// unload), so that no thread is left running code that is about to be unmapped. Tests make pools
// of their own and join them when they like.
//
// Threads: every member may be called from any thread. joinAll() blocks until every queued job of
// every persister of the pool has returned; it must not be called from one of those jobs.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace orvin2 {

class BackgroundWriterPool {
 public:
  // One persister's jobs, in the order they were handed over, and the state its thread reads.
  struct Queue {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;  // guarded by mutex
    bool closed = false;                     // guarded by mutex: no job will be added any more
  };

  BackgroundWriterPool() = default;
  // Joins every thread (joinAll).
  ~BackgroundWriterPool();
  BackgroundWriterPool(const BackgroundWriterPool&) = delete;
  BackgroundWriterPool& operator=(const BackgroundWriterPool&) = delete;

  // The library's pool, joined when the library is unloaded.
  static BackgroundWriterPool& library();

  // Starts the writer thread of a new queue and returns the queue. After joinAll() has begun, the
  // queue comes back already closed and without a thread.
  std::shared_ptr<Queue> open();

  // Closes every queue and waits until each has run its last job and its thread has ended.
  // Queues opened afterwards get no thread.
  void joinAll();

  // How many writer threads have been started and not yet joined.
  std::size_t threadCount() const;

 private:
  struct Writer {
    std::shared_ptr<Queue> queue;
    std::thread thread;
  };

  static void run(Queue& queue);

  mutable std::mutex mutex_;
  std::vector<Writer> writers_;  // guarded by mutex_
  bool joined_ = false;          // guarded by mutex_
};

}  // namespace orvin2
