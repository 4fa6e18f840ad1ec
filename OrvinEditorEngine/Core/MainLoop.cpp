/*
 * Provides cancellable delayed posts and a loop whose turns are taken by hand. Ready tasks wait in
 * tasks_, delayed ones in delayed_ in order of due time, and runPending moves those that are due
 * from the second to the first before it runs a batch. mutex_ guards both queues and is released
 * before a task runs, so a task may itself post.
 */
#include "OrvinEditorEngine/Core/MainLoop.h"

#include <stdexcept>
#include <vector>

#include "Platform/Concurrency/Clock.h"
#include "Platform/Concurrency/VirtualClock.h"

namespace orvin::editor {

// The handle and the wrapped task share one flag, read only when the task's turn comes. A
// cancelled task therefore keeps its place in the queue and is still counted as run, though its
// body is skipped.
std::pair<DelayedPost, std::function<void()>> DelayedPost::guard(std::function<void()> task) {
  DelayedPost handle;
  handle.cancelled_ = std::make_shared<std::atomic<bool>>(false);
  auto flag = handle.cancelled_;
  return {handle, [flag, task = std::move(task)] {
            if (!flag->load(std::memory_order_relaxed)) task();
          }};
}

ManualMainLoop::ManualMainLoop(platform::Clock& clock) : clock_(&clock), clockStart_(clock.now()) {}

void ManualMainLoop::post(Task task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  posted_.notify_all();
}

bool ManualMainLoop::waitForPost(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  return posted_.wait_for(lock, limit, [&] { return !tasks_.empty(); });
}

DelayedPost ManualMainLoop::postDelayed(Duration delay, Task task) {
  auto [handle, guarded] = DelayedPost::guard(std::move(task));
  std::lock_guard lock(mutex_);
  if (delay <= Duration::zero()) {
    tasks_.push_back(std::move(guarded));
  } else {
    // The sequence number keeps keys unique: two tasks due at the same moment are both kept and
    // run in the order they were posted, where equal keys would make emplace drop the second.
    delayed_.emplace(Key{elapsed() + delay, sequence_++}, std::move(guarded));
  }
  return handle;
}

// Takes no lock itself, so callers that may read ownTime_ hold mutex_. Calling now() there instead
// would lock the same mutex twice.
ManualMainLoop::Duration ManualMainLoop::elapsed() const {
  if (clock_ != nullptr) return std::chrono::duration_cast<Duration>(clock_->now() - clockStart_);
  return ownTime_;
}

ManualMainLoop::Duration ManualMainLoop::now() const {
  std::lock_guard lock(mutex_);
  return elapsed();
}

std::size_t ManualMainLoop::runPending() {
  std::vector<Task> due;
  {
    std::lock_guard lock(mutex_);
    const Duration time = elapsed();
    for (auto it = delayed_.begin(); it != delayed_.end() && it->first.first <= time;) {
      tasks_.push_back(std::move(it->second));
      it = delayed_.erase(it);
    }
    // The batch is taken out whole, so tasks posted while it runs wait for the next turn.
    due.assign(std::make_move_iterator(tasks_.begin()), std::make_move_iterator(tasks_.end()));
    tasks_.clear();
  }
  for (Task& task : due) task();
  return due.size();
}

std::size_t ManualMainLoop::runUntilIdle() {
  std::size_t total = 0;
  while (std::size_t ran = runPending()) total += ran;
  return total;
}

void ManualMainLoop::moveTimeTo(Duration time) {
  if (clock_ == nullptr) {
    std::lock_guard lock(mutex_);
    ownTime_ = time;
    return;
  }
  auto* virtualClock = dynamic_cast<platform::VirtualClock*>(clock_);
  if (virtualClock == nullptr) throw std::logic_error("ManualMainLoop::advance needs a VirtualClock");
  const Duration current = elapsed();
  if (time > current) virtualClock->advance(time - current);
}

std::size_t ManualMainLoop::advance(Duration duration) {
  const Duration end = now() + duration;
  std::size_t total = runUntilIdle();
  for (;;) {
    Duration next;
    {
      std::lock_guard lock(mutex_);
      // Looked up afresh on each pass, since a task may add another. For advance(10 ms) with a
      // task at 4 ms that posts one 3 ms later, the stops are 4, 7 and finally 10 ms.
      if (delayed_.empty() || delayed_.begin()->first.first > end) break;
      next = delayed_.begin()->first.first;
    }
    // A task may have moved the clock past this due time already, and time must not go back.
    if (next > now()) moveTimeTo(next);
    total += runUntilIdle();
  }
  if (end > now()) moveTimeTo(end);
  total += runUntilIdle();
  return total;
}

std::size_t ManualMainLoop::postedCount() const {
  std::lock_guard lock(mutex_);
  return tasks_.size();
}

std::size_t ManualMainLoop::delayedCount() const {
  std::lock_guard lock(mutex_);
  return delayed_.size();
}

}  // namespace orvin::editor
