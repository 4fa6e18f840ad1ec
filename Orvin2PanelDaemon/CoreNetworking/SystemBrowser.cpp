#include "Orvin2PanelDaemon/CoreNetworking/SystemBrowser.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>

extern char** environ;

namespace orvin2 {

namespace {

bool isWebAddress(std::string_view url) {
  return url.substr(0, 8) == "https://" || url.substr(0, 7) == "http://";
}

}  // namespace

void SystemBrowser::reapFinishedLocked() {
  openers_.erase(std::remove_if(openers_.begin(), openers_.end(),
                                [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; }),
                 openers_.end());
}

bool SystemBrowser::open(std::string_view url) {
  if (!isWebAddress(url) || url.find('\0') != std::string_view::npos) return false;
  std::string program = "xdg-open";
  std::string argument(url);
  char* argv[] = {program.data(), argument.data(), nullptr};
  const std::lock_guard lock(mutex_);
  reapFinishedLocked();
  // The helper blocks its termination signals in every thread (its signal thread takes them); the
  // browser it starts must get them as any program does.
  posix_spawnattr_t attributes;
  if (::posix_spawnattr_init(&attributes) != 0) return false;
  sigset_t none;
  sigemptyset(&none);
  ::posix_spawnattr_setsigmask(&attributes, &none);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  pid_t pid = 0;
  const int spawned = ::posix_spawnp(&pid, program.c_str(), nullptr, &attributes, argv, environ);
  ::posix_spawnattr_destroy(&attributes);
  if (spawned != 0) return false;
  openers_.push_back(pid);
  return true;
}

}  // namespace orvin2
