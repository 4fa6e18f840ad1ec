// UnixSocketConnection: one accepted panel connection of the helper, reading whole frames from and
// writing queued frames to a non-blocking Unix-domain socket.
//
// The listener makes one per accepted peer; the daemon server owns it until it drops the
// connection. No operation waits for the peer: reading takes what is readable now (at most 64 KiB
// per call, so one fast sender cannot monopolise the server's loop), writing sends what the socket
// takes now and keeps the rest queued. Output is held within a fixed byte budget: a frame is queued
// whole or not at all, with its payload kept as its own item next to its 16-byte header so that it
// is never copied into a frame buffer. A write to a peer that has gone fails with an error, never a
// signal.
//
// Thread safety: every operation holds the connection's own mutex, so it may be used from any
// thread. Any error from readFrames, enqueue or flush means the connection should be dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "Platform/Coding/Value.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelPeerIdentity.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/UnixSocketError.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelFrame.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelFrameReassembler.h"

namespace varda::panelkit {

class UnixSocketConnection {
 public:
  // The most one readFrames() call reads, and the size of the reused receive buffer.
  static constexpr std::size_t kReadBudget = 65'536;

  // Takes ownership of `fd`, an accepted socket already configured (configureSocket). The reassembler
  // accepts every opcode: the server refuses opcodes itself.
  UnixSocketConnection(int fd, PanelPeerIdentity peer, std::int64_t maximumQueuedBytes);
  ~UnixSocketConnection();
  UnixSocketConnection(const UnixSocketConnection&) = delete;
  UnixSocketConnection& operator=(const UnixSocketConnection&) = delete;

  // Makes `fd` non-blocking and close-on-exec, as every socket of the helper is. Throws
  // UnixSocketError(createFailed) with the errno of a failing call.
  static void configureSocket(int fd);

  // The frames completed by the bytes readable now, in stream order, possibly none. Throws
  // UnixSocketError: connectionClosed when the peer has closed its end or the connection is
  // closed; readFailed for a failing recv. Frames that arrived before the peer's close or a failing
  // recv are returned first, and the close or failure is thrown by the next call. Throws
  // PanelFrameError for a malformed stream; frames completed earlier in that call are lost with it.
  std::vector<PanelFrame> readFrames();

  // Queues `frame` for sending, whole or not at all; its payload is moved into the queue as it is. Throws PanelFrameError for a frame that
  // cannot be encoded (oversized payload, bad flags); UnixSocketError(queueLimitExceeded) when the
  // header and payload do not fit what is left of the budget (nothing is queued);
  // UnixSocketError(connectionClosed) once closed.
  void enqueue(PanelFrame frame);

  // Sends as much of the queue as the socket takes now; a partly sent item continues from the
  // same byte on the next call. Throws UnixSocketError: writeFailed for a failing send (a peer
  // that has gone included), connectionClosed once closed.
  void flush();

  // Whether a frame with a payload of `payloadLength` bytes would fit what is left of the budget
  // now, i.e. whether enqueue() would take it rather than refuse it with queueLimitExceeded.
  bool hasRoomFor(std::size_t payloadLength) const;

  // Whether queued bytes are still unsent.
  bool hasPendingWrites() const;
  // Bytes queued and not yet sent.
  std::int64_t unsentBytes() const;
  // Items still in the queue: one per frame without payload, two per frame with one.
  std::size_t queuedItemCount() const;

  const PanelPeerIdentity& peer() const { return peer_; }
  // The most bytes that may wait unsent at once: a frame larger than this can never be queued.
  std::int64_t maximumQueuedBytes() const { return maximumQueuedBytes_; }

  // The socket's descriptor, for a caller that waits for readiness with poll(); -1 once closed.
  // The connection keeps ownership: never read, write or close it directly.
  int descriptor() const;

  // Closes the socket and discards the queue; unsent bytes are lost. Idempotent; also run by the
  // destructor.
  void close() noexcept;

 private:
  static platform::Data encodeHeader(const PanelFrame& frame);
  void compactQueue();

  mutable std::mutex stateMutex_;
  int fd_;
  PanelFrameReassembler reassembler_;
  std::vector<platform::Data> outbound_;
  std::size_t outboundHead_ = 0;
  std::size_t headOffset_ = 0;
  std::int64_t unsentBytes_ = 0;
  bool closed_ = false;
  std::optional<UnixSocketError> endOfStream_;  // seen after frames that were handed out first
  platform::Data receiveBuffer_;
  const std::int64_t maximumQueuedBytes_;
  const PanelPeerIdentity peer_;
};

}  // namespace varda::panelkit
