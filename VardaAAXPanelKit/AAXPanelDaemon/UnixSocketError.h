// UnixSocketError: the one error of the helper's socket layer (listener, connection, lock).
//
// The socket layer neither logs nor repairs: every failure is thrown with the errno of the failing
// call where there is one, and the caller decides (the server drops the connection, or the helper
// refuses to start).
#pragma once

#include <exception>
#include <optional>
#include <string>

#include "VardaAAXPanelKit/AAXPanelDaemon/PanelPeerIdentity.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelPathError.h"

namespace varda::panelkit {

class UnixSocketError : public std::exception {
 public:
  enum class Kind {
    invalidPaths,           // the helper paths fail validation; pathError() says how
    createFailed,           // a folder cannot be opened, created or trusted (EPERM for a wrong owner
                            // or type), or the socket cannot be made or configured, or its path is
                            // too long (ENAMETOOLONG)
    bindFailed,             // a stale socket cannot be inspected, moved or removed, bind fails, or
                            // the bound file cannot be checked or given mode 0600
    listenFailed,           // listen fails
    acceptFailed,           // accept fails (EBADF once the listener is closed)
    peerCredentialsFailed,  // the peer's credentials cannot be read (EINVAL for an unknown format)
    peerRejected,           // the peer runs as another user; peer() says who
    readFailed,             // recv fails
    writeFailed,            // send fails or writes nothing
    lockUnavailable,        // the lock file cannot be opened, locked or trusted
    unsafeExistingSocket,   // something other than this helper's socket is in the way
    connectionClosed,       // the peer closed the stream, or the connection is closed
    queueLimitExceeded,     // a frame does not fit the queue budget, or the budget is below 1
  };

  static UnixSocketError invalidPaths(PanelPathError error);
  static UnixSocketError createFailed(int errorNumber) { return {Kind::createFailed, errorNumber}; }
  static UnixSocketError bindFailed(int errorNumber) { return {Kind::bindFailed, errorNumber}; }
  static UnixSocketError listenFailed(int errorNumber) { return {Kind::listenFailed, errorNumber}; }
  static UnixSocketError acceptFailed(int errorNumber) { return {Kind::acceptFailed, errorNumber}; }
  static UnixSocketError peerCredentialsFailed(int errorNumber) { return {Kind::peerCredentialsFailed, errorNumber}; }
  static UnixSocketError peerRejected(PanelPeerIdentity peer);
  static UnixSocketError readFailed(int errorNumber) { return {Kind::readFailed, errorNumber}; }
  static UnixSocketError writeFailed(int errorNumber) { return {Kind::writeFailed, errorNumber}; }
  static UnixSocketError lockUnavailable() { return {Kind::lockUnavailable, 0}; }
  static UnixSocketError unsafeExistingSocket() { return {Kind::unsafeExistingSocket, 0}; }
  static UnixSocketError connectionClosed() { return {Kind::connectionClosed, 0}; }
  static UnixSocketError queueLimitExceeded() { return {Kind::queueLimitExceeded, 0}; }

  Kind kind() const { return kind_; }
  // The errno of the failing call for the cases that carry one, else 0.
  int errorNumber() const { return errorNumber_; }
  // For invalidPaths: the path check's error.
  const std::optional<PanelPathError>& pathError() const { return pathError_; }
  // For peerRejected: the refused peer.
  const std::optional<PanelPeerIdentity>& peer() const { return peer_; }

  // The case's name followed by what it carries, e.g. "bindFailed(13)".
  const char* what() const noexcept override { return description_.c_str(); }

  // Equal when the case and the carried values are equal.
  friend bool operator==(const UnixSocketError& a, const UnixSocketError& b) {
    return a.kind_ == b.kind_ && a.errorNumber_ == b.errorNumber_ && a.pathError_ == b.pathError_ &&
           a.peer_ == b.peer_;
  }

 private:
  UnixSocketError(Kind kind, int errorNumber, std::optional<PanelPathError> pathError = std::nullopt,
                  std::optional<PanelPeerIdentity> peer = std::nullopt);

  Kind kind_;
  int errorNumber_;
  std::optional<PanelPathError> pathError_;
  std::optional<PanelPeerIdentity> peer_;
  std::string description_;
};

}  // namespace varda::panelkit
