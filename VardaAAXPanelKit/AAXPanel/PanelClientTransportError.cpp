/*
 * Builds the exception for a failed or closed helper connection, with its log text fixed at
 * construction. Outside code makes a new error through one of the four static functions, which
 * pass a kind and an errno to the private constructor, and that hands both to describe() for the
 * what() text.
 */
#include "VardaAAXPanelKit/AAXPanel/PanelClientTransportError.h"

#include <cstring>
#include <string>

namespace varda::panelkit {

namespace {

// The errno text is built before the switch, so connectionClosed, which passes 0, simply leaves it
// unused. With ECONNREFUSED and connectFailed the result reads "connect to the helper socket
// failed (Connection refused)" on common systems.
std::string describe(PanelClientTransportError::Kind kind, std::int32_t errorNumber) {
  const std::string reason = " (" + std::string(std::strerror(errorNumber)) + ")";
  switch (kind) {
    case PanelClientTransportError::Kind::connectFailed:
      return "connect to the helper socket failed" + reason;
    case PanelClientTransportError::Kind::readFailed:
      return "read from the helper socket failed" + reason;
    case PanelClientTransportError::Kind::writeFailed:
      return "write to the helper socket failed" + reason;
    case PanelClientTransportError::Kind::connectionClosed:
      return "the helper socket is closed";
  }
  // Reached only by a value outside the four enumerators.
  return "helper socket failure";
}

}  // namespace

PanelClientTransportError::PanelClientTransportError(Kind kind, std::int32_t errorNumber)
    : std::runtime_error(describe(kind, errorNumber)), kind_(kind), errorNumber_(errorNumber) {}

PanelClientTransportError PanelClientTransportError::connectFailed(std::int32_t errorNumber) {
  return PanelClientTransportError(Kind::connectFailed, errorNumber);
}
PanelClientTransportError PanelClientTransportError::readFailed(std::int32_t errorNumber) {
  return PanelClientTransportError(Kind::readFailed, errorNumber);
}
PanelClientTransportError PanelClientTransportError::writeFailed(std::int32_t errorNumber) {
  return PanelClientTransportError(Kind::writeFailed, errorNumber);
}
PanelClientTransportError PanelClientTransportError::connectionClosed() {
  return PanelClientTransportError(Kind::connectionClosed, 0);
}

}  // namespace varda::panelkit
