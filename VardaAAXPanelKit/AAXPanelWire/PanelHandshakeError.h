// PanelHandshakeError: why a hello could not be negotiated (the helper's side) or a hello
// acknowledgement is unusable (the panel's side).
//
// Thrown by PanelHello::negotiate and PanelHelloAck::validate, which neither log nor send: the
// helper answers with an "invalidHello" error frame, the panel gives up on the connection. A hello
// that cannot even be decoded never gets here (the codec reports it as malformedPropertyList).
// Two errors are equal when they are the same case with equal carried values.
#pragma once

#include <cstdint>
#include <stdexcept>

#include "VardaAAXPanelKit/AAXPanelWire/PanelCapabilities.h"

namespace varda::panelkit {

class PanelHandshakeError : public std::runtime_error {
 public:
  enum class Kind {
    incompatibleProtocol,       // expectedVersion() (the helper's, 1) and receivedVersion() (the hello's)
    requiredCapabilityMissing,  // missing(): required capabilities not in the negotiated set
    invalidMagic,               // the hello's magic is not "AXP1"
    invalidKitVersion,          // the hello's kit version is not a build version
    invalidBundleIdentifier,    // the hello's bundle identifier fails validation
    invalidBuildVersion,        // the acknowledgement's helper build is not a build version
    invalidProcessIdentifier,   // the hello's process identifier is 0 or negative
  };

  static PanelHandshakeError incompatibleProtocol(std::uint16_t expected, std::uint16_t received);
  static PanelHandshakeError requiredCapabilityMissing(PanelCapabilities missing);
  static PanelHandshakeError invalidMagic();
  static PanelHandshakeError invalidKitVersion();
  static PanelHandshakeError invalidBundleIdentifier();
  static PanelHandshakeError invalidBuildVersion();
  static PanelHandshakeError invalidProcessIdentifier();

  Kind kind() const { return kind_; }
  // The carried values; 0 or empty for the cases that do not carry them.
  std::uint16_t expectedVersion() const { return expectedVersion_; }
  std::uint16_t receivedVersion() const { return receivedVersion_; }
  PanelCapabilities missing() const { return missing_; }

  friend bool operator==(const PanelHandshakeError& a, const PanelHandshakeError& b) {
    return a.kind_ == b.kind_ && a.expectedVersion_ == b.expectedVersion_ &&
           a.receivedVersion_ == b.receivedVersion_ && a.missing_ == b.missing_;
  }

 private:
  PanelHandshakeError(Kind kind, std::uint16_t expected, std::uint16_t received, PanelCapabilities missing);

  Kind kind_;
  std::uint16_t expectedVersion_;
  std::uint16_t receivedVersion_;
  PanelCapabilities missing_;
};

}  // namespace varda::panelkit
