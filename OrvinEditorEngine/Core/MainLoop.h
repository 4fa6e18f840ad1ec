// MainLoop: the editor's main thread as its services see it: a place to post work that must run
// there, on a later turn.
//
// The mix player posts its output's configuration changes here (they arrive on the sound server's
// thread). The panel passes a loop that queues onto its GUI thread; tests and command-line tools
// use ManualMainLoop and run what was posted when they choose.
//
// Thread safety: post() from any thread.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace orvin::editor {

class MainLoop {
 public:
  using Task = std::function<void()>;
  virtual ~MainLoop() = default;
  // Runs `task` on the main thread on a later turn, after the tasks posted before it.
  virtual void post(Task task) = 0;

 protected:
  MainLoop() = default;
};

// A loop whose turns the owner takes by calling runPending() on its main thread.
class ManualMainLoop final : public MainLoop {
 public:
  void post(Task task) override {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }

  // Runs the tasks posted so far (not those they post), in order; answers how many ran.
  std::size_t runPending() {
    std::deque<Task> due;
    {
      std::lock_guard lock(mutex_);
      due.swap(tasks_);
    }
    for (Task& task : due) task();
    return due.size();
  }

 private:
  std::mutex mutex_;
  std::deque<Task> tasks_;
};

}  // namespace orvin::editor
