/*
 * Checks and codes the answer to a hello. The receiver calls decode() and then validate(), because
 * decoding alone does not test that the build string parses.
 */
#include "VardaAAXPanelKit/AAXPanelWire/PanelHelloAck.h"

#include "Platform/Coding/Encoder.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelHandshakeError.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelWire.h"

namespace varda::panelkit {

void PanelHelloAck::validate(PanelCapabilities required) const {
  if (!PanelWire::parseBuild(daemonBuild)) throw PanelHandshakeError::invalidBuildVersion();
  // Worked in bits: required 0011 with 0001 negotiated leaves 0010 missing. Extra negotiated
  // capabilities are ignored.
  const PanelCapabilities missing = required & ~negotiatedCapabilities;
  if (!missing.isEmpty()) throw PanelHandshakeError::requiredCapabilityMissing(missing);
}

PanelHelloAck PanelHelloAck::decode(const platform::Decoder& decoder) {
  return PanelHelloAck{
      .negotiatedCapabilities = decoder.decode<PanelCapabilities>("negotiatedCapabilities"),
      .daemonBuild = decoder.decode<std::string>("daemonBuild"),
  };
}

platform::Value PanelHelloAck::encode() const {
  return platform::KeyedEncoder()
      .encode("negotiatedCapabilities", negotiatedCapabilities)
      .encode("daemonBuild", daemonBuild)
      .value();
}

}  // namespace varda::panelkit
