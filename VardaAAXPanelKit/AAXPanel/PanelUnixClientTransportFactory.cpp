/*
 * Opens a Unix-domain stream socket, connects it within a time limit and checks which user runs
 * the peer before handing it over. connectSocket() does the work in a fixed order, with
 * PendingSocket owning the descriptor until the last step succeeds, and connect() wraps the result
 * in a transport. Failed system calls leave through failConnect(), which carries the errno to the
 * caller.
 */
#include "VardaAAXPanelKit/AAXPanel/PanelUnixClientTransportFactory.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "Platform/Logging/Logger.h"
#include "VardaAAXPanelKit/AAXPanel/PanelClientTransportError.h"
#include "VardaAAXPanelKit/AAXPanel/PanelUnixClientTransport.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelPaths.h"

namespace varda::panelkit {

namespace {

// Closes the socket unless released: every failed step of a connect leaves nothing open.
class PendingSocket {
 public:
  explicit PendingSocket(int fd) : fd_(fd) {}
  ~PendingSocket() {
    if (fd_ >= 0) ::close(fd_);
  }
  PendingSocket(const PendingSocket&) = delete;
  PendingSocket& operator=(const PendingSocket&) = delete;
  int get() const { return fd_; }
  // Leaves -1 behind, so the destructor no longer closes the descriptor and the caller owns it.
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

[[noreturn]] void failConnect(int errorNumber) { throw PanelClientTransportError::connectFailed(errorNumber); }

// Reads the flags before setting them, so that those already present are kept. Non-blocking mode
// has to be on before the connect, or the time limit in connectAddress() would have no effect.
void prepare(int fd) {
  const int statusFlags = ::fcntl(fd, F_GETFL);
  if (statusFlags < 0 || ::fcntl(fd, F_SETFL, statusFlags | O_NONBLOCK) != 0) failConnect(errno);
  const int descriptorFlags = ::fcntl(fd, F_GETFD);
  if (descriptorFlags < 0 || ::fcntl(fd, F_SETFD, descriptorFlags | FD_CLOEXEC) != 0) failConnect(errno);
}

// Connects; a connect in progress is awaited for at most `timeoutMilliseconds`.
void connectAddress(int fd, const std::string& path, int timeoutMilliseconds) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path must already have passed fitsSockaddr(), as nothing here bounds the copy. The zeroed
  // address supplies the closing NUL.
  std::memcpy(address.sun_path, path.data(), path.size());
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) return;
  if (errno != EINPROGRESS) failConnect(errno);
  pollfd waiting{fd, POLLOUT, 0};
  if (::poll(&waiting, 1, timeoutMilliseconds) < 1) failConnect(ETIMEDOUT);
  // Writability only says that the attempt is over, not that it worked; SO_ERROR holds the
  // outcome, 0 for a connection.
  int pending = 0;
  socklen_t length = sizeof(pending);
  const int read = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &pending, &length);
  if (read == 0 && pending == 0) return;
  // errno means something only when getsockopt itself failed; otherwise the pending error is the
  // reason.
  failConnect(pending != 0 ? pending : errno);
}

uid_t peerUser(int fd) {
  ucred credentials{};
  socklen_t length = sizeof(credentials);
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) failConnect(errno);
  return credentials.uid;
}

// Rounds down to whole milliseconds and clamps: 1,999,999 ns gives 1, and so do zero and negative
// times. The lower bound matters because poll() takes a negative time-out as wait without end.
std::int32_t clampedMilliseconds(std::chrono::nanoseconds timeout) {
  const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(timeout).count();
  if (milliseconds <= 1) return 1;
  if (milliseconds > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(milliseconds);
}

}  // namespace

PanelUnixClientTransportFactory::PanelUnixClientTransportFactory(std::chrono::nanoseconds connectTimeout,
                                                                 std::optional<uid_t> expectedPeerUser,
                                                                 std::string logSubsystem)
    : connectTimeoutMilliseconds_(clampedMilliseconds(connectTimeout)),
      expectedPeerUser_(expectedPeerUser),
      logSubsystem_(std::move(logSubsystem)) {}

std::unique_ptr<PanelClientTransport> PanelUnixClientTransportFactory::connect(
    const std::filesystem::path& socket) const {
  const ConnectedSocket connected = connectSocket(socket);
  return std::make_unique<PanelUnixClientTransport>(connected.peerUserIdentifier, connected.descriptor);
}

PanelUnixClientTransportFactory::ConnectedSocket PanelUnixClientTransportFactory::connectSocket(
    const std::filesystem::path& socket) const {
  const std::string path = socket.string();
  if (!PanelPaths::fitsSockaddr(path)) failConnect(ENAMETOOLONG);
  PendingSocket fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.get() < 0) failConnect(errno);
  prepare(fd.get());
  connectAddress(fd.get(), path, connectTimeoutMilliseconds_);
  const uid_t peer = peerUser(fd.get());
  // Judged before the descriptor is released, so a refused peer's socket is closed by
  // PendingSocket when failConnect() throws. Without an expected user, any peer is accepted.
  if (expectedPeerUser_ && peer != *expectedPeerUser_) {
    platform::Logger(logSubsystem_, kLogCategory)
        .error("refused the helper socket {}: its peer runs as uid {}, not as uid {}", path, peer, *expectedPeerUser_);
    failConnect(EPERM);
  }
  // Ownership passes to the caller here, after the last step that can fail.
  return ConnectedSocket{fd.release(), static_cast<std::uint32_t>(peer)};
}

}  // namespace varda::panelkit
