// SessionLoadFailure: why opening a session failed, the message for the user, and the session a
// retry opens again.
//
// Both processes' session managers report it inside LoadPhase::failed; the panel's load-status
// screen shows the message on its failure card and offers a retry only when the failure is
// recoverable. Never stored or sent, so it has no coding. A plain value.
#pragma once

#include <optional>
#include <string>

#include "Platform/Paths/FileUrl.h"

namespace orvin2 {

struct SessionLoadFailure {
  // The class of a failure, in declaration order.
  enum class Kind {
    // Every failure a retry may cure.
    generic,
    // The session's audio comes from an AAF import, which cannot be read through Pro Tools; a retry
    // cannot help.
    aafUnsupported,
  };

  Kind kind = Kind::generic;
  // Written by the session manager when it reports the failure.
  std::string message;
  // The session whose load failed, when known; a retry opens it again. The session manager may set
  // it after the failure is made.
  std::optional<platform::FileUrl> sessionURL;

  // Whether a retry is worth offering: a generic failure of a known session.
  bool isRecoverable() const { return kind == Kind::generic && sessionURL.has_value(); }

  // All three fields; the message byte for byte, the session as a URL (platform::FileUrl's equality).
  friend bool operator==(const SessionLoadFailure&, const SessionLoadFailure&) = default;
};

}  // namespace orvin2
