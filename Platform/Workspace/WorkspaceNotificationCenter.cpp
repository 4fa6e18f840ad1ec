#include "Platform/Workspace/WorkspaceNotificationCenter.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "Platform/Concurrency/CancellationError.h"

namespace platform {
namespace {

// What changes an entry's presence: the atomic writer's rename, a removal, or a file written in
// place. Events about the folder itself (moved, removed) end the watch; liveness reading goes on.
constexpr std::uint32_t kWatchedEvents =
    IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_CLOSE_WRITE | IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK;

[[noreturn]] void throwSystemError(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

void closeIfOpen(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

WorkspaceNotificationCenter::WorkspaceNotificationCenter(Workspace workspace, Sleeper& sleeper,
                                                         Clock::Duration livenessInterval)
    : workspace_(std::move(workspace)), sleeper_(sleeper), livenessInterval_(livenessInterval) {
  if (livenessInterval_ <= Clock::Duration::zero()) {
    throw std::invalid_argument("The workspace liveness interval must be positive");
  }
  try {
    inotifyFd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotifyFd_ < 0) throwSystemError("Starting inotify");
    if (::inotify_add_watch(inotifyFd_, workspace_.folder().c_str(), kWatchedEvents) < 0) {
      throwSystemError("Watching \"" + workspace_.folder().string() + "\"");
    }
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ < 0) throwSystemError("Making an eventfd");
  } catch (...) {
    closeIfOpen(inotifyFd_);
    closeIfOpen(wakeFd_);
    throw;
  }
  // The starting point is read after the watch is in place, so a change in between is not lost:
  // it makes the first reading, which compares against this one.
  for (RunningApplication& application : workspace_.runningApplications()) {
    std::string name = application.fileName();
    known_.emplace(std::move(name), std::move(application));
  }
  folderWatcher_ = std::jthread([this](std::stop_token stop) { watchFolder(stop); });
  reader_ = std::jthread([this](std::stop_token stop) { readRegistry(stop); });
}

WorkspaceNotificationCenter::~WorkspaceNotificationCenter() {
  folderWatcher_.request_stop();
  reader_.request_stop();
  const std::uint64_t one = 1;
  // An eventfd counter write of 8 bytes cannot fail short of a counter overflow; poll sees it.
  [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
  if (folderWatcher_.joinable()) folderWatcher_.join();
  if (reader_.joinable()) reader_.join();
  closeIfOpen(inotifyFd_);
  closeIfOpen(wakeFd_);
}

WorkspaceNotificationCenter::ObserverToken WorkspaceNotificationCenter::addObserver(
    std::optional<WorkspaceNotification::Kind> kind, Observer observer) {
  std::lock_guard lock(mutex_);
  const ObserverToken token = nextToken_++;
  observers_.emplace(token, Registered{kind, std::move(observer)});
  return token;
}

void WorkspaceNotificationCenter::removeObserver(ObserverToken token) {
  std::unique_lock lock(mutex_);
  observers_.erase(token);
  if (std::this_thread::get_id() == readerId_) return;  // from inside an observer
  deliveryEnded_.wait(lock, [this] { return !delivering_; });
}

void WorkspaceNotificationCenter::refresh() {
  {
    std::lock_guard lock(mutex_);
    dirty_ = true;
  }
  changed_.notify_all();
}

void WorkspaceNotificationCenter::watchFolder(std::stop_token stop) {
  pollfd descriptors[2] = {{inotifyFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
  alignas(inotify_event) char buffer[4096];
  while (!stop.stop_requested()) {
    if (::poll(descriptors, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;  // liveness reading still notices every change, only later
    }
    if (descriptors[1].revents != 0) return;
    if ((descriptors[0].revents & POLLIN) == 0) {
      if (descriptors[0].revents != 0) return;
      continue;
    }
    // Which entry changed does not matter: any change makes one reading of the whole folder.
    bool any = false;
    for (;;) {
      const ssize_t count = ::read(inotifyFd_, buffer, sizeof buffer);
      if (count > 0) {
        any = true;
        continue;
      }
      if (count < 0 && errno == EINTR) continue;
      break;  // EAGAIN: drained
    }
    if (any) refresh();
  }
}

void WorkspaceNotificationCenter::readRegistry(std::stop_token stop) {
  {
    std::lock_guard lock(mutex_);
    readerId_ = std::this_thread::get_id();
  }
  try {
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        sleeper_.waitFor(lock, changed_, livenessInterval_, stop, [this] { return dirty_; });
        dirty_ = false;
      }
      deliver(takeChanges());
    }
  } catch (const CancellationError&) {
    // Stopped by the destructor.
  }
}

std::vector<WorkspaceNotification> WorkspaceNotificationCenter::takeChanges() {
  std::map<std::string, RunningApplication> current;
  for (RunningApplication& application : workspace_.runningApplications()) {
    std::string name = application.fileName();
    current.emplace(std::move(name), std::move(application));
  }
  std::vector<RunningApplication> terminated;
  std::vector<RunningApplication> launched;
  // An entry rewritten with other contents under the same name (a new launch with a reused pid)
  // is the old one ending and a new one starting.
  for (const auto& [name, application] : known_) {
    const auto now = current.find(name);
    if (now == current.end() || now->second != application) terminated.push_back(application);
  }
  for (const auto& [name, application] : current) {
    const auto before = known_.find(name);
    if (before == known_.end() || before->second != application) launched.push_back(application);
  }
  known_ = std::move(current);

  std::sort(terminated.begin(), terminated.end(), launchOrder);
  std::sort(launched.begin(), launched.end(), launchOrder);
  std::vector<WorkspaceNotification> notifications;
  notifications.reserve(terminated.size() + launched.size());
  for (auto& application : terminated) {
    notifications.push_back({WorkspaceNotification::Kind::didTerminateApplication, std::move(application)});
  }
  for (auto& application : launched) {
    notifications.push_back({WorkspaceNotification::Kind::didLaunchApplication, std::move(application)});
  }
  return notifications;
}

void WorkspaceNotificationCenter::deliver(const std::vector<WorkspaceNotification>& notifications) {
  if (notifications.empty()) return;
  std::vector<ObserverToken> tokens;
  {
    std::lock_guard lock(mutex_);
    delivering_ = true;
  }
  for (const WorkspaceNotification& notification : notifications) {
    {
      std::lock_guard lock(mutex_);
      tokens.clear();
      for (const auto& [token, registered] : observers_) tokens.push_back(token);
    }
    for (const ObserverToken token : tokens) {
      Observer observer;
      {
        // Looked up again for every call, so an observer removed by an earlier one is skipped.
        std::lock_guard lock(mutex_);
        const auto found = observers_.find(token);
        if (found == observers_.end()) continue;
        if (found->second.kind && *found->second.kind != notification.kind) continue;
        observer = found->second.observer;
      }
      observer(notification);
    }
  }
  {
    std::lock_guard lock(mutex_);
    delivering_ = false;
  }
  deliveryEnded_.notify_all();
}

}  // namespace platform
