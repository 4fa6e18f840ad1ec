/*
 * Builds the text and payload behind each socket-layer error. The factories that need more than an
 * errno are defined here and, like the inline ones, go through the one private constructor, which
 * composes the description once from the kind and whatever that kind carries. Nothing is formatted
 * later: what() only returns the stored string, so it can stay noexcept.
 */
#include "VardaAAXPanelKit/AAXPanelDaemon/UnixSocketError.h"

#include <utility>

namespace varda::panelkit {

namespace {

// The switch has no default, so a compiler that checks enum switches can point out a kind added
// without a name; "unknown" is reached only by a value outside the enum.
const char* kindName(UnixSocketError::Kind kind) {
  using Kind = UnixSocketError::Kind;
  switch (kind) {
    case Kind::invalidPaths: return "invalidPaths";
    case Kind::createFailed: return "createFailed";
    case Kind::bindFailed: return "bindFailed";
    case Kind::listenFailed: return "listenFailed";
    case Kind::acceptFailed: return "acceptFailed";
    case Kind::peerCredentialsFailed: return "peerCredentialsFailed";
    case Kind::peerRejected: return "peerRejected";
    case Kind::readFailed: return "readFailed";
    case Kind::writeFailed: return "writeFailed";
    case Kind::lockUnavailable: return "lockUnavailable";
    case Kind::unsafeExistingSocket: return "unsafeExistingSocket";
    case Kind::connectionClosed: return "connectionClosed";
    case Kind::queueLimitExceeded: return "queueLimitExceeded";
  }
  return "unknown";
}

// Has to agree with the factories that take an errno: a kind left out here would still store its
// number but not show it in what().
bool carriesErrorNumber(UnixSocketError::Kind kind) {
  using Kind = UnixSocketError::Kind;
  return kind == Kind::createFailed || kind == Kind::bindFailed || kind == Kind::listenFailed ||
         kind == Kind::acceptFailed || kind == Kind::peerCredentialsFailed || kind == Kind::readFailed ||
         kind == Kind::writeFailed;
}

}  // namespace

UnixSocketError UnixSocketError::invalidPaths(PanelPathError error) {
  return {Kind::invalidPaths, 0, std::move(error)};
}

UnixSocketError UnixSocketError::peerRejected(PanelPeerIdentity peer) {
  return {Kind::peerRejected, 0, std::nullopt, peer};
}

UnixSocketError::UnixSocketError(Kind kind, int errorNumber, std::optional<PanelPathError> pathError,
                                 std::optional<PanelPeerIdentity> peer)
    : kind_(kind), errorNumber_(errorNumber), pathError_(std::move(pathError)), peer_(peer) {
  description_ = kindName(kind_);
  // At most one suffix is added, the errno first. A peer with pid 412 and uid 501 gives
  // "peerRejected(pid 412, uid 501)"; connectionClosed carries nothing and stays a bare name.
  if (carriesErrorNumber(kind_)) {
    description_ += "(" + std::to_string(errorNumber_) + ")";
  } else if (pathError_) {
    description_ += std::string("(") + pathError_->what() + ")";
  } else if (peer_) {
    description_ += "(pid " + std::to_string(peer_->processIdentifier) + ", uid " +
                    std::to_string(peer_->effectiveUserIdentifier) + ")";
  }
}

}  // namespace varda::panelkit
