// UnixSocketListener: the helper's listening Unix-domain socket, with its folders and its
// one-helper-per-user lock.
//
// Built once by the helper's entry and then owned by the daemon server. Construction creates the
// helper's folders owner-only (0700), takes the lock "daemon.lock" in the helper folder, moves a
// stale socket of a crashed helper aside and removes it, binds the socket (mode 0600) and listens.
// Every file operation works relative to an open, checked folder descriptor and never follows a
// symbolic link, so a path swapped underneath cannot redirect it. Only peers running as the
// expected user are accepted.
//
// When the socket's path in the helper folder would not fit a socket address (104 bytes with its
// NUL, kept as the rule on every platform), the socket goes to the per-user temporary folder under
// the fallback name while the lock stays in the helper folder.
//
// Thread safety: every operation holds the listener's own mutex, so it may be used from any thread.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "VardaAAXPanelKit/AAXPanelDaemon/UnixSocketConnection.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/UnixSocketLock.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelPaths.h"

namespace varda::panelkit {

class UnixSocketListener {
 public:
  // Called with the socket's path just before a socket file is moved away: a stale file at
  // construction, and the listener's own file when it closes.
  using CleanupHook = std::function<void(const std::filesystem::path&)>;

  // The largest socket path, in bytes and counting the terminating NUL.
  static constexpr std::size_t kMaximumSocketPathSize = 104;
  static constexpr int kListenBacklog = 128;

  // The form the server uses: Application Support root platform::Paths::applicationSupport()
  // (created, mode 0700, when missing), temporary root platform::Paths::runtime(), folders owned
  // by the process's real user, no hook. Throws as the full form, and PathError from the roots.
  UnixSocketListener(const PanelPaths& paths, uid_t expectedUid, std::int64_t maximumQueuedBytes);

  // The full form. Throws UnixSocketError: queueLimitExceeded for a budget below 1; invalidPaths
  // when the paths fail validation against the roots; createFailed, lockUnavailable, bindFailed,
  // unsafeExistingSocket or listenFailed from the steps of construction. A failure after the
  // folders are open closes everything opened so far (a socket file is removed only if this
  // listener bound it) and releases the lock.
  UnixSocketListener(const PanelPaths& paths, uid_t expectedUid, std::int64_t maximumQueuedBytes,
                     const std::filesystem::path& applicationSupportRoot,
                     const std::filesystem::path& temporaryDirectory, uid_t directoryOwner, CleanupHook cleanupHook);

  ~UnixSocketListener();
  UnixSocketListener(const UnixSocketListener&) = delete;
  UnixSocketListener& operator=(const UnixSocketListener&) = delete;

  // The bound socket's full path (symbolic links of the roots resolved).
  const std::filesystem::path& socketPath() const { return socketPath_; }

  // The next waiting peer, configured non-blocking, or nullptr when nobody is waiting. Throws
  // UnixSocketError: acceptFailed (EBADF once closed), createFailed or peerCredentialsFailed for a
  // socket that cannot be set up, peerRejected for a peer of another user (its socket is closed at
  // once; accepting may go on).
  std::unique_ptr<UnixSocketConnection> accept();

  // The listening socket's descriptor, for a caller that waits for peers with poll(); -1 once
  // closed. The listener keeps ownership: never read, accept on or close it directly.
  int descriptor() const;

  // Stops listening, removes the socket file this listener bound (only if that very file is still
  // in place: a file that has replaced it is left alone) and releases the lock. Idempotent; also
  // run by the destructor.
  void close() noexcept;

 private:
  struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
  };

  void build(const PanelPaths& paths, const std::filesystem::path& applicationSupportRoot,
             const std::filesystem::path& temporaryDirectory, uid_t directoryOwner);
  void removeStaleSocket();
  void bindAndListen();

  static std::optional<FileIdentity> socketIdentityAt(int directoryFd, const std::string& name);
  static void moveAsideAndRemove(int directoryFd, const std::string& name, FileIdentity expected);

  mutable std::mutex stateMutex_;
  int fd_ = -1;
  int directoryFd_ = -1;
  int lockDirectoryFd_ = -1;
  std::optional<FileIdentity> socketIdentity_;
  std::unique_ptr<UnixSocketLock> lockToken_;
  bool closed_ = false;

  const uid_t expectedUid_;
  const std::int64_t maximumQueuedBytes_;
  const CleanupHook cleanupHook_;
  std::string socketName_;
  std::filesystem::path socketPath_;
};

}  // namespace varda::panelkit
