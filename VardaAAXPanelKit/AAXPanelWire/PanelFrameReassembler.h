// PanelFrameReassembler: cuts frames out of one connection's byte stream, however the stream was
// split or merged by the socket, and refuses a malformed frame as soon as its header is complete.
//
// Both ends own one per connection: the helper's connections build it with the default filter
// (every opcode passes; the server refuses opcodes itself), the panel's client with the product's
// filter. A header is checked before any of its payload is buffered (length ceiling, opcode filter,
// version, flag rule), so a peer cannot make it hold a payload it will refuse; between calls it
// holds at most one incomplete frame.
//
// An error is final: when append throws, the frames already cut in that call are discarded, the
// offending header stays at the front of the buffer and every later call throws the same error, so
// the owner closes the stream. Not synchronised: one thread at a time (the helper uses it under
// its connection's lock). The filter must be safe to call from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "Platform/Coding/Value.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelFrame.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelOpcode.h"

namespace varda::panelkit {

class PanelFrameReassembler {
 public:
  using OpcodeFilter = std::function<bool(PanelOpcode)>;

  // The default filter: every opcode passes.
  static bool acceptsEveryOpcode(PanelOpcode) { return true; }

  explicit PanelFrameReassembler(OpcodeFilter recognizes = acceptsEveryOpcode);

  PanelFrameReassembler(const PanelFrameReassembler&) = delete;
  PanelFrameReassembler& operator=(const PanelFrameReassembler&) = delete;

  // Adds the bytes just read and returns the frames they complete, in stream order (possibly
  // none). The bytes are kept even when the call throws. Throws PanelFrameError for the first
  // header that fails, checked in this order: oversizedPayload, unknownOpcode (the filter),
  // unsupportedVersion (above 1; 0 passes), then the flag rule (PanelFrame::validateFlags).
  std::vector<PanelFrame> append(std::span<const std::uint8_t> bytes);

  // Bytes received and not yet cut into frames.
  std::size_t bufferedByteCount() const { return buffer_.size() - start_; }

 private:
  void dropConsumedBytes();

  OpcodeFilter recognizes_;
  // Received bytes; those before start_ are already cut. The consumed front is dropped only once it
  // outweighs the rest, so cutting a frame does not move the bytes behind it every time.
  platform::Data buffer_;
  std::size_t start_ = 0;
};

}  // namespace varda::panelkit
