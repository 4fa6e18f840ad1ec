// PanelHello: the body of a panel's first frame (opcode 0x01), and the helper's negotiation of it.
//
// The hello proves the panel speaks this protocol, names the product and the panel's process, and
// offers the capabilities the panel can use. The helper's server negotiates it (offering its
// advertised capabilities, requiring none) before anything else on the connection; what it
// compares the process identifier and bundle identifier with is the server's business.
//
// Coded under the field names, all six keys required; a bundle identifier that fails validation
// fails the decode. A plain value with field-wise equality; negotiate is pure.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelBundleIdentifier.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCapabilities.h"

namespace varda::panelkit {

struct PanelHello {
  std::string magic;                              // must be PanelWire::helloMagic
  std::uint16_t protocolVersion = 0;              // must be PanelWire::protocolVersion
  std::string kitVersion;                         // the panel's kit version; must parse as a build
  PanelBundleIdentifier productBundleIdentifier;  // the product the panel belongs to
  std::int32_t processIdentifier = 0;             // the panel's process; must be 1 or more
  PanelCapabilities capabilities;                 // what the panel can use

  // The hello this kit's panel sends: the magic, protocol and kit version of this build.
  static PanelHello current(PanelBundleIdentifier productBundleIdentifier, std::int32_t processIdentifier,
                            PanelCapabilities capabilities = PanelCapabilities::all);

  // The helper's side: the capabilities both sides support (`offered` AND the hello's). Throws
  // PanelHandshakeError, checking in this order: invalidMagic, incompatibleProtocol,
  // invalidKitVersion, invalidBundleIdentifier, invalidProcessIdentifier, then
  // requiredCapabilityMissing for any of `required` left out of the negotiated set.
  PanelCapabilities negotiate(PanelCapabilities offered, PanelCapabilities required) const;

  static PanelHello decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  friend bool operator==(const PanelHello&, const PanelHello&) = default;
};

}  // namespace varda::panelkit
