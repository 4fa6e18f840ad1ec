// PanelHelloAck: the body of the helper's answer to a hello (opcode 0x81), and the panel's check
// of it.
//
// Carries the capabilities the connection may use from now on and the helper's build, which the
// panel later compares with the first build that understands each request. Coded under the field
// names, both keys required. A plain value with field-wise equality; validate is pure.
#pragma once

#include <string>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCapabilities.h"

namespace varda::panelkit {

struct PanelHelloAck {
  PanelCapabilities negotiatedCapabilities;
  std::string daemonBuild;  // must parse as a build version

  // The panel's side. Throws PanelHandshakeError: invalidBuildVersion when the helper's build does
  // not parse (checked first), then requiredCapabilityMissing for any of `required` not negotiated.
  void validate(PanelCapabilities required) const;

  static PanelHelloAck decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  friend bool operator==(const PanelHelloAck&, const PanelHelloAck&) = default;
};

}  // namespace varda::panelkit
