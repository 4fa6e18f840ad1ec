#include "WorkspaceTestSupport.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace platform::testing {
namespace {

namespace fs = std::filesystem;

// How long a test waits for a notification that should come before calling it missing. Only a
// guard against hanging: a passing test never waits this long.
constexpr auto kNotificationBound = std::chrono::seconds(30);

}  // namespace

TemporaryRuntimeFolder::TemporaryRuntimeFolder() {
  if (const char* value = std::getenv("XDG_RUNTIME_DIR")) saved_ = value;
  std::string pattern = (fs::temp_directory_path() / "WorkspaceTest.XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;  // mkdtemp makes it 0700
  ::setenv("XDG_RUNTIME_DIR", root_.c_str(), 1);
}

TemporaryRuntimeFolder::~TemporaryRuntimeFolder() {
  std::error_code ignored;
  fs::remove_all(root_, ignored);
  if (saved_) {
    ::setenv("XDG_RUNTIME_DIR", saved_->c_str(), 1);
  } else {
    ::unsetenv("XDG_RUNTIME_DIR");
  }
}

ChildProcess::ChildProcess() {
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // Only async-signal-safe calls in the child of a threaded process.
    for (;;) ::pause();
  }
}

ChildProcess::~ChildProcess() { end(); }

void ChildProcess::end() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

void NotificationCollector::operator()(const WorkspaceNotification& notification) {
  {
    std::lock_guard lock(mutex_);
    received_.push_back(notification);
  }
  arrived_.notify_all();
}

std::optional<WorkspaceNotification> NotificationCollector::next() {
  std::unique_lock lock(mutex_);
  if (!arrived_.wait_for(lock, kNotificationBound, [this] { return !received_.empty(); })) return std::nullopt;
  WorkspaceNotification notification = std::move(received_.front());
  received_.pop_front();
  return notification;
}

}  // namespace platform::testing
