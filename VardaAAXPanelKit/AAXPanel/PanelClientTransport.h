// PanelClientTransport: a connected, non-blocking byte stream to the helper, as the kit's daemon
// client uses it. The client never touches a socket itself: it gets a transport from a
// PanelClientTransportFactory and then only reads, writes and closes, polling for progress.
//
// Implementations must let read, write and close be called from any thread; a close waits for a
// read or write in progress, and every call after it fails with connectionClosed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/Coding/Value.h"

namespace varda::panelkit {

class PanelClientTransport {
 public:
  virtual ~PanelClientTransport() = default;

  // The user id of the process at the other end, read once when the connection was made.
  virtual std::uint32_t peerUserIdentifier() const = 0;
  // How many leading bytes of `data` the stream took now; 0 when it can take nothing now. Throws
  // PanelClientTransportError (connectionClosed, writeFailed).
  virtual std::size_t write(const platform::Data& data) = 0;
  // The bytes that have arrived, at most 65,536; empty when nothing has. Throws
  // PanelClientTransportError (connectionClosed when the peer closed the stream, readFailed); bytes
  // that arrived before the close or failure are returned first, and it is thrown by the next read.
  virtual platform::Data read() = 0;
  // Closes the stream; harmless when repeated.
  virtual void close() = 0;
  // A descriptor an event loop may watch: readable when read() may return bytes, writable when
  // write() may take some; -1 (the default) when there is none and the client polls instead. Stays
  // the same for the transport's life; only the transport reads, writes or closes it.
  virtual int pollDescriptor() const { return -1; }
};

}  // namespace varda::panelkit
