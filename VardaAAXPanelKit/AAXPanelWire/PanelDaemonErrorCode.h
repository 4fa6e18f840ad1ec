// PanelDaemonErrorCode: the kit's own error codes, each the exact text sent in an error body's
// "code", and the fixed message the helper's server sends with it.
//
// The helper's server picks the code for each refusal (handshake, capabilities, request ids,
// limits, cancellation, router failures, oversized results); the panel matches on the code, never
// on the message. A product's router may send codes of its own beside these.
#pragma once

#include <string_view>

namespace varda::panelkit {

class PanelDaemonErrorCode final {
 public:
  PanelDaemonErrorCode() = delete;

  static constexpr std::string_view handshakeRequired = "handshakeRequired";
  static constexpr std::string_view invalidHello = "invalidHello";
  static constexpr std::string_view peerMismatch = "peerMismatch";
  static constexpr std::string_view unexpectedHello = "unexpectedHello";
  static constexpr std::string_view capabilityMissing = "capabilityMissing";
  static constexpr std::string_view reservedOpcode = "reservedOpcode";
  static constexpr std::string_view invalidRequestID = "invalidRequestID";
  static constexpr std::string_view duplicateRequestID = "duplicateRequestID";
  static constexpr std::string_view backpressure = "backpressure";
  static constexpr std::string_view cancelled = "cancelled";
  static constexpr std::string_view routerFailure = "routerFailure";
  static constexpr std::string_view resultTooLarge = "resultTooLarge";
  static constexpr std::string_view connectionLimit = "connectionLimit";

  // The messages sent with them.
  static constexpr std::string_view handshakeRequiredMessage = "HELLO must be the first frame on a connection.";
  // invalidHello has two: the body could not be read, or it was read and the negotiation failed.
  static constexpr std::string_view invalidHelloUndecodableMessage = "The HELLO body could not be decoded.";
  static constexpr std::string_view invalidHelloNegotiationMessage =
      "The HELLO could not be negotiated with this daemon.";
  static constexpr std::string_view peerMismatchMessage = "The HELLO credentials do not match the socket peer.";
  static constexpr std::string_view unexpectedHelloMessage =
      "The handshake has already completed on this connection.";
  static constexpr std::string_view capabilityMissingMessage =
      "The negotiated capabilities do not cover this operation.";
  static constexpr std::string_view reservedOpcodeMessage = "That opcode is reserved by the kit.";
  static constexpr std::string_view invalidRequestIDMessage = "Request identifier 0 cannot correlate a response.";
  static constexpr std::string_view duplicateRequestIDMessage = "That request identifier is already in flight.";
  static constexpr std::string_view backpressureMessage = "The daemon is at its in-flight limit.";
  static constexpr std::string_view cancelledMessage = "The request was cancelled.";
  // For a router error that carries no code of its own.
  static constexpr std::string_view routerFailureMessage = "The request failed inside the daemon.";
  static constexpr std::string_view resultTooLargeMessage = "The result does not fit a single frame.";
  static constexpr std::string_view connectionLimitMessage = "The daemon serves as many panels as it can.";
};

}  // namespace varda::panelkit
