// PanelClientTransportError: the failures of the panel's byte stream to the helper.
//
// connectFailed, readFailed and writeFailed carry the errno of the failing call; connectionClosed
// means the transport was closed, the peer closed the stream, or a send met EPIPE or ECONNRESET.
// The client turns them into its own errors; equal when the case and the errno are. A plain value.
#pragma once

#include <cstdint>
#include <stdexcept>

namespace varda::panelkit {

class PanelClientTransportError : public std::runtime_error {
 public:
  enum class Kind { connectFailed, readFailed, writeFailed, connectionClosed };

  static PanelClientTransportError connectFailed(std::int32_t errorNumber);
  static PanelClientTransportError readFailed(std::int32_t errorNumber);
  static PanelClientTransportError writeFailed(std::int32_t errorNumber);
  static PanelClientTransportError connectionClosed();

  Kind kind() const { return kind_; }
  // The errno of connectFailed, readFailed and writeFailed; 0 for connectionClosed.
  std::int32_t errorNumber() const { return errorNumber_; }

  friend bool operator==(const PanelClientTransportError& a, const PanelClientTransportError& b) {
    return a.kind_ == b.kind_ && a.errorNumber_ == b.errorNumber_;
  }

 private:
  PanelClientTransportError(Kind kind, std::int32_t errorNumber);

  Kind kind_;
  std::int32_t errorNumber_;
};

}  // namespace varda::panelkit
