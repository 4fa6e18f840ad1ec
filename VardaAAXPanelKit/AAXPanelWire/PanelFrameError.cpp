/*
 * Builds the frame errors. Each factory fills in the values its case carries and leaves the rest
 * zero or default; the constructor stores them and derives the what() text from them. Equality
 * compares the stored values, so these fixed fillers let two errors of one case match whenever
 * their carried values do.
 */
#include "VardaAAXPanelKit/AAXPanelWire/PanelFrameError.h"

#include <string>

namespace varda::panelkit {
namespace {

std::string describeFrameError(PanelFrameError::Kind kind, std::uint32_t length, PanelOpcode opcode,
                               std::uint8_t flags, std::uint16_t version) {
  using Kind = PanelFrameError::Kind;
  switch (kind) {
    case Kind::oversizedPayload: return "frame payload of " + std::to_string(length) + " bytes is too large";
    case Kind::unknownOpcode: return "frame opcode " + opcode.description() + " is not recognised";
    // PanelOpcode serves here only to print a byte the way opcodes are printed; the value is still
    // flags.
    case Kind::unknownFlagBits: return "frame flags carry unknown bits " + PanelOpcode(flags).description();
    case Kind::invalidFlags:
      return "frame flags " + PanelOpcode(flags).description() + " do not fit a payload of " +
             std::to_string(length) + " bytes";
    case Kind::unsupportedVersion: return "frame protocol version " + std::to_string(version) + " is not supported";
    case Kind::invalidErrorFlags: return "frame flags mark an error body that is not a property list";
  }
  return "invalid frame";
}

}  // namespace

PanelFrameError::PanelFrameError(Kind kind, std::uint32_t length, PanelOpcode opcode, std::uint8_t flags,
                                 std::uint16_t version)
    : std::runtime_error(describeFrameError(kind, length, opcode, flags, version)),
      kind_(kind),
      length_(length),
      opcode_(opcode),
      flags_(flags),
      version_(version) {}

PanelFrameError PanelFrameError::oversizedPayload(std::uint32_t length) {
  return {Kind::oversizedPayload, length, PanelOpcode(), 0, 0};
}
PanelFrameError PanelFrameError::unknownOpcode(PanelOpcode opcode) { return {Kind::unknownOpcode, 0, opcode, 0, 0}; }
// Receives just the offending bits: validateFlags turns flags 0x13 into 0x10 before calling this.
PanelFrameError PanelFrameError::unknownFlagBits(std::uint8_t bits) {
  return {Kind::unknownFlagBits, 0, PanelOpcode(), bits, 0};
}
// Keeps the whole flags byte, because the failure lies in how it pairs with the length, such as
// 0x01 with length 0.
PanelFrameError PanelFrameError::invalidFlags(std::uint8_t flags, std::uint32_t length) {
  return {Kind::invalidFlags, length, PanelOpcode(), flags, 0};
}
PanelFrameError PanelFrameError::unsupportedVersion(std::uint16_t version) {
  return {Kind::unsupportedVersion, 0, PanelOpcode(), 0, version};
}
PanelFrameError PanelFrameError::invalidErrorFlags() { return {Kind::invalidErrorFlags, 0, PanelOpcode(), 0, 0}; }

}  // namespace varda::panelkit
