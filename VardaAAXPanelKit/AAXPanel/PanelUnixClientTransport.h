// PanelUnixClientTransport: the panel's end of a connection to the helper's Unix-domain socket.
//
// Made by PanelUnixClientTransportFactory once the socket is connected and its peer identified.
// The socket is non-blocking and close-on-exec: a read returns what has arrived (at most 65,536
// bytes, through one reused scratch buffer), a write takes what fits now and never raises SIGPIPE
// (MSG_NOSIGNAL). A mutex is held for the whole of every read, write and close, so the transport
// may be shared between threads; the descriptor is closed by close() or when the object goes.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "VardaAAXPanelKit/AAXPanel/PanelClientTransport.h"
#include "VardaAAXPanelKit/AAXPanel/PanelClientTransportError.h"

namespace varda::panelkit {

class PanelUnixClientTransport final : public PanelClientTransport {
 public:
  static constexpr std::size_t kReadLimit = 65536;

  // Takes over the connected socket `descriptor`.
  PanelUnixClientTransport(std::uint32_t peerUserIdentifier, int descriptor);
  ~PanelUnixClientTransport() override;

  PanelUnixClientTransport(const PanelUnixClientTransport&) = delete;
  PanelUnixClientTransport& operator=(const PanelUnixClientTransport&) = delete;

  std::uint32_t peerUserIdentifier() const override { return peerUserIdentifier_; }
  // EAGAIN takes nothing (0); EPIPE and ECONNRESET are connectionClosed; other errors writeFailed.
  std::size_t write(const platform::Data& data) override;
  // Reads until nothing more is waiting or 65,536 bytes are gathered. The peer's end of stream is
  // connectionClosed, even when bytes were gathered earlier in the same call (they are dropped).
  platform::Data read() override;
  void close() override;
  // The socket itself, which event loops watch for readability and writability.
  int pollDescriptor() const override { return pollDescriptor_; }

 private:
  const std::uint32_t peerUserIdentifier_;
  const int pollDescriptor_;
  std::mutex mutex_;
  int descriptor_;
  std::vector<std::uint8_t> buffer_;
  bool closed_ = false;
  std::optional<PanelClientTransportError> endOfStream_;  // seen after bytes returned first
};

}  // namespace varda::panelkit
