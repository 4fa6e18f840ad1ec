/*
 * Maps the failure kind to a fixed name. The returned texts are string literals, so what()
 * allocates nothing and the pointer outlives the error object.
 */
#include "VardaAAXPanelKit/AAXPanelWire/PanelRequestRegistryError.h"

namespace varda::panelkit {

const char* PanelRequestRegistryError::what() const noexcept {
  switch (kind_) {
    case Kind::timedOut: return "timedOut";
    case Kind::cancelled: return "cancelled";
    case Kind::duplicateTerminal: return "duplicateTerminal";
    case Kind::unexpectedResponse: return "unexpectedResponse";
    case Kind::remote: return "remote";
    case Kind::malformedResponse: return "malformedResponse";
    case Kind::progressHandlerAlreadyAttached: return "progressHandlerAlreadyAttached";
    case Kind::capacityExceeded: return "capacityExceeded";
    case Kind::requestIDExhausted: return "requestIDExhausted";
    case Kind::disconnected: return "disconnected";
  }
  // Reached only if kind_ holds a value outside the enumeration.
  return "PanelRequestRegistryError";
}

}  // namespace varda::panelkit
