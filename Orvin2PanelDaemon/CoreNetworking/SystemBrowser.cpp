/*
 * Starts one opener process per accepted address and remembers its id until a later call collects
 * it. The list is touched only under the mutex, and finished openers are reaped before a new one
 * is added.
 */
#include "Orvin2PanelDaemon/CoreNetworking/SystemBrowser.h"

#include "Platform/Workspace/DesktopOpener.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>


namespace orvin2 {

namespace {

bool isWebAddress(std::string_view url) {
  return url.substr(0, 8) == "https://" || url.substr(0, 7) == "http://";
}

}  // namespace

void SystemBrowser::reapFinishedLocked() {
  // waitpid gives 0 only while the child still runs; a reaped child's id and the error value -1
  // both drop the entry.
  openers_.erase(std::remove_if(openers_.begin(), openers_.end(),
                                [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; }),
                 openers_.end());
}

bool SystemBrowser::open(std::string_view url) {
  // An embedded NUL would cut the address short once it becomes a C string argument.
  if (!isWebAddress(url) || url.find('\0') != std::string_view::npos) return false;
  const std::lock_guard lock(mutex_);
  reapFinishedLocked();
  pid_t pid = 0;
  if (platform::spawnDesktopOpener(std::string(url), pid) != 0) return false;
  openers_.push_back(pid);
  return true;
}

}  // namespace orvin2
