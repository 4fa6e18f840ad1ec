// TileBuildWorker: one thread that runs waveform tile builds one at a time, in the order queued.
// The tile cache owns two, "visible" for lanes on screen and "warmup" for lanes near them, so a
// warm-up backlog never delays a visible build.
//
// enqueue(), cancel() and isBusy() from any thread; a build's body runs on the worker's thread and
// sees its own cancellation through the operation it is given. The destructor cancels what waits,
// lets a running build finish and joins the thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace orvin::editor {

class TileBuildOperation {
 public:
  explicit TileBuildOperation(std::function<void(const TileBuildOperation&)> body) : body_(std::move(body)) {}
  void cancel() { cancelled_.store(true, std::memory_order_release); }
  bool isCancelled() const { return cancelled_.load(std::memory_order_acquire); }
  void run() const { body_(*this); }

 private:
  std::function<void(const TileBuildOperation&)> body_;
  std::atomic<bool> cancelled_{false};
};

class TileBuildWorker {
 public:
  explicit TileBuildWorker(std::string name);
  ~TileBuildWorker();
  TileBuildWorker(const TileBuildWorker&) = delete;
  TileBuildWorker& operator=(const TileBuildWorker&) = delete;

  const std::string& name() const { return name_; }
  void enqueue(std::shared_ptr<TileBuildOperation> operation);
  // Cancels the operation; one still waiting is dropped from the queue at once.
  void cancel(const std::shared_ptr<TileBuildOperation>& operation);
  // True while an operation that is not cancelled waits, or any operation runs.
  bool isBusy() const;

 private:
  void runLoop();

  std::string name_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<TileBuildOperation>> queue_;
  bool running_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace orvin::editor
