/*
 * Builds, checks and codes the hello. The sending side fills one with current() and turns it into
 * a keyed value with encode(); the receiving side rebuilds it with decode() and then calls
 * negotiate(), which validates each field before it computes the shared capabilities. The checks
 * stop at the first failure, so one hello yields one error however many fields are bad.
 */
#include "VardaAAXPanelKit/AAXPanelWire/PanelHello.h"

#include <utility>

#include "Platform/Coding/Encoder.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelHandshakeError.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelWire.h"

namespace varda::panelkit {

PanelHello PanelHello::current(PanelBundleIdentifier productBundleIdentifier, std::int32_t processIdentifier,
                               PanelCapabilities capabilities) {
  return PanelHello{
      .magic = std::string(PanelWire::helloMagic),
      .protocolVersion = PanelWire::protocolVersion,
      .kitVersion = std::string(PanelWire::kitVersion),
      .productBundleIdentifier = std::move(productBundleIdentifier),
      .processIdentifier = processIdentifier,
      .capabilities = capabilities,
  };
}

PanelCapabilities PanelHello::negotiate(PanelCapabilities offered, PanelCapabilities required) const {
  if (magic != PanelWire::helloMagic) throw PanelHandshakeError::invalidMagic();
  // Only the exact version passes; a lower one is refused just like a higher one.
  if (protocolVersion != PanelWire::protocolVersion) {
    throw PanelHandshakeError::incompatibleProtocol(PanelWire::protocolVersion, protocolVersion);
  }
  if (!PanelWire::parseBuild(kitVersion)) throw PanelHandshakeError::invalidKitVersion();
  // Repeats the check that decoding already makes, so that a hello filled in directly is held to
  // the same rule.
  if (!PanelBundleIdentifier::isValid(productBundleIdentifier.rawValue())) {
    throw PanelHandshakeError::invalidBundleIdentifier();
  }
  if (processIdentifier < 1) throw PanelHandshakeError::invalidProcessIdentifier();
  const PanelCapabilities negotiated = offered & capabilities;
  // Worked in bits: offered 0111 and a hello with 0101 negotiate 0101; required 0011 then leaves
  // 0010 missing and throws. An empty required set can never fail here.
  const PanelCapabilities missing = required & ~negotiated;
  if (!missing.isEmpty()) throw PanelHandshakeError::requiredCapabilityMissing(missing);
  return negotiated;
}

// The braced initialisers run in field order, so when several keys are bad the first in this order
// is the one that throws.
PanelHello PanelHello::decode(const platform::Decoder& decoder) {
  return PanelHello{
      .magic = decoder.decode<std::string>("magic"),
      .protocolVersion = decoder.decode<std::uint16_t>("protocolVersion"),
      .kitVersion = decoder.decode<std::string>("kitVersion"),
      .productBundleIdentifier = decoder.decode<PanelBundleIdentifier>("productBundleIdentifier"),
      .processIdentifier = decoder.decode<std::int32_t>("processIdentifier"),
      .capabilities = decoder.decode<PanelCapabilities>("capabilities"),
  };
}

// The key strings must match those in decode() exactly, or the other side fails on a missing key.
platform::Value PanelHello::encode() const {
  return platform::KeyedEncoder()
      .encode("magic", magic)
      .encode("protocolVersion", protocolVersion)
      .encode("kitVersion", kitVersion)
      .encode("productBundleIdentifier", productBundleIdentifier)
      .encode("processIdentifier", processIdentifier)
      .encode("capabilities", capabilities)
      .value();
}

}  // namespace varda::panelkit
