// PanelUnixClientTransportFactory: connects the panel to the helper's Unix-domain socket.
//
// connect() refuses a socket path that does not fit a socket address (its UTF-8 bytes plus a NUL
// over 104 bytes: ENAMETOOLONG, before any socket exists), makes a non-blocking, close-on-exec
// stream socket, connects it (a connect in progress is awaited with poll for at most the connect
// time-out: ETIMEDOUT), and reads the peer's user id (SO_PEERCRED). When the factory was given the
// user the helper must run as, a peer running as anyone else is refused: the socket is closed, the
// refusal logged (category "daemon-client") and the connect fails with EPERM, so the client counts
// it as a failed attempt. Every failure closes the socket and throws
// PanelClientTransportError::connectFailed with the errno of the failing step. (A local stream
// socket connects at once or fails; a listener whose backlog is full answers EAGAIN, which is
// reported as it is rather than waited for.)
//
// A plain value, usable from any thread; only connect() blocks, and at most for the time-out.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "VardaAAXPanelKit/AAXPanel/PanelClientTransportFactory.h"

namespace varda::panelkit {

class PanelUnixClientTransportFactory final : public PanelClientTransportFactory {
 public:
  static constexpr std::chrono::milliseconds kDefaultConnectTimeout{200};
  static constexpr std::string_view kLogCategory = "daemon-client";

  // `connectTimeout` is kept in whole milliseconds (truncated), at least 1 and at most INT32_MAX.
  // `expectedPeerUser`: the user the helper must run as (normally our own, geteuid()); nothing
  // leaves the peer unjudged. `logSubsystem` is where a refused peer is logged.
  explicit PanelUnixClientTransportFactory(std::chrono::nanoseconds connectTimeout = kDefaultConnectTimeout,
                                           std::optional<uid_t> expectedPeerUser = std::nullopt,
                                           std::string logSubsystem = "com.varda.aaxpanel");

  std::int32_t connectTimeoutMilliseconds() const { return connectTimeoutMilliseconds_; }
  const std::optional<uid_t>& expectedPeerUser() const { return expectedPeerUser_; }

  std::unique_ptr<PanelClientTransport> connect(const std::filesystem::path& socket) const override;

  // The connected socket itself, for a client that drives its own descriptor: the same steps and
  // failures as connect() (the peer judged and a refusal logged), and the caller then owns the
  // non-blocking, close-on-exec descriptor and closes it.
  struct ConnectedSocket {
    int descriptor = -1;
    std::uint32_t peerUserIdentifier = 0;
  };
  ConnectedSocket connectSocket(const std::filesystem::path& socket) const;

 private:
  std::int32_t connectTimeoutMilliseconds_;
  std::optional<uid_t> expectedPeerUser_;
  std::string logSubsystem_;
};

}  // namespace varda::panelkit
