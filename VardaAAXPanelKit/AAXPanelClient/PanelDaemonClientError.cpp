#include "VardaAAXPanelKit/AAXPanelClient/PanelDaemonClientError.h"

#include <fmt/format.h>

namespace varda::panelkit {

namespace {

std::string describeClientError(PanelDaemonClientError::Kind kind, std::uint64_t missing) {
  using Kind = PanelDaemonClientError::Kind;
  switch (kind) {
    case Kind::capabilityUnavailable:
      return fmt::format("the daemon does not provide capabilities 0x{:x}", missing);
    case Kind::helperStartFailed:
      return "the panel helper could not be started";
    case Kind::peerRejected:
      return "the daemon socket is not owned by this user";
    case Kind::handshakeFailed:
      return "the daemon did not complete the handshake";
    case Kind::reconnectExhausted:
      return "the daemon did not answer after the configured retries";
    case Kind::closed:
      return "the panel connection is closed";
    case Kind::outboundQueueFull:
      return "the outbound queue is full";
  }
  return {};
}

}  // namespace

PanelDaemonClientError::PanelDaemonClientError(Kind kind, std::uint64_t missing)
    : kind_(kind), missing_(missing), description_(describeClientError(kind, missing)) {}

}  // namespace varda::panelkit
