/*
 * Formats opcodes for display and holds the set of values the kit keeps for itself.
 */
#include "VardaAAXPanelKit/AAXPanelWire/PanelOpcode.h"

#include <cstdio>

namespace varda::panelkit {

std::string PanelOpcode::description() const {
  // The longest text is "0xff", four characters and a terminator, so it always fits.
  char text[8];
  std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(rawValue));
  return text;
}

const std::set<PanelOpcode>& PanelOpcode::reservedByKit() {
  static const std::set<PanelOpcode> reserved{hello, stateSubscribe, cancel, shutdown, ping, helloAck,
                                              state, progress,       result, error,    pong};
  return reserved;
}

bool PanelOpcode::isReservedByKit(PanelOpcode opcode) { return reservedByKit().contains(opcode); }

}  // namespace varda::panelkit
