// PanelFrameFlags: the flag byte of a frame header, saying how the frame's payload is to be read.
//
// Exactly four shapes are valid on the wire: no payload (0x00), an opaque payload (0x01), a binary
// property-list body (0x03) and an error body (0x07); PanelFrame::validateFlags holds the rule.
// Used by frames, the codec and the helper's server. A plain value, safe to share between threads.
#pragma once

#include <cstdint>

namespace varda::panelkit {

struct PanelFrameFlags {
  std::uint8_t rawValue = 0;

  constexpr PanelFrameFlags() = default;
  constexpr explicit PanelFrameFlags(std::uint8_t value) : rawValue(value) {}

  static const PanelFrameFlags hasPayload;    // 0x01: at least one payload byte follows the header
  static const PanelFrameFlags payloadPlist;  // 0x02: the payload is a binary property list
  static const PanelFrameFlags isError;       // 0x04: the payload is an error body (PanelErrorFrame)
  // Every bit with a meaning; any other bit makes a frame invalid.
  static constexpr std::uint8_t knownMask = 0x07;

  constexpr bool contains(PanelFrameFlags other) const { return (rawValue & other.rawValue) == other.rawValue; }
  constexpr bool isEmpty() const { return rawValue == 0; }

  friend constexpr PanelFrameFlags operator|(PanelFrameFlags a, PanelFrameFlags b) {
    return PanelFrameFlags(static_cast<std::uint8_t>(a.rawValue | b.rawValue));
  }
  friend constexpr PanelFrameFlags operator&(PanelFrameFlags a, PanelFrameFlags b) {
    return PanelFrameFlags(static_cast<std::uint8_t>(a.rawValue & b.rawValue));
  }
  friend constexpr bool operator==(const PanelFrameFlags&, const PanelFrameFlags&) = default;
};

inline constexpr PanelFrameFlags PanelFrameFlags::hasPayload{0x01};
inline constexpr PanelFrameFlags PanelFrameFlags::payloadPlist{0x02};
inline constexpr PanelFrameFlags PanelFrameFlags::isError{0x04};

}  // namespace varda::panelkit
