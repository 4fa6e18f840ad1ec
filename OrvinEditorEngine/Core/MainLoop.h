// MainLoop: the editor's main thread as its services see it: a place to post work that must run
// there, on a later turn, at once or once a delay has passed.
//
// The mix player posts its output's configuration changes here (they arrive on the sound server's
// thread); the editor engine runs its deferred steps here (the undo commit after a turn's edits,
// the coalesced flush of decoded tracks, the debounced tempo analysis) and receives its decodes'
// outcomes. The panel passes a loop that queues onto its GUI thread with its timers; tests and
// command-line tools use ManualMainLoop and run what was posted when they choose.
//
// Thread safety: post() and postDelayed() from any thread; a DelayedPost handle from the main
// thread.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace platform {
class Clock;
}

namespace orvin::editor {

// The handle of a delayed post: cancelling it before it runs means it never runs. An empty handle
// (default-constructed) cancels nothing. Copies share one post.
class DelayedPost {
 public:
  DelayedPost() = default;
  void cancel() const {
    if (cancelled_) cancelled_->store(true, std::memory_order_relaxed);
  }
  bool isCancelled() const { return cancelled_ && cancelled_->load(std::memory_order_relaxed); }
  explicit operator bool() const { return cancelled_ != nullptr; }

  // For loop implementations: a fresh handle, and the task guarded by it.
  static std::pair<DelayedPost, std::function<void()>> guard(std::function<void()> task);

 private:
  std::shared_ptr<std::atomic<bool>> cancelled_;
};

class MainLoop {
 public:
  using Task = std::function<void()>;
  using Duration = std::chrono::nanoseconds;

  virtual ~MainLoop() = default;
  // Runs `task` on the main thread on a later turn, after the tasks posted before it.
  virtual void post(Task task) = 0;
  // Runs `task` on the main thread once `delay` has passed on the loop's clock (a delay of 0 or
  // less: on the next turn, after what is already posted), unless the handle is cancelled first.
  virtual DelayedPost postDelayed(Duration delay, Task task) = 0;

 protected:
  MainLoop() = default;
};

// A loop whose turns the owner takes on its main thread: runPending() runs what is due now;
// advance() moves a VirtualClock-like time on and runs delayed tasks at their due times.
//
// Its time is the given clock's when one is given (a VirtualClock the test moves, read by the
// code under test too), else a time of its own starting at 0 that only advance() moves.
class ManualMainLoop final : public MainLoop {
 public:
  ManualMainLoop() = default;
  // `clock` must outlive the loop. advance() then needs it to be a platform::VirtualClock.
  explicit ManualMainLoop(platform::Clock& clock);

  void post(Task task) override;
  DelayedPost postDelayed(Duration delay, Task task) override;

  // Runs the tasks posted so far and the delayed ones now due (not those they post), in order;
  // answers how many ran.
  std::size_t runPending();
  // Runs turns until nothing is due now; answers how many tasks ran.
  std::size_t runUntilIdle();
  // Moves time on by `duration`, running every task that falls due on the way (also those posted
  // meanwhile), each once time has reached its due time, and every turn that follows from them.
  std::size_t advance(Duration duration);
  // How many tasks wait for the next turn.
  std::size_t postedCount() const;
  // How many delayed tasks wait (cancelled ones included until their due time).
  std::size_t delayedCount() const;
  // The loop's current time, since its start.
  Duration now() const;
  // Blocks until a task is posted for the next turn (or one is already waiting), for at most
  // `limit` of real time; answers whether one is. For tests whose workers post back.
  bool waitForPost(std::chrono::milliseconds limit);

 private:
  using Key = std::pair<Duration, std::uint64_t>;
  Duration elapsed() const;
  void moveTimeTo(Duration time);

  platform::Clock* clock_ = nullptr;
  std::chrono::steady_clock::time_point clockStart_{};
  Duration ownTime_{0};
  mutable std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<Task> tasks_;
  std::map<Key, Task> delayed_;
  std::uint64_t sequence_ = 0;
};

}  // namespace orvin::editor
