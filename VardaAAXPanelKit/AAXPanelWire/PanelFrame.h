// PanelFrame: one message between a panel and its helper, as it travels on the helper's socket.
//
// On the wire a frame is a 16-byte header followed by its payload, all numbers little-endian:
//   offset 0  payload length, 32 bits (0 to PanelWire::maxPayloadLength)
//   offset 4  opcode
//   offset 5  flags
//   offset 6  protocol version, 16 bits (always written as PanelWire::protocolVersion)
//   offset 8  request id, 64 bits
//   offset 16 the payload
// The version exists only in the encoded header. What a payload holds is the codec's and the
// message catalogue's business; here it is opaque bytes. PanelFrameReassembler reads frames back.
//
// A plain value with field-wise equality (payload bytes included); copy it between threads freely.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/Coding/Value.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelFrameFlags.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelOpcode.h"

namespace varda::panelkit {

struct PanelFrame {
  static constexpr std::size_t headerLength = 16;

  PanelOpcode opcode;
  PanelFrameFlags flags;
  std::uint64_t requestId = 0;
  platform::Data payload;

  PanelFrame() = default;
  // Stores the four values as given; nothing is checked until encoded().
  PanelFrame(PanelOpcode opcode, std::uint64_t requestId, platform::Data payload, PanelFrameFlags flags);
  // An opaque or empty payload: flags are hasPayload when the payload is non-empty, none otherwise.
  // Never sets payloadPlist; property-list bodies are framed by PanelCodec.
  PanelFrame(PanelOpcode opcode, std::uint64_t requestId, platform::Data payload = {});

  // The header and payload bytes, allocated once. Throws PanelFrameError: oversizedPayload (the
  // length clamped to 32 bits) for a payload above PanelWire::maxPayloadLength, or the flag rule's
  // error. The opcode is not checked.
  platform::Data encoded() const;

  // The rule tying a flags byte to a payload length, shared by the encoder and the reassembler
  // (the opcode plays no part). Throws PanelFrameError, checking in this order: unknownFlagBits
  // (flags outside knownMask), invalidFlags (hasPayload disagrees with the length, or payloadPlist
  // with no payload), invalidErrorFlags (isError without payloadPlist).
  static void validateFlags(PanelFrameFlags flags, std::uint32_t payloadLength);

  friend bool operator==(const PanelFrame&, const PanelFrame&) = default;
};

}  // namespace varda::panelkit
