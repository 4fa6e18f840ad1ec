// PanelHelperLockProbe: whether a helper holds its lock file ("daemon.lock" in the helper folder),
// found without touching the lock.
//
// A helper takes an exclusive flock on its lock file as it starts and keeps it while it runs; the
// launcher waits for an old helper's lock to go before it starts a new one. Asking by taking the
// lock for a moment (flock with LOCK_NB) would make a helper that tries to take it at that very
// instant fail and exit, so the probe only reads the kernel's table of file locks (/proc/locks):
// the lock file is held when a granted lock of any kind (flock, POSIX or open-file-description) is
// listed on its device and inode; the waiters listed after "->" hold nothing. fcntl's F_GETLK and
// F_OFD_GETLK cannot answer this: on Linux they do not see flock locks.
//
// A missing lock file is free. When the table cannot be read (no /proc), the file counts as free:
// the caller then starts its helper without waiting, which at worst meets the old helper's lock
// and exits, as it would have without the wait. Stateless; safe on any thread.
#pragma once

#include <filesystem>
#include <string_view>

namespace varda::panelkit {

class PanelHelperLockProbe final {
 public:
  PanelHelperLockProbe() = delete;

  static constexpr std::string_view kLockTable = "/proc/locks";

  // Whether some process holds a lock on `lockFile` now, read from `lockTable` (the kernel's table
  // unless a test hands in its own). A symbolic link is not followed: it is nobody's lock file.
  static bool isHeld(const std::filesystem::path& lockFile,
                     const std::filesystem::path& lockTable = std::filesystem::path(kLockTable));
};

}  // namespace varda::panelkit
