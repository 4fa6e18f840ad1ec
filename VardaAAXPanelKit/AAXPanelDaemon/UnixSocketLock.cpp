/*
 * Ties an exclusive flock on one open file to an object's lifetime, closing the descriptor
 * whenever a check fails.
 */
#include "VardaAAXPanelKit/AAXPanelDaemon/UnixSocketLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "VardaAAXPanelKit/AAXPanelDaemon/UnixSocketError.h"

namespace varda::panelkit {

UnixSocketLock::UnixSocketLock(int directoryFd, std::string_view name) {
  const std::string fileName(name);
  const int fd = ::openat(directoryFd, fileName.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) throw UnixSocketError::lockUnavailable();
  struct stat status {};
  const bool trusted = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &status) == 0 &&
                       S_ISREG(status.st_mode) && status.st_uid == ::getuid() && ::fchmod(fd, 0600) == 0;
  // The destructor does not run when a constructor throws, so the descriptor has to be closed
  // here.
  if (!trusted) {
    ::close(fd);
    throw UnixSocketError::lockUnavailable();
  }
  fd_ = fd;
}

UnixSocketLock::~UnixSocketLock() { release(); }

void UnixSocketLock::release() noexcept {
  std::lock_guard guard(mutex_);
  if (fd_ >= 0) {
    ::close(fd_);
    // Keeps a second call from closing a descriptor number the system has since reused.
    fd_ = -1;
  }
}

}  // namespace varda::panelkit
