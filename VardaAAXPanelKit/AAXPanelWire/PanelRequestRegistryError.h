// PanelRequestRegistryError: why a panel-side request did not yield its result.
//
// Thrown by PanelRequestRegistry (and by a client built on it) to the caller waiting for a
// request, or to the caller that misused the registry. Each case carries the values that identify
// the failure; the error carries no message text of its own, so what() only names the case.
// Equality compares the case and the carried values. A plain value, safe to copy between threads.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>

#include "VardaAAXPanelKit/AAXPanelWire/PanelErrorFrame.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelOpcode.h"

namespace varda::panelkit {

class PanelRequestRegistryError : public std::exception {
 public:
  enum class Kind {
    // The request's time-out ran out before it finished. Carries the request id.
    timedOut,
    // The request was cancelled locally. Carries the request id.
    cancelled,
    // A second caller waited for a request that already has a waiter. Carries the request id.
    duplicateTerminal,
    // A frame for a pending request had an opcode that cannot answer a request; also a wait for an
    // unknown id (opcode result) or a handler for an unknown or finished request (opcode progress).
    // Carries the request id and the opcode.
    unexpectedResponse,
    // The helper answered with an error body. Carries the request id and the body.
    remote,
    // A progress, result or error frame broke the flag or body rules. Carries the request id and
    // the opcode.
    malformedResponse,
    // A second progress handler for the same request. Carries the request id.
    progressHandlerAlreadyAttached,
    // A request began while the maximum of pending requests was reached.
    capacityExceeded,
    // No free request id was left.
    requestIDExhausted,
    // The client has no connection; never raised by the registry itself, which a client tears
    // down with it.
    disconnected,
  };

  static PanelRequestRegistryError timedOut(std::uint64_t id) { return {Kind::timedOut, id}; }
  static PanelRequestRegistryError cancelled(std::uint64_t id) { return {Kind::cancelled, id}; }
  static PanelRequestRegistryError duplicateTerminal(std::uint64_t id) { return {Kind::duplicateTerminal, id}; }
  static PanelRequestRegistryError unexpectedResponse(std::uint64_t id, PanelOpcode opcode) {
    return {Kind::unexpectedResponse, id, opcode};
  }
  static PanelRequestRegistryError remote(std::uint64_t id, PanelErrorFrame frame) {
    return {Kind::remote, id, std::nullopt, std::move(frame)};
  }
  static PanelRequestRegistryError malformedResponse(std::uint64_t id, PanelOpcode opcode) {
    return {Kind::malformedResponse, id, opcode};
  }
  static PanelRequestRegistryError progressHandlerAlreadyAttached(std::uint64_t id) {
    return {Kind::progressHandlerAlreadyAttached, id};
  }
  static PanelRequestRegistryError capacityExceeded() { return {Kind::capacityExceeded}; }
  static PanelRequestRegistryError requestIDExhausted() { return {Kind::requestIDExhausted}; }
  static PanelRequestRegistryError disconnected() { return {Kind::disconnected}; }

  Kind kind() const { return kind_; }
  // The request id, for the cases that carry one.
  std::optional<std::uint64_t> requestId() const { return requestId_; }
  // The opcode, for unexpectedResponse and malformedResponse.
  std::optional<PanelOpcode> opcode() const { return opcode_; }
  // The helper's error body, for remote.
  const std::optional<PanelErrorFrame>& remoteFrame() const { return remoteFrame_; }

  // The case's name, e.g. "timedOut".
  const char* what() const noexcept override;

  friend bool operator==(const PanelRequestRegistryError& a, const PanelRequestRegistryError& b) {
    return a.kind_ == b.kind_ && a.requestId_ == b.requestId_ && a.opcode_ == b.opcode_ &&
           a.remoteFrame_ == b.remoteFrame_;
  }

 private:
  PanelRequestRegistryError(Kind kind, std::optional<std::uint64_t> requestId = std::nullopt,
                            std::optional<PanelOpcode> opcode = std::nullopt,
                            std::optional<PanelErrorFrame> remoteFrame = std::nullopt)
      : kind_(kind), requestId_(requestId), opcode_(opcode), remoteFrame_(std::move(remoteFrame)) {}

  Kind kind_;
  std::optional<std::uint64_t> requestId_;
  std::optional<PanelOpcode> opcode_;
  std::optional<PanelErrorFrame> remoteFrame_;
};

}  // namespace varda::panelkit
