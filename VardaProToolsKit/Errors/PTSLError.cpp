/*
 * Fixes the text of each error at construction and renders it for logs. Every notConnected error
 * gets the same message, whatever was passed, so two of them compare equal.
 */
#include "VardaProToolsKit/Errors/PTSLError.h"

#include <utility>

namespace varda::protools {

PTSLError::PTSLError(Kind kind, std::string message)
    : kind_(kind), message_(kind == Kind::notConnected ? std::string("Pro Tools is not reachable") : std::move(message)) {}

std::string PTSLError::description() const {
  if (kind_ == Kind::notConnected) return "notConnected";
  return std::string(kindName(kind_)) + "(" + message_ + ")";
}

std::string describeFailure(const std::exception& error) {
  // The cast looks at the dynamic type, so a PTSLError caught as std::exception still shows its
  // case name.
  if (const auto* ptslError = dynamic_cast<const PTSLError*>(&error)) return ptslError->description();
  return error.what();
}

std::string_view kindName(PTSLError::Kind kind) noexcept {
  switch (kind) {
    case PTSLError::Kind::connectionFailed: return "connectionFailed";
    case PTSLError::Kind::timeout: return "timeout";
    case PTSLError::Kind::commandFailed: return "commandFailed";
    case PTSLError::Kind::protocolVersionMismatch: return "protocolVersionMismatch";
    case PTSLError::Kind::noOpenSession: return "noOpenSession";
    case PTSLError::Kind::notConnected: return "notConnected";
  }
  // Reached only by a value outside the enumerators.
  return "unknown";
}

}  // namespace varda::protools
