// MainQueue: a serial executor, one worker thread running posted tasks one at a time in FIFO order.
//
// The helper keeps state that must only be touched by one thread at a time (what would otherwise
// be confined to a main thread) behind a MainQueue: every read or write of that state is a task on
// the queue, posted (fire and forget) or run synchronously with sync(). Because tasks never
// overlap, that state needs no further locking; because a task runs to completion, a task must not
// wait for long (do waits on a worker thread and post the result back).
//
// Order: tasks run in the order they were accepted; tasks posted by one thread run in the order
// that thread posted them.
//
// Shutdown: shutdown() (and the destructor) stops accepting tasks, runs every task already
// accepted, then joins the worker. A task posted during that drain, even by a queued task, is
// refused. Shut the queue down before destroying what its tasks use.
//
// Thread-safe: post, sync, isCurrent and waitUntilIdle may be called from any thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <type_traits>

namespace platform {

// Thrown by MainQueue::sync when the queue has been shut down and can run nothing more.
class MainQueueStoppedError : public std::logic_error {
 public:
  MainQueueStoppedError() : std::logic_error("The main queue has been shut down.") {}
};

class MainQueue {
 public:
  using Task = std::function<void()>;

  // Starts the worker thread.
  MainQueue();
  // shutdown(). Must not run on the queue's own thread (a task cannot destroy its own queue).
  ~MainQueue();

  MainQueue(const MainQueue&) = delete;
  MainQueue& operator=(const MainQueue&) = delete;

  // Queues `task` to run after every task accepted before it. Returns false, and drops the task,
  // once the queue is shutting down. A posted task must not throw: like an exception escaping a
  // thread, one escaping a posted task ends the process (use sync() to get errors back).
  bool post(Task task);

  // Runs `function` on the queue and returns its result, blocking until it has run; an exception it
  // throws is rethrown here, unchanged (CancellationError included). Called from the queue's own
  // thread, it runs `function` inline at once instead of queueing it behind the running task, which
  // would deadlock. Throws MainQueueStoppedError once the queue is shutting down (from another
  // thread).
  template <class Function>
  std::invoke_result_t<Function&> sync(Function&& function);

  // Whether the calling thread is the queue's worker, i.e. the caller is a task of this queue.
  bool isCurrent() const;

  // Blocks until no task is queued or running. For tests and orderly hand-overs; a task posted
  // afterwards makes the queue busy again. Throws std::logic_error on the queue's own thread, where
  // it could never return.
  void waitUntilIdle();

  // Stops accepting tasks, runs the tasks already accepted and joins the worker. Idempotent. Must
  // not be called from the queue's own thread (throws std::logic_error).
  void shutdown();

 private:
  void runWorker();

  mutable std::mutex mutex_;
  std::condition_variable workAvailable_;
  std::condition_variable becameIdle_;
  std::deque<Task> tasks_;
  bool running_ = false;    // a task is executing on the worker
  bool stopping_ = false;   // no more tasks are accepted
  std::thread::id workerId_;
  std::thread worker_;
};

template <class Function>
std::invoke_result_t<Function&> MainQueue::sync(Function&& function) {
  using Result = std::invoke_result_t<Function&>;
  if (isCurrent()) return std::invoke(function);
  // `function` and `task` live on this stack for as long as the task may run: sync does not return
  // before the future is ready, and an accepted task always runs.
  std::packaged_task<Result()> task([&function]() -> Result { return std::invoke(function); });
  std::future<Result> result = task.get_future();
  if (!post([&task] { task(); })) throw MainQueueStoppedError();
  return result.get();
}

}  // namespace platform
