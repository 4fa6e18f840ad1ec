// UnixSocketLock: the helper's one-instance-per-user lock, an exclusive flock on a file in the
// helper folder.
//
// The listener takes it before it touches the socket, so a second helper of the same user stops
// before it can disturb the first one's socket. The lock lasts as long as the file stays open:
// destroying the object (or release()) closes the file and so frees the lock; the file itself is
// never removed, so the next helper locks the very same file. Safe to use from any thread.
#pragma once

#include <mutex>
#include <string_view>

namespace varda::panelkit {

class UnixSocketLock {
 public:
  // Opens (creating it with mode 0600 when missing, never following a symbolic link) `name` in
  // the open folder `directoryFd` and locks it without waiting. The file must be a regular file
  // owned by the process's real user, and is given mode 0600. Throws
  // UnixSocketError(lockUnavailable) on any failure, another holder included; nothing stays open.
  UnixSocketLock(int directoryFd, std::string_view name);
  ~UnixSocketLock();

  UnixSocketLock(const UnixSocketLock&) = delete;
  UnixSocketLock& operator=(const UnixSocketLock&) = delete;

  // Frees the lock now; idempotent.
  void release() noexcept;

 private:
  std::mutex mutex_;
  int fd_ = -1;
};

}  // namespace varda::panelkit
