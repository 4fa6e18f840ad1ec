/*
 * Serialises a frame into header and payload, and holds the flag rule that the reassembler applies
 * to incoming headers too. The constructors check nothing; encoded tests the size, then the flags,
 * and only then writes, so a rejected frame yields no partial bytes.
 */
#include "VardaAAXPanelKit/AAXPanelWire/PanelFrame.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "VardaAAXPanelKit/AAXPanelWire/PanelFrameError.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelWire.h"

namespace varda::panelkit {
namespace {

// The width of T decides how many bytes are written, so an argument must have its field's exact
// type: a 32-bit 0x0102 gives 02 01 00 00.
template <class T>
void appendLittleEndian(platform::Data& out, T value) {
  for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

PanelFrame::PanelFrame(PanelOpcode opcode, std::uint64_t requestId, platform::Data payload, PanelFrameFlags flags)
    : opcode(opcode), flags(flags), requestId(requestId), payload(std::move(payload)) {}

// Members are initialised in declaration order, so flags tests the parameter before payload is
// moved out of it; declaring payload ahead of flags would break this.
PanelFrame::PanelFrame(PanelOpcode opcode, std::uint64_t requestId, platform::Data payload)
    : opcode(opcode),
      flags(payload.empty() ? PanelFrameFlags() : PanelFrameFlags::hasPayload),
      requestId(requestId),
      payload(std::move(payload)) {}

void PanelFrame::validateFlags(PanelFrameFlags flags, std::uint32_t payloadLength) {
  const auto unknown = static_cast<std::uint8_t>(flags.rawValue & ~PanelFrameFlags::knownMask);
  if (unknown != 0) throw PanelFrameError::unknownFlagBits(unknown);
  const bool hasPayload = flags.contains(PanelFrameFlags::hasPayload);
  if (hasPayload != (payloadLength > 0)) throw PanelFrameError::invalidFlags(flags.rawValue, payloadLength);
  // Catches 0x02 with length 0, which passes the check above because hasPayload is clear and no
  // payload exists.
  if (payloadLength == 0 && flags.contains(PanelFrameFlags::payloadPlist)) {
    throw PanelFrameError::invalidFlags(flags.rawValue, 0);
  }
  if (flags.contains(PanelFrameFlags::isError) && !flags.contains(PanelFrameFlags::payloadPlist)) {
    throw PanelFrameError::invalidErrorFlags();
  }
}

platform::Data PanelFrame::encoded() const {
  const std::size_t count = payload.size();
  if (count > PanelWire::maxPayloadLength) {
    // Clamped before narrowing, since a count of 4294967296 would otherwise be reported as 0.
    const auto clamped = std::min<std::size_t>(count, std::numeric_limits<std::uint32_t>::max());
    throw PanelFrameError::oversizedPayload(static_cast<std::uint32_t>(clamped));
  }
  const auto length = static_cast<std::uint32_t>(count);
  validateFlags(flags, length);

  platform::Data bytes;
  bytes.reserve(headerLength + count);
  appendLittleEndian(bytes, length);
  bytes.push_back(opcode.rawValue);
  bytes.push_back(flags.rawValue);
  appendLittleEndian(bytes, PanelWire::protocolVersion);
  appendLittleEndian(bytes, requestId);
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  return bytes;
}

}  // namespace varda::panelkit
