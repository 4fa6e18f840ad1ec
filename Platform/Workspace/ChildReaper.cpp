#include "Platform/Workspace/ChildReaper.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {
namespace {

// How often children without a pidfd (older kernels) are checked, on the real clock.
constexpr int kFallbackPollMilliseconds = 250;

class PidfdReaper final : public ChildReaper {
 public:
  PidfdReaper() : wakeFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  ~PidfdReaper() = delete;

  void watch(pid_t pid) override {
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    {
      const std::lock_guard lock(mutex_);
      children_.push_back(Child{pid, pidfd});
      if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    wake();
  }

  bool waitUntilReaped(pid_t pid, std::chrono::milliseconds timeout) override {
    std::unique_lock lock(mutex_);
    return reaped_.wait_for(lock, timeout, [&] {
      return std::none_of(children_.begin(), children_.end(), [&](const Child& child) { return child.pid == pid; });
    });
  }

 private:
  struct Child {
    pid_t pid;
    int pidfd;  // -1 when the kernel gave none: polled with WNOHANG
  };

  void wake() {
    const std::uint64_t one = 1;
    if (wakeFd_ >= 0) {
      [[maybe_unused]] const ssize_t ignored = ::write(wakeFd_, &one, sizeof(one));
    }
  }

  void run() {
    // Kept across rounds, so the thread allocates only when more children are watched than ever
    // before: the leak check at the process's exit stops this thread wherever it is, and once
    // reported a round's list, caught while it was being made, as leaked.
    std::vector<pollfd>& fds = fds_;
    while (true) {
      fds.clear();
      bool anyWithoutPidfd = false;
      {
        const std::lock_guard lock(mutex_);
        reapEnded();
        fds.push_back(pollfd{wakeFd_, POLLIN, 0});
        for (const Child& child : children_) {
          if (child.pidfd >= 0) {
            fds.push_back(pollfd{child.pidfd, POLLIN, 0});
          } else {
            anyWithoutPidfd = true;
          }
        }
      }
      const int ready = ::poll(fds.data(), fds.size(), anyWithoutPidfd ? kFallbackPollMilliseconds : -1);
      if (ready < 0 && errno != EINTR) return;
      if (!fds.empty() && (fds[0].revents & POLLIN) != 0) {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t ignored = ::read(wakeFd_, &count, sizeof(count));
      }
    }
  }

  // Reaps every child that has ended. Needs mutex_ held.
  void reapEnded() {
    for (auto it = children_.begin(); it != children_.end();) {
      int status = 0;
      const pid_t result = ::waitpid(it->pid, &status, WNOHANG);
      if (result == it->pid || (result < 0 && errno == ECHILD)) {
        if (it->pidfd >= 0) ::close(it->pidfd);
        it = children_.erase(it);
        reaped_.notify_all();
      } else {
        ++it;
      }
    }
  }

  const int wakeFd_;
  std::mutex mutex_;
  std::condition_variable reaped_;
  std::vector<Child> children_;
  std::vector<pollfd> fds_;  // the reaper thread's own
  std::thread thread_;
};

}  // namespace

// Never destroyed: threads that start children (a panel's helper launcher among them) may still
// be running while the process exits, and must not find the list of children freed under them.
// The reaper's thread ends with the process.
ChildReaper& ChildReaper::shared() {
  static PidfdReaper* const reaper = new PidfdReaper;
  return *reaper;
}

}  // namespace platform
