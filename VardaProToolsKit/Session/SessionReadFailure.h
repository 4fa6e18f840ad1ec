// SessionReadFailure: how a read of the open session failed, and the one place that logs it.
//
// The session-info repository's reads sort every failure into Pro Tools not reachable, no session
// open, or anything else (a protocol failure), in that order, and log each in the scripting log at
// its own level (debug, info, error) with the read's own texts. Used only by the repository.
//
// Pure functions apart from the log line; call from any thread.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace varda::protools {

enum class SessionReadFailure { connection, noOpenSession, protocol };

// One read's log texts: each prefix is followed by the error's description; the no-session text
// stands alone, since that failure needs no detail.
struct SessionReadFailureTexts {
  std::string_view connectionPrefix;
  std::string_view noOpenSession;
  std::string_view protocolPrefix;
};

// Classifies `error` (PTSLSessionInfoRepository::isConnectionFailure, then isNoOpenSession, else
// protocol) and logs it at the kind's level. The caller decides what to answer.
SessionReadFailure logSessionReadFailure(const std::exception_ptr& error, const SessionReadFailureTexts& texts);

// The error's text for a log line: PTSLError's description ("commandFailed(...)"), another
// exception's what(), or "unknown error".
std::string describeError(const std::exception_ptr& error);

}  // namespace varda::protools
