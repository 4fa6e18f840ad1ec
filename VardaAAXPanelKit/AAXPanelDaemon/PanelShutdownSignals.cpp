#include "VardaAAXPanelKit/AAXPanelDaemon/PanelShutdownSignals.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace varda::panelkit {

namespace {

[[noreturn]] void throwSystemError(int error, const char* what) {
  throw std::system_error(error, std::generic_category(), what);
}

}  // namespace

sigset_t PanelShutdownSignals::signalSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  return set;
}

void PanelShutdownSignals::block() {
  const sigset_t set = signalSet();
  if (const int error = ::pthread_sigmask(SIG_BLOCK, &set, nullptr); error != 0) {
    throwSystemError(error, "cannot block the shutdown signals");
  }
}

bool PanelShutdownSignals::areBlocked() {
  sigset_t current;
  if (::pthread_sigmask(SIG_BLOCK, nullptr, &current) != 0) return false;
  return sigismember(&current, SIGTERM) == 1 && sigismember(&current, SIGINT) == 1;
}

PanelShutdownSignals::PanelShutdownSignals(std::function<void(int)> onSignal) : onSignal_(std::move(onSignal)) {
  if (!areBlocked()) throw std::logic_error("the shutdown signals must be blocked before they are waited for");
  const sigset_t set = signalSet();
  signalFd_ = ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
  if (signalFd_ < 0) throwSystemError(errno, "cannot open a signalfd");
  stopFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (stopFd_ < 0) {
    const int error = errno;
    ::close(signalFd_);
    throwSystemError(error, "cannot open an eventfd");
  }
  thread_ = std::thread([this] { waitForSignals(); });
}

PanelShutdownSignals::~PanelShutdownSignals() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(stopFd_, &one, sizeof(one));
  thread_.join();
  ::close(stopFd_);
  ::close(signalFd_);
}

void PanelShutdownSignals::waitForSignals() {
  while (true) {
    pollfd watched[2] = {{signalFd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
    if (::poll(watched, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if ((watched[1].revents & POLLIN) != 0) return;
    if ((watched[0].revents & POLLIN) == 0) continue;
    signalfd_siginfo info{};
    while (::read(signalFd_, &info, sizeof(info)) == static_cast<ssize_t>(sizeof(info))) {
      if (onSignal_) onSignal_(static_cast<int>(info.ssi_signo));
    }
  }
}

}  // namespace varda::panelkit
