// PanelOpcode: the one-byte purpose of a frame between a panel and its helper.
//
// Every frame names what it is with an opcode. The kit fixes the opcodes of the connection's own
// life (handshake, state subscription, cancellation, shutdown, liveness) and of the helper's
// answers; a product adds its request opcodes in the values the kit leaves free. Bit 7 gives the
// direction: 0x00 to 0x7F travel from the panel to the helper, 0x80 to 0xFF back.
//
// Used by frames, the reassembler's opcode filter, the helper's server and the product's message
// catalogue. Any byte is a valid opcode. A plain value, safe to share between threads.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>

namespace varda::panelkit {

struct PanelOpcode {
  std::uint8_t rawValue = 0;

  constexpr PanelOpcode() = default;
  constexpr explicit PanelOpcode(std::uint8_t value) : rawValue(value) {}

  // True for opcodes the helper sends (bit 7 set).
  constexpr bool isFromDaemon() const { return (rawValue & 0x80u) != 0; }

  // "0x" and the value in lower-case hexadecimal without leading zeros: "0x5", "0x85", "0x0".
  std::string description() const;

  // The kit's opcodes. Panel to helper:
  static const PanelOpcode hello;           // 0x01, body PanelHello; the first frame of a connection
  static const PanelOpcode stateSubscribe;  // 0x02, no body; needs stateSubscription
  static const PanelOpcode cancel;          // 0x05, no body; the request id names the request to cancel
  static const PanelOpcode shutdown;        // 0x06, the product's shutdown body; needs gracefulShutdown
  static const PanelOpcode ping;            // 0x08, no body; answered by pong
  // Helper to panel:
  static const PanelOpcode helloAck;  // 0x81, body PanelHelloAck
  static const PanelOpcode state;     // 0x82, the product's state body, request id 0
  static const PanelOpcode progress;  // 0x83, body PanelProgress
  static const PanelOpcode result;    // 0x84, the reply as opaque bytes, or no payload; ends a request
  static const PanelOpcode error;     // 0x85, body PanelErrorFrame; ends a request or refuses a hello
  static const PanelOpcode pong;      // 0x88, no body

  // The eleven values above. A product's opcodes avoid them; the panel's frame filter accepts them
  // plus the product's own; the helper's server answers a reserved helper-to-panel opcode that
  // arrives from a panel with "reservedOpcode". Built once on first use, safely, and shared.
  static const std::set<PanelOpcode>& reservedByKit();
  static bool isReservedByKit(PanelOpcode opcode);

  friend constexpr auto operator<=>(const PanelOpcode&, const PanelOpcode&) = default;
  friend constexpr bool operator==(const PanelOpcode&, const PanelOpcode&) = default;
};

inline constexpr PanelOpcode PanelOpcode::hello{0x01};
inline constexpr PanelOpcode PanelOpcode::stateSubscribe{0x02};
inline constexpr PanelOpcode PanelOpcode::cancel{0x05};
inline constexpr PanelOpcode PanelOpcode::shutdown{0x06};
inline constexpr PanelOpcode PanelOpcode::ping{0x08};
inline constexpr PanelOpcode PanelOpcode::helloAck{0x81};
inline constexpr PanelOpcode PanelOpcode::state{0x82};
inline constexpr PanelOpcode PanelOpcode::progress{0x83};
inline constexpr PanelOpcode PanelOpcode::result{0x84};
inline constexpr PanelOpcode PanelOpcode::error{0x85};
inline constexpr PanelOpcode PanelOpcode::pong{0x88};

}  // namespace varda::panelkit

template <>
struct std::hash<varda::panelkit::PanelOpcode> {
  std::size_t operator()(varda::panelkit::PanelOpcode opcode) const noexcept { return opcode.rawValue; }
};
