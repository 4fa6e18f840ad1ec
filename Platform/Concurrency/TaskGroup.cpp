#include "Platform/Concurrency/TaskGroup.h"

#include <algorithm>
#include <utility>

#include "Platform/Concurrency/CancellationError.h"

namespace platform {

TaskGroup::~TaskGroup() { stopAndJoin(); }

bool TaskGroup::spawn(Task task) {
  std::lock_guard lock(mutex_);
  if (stop_.stop_requested()) return false;
  reapFinishedLocked();
  const auto member = members_.emplace(members_.end());
  try {
    // The thread marks its own Member finished under mutex_; the Member is not erased before then
    // (reaping skips unfinished members, and stopAndJoin joins before destroying).
    member->thread = std::jthread([this, member, task = std::move(task), token = stop_.get_token()] {
      run(task, token);
      std::lock_guard finishedLock(mutex_);
      member->finished = true;
    });
  } catch (...) {
    members_.erase(member);
    throw;
  }
  return true;
}

void TaskGroup::run(const Task& task, std::stop_token token) {
  try {
    task(std::move(token));
  } catch (const CancellationError&) {
    // The task was cancelled; that is how detached tasks end on shutdown.
  }
}

void TaskGroup::requestStop() { stop_.request_stop(); }

void TaskGroup::stopAndJoin() {
  requestStop();
  std::list<Member> members;
  {
    std::lock_guard lock(mutex_);
    members.swap(members_);  // list nodes, and so the tasks' iterators, stay valid
  }
  // Joined without mutex_: each task takes it once more to mark itself finished.
  for (auto& member : members) {
    if (member.thread.joinable()) member.thread.join();
  }
}

std::size_t TaskGroup::runningCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(
      std::count_if(members_.begin(), members_.end(), [](const Member& m) { return !m.finished; }));
}

void TaskGroup::reapFinishedLocked() {
  for (auto it = members_.begin(); it != members_.end();) {
    if (it->finished) {
      // Past its last use of mutex_, so this join returns at once.
      it->thread.join();
      it = members_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace platform
