// PanelFrameError: why a frame could not be encoded, or why a byte stream holds no valid frame.
//
// Thrown by PanelFrame::encoded and PanelFrameReassembler::append. Each case carries the value that
// failed, so the caller (who alone decides: the helper drops the connection, the panel's client
// logs and disconnects) can say exactly what arrived. Two errors are equal when they are the same
// case with equal carried values. Nothing here logs.
//
// A plain value, copyable and safe to pass between threads.
#pragma once

#include <cstdint>
#include <stdexcept>

#include "VardaAAXPanelKit/AAXPanelWire/PanelOpcode.h"

namespace varda::panelkit {

class PanelFrameError : public std::runtime_error {
 public:
  enum class Kind {
    oversizedPayload,    // length(): a payload longer than PanelWire::maxPayloadLength
    unknownOpcode,       // opcode(): the reassembler's filter refused the header's opcode
    unknownFlagBits,     // flags(): the bits outside PanelFrameFlags::knownMask that were set
    invalidFlags,        // flags() and length(): hasPayload disagrees with the length, or
                         // payloadPlist without a payload
    unsupportedVersion,  // version(): a header version above PanelWire::protocolVersion
    invalidErrorFlags,   // isError without payloadPlist
  };

  static PanelFrameError oversizedPayload(std::uint32_t length);
  static PanelFrameError unknownOpcode(PanelOpcode opcode);
  static PanelFrameError unknownFlagBits(std::uint8_t bits);
  static PanelFrameError invalidFlags(std::uint8_t flags, std::uint32_t length);
  static PanelFrameError unsupportedVersion(std::uint16_t version);
  static PanelFrameError invalidErrorFlags();

  Kind kind() const { return kind_; }
  // The carried values; 0 for the cases that do not carry them.
  std::uint32_t length() const { return length_; }
  PanelOpcode opcode() const { return opcode_; }
  std::uint8_t flags() const { return flags_; }
  std::uint16_t version() const { return version_; }

  friend bool operator==(const PanelFrameError& a, const PanelFrameError& b) {
    return a.kind_ == b.kind_ && a.length_ == b.length_ && a.opcode_ == b.opcode_ && a.flags_ == b.flags_ &&
           a.version_ == b.version_;
  }

 private:
  PanelFrameError(Kind kind, std::uint32_t length, PanelOpcode opcode, std::uint8_t flags, std::uint16_t version);

  Kind kind_;
  std::uint32_t length_;
  PanelOpcode opcode_;
  std::uint8_t flags_;
  std::uint16_t version_;
};

}  // namespace varda::panelkit
