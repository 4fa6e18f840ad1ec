// PanelCodec: turns the structured bodies exchanged by a panel and its helper into frame payloads
// and back.
//
// A body is a keyed record (`static T decode(const platform::Decoder&)` and `platform::Value
// encode() const`, or a platform::Coding specialisation) carried as one binary property list whose
// top object is a dictionary keyed by the field names. The codec knows nothing about which opcode
// carries which body. Used for the handshake, progress and error bodies here, by the helper's
// server and by the product's message catalogue.
//
// Errors are PanelCodecError: payloadTooLarge when an encoded body exceeds the frame ceiling,
// malformedPropertyList for every decoding failure whatever its cause (the cause is not kept, so a
// peer learns nothing from the answer), errorBodyTooLarge for an error body that cannot be framed.
// A value the property-list format cannot hold makes encoding throw platform::EncodingError
// unchanged. Stateless; every function may run on any thread at once.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "Platform/Coding/BinaryPropertyList.h"
#include "Platform/Coding/CodingError.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"
#include "Platform/Coding/Value.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCodecError.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelFrame.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelFrameFlags.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelOpcode.h"

namespace varda::panelkit {

class PanelCodec final {
 public:
  PanelCodec() = delete;

  // The payload bytes of `body`. Throws payloadTooLarge, or EncodingError from the writer.
  template <class Body>
  static platform::Data encode(const Body& body) {
    return checkedPayload(platform::BinaryPropertyList::encode(platform::encodeValue(body)));
  }

  // The body held by `payload`. Throws malformedPropertyList for an empty payload and for any
  // failure to read it: bad syntax, a missing required key, a value of the wrong type, a value the
  // body's own rules refuse.
  template <class Body>
  static Body decode(std::span<const std::uint8_t> payload) {
    if (payload.empty()) throw PanelCodecError::malformedPropertyList();
    try {
      const platform::Value value = platform::BinaryPropertyList::decode(payload);
      return platform::decodeValue<Body>(value);
    } catch (const platform::DecodingError&) {
      throw PanelCodecError::malformedPropertyList();
    }
  }

  // A frame carrying `body` with flags hasPayload and payloadPlist plus `extraFlags` (callers of
  // this system pass none, so such frames carry 0x03). Throws what encode throws.
  template <class Body>
  static PanelFrame frame(PanelOpcode opcode, std::uint64_t requestId, const Body& body,
                          PanelFrameFlags extraFlags = {}) {
    return PanelFrame(opcode, requestId, encode(body),
                      extraFlags | PanelFrameFlags::hasPayload | PanelFrameFlags::payloadPlist);
  }

  // A frame with no payload and no flags: cancel, ping, pong, a state subscription and its answer.
  static PanelFrame frame(PanelOpcode opcode, std::uint64_t requestId);

  // An error frame (opcode error, flags 0x07) whose body is PanelErrorFrame(code, bounded message).
  // The message is repaired and bounded, so only the code can make it fail: errorBodyTooLarge when
  // the body does not fit a frame, EncodingError from the writer when it is not UTF-8.
  static PanelFrame errorFrame(std::uint64_t requestId, std::string_view code, std::string_view message);

 private:
  static platform::Data checkedPayload(platform::Data payload);
};

}  // namespace varda::panelkit
