// PanelDaemonClientError: the kit daemon client's own failures, each with its fixed text.
//
// The client passes the transport's and the registry's errors on as they are; these are the ones
// it raises itself. Equal when the case and the missing capability bits are. A plain value.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace varda::panelkit {

class PanelDaemonClientError : public std::exception {
 public:
  enum class Kind {
    capabilityUnavailable,
    helperStartFailed,
    peerRejected,
    handshakeFailed,
    reconnectExhausted,
    closed,
    outboundQueueFull,
  };

  // A request needs capability bits `missing` that the connection did not negotiate.
  static PanelDaemonClientError capabilityUnavailable(std::uint64_t missing) {
    return {Kind::capabilityUnavailable, missing};
  }
  static PanelDaemonClientError helperStartFailed() { return {Kind::helperStartFailed}; }
  static PanelDaemonClientError peerRejected() { return {Kind::peerRejected}; }
  static PanelDaemonClientError handshakeFailed() { return {Kind::handshakeFailed}; }
  static PanelDaemonClientError reconnectExhausted() { return {Kind::reconnectExhausted}; }
  static PanelDaemonClientError closed() { return {Kind::closed}; }
  static PanelDaemonClientError outboundQueueFull() { return {Kind::outboundQueueFull}; }

  Kind kind() const { return kind_; }
  // The missing bits of capabilityUnavailable; 0 otherwise.
  std::uint64_t missingCapabilities() const { return missing_; }

  // The fixed text, e.g. "the panel connection is closed".
  const std::string& description() const { return description_; }
  const char* what() const noexcept override { return description_.c_str(); }

  friend bool operator==(const PanelDaemonClientError& a, const PanelDaemonClientError& b) {
    return a.kind_ == b.kind_ && a.missing_ == b.missing_;
  }

 private:
  PanelDaemonClientError(Kind kind, std::uint64_t missing = 0);

  Kind kind_;
  std::uint64_t missing_;
  std::string description_;
};

}  // namespace varda::panelkit
