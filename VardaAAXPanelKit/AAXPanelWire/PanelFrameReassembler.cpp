/*
 * Cuts a byte stream, split at any point, back into frames. append puts new bytes behind the
 * unread ones, then checks each header and copies out each complete frame, advancing start_; an
 * incomplete tail stays in buffer_ for the next call.
 */
#include "VardaAAXPanelKit/AAXPanelWire/PanelFrameReassembler.h"

#include <utility>

#include "VardaAAXPanelKit/AAXPanelWire/PanelFrameError.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelWire.h"

namespace varda::panelkit {
namespace {

template <class T>
T readLittleEndian(const std::uint8_t* bytes) {
  T value = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) value = static_cast<T>(value | (static_cast<T>(bytes[i]) << (8 * i)));
  return value;
}

}  // namespace

PanelFrameReassembler::PanelFrameReassembler(OpcodeFilter recognizes) : recognizes_(std::move(recognizes)) {
  // Replacing an unset filter here lets append call recognizes_ without testing it.
  if (!recognizes_) recognizes_ = acceptsEveryOpcode;
}

std::vector<PanelFrame> PanelFrameReassembler::append(std::span<const std::uint8_t> bytes) {
  dropConsumedBytes();
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());

  std::vector<PanelFrame> frames;
  while (bufferedByteCount() >= PanelFrame::headerLength) {
    const std::uint8_t* header = buffer_.data() + start_;
    const auto length = readLittleEndian<std::uint32_t>(header);
    const PanelOpcode opcode(header[4]);
    const PanelFrameFlags flags(header[5]);
    const auto version = readLittleEndian<std::uint16_t>(header + 6);
    const auto requestId = readLittleEndian<std::uint64_t>(header + 8);

    // The header is judged before its payload arrives, so a bad one fails at 16 bytes instead of
    // waiting for length more. While a payload is incomplete, its header is checked again on each
    // append.
    if (length > PanelWire::maxPayloadLength) throw PanelFrameError::oversizedPayload(length);
    if (!recognizes_(opcode)) throw PanelFrameError::unknownOpcode(opcode);
    if (version > PanelWire::protocolVersion) throw PanelFrameError::unsupportedVersion(version);
    PanelFrame::validateFlags(flags, length);

    if (bufferedByteCount() < PanelFrame::headerLength + length) break;
    const auto* payloadStart = header + PanelFrame::headerLength;
    frames.emplace_back(opcode, requestId, platform::Data(payloadStart, payloadStart + length), flags);
    start_ += PanelFrame::headerLength + length;
  }
  return frames;
}

void PanelFrameReassembler::dropConsumedBytes() {
  if (start_ == 0) return;
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  } else if (start_ >= buffer_.size() - start_) {
    // Moving the tail only when the consumed part is at least as long limits copying: with 60 of
    // 100 bytes consumed, 40 move; with 30 consumed, nothing does.
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
    start_ = 0;
  }
}

}  // namespace varda::panelkit
