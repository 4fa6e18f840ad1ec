// PanelCapabilities: the optional behaviours a connection between a panel and its helper may use,
// settled by the handshake.
//
// The panel offers what it can use in its hello, the helper intersects that with what it offers,
// and the result governs the connection for its whole life (which kit opcodes the panel may send,
// whether progress frames are sent). Bits without a meaning survive coding and intersection
// unchanged. Coded in a body as its raw value, one integer. A plain value, safe to share.
#pragma once

#include <cstdint>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace varda::panelkit {

struct PanelCapabilities {
  std::uint64_t rawValue = 0;

  constexpr PanelCapabilities() = default;
  constexpr explicit PanelCapabilities(std::uint64_t value) : rawValue(value) {}

  static const PanelCapabilities progress;           // 0x1: the helper sends progress frames
  static const PanelCapabilities cancellation;       // 0x2: the panel may send cancel
  static const PanelCapabilities gracefulShutdown;   // 0x4: the panel may send shutdown
  static const PanelCapabilities stateSubscription;  // 0x8: the panel may subscribe to state frames
  // All four: what this product's panel offers.
  static const PanelCapabilities all;

  constexpr bool contains(PanelCapabilities other) const { return (rawValue & other.rawValue) == other.rawValue; }
  constexpr bool isEmpty() const { return rawValue == 0; }

  friend constexpr PanelCapabilities operator|(PanelCapabilities a, PanelCapabilities b) {
    return PanelCapabilities(a.rawValue | b.rawValue);
  }
  friend constexpr PanelCapabilities operator&(PanelCapabilities a, PanelCapabilities b) {
    return PanelCapabilities(a.rawValue & b.rawValue);
  }
  // Every bit not in `a`.
  friend constexpr PanelCapabilities operator~(PanelCapabilities a) { return PanelCapabilities(~a.rawValue); }
  friend constexpr bool operator==(const PanelCapabilities&, const PanelCapabilities&) = default;

  static PanelCapabilities decode(const platform::Decoder& decoder) {
    return PanelCapabilities(decoder.decodeSingle<std::uint64_t>());
  }
  platform::Value encode() const { return platform::Value(rawValue); }
};

inline constexpr PanelCapabilities PanelCapabilities::progress{0x1};
inline constexpr PanelCapabilities PanelCapabilities::cancellation{0x2};
inline constexpr PanelCapabilities PanelCapabilities::gracefulShutdown{0x4};
inline constexpr PanelCapabilities PanelCapabilities::stateSubscription{0x8};
inline constexpr PanelCapabilities PanelCapabilities::all{0xF};

}  // namespace varda::panelkit
