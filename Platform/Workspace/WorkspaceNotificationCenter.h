// WorkspaceNotificationCenter: launch and termination notifications for the applications of the
// workspace registry.
//
// Watches the registry's folder with inotify and tells its observers of every entry that appears
// (didLaunchApplication) and every entry that goes (didTerminateApplication). A process that dies
// without removing its entry is noticed too: the center also re-reads the registry every
// `livenessInterval` on its Sleeper, and an entry whose process is gone counts as terminated (its
// stale file is removed). Applications registered before the center was made are its starting
// point and are not announced.
//
// The session watcher observes it to learn when Pro Tools may have launched or quit; the
// composition roots make one per process over Workspace::shared() and SteadyClock.
//
// Threads: the center owns two threads, started by the constructor and joined by the destructor:
// one waits on the inotify descriptor, the other reads the registry and calls the observers. All
// observers are called on that second thread, one notification at a time, in the order the
// changes were found; an observer must not block for long. Notifications found in one reading come
// terminations first, then launches, each in launch order.
//
// addObserver and removeObserver are safe from any thread, including from inside an observer.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Concurrency/Sleeper.h"
#include "Platform/Workspace/RunningApplication.h"
#include "Platform/Workspace/Workspace.h"
#include "Platform/Workspace/WorkspaceNotification.h"

namespace platform {

class WorkspaceNotificationCenter {
 public:
  using Observer = std::function<void(const WorkspaceNotification&)>;
  // Names one observer for removeObserver; never 0.
  using ObserverToken = std::uint64_t;

  // How often registered processes are checked for life when the folder does not change.
  static constexpr Clock::Duration kDefaultLivenessInterval = std::chrono::seconds(2);

  // Starts watching `workspace`. `sleeper` measures the liveness interval (must be positive) and
  // must outlive the center. Throws std::system_error when inotify cannot watch the folder and
  // std::invalid_argument for an interval that is not positive.
  WorkspaceNotificationCenter(Workspace workspace, Sleeper& sleeper,
                              Clock::Duration livenessInterval = kDefaultLivenessInterval);
  // Stops both threads and joins them; no observer is called afterwards.
  ~WorkspaceNotificationCenter();

  WorkspaceNotificationCenter(const WorkspaceNotificationCenter&) = delete;
  WorkspaceNotificationCenter& operator=(const WorkspaceNotificationCenter&) = delete;

  // Calls `observer` for every later notification of `kind`, or of both kinds when `kind` is
  // absent. Returns the token that removes it.
  ObserverToken addObserver(std::optional<WorkspaceNotification::Kind> kind, Observer observer);

  // Removes an observer; an unknown token is ignored. When this returns, the observer is not running
  // and will not be called again, except when called from inside an observer: the running call
  // then finishes normally.
  void removeObserver(ObserverToken token);

  // Asks for a reading of the registry now, as if the folder had changed. Returns at once.
  void refresh();

 private:
  struct Registered {
    std::optional<WorkspaceNotification::Kind> kind;
    Observer observer;
  };

  void watchFolder(std::stop_token stop);
  void readRegistry(std::stop_token stop);
  // Reads the registry and returns what changed since the last reading. Only on the reader thread.
  std::vector<WorkspaceNotification> takeChanges();
  void deliver(const std::vector<WorkspaceNotification>& notifications);

  const Workspace workspace_;
  Sleeper& sleeper_;
  const Clock::Duration livenessInterval_;
  int inotifyFd_ = -1;
  int wakeFd_ = -1;  // an eventfd that ends the folder watcher's poll

  // What the last reading found, by file name. Only on the reader thread (and the constructor).
  std::map<std::string, RunningApplication> known_;

  std::mutex mutex_;
  std::condition_variable_any changed_;  // the folder changed or a refresh was asked for
  bool dirty_ = false;
  std::condition_variable_any deliveryEnded_;
  bool delivering_ = false;
  std::thread::id readerId_;
  ObserverToken nextToken_ = 1;
  std::map<ObserverToken, Registered> observers_;

  // Last members: started after everything above, stopped and joined before it is destroyed.
  std::jthread folderWatcher_;
  std::jthread reader_;
};

}  // namespace platform
