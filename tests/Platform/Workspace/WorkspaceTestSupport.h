// Shared pieces of the workspace tests: a private runtime folder in the environment, a child
// process to register and end, a registry entry, and a collector of notifications.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "Platform/Workspace/WorkspaceNotification.h"

namespace platform::testing {

// Points XDG_RUNTIME_DIR at a fresh private folder for the fixture's life and restores it after.
class TemporaryRuntimeFolder {
 public:
  TemporaryRuntimeFolder();
  ~TemporaryRuntimeFolder();
  TemporaryRuntimeFolder(const TemporaryRuntimeFolder&) = delete;
  TemporaryRuntimeFolder& operator=(const TemporaryRuntimeFolder&) = delete;

  const std::filesystem::path& path() const { return root_; }

 private:
  std::filesystem::path root_;
  std::optional<std::string> saved_;
};

// A child process that does nothing until it is ended; killed and reaped on destruction.
class ChildProcess {
 public:
  ChildProcess();
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  // Kills the child and waits until it is reaped, so its pid no longer names a process (until the
  // system reuses it).
  void end();

 private:
  pid_t pid_ = -1;
};

// A registry entry for `identifier` and `pid`, launched `launchMilliseconds` after 1970-01-01.
inline RunningApplication entry(std::string identifier, pid_t pid, std::int64_t launchMilliseconds) {
  RunningApplication application;
  application.bundleIdentifier = std::move(identifier);
  application.pid = pid;
  application.launchTime = Clock::WallTime(std::chrono::milliseconds(launchMilliseconds));
  return application;
}

// Collects notifications from the center's thread for the test's thread to take in order.
class NotificationCollector {
 public:
  void operator()(const WorkspaceNotification& notification);
  // The next notification; nothing when none came within a generous bound, which fails the test
  // instead of hanging it.
  std::optional<WorkspaceNotification> next();

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<WorkspaceNotification> received_;
};

}  // namespace platform::testing
