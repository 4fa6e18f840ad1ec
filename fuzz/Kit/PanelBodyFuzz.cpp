// Fuzz target for the body decoder: one payload read as each of the kit's bodies (hello,
// acknowledgement, progress, error).
//
// Decoding may only fail with PanelCodecError (malformedPropertyList); the handshake checks of what
// decodes may only fail with PanelHandshakeError. Every decoded body must survive an encode and a
// second decode unchanged, and a decoded error body's message must already be bounded. The codec
// runs with its own defaults, as on the socket: no input may take more memory than the fuzzer's RSS
// limit however it expands.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "VardaAAXPanelKit/AAXPanelWire/PanelCodec.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCodecError.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelErrorFrame.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelHandshakeError.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelHello.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelHelloAck.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelProgress.h"

namespace {

using namespace varda::panelkit;

template <class Body, class Check>
void exercise(std::span<const std::uint8_t> payload, Check&& check) {
  Body body = [&]() -> Body {
    try {
      return PanelCodec::decode<Body>(payload);
    } catch (const PanelCodecError& error) {
      if (error.kind() != PanelCodecError::Kind::malformedPropertyList) std::abort();
      throw;
    }
  }();
  check(body);
  if (PanelCodec::decode<Body>(PanelCodec::encode(body)) != body) std::abort();
}

template <class Body, class Check>
void tryBody(std::span<const std::uint8_t> payload, Check&& check) {
  try {
    exercise<Body>(payload, check);
  } catch (const PanelCodecError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> payload(data, size);
  tryBody<PanelHello>(payload, [](const PanelHello& hello) {
    try {
      (void)hello.negotiate(PanelCapabilities::all, PanelCapabilities());
    } catch (const PanelHandshakeError&) {
    }
  });
  tryBody<PanelHelloAck>(payload, [](const PanelHelloAck& ack) {
    try {
      ack.validate(PanelCapabilities::all);
    } catch (const PanelHandshakeError&) {
    }
  });
  tryBody<PanelProgress>(payload, [](const PanelProgress&) {});
  tryBody<PanelErrorFrame>(payload, [](const PanelErrorFrame& body) {
    if (body.message().size() > PanelErrorFrame::maximumMessageByteCount) std::abort();
    if (body.message().find('\0') != std::string::npos) std::abort();
  });
  return 0;
}
