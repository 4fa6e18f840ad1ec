/*
 * Sets up, serves and tears down a listening Unix-domain socket whose file may be replaced by
 * others at any time. Construction opens the folders from the root downwards, takes the lock,
 * clears a leftover socket file, binds, checks the result and only then listens. The device and
 * inode recorded after binding are what close() later compares before it removes the file.
 * accept() turns waiting peers into connections after checking their user. Teardown runs in the
 * opposite order, with the lock given up last.
 */
#include "VardaAAXPanelKit/AAXPanelDaemon/UnixSocketListener.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <system_error>
#include <utility>

#include "Platform/Paths/Paths.h"
#include "Platform/Uuid/Uuid.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/UnixSocketError.h"

namespace varda::panelkit {

namespace {

// Prefix of the name a socket file is renamed to before it is removed.
constexpr const char* kQuarantinePrefix = ".panel-quarantine-";

// Closes a descriptor at the end of a scope unless it was released.
class ScopedFd {
 public:
  explicit ScopedFd(int fd = -1) : fd_(fd) {}
  ~ScopedFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  ScopedFd(const ScopedFd&) = delete;
  ScopedFd& operator=(const ScopedFd&) = delete;
  int get() const { return fd_; }
  // Leaves -1 behind, so the destructor skips the close and the caller becomes the owner.
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// Symbolic links resolved as far as the path exists, dot segments removed.
std::filesystem::path resolved(const std::filesystem::path& path) {
  // The error_code overload keeps a file system failure from throwing; the fallback tidies the
  // path as text only and resolves no links.
  std::error_code error;
  std::filesystem::path result = std::filesystem::weakly_canonical(path, error);
  return error ? path.lexically_normal() : result;
}

// Takes charge of `fd` on failure: it is closed before the throw, so callers must not close it
// again. On success the same descriptor comes back open. The check uses fstat on the open folder,
// so it holds for the folder actually opened, whatever its path names afterwards.
int checkedFolder(int fd, uid_t owner) {
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != owner) {
    ::close(fd);
    throw UnixSocketError::createFailed(EPERM);
  }
  return fd;
}

// An existing folder, opened without following a link, that must be a directory of `owner`.
int openTrustedFolder(const std::filesystem::path& path, uid_t owner) {
  // O_NOFOLLOW guards only the last component of the path. build() therefore passes resolved
  // roots; a root that is itself a link would be refused here.
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) throw UnixSocketError::createFailed(errno);
  return checkedFolder(fd, owner);
}

// The folder `name` inside the trusted folder `parentFd`, created when missing; it must be a
// directory of `owner`, and an existing one is tightened to 0700.
int openOrCreateFolder(int parentFd, const std::string& name, uid_t owner) {
  // EEXIST is not yet a success: the entry may be a file, a link or another user's folder, which
  // the openat and checkedFolder below refuse.
  if (::mkdirat(parentFd, name.c_str(), 0700) != 0 && errno != EEXIST) {
    throw UnixSocketError::createFailed(errno);
  }
  const int fd = ::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) throw UnixSocketError::createFailed(errno);
  checkedFolder(fd, owner);
  // Needed for new folders as well as existing ones, since the mode given to mkdirat is reduced by
  // the process umask.
  if (::fchmod(fd, 0700) != 0) {
    ::close(fd);
    throw UnixSocketError::createFailed(EPERM);
  }
  return fd;
}

// SO_PEERCRED reports the credentials the kernel recorded when the peer connected, so the peer
// cannot state its own identity.
PanelPeerIdentity readPeer(int fd) {
  struct ucred credentials {};
  socklen_t length = sizeof(credentials);
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) {
    throw UnixSocketError::peerCredentialsFailed(errno);
  }
  // getsockopt writes back the size it filled in; any other size means the structure cannot be
  // relied on.
  if (length != sizeof(credentials)) throw UnixSocketError::peerCredentialsFailed(EINVAL);
  return PanelPeerIdentity{credentials.pid, credentials.uid};
}

// Sets the process umask for the life of the object. The umask is process-wide: the listener holds
// it only around the one bind call.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(previous_); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t previous_;
};

}  // namespace

// The root folder is created while the arguments are evaluated, so it exists before the full
// constructor validates or opens anything. The nullptr becomes an empty hook, which tests as false
// and is skipped.
UnixSocketListener::UnixSocketListener(const PanelPaths& paths, uid_t expectedUid, std::int64_t maximumQueuedBytes)
    : UnixSocketListener(paths, expectedUid, maximumQueuedBytes,
                         [] {
                           // Application Support may not exist yet on a fresh account.
                           const std::filesystem::path root = platform::Paths::applicationSupport();
                           platform::Paths::makeFolders(root);
                           return root;
                         }(),
                         platform::Paths::runtime(), ::getuid(), nullptr) {}

UnixSocketListener::UnixSocketListener(const PanelPaths& paths, uid_t expectedUid, std::int64_t maximumQueuedBytes,
                                       const std::filesystem::path& applicationSupportRoot,
                                       const std::filesystem::path& temporaryDirectory, uid_t directoryOwner,
                                       CleanupHook cleanupHook)
    : expectedUid_(expectedUid), maximumQueuedBytes_(maximumQueuedBytes), cleanupHook_(std::move(cleanupHook)) {
  if (maximumQueuedBytes < 1) throw UnixSocketError::queueLimitExceeded();
  try {
    paths.validate(applicationSupportRoot, temporaryDirectory);
  } catch (const PanelPathError& error) {
    throw UnixSocketError::invalidPaths(error);
  }
  // A constructor that throws does not get its destructor run, so the descriptors and lock taken
  // so far must be released by hand. build() has dropped the mutex by the time the handler runs,
  // which lets close() take it.
  try {
    build(paths, applicationSupportRoot, temporaryDirectory, directoryOwner);
  } catch (...) {
    close();
    throw;
  }
}

UnixSocketListener::~UnixSocketListener() { close(); }

void UnixSocketListener::build(const PanelPaths& paths, const std::filesystem::path& applicationSupportRoot,
                               const std::filesystem::path& temporaryDirectory, uid_t directoryOwner) {
  std::lock_guard guard(stateMutex_);
  const std::filesystem::path root = resolved(applicationSupportRoot);
  const std::filesystem::path temporaryRoot = resolved(temporaryDirectory);
  const std::filesystem::path daemonFolder = root / paths.containerName() / paths.daemonFolderName();
  const std::string normalSocket = daemonFolder.string() + "/" + paths.socketFileName();
  // The one extra byte is the NUL: a path of 103 bytes gives 104 and still fits, one of 104 bytes
  // gives 105 and selects the fallback.
  const bool useFallback = normalSocket.size() + 1 > kMaximumSocketPathSize;
  socketName_ = useFallback ? paths.fallbackSocketFileName() : paths.socketFileName();
  socketPath_ = useFallback ? temporaryRoot / socketName_ : std::filesystem::path(normalSocket);

  // The root and container descriptors are only steps towards the helper folder and close when
  // build() returns. The two stored in members stay open for later file operations and are closed
  // by close().
  ScopedFd rootFd(openTrustedFolder(root, directoryOwner));
  ScopedFd containerFd(openOrCreateFolder(rootFd.get(), paths.containerName(), directoryOwner));
  lockDirectoryFd_ = openOrCreateFolder(containerFd.get(), paths.daemonFolderName(), directoryOwner);
  if (::fchmod(lockDirectoryFd_, 0700) != 0) throw UnixSocketError::createFailed(errno);
  // Without the fallback both members hold the same descriptor number, which close() must take
  // into account.
  directoryFd_ = useFallback ? openTrustedFolder(temporaryRoot, directoryOwner) : lockDirectoryFd_;

  // A second helper of the same user stops here, before it touches the socket.
  lockToken_ = std::make_unique<UnixSocketLock>(lockDirectoryFd_, PanelPaths::kLockFileName);
  // Must follow the lock: a socket file found now is treated as a leftover without trying to
  // connect to it.
  removeStaleSocket();
  bindAndListen();
}

// A missing file is the ordinary fresh start. A link is examined as itself, so it counts as
// something other than a socket and is refused untouched.
void UnixSocketListener::removeStaleSocket() {
  struct stat status {};
  if (::fstatat(directoryFd_, socketName_.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return;
    throw UnixSocketError::bindFailed(errno);
  }
  if (!S_ISSOCK(status.st_mode)) throw UnixSocketError::unsafeExistingSocket();
  // The identity passed on below was read before the hook runs, so a file swapped in during the
  // hook no longer matches. During construction build() still holds stateMutex_, so a hook that
  // calls accept(), descriptor() or close() on this listener would block on it.
  if (cleanupHook_) cleanupHook_(socketPath_);
  moveAsideAndRemove(directoryFd_, socketName_, FileIdentity{status.st_dev, status.st_ino});
}

// Listening comes last on purpose: until then connection attempts are refused, so no peer gets in
// before the file's type, mode and identity have been checked.
void UnixSocketListener::bindAndListen() {
  fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd_ < 0) throw UnixSocketError::createFailed(errno);
  // Non-blocking mode is what lets accept() return nullptr instead of waiting with the mutex held.
  UnixSocketConnection::configureSocket(fd_);

  const std::string path = socketPath_.string();
  // build() measured only the path in the helper folder, so a fallback path can still be too long.
  // This check also keeps the memcpy below inside sun_path.
  if (path.size() + 1 > kMaximumSocketPathSize) throw UnixSocketError::createFailed(ENAMETOOLONG);
  sockaddr_un address {};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const auto addressLength = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
  {
    // The socket file is born with 0777 less the mask, 0777 & ~0177 = 0600, so there is no moment
    // at which other users could open it before the fchmodat below.
    const ScopedUmask umask(0177);
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), addressLength) != 0) {
      throw UnixSocketError::bindFailed(errno);
    }
  }

  // bind() went through the full path, this lookup goes through the checked folder's descriptor;
  // finding a socket here ties the two together.
  struct stat status {};
  if (::fstatat(directoryFd_, socketName_.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    throw UnixSocketError::bindFailed(errno);
  }
  if (!S_ISSOCK(status.st_mode)) throw UnixSocketError::bindFailed(EPERM);
  // Linux cannot change a link's mode; the file was just checked not to be one, so following is
  // the same as not following here.
  if (::fchmodat(directoryFd_, socketName_.c_str(), 0600, 0) != 0) throw UnixSocketError::bindFailed(errno);
  const FileIdentity bound{status.st_dev, status.st_ino};
  // A second look after the mode change: had the name been given to another file meanwhile, the
  // device or inode would differ and the listener would refuse to start.
  const std::optional<FileIdentity> now = socketIdentityAt(directoryFd_, socketName_);
  if (!now || now->device != bound.device || now->inode != bound.inode) {
    throw UnixSocketError::unsafeExistingSocket();
  }
  // From here on close() removes the file, also when listen() fails on the next step.
  socketIdentity_ = bound;

  if (::listen(fd_, kListenBacklog) != 0) throw UnixSocketError::listenFailed(errno);
}

// A missing entry, a failed lookup and a file that is no socket all give an empty result, because
// callers treat them alike: not the expected socket.
std::optional<UnixSocketListener::FileIdentity> UnixSocketListener::socketIdentityAt(int directoryFd,
                                                                                    const std::string& name) {
  struct stat status {};
  if (::fstatat(directoryFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISSOCK(status.st_mode)) {
    return std::nullopt;
  }
  return FileIdentity{status.st_dev, status.st_ino};
}

// unlinkat removes whatever holds a name, not a particular inode. Renaming to a random name first
// and checking again there means the file deleted is the one expected.
void UnixSocketListener::moveAsideAndRemove(int directoryFd, const std::string& name, FileIdentity expected) {
  const auto matches = [&](const std::string& candidate) {
    const std::optional<FileIdentity> identity = socketIdentityAt(directoryFd, candidate);
    return identity && identity->device == expected.device && identity->inode == expected.inode;
  };
  // Checking before the rename as well keeps a file already known to be foreign at its own name.
  if (!matches(name)) throw UnixSocketError::unsafeExistingSocket();
  const std::string quarantine = kQuarantinePrefix + platform::Uuid::random().text();
  // RENAME_NOREPLACE makes the call fail if the quarantine name is taken, instead of overwriting
  // what is there.
  if (::renameat2(directoryFd, name.c_str(), directoryFd, quarantine.c_str(), RENAME_NOREPLACE) != 0) {
    throw UnixSocketError::bindFailed(errno);
  }
  // Whatever was renamed is removed only if it is the very socket inspected above; a file slipped
  // in between the check and the rename stays, under the quarantine name.
  if (!matches(quarantine)) throw UnixSocketError::unsafeExistingSocket();
  if (::unlinkat(directoryFd, quarantine.c_str(), 0) != 0) throw UnixSocketError::bindFailed(errno);
}

std::unique_ptr<UnixSocketConnection> UnixSocketListener::accept() {
  std::lock_guard guard(stateMutex_);
  if (fd_ < 0 || closed_) throw UnixSocketError::acceptFailed(EBADF);
  int accepted = -1;
  do {
    accepted = ::accept(fd_, nullptr, nullptr);
  } while (accepted < 0 && errno == EINTR);
  if (accepted < 0) {
    if (errno == EAGAIN || errno == EWOULDBLOCK) return nullptr;
    throw UnixSocketError::acceptFailed(errno);
  }
  // Every throw below, including the one for a rejected peer, closes the accepted socket through
  // this guard.
  ScopedFd socket(accepted);
  // On Linux an accepted socket does not inherit the listener's non-blocking flag, so each one is
  // configured anew.
  UnixSocketConnection::configureSocket(socket.get());
  const PanelPeerIdentity peer = readPeer(socket.get());
  if (peer.effectiveUserIdentifier != expectedUid_) throw UnixSocketError::peerRejected(peer);
  return std::make_unique<UnixSocketConnection>(socket.release(), peer, maximumQueuedBytes_);
}

int UnixSocketListener::descriptor() const {
  std::lock_guard guard(stateMutex_);
  return fd_;
}

// Works in three steps: the descriptors are taken out of the members under the mutex, the file
// work runs without it, and the lock goes last. From the first step on, descriptor() gives -1 and
// accept() fails with EBADF.
void UnixSocketListener::close() noexcept {
  int listening = -1;
  int directory = -1;
  int lockDirectory = -1;
  std::optional<FileIdentity> identity;
  {
    std::lock_guard guard(stateMutex_);
    if (closed_) return;
    closed_ = true;
    listening = std::exchange(fd_, -1);
    directory = std::exchange(directoryFd_, -1);
    lockDirectory = std::exchange(lockDirectoryFd_, -1);
    identity = std::exchange(socketIdentity_, std::nullopt);
  }
  if (listening >= 0) ::close(listening);
  if (directory >= 0) {
    const std::optional<FileIdentity> current = socketIdentityAt(directory, socketName_);
    // The identity is empty when construction failed before the bound file was confirmed; the name
    // is then left alone.
    if (identity && current && current->device == identity->device && current->inode == identity->inode) {
      // The function is noexcept, so an exception from the hook or the removal that escaped would
      // end the process.
      try {
        if (cleanupHook_) cleanupHook_(socketPath_);
        moveAsideAndRemove(directory, socketName_, *identity);
      } catch (...) {
        // Stopping goes on: a socket file left behind is moved aside by the next helper.
      }
    }
    ::close(directory);
  }
  // When both members shared one descriptor it is already closed; closing the number again could
  // hit a file another thread has just opened.
  if (lockDirectory >= 0 && lockDirectory != directory) ::close(lockDirectory);
  // Declared outside the block so that the lock is released after the mutex, on return. By then
  // the socket file has been dealt with, so a helper starting next does not meet this one's
  // removal halfway.
  std::unique_ptr<UnixSocketLock> lock;
  {
    std::lock_guard guard(stateMutex_);
    lock = std::move(lockToken_);
  }
}

}  // namespace varda::panelkit
