// EndpointServer: the socket side of an application's accessibility endpoint.
//
// Listens on a Unix stream socket (EndpointProtocol.h) and hands every well-formed request to an
// EndpointService, writing the service's replies back on the request's connection whenever they
// come, in any order. The workstation stand-in runs one for its user interface; tests run one over
// a BackendEndpointService.
//
// Safety: the socket is made with mode 0600 (only this user may connect) and every connection's
// peer uid is checked (SO_PEERCRED): a peer of another user is logged and closed before anything
// is read. Request lines are bounded (EndpointProtocol::kMaxRequestLength, or the limit given):
// a longer line is discarded whole and answered {"error":"illegalArgument"}. Garbage (not JSON,
// not an object, no usable id, no text "op") is answered with an illegalArgument error and never
// reaches the service. A service that throws is logged and its request answered failure.
//
// Threads: one accepting thread, plus one reading thread per connection, started here and joined
// by the destructor. The service is called on the reading threads (see EndpointService). Replies
// are written by whichever thread answers, one whole line at a time under the connection's lock;
// a reply whose connection has closed is dropped. A peer that stops reading makes its replies
// wait at most kWriteTimeout before the connection is dropped.
//
// Not copyable or movable. The service must outlive the server.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>

#include "Platform/Accessibility/EndpointProtocol.h"
#include "Platform/Accessibility/EndpointService.h"

namespace platform::ax {

class EndpointServer {
 public:
  // How long one reply may wait for a peer that does not read, on the real clock (a socket
  // matter, not a time-out the protocol knows).
  static constexpr std::chrono::milliseconds kWriteTimeout{2000};
  // The file-name extension of endpoint sockets made by defaultPath.
  static constexpr std::string_view kSocketExtension = ".ax";

  struct Options {
    std::size_t maxRequestLength = EndpointProtocol::kMaxRequestLength;
  };

  // Listens at `path`. A socket file already at `path` (a stale endpoint of an earlier run) is
  // replaced; anything else there is left alone and the construction fails. Throws
  // std::system_error when the socket cannot be made, and std::invalid_argument for a path longer
  // than a socket address holds.
  EndpointServer(std::filesystem::path path, EndpointService& service);
  EndpointServer(std::filesystem::path path, EndpointService& service, Options options);
  // Stops accepting, closes every connection, joins every thread and removes the socket file. No
  // service call is running when it returns; held responders answered later go nowhere.
  ~EndpointServer();

  EndpointServer(const EndpointServer&) = delete;
  EndpointServer& operator=(const EndpointServer&) = delete;

  const std::filesystem::path& path() const;

  // <runtime folder>/<name><kSocketExtension>, for a name Paths::isValidName accepts. Throws
  // PathError as Paths::runtime() and Paths::child do.
  static std::filesystem::path defaultPath(std::string_view name);

  // How many connections are open now.
  std::size_t connectionCount() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::ax
