// PTSLError: the one failure every scripting operation of the kit reports.
//
// Callers catch it to tell "Pro Tools is not there" (connectionFailed, notConnected) from "Pro Tools
// refused" (commandFailed, whose message is a sentence meant for the user), a refused request-header
// format (protocolVersionMismatch) and a command that needs an open session (noOpenSession).
// `timeout` is never raised by this system, but the registration fallback recognises it.
//
// A plain value: copy, compare and throw it on any thread.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace varda::protools {

class PTSLError : public std::exception {
 public:
  enum class Kind { connectionFailed, timeout, commandFailed, protocolVersionMismatch, noOpenSession, notConnected };

  static PTSLError connectionFailed(std::string message) { return {Kind::connectionFailed, std::move(message)}; }
  static PTSLError timeout(std::string message) { return {Kind::timeout, std::move(message)}; }
  static PTSLError commandFailed(std::string message) { return {Kind::commandFailed, std::move(message)}; }
  static PTSLError protocolVersionMismatch(std::string message) {
    return {Kind::protocolVersionMismatch, std::move(message)};
  }
  static PTSLError noOpenSession(std::string message) { return {Kind::noOpenSession, std::move(message)}; }
  static PTSLError notConnected() { return {Kind::notConnected, {}}; }

  Kind kind() const noexcept { return kind_; }
  // The carried text unchanged; "Pro Tools is not reachable" for notConnected.
  const std::string& message() const noexcept { return message_; }
  // Same as message(): what logs and the helper's failure texts show.
  const char* what() const noexcept override { return message_.c_str(); }
  // "connectionFailed(<message>)" and the like, for test output and debug logs.
  std::string description() const;

  // Same case and, for cases that carry one, the same message.
  friend bool operator==(const PTSLError& a, const PTSLError& b) noexcept {
    return a.kind_ == b.kind_ && a.message_ == b.message_;
  }

 private:
  PTSLError(Kind kind, std::string message);

  Kind kind_;
  std::string message_;
};

// The case name ("connectionFailed", ...).
std::string_view kindName(PTSLError::Kind kind) noexcept;

// How log lines show any failure: a PTSLError's description ("connectionFailed(<message>)"),
// any other error's what().
std::string describeFailure(const std::exception& error);

}  // namespace varda::protools
