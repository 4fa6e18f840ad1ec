// ClaimsHello: a helper command enumeration that claims the handshake's reserved opcode (hello,
// 0x01) beside an ordinary command, for the tests that such a command set is refused before
// anything is served.
#pragma once

#include <array>
#include <cstdint>

#include "VardaAAXPanelKit/AAXPanelDaemon/PanelCommand.h"

namespace varda::panelkit::testing {

enum class ClaimsHello : std::uint8_t { hello = 0x01, scan = 0x03 };

}  // namespace varda::panelkit::testing

namespace varda::panelkit {

template <>
struct PanelCommandCases<testing::ClaimsHello> {
  static constexpr std::array all{testing::ClaimsHello::scan, testing::ClaimsHello::hello};
};

}  // namespace varda::panelkit
