// TaskGroup: owns the threads of detached background tasks, so none outlives its owner.
//
// A service that starts work it does not wait for (a detached task) spawns it on its TaskGroup
// instead of detaching a thread. Every task receives the group's stop token; destroying the group
// (or stopAndJoin) requests stop and joins every task, so a service's tasks end before the service
// and what it owns are destroyed. Declare the TaskGroup as the last member of the owner, so it is
// destroyed first.
//
// A task ends by returning or by throwing CancellationError (which the group swallows: a cancelled
// detached task has nobody to report to). Any other exception escaping a task ends the process, as
// it would from a std::thread. Finished tasks' threads are joined and forgotten on the next spawn.
//
// Thread-safe; tasks may spawn further tasks on their own group.
#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <stop_token>
#include <thread>

namespace platform {

class TaskGroup {
 public:
  using Task = std::function<void(std::stop_token)>;

  TaskGroup() = default;
  // stopAndJoin().
  ~TaskGroup();

  TaskGroup(const TaskGroup&) = delete;
  TaskGroup& operator=(const TaskGroup&) = delete;

  // Starts `task` on a new thread owned by the group, with the group's stop token. Returns false,
  // without starting it, once stop has been requested.
  bool spawn(Task task);

  // Asks every task to stop (their tokens are triggered) and refuses new ones; does not wait.
  void requestStop();

  // requestStop(), then waits for every task to end. Idempotent. Must not be called from a task of
  // this group, which would wait for itself.
  void stopAndJoin();

  // How many spawned tasks have not yet finished.
  std::size_t runningCount() const;

 private:
  struct Member {
    std::jthread thread;
    bool finished = false;  // guarded by mutex_
  };

  static void run(const Task& task, std::stop_token token);
  // Joins and forgets the members whose task has finished. Needs mutex_ held.
  void reapFinishedLocked();

  mutable std::mutex mutex_;
  std::stop_source stop_;
  std::list<Member> members_;
};

}  // namespace platform
