/*
 * Builds the exceptions that end a failed handshake. Each named factory passes its case, and
 * whatever values that case carries, to the private constructor, which turns them into the what()
 * text and also keeps them for the accessors and for equality. Values a case does not carry are
 * filled with 0 or an empty set, so two errors of such a case compare equal.
 */
#include "VardaAAXPanelKit/AAXPanelWire/PanelHandshakeError.h"

#include <string>

namespace varda::panelkit {
namespace {

std::string describeHandshakeError(PanelHandshakeError::Kind kind, std::uint16_t expected, std::uint16_t received,
                                   PanelCapabilities missing) {
  using Kind = PanelHandshakeError::Kind;
  switch (kind) {
    case Kind::incompatibleProtocol:
      // The received version comes first in the text although it is the later parameter: expected
      // 1 and received 2 give "hello speaks protocol 2, this side speaks 1".
      return "hello speaks protocol " + std::to_string(received) + ", this side speaks " + std::to_string(expected);
    case Kind::requiredCapabilityMissing:
      return "required capabilities " + std::to_string(missing.rawValue) + " were not negotiated";
    case Kind::invalidMagic: return "hello magic is not the panel protocol's";
    case Kind::invalidKitVersion: return "hello kit version is not a build version";
    case Kind::invalidBundleIdentifier: return "hello bundle identifier is invalid";
    case Kind::invalidBuildVersion: return "helper build is not a build version";
    case Kind::invalidProcessIdentifier: return "hello process identifier is not positive";
  }
  // Reached only by a value outside the enumerators, since every case above returns.
  return "handshake failed";
}

}  // namespace

// Must stay non-explicit: the factories return a braced list, which could not call an explicit
// constructor.
PanelHandshakeError::PanelHandshakeError(Kind kind, std::uint16_t expected, std::uint16_t received,
                                         PanelCapabilities missing)
    : std::runtime_error(describeHandshakeError(kind, expected, received, missing)),
      kind_(kind),
      expectedVersion_(expected),
      receivedVersion_(received),
      missing_(missing) {}

PanelHandshakeError PanelHandshakeError::incompatibleProtocol(std::uint16_t expected, std::uint16_t received) {
  return {Kind::incompatibleProtocol, expected, received, {}};
}
PanelHandshakeError PanelHandshakeError::requiredCapabilityMissing(PanelCapabilities missing) {
  return {Kind::requiredCapabilityMissing, 0, 0, missing};
}
PanelHandshakeError PanelHandshakeError::invalidMagic() { return {Kind::invalidMagic, 0, 0, {}}; }
PanelHandshakeError PanelHandshakeError::invalidKitVersion() { return {Kind::invalidKitVersion, 0, 0, {}}; }
PanelHandshakeError PanelHandshakeError::invalidBundleIdentifier() {
  return {Kind::invalidBundleIdentifier, 0, 0, {}};
}
PanelHandshakeError PanelHandshakeError::invalidBuildVersion() { return {Kind::invalidBuildVersion, 0, 0, {}}; }
PanelHandshakeError PanelHandshakeError::invalidProcessIdentifier() {
  return {Kind::invalidProcessIdentifier, 0, 0, {}};
}

}  // namespace varda::panelkit
