#include "Orvin2Shared/PanelWire/PanelRoutesRequest.h"

#include "Platform/Coding/BinaryPropertyList.h"
#include "Platform/Coding/CodingError.h"
#include "Platform/Coding/Encoder.h"

namespace orvin2 {

PanelRouteScope PanelRoutesRequest::scopeToServe(std::span<const std::uint8_t> payload) {
  try {
    return platform::decodeValue<PanelRoutesRequest>(platform::BinaryPropertyList::decode(payload)).scope;
  } catch (const platform::DecodingError&) {
    // A discovery request is never refused: whatever the panel sent, it gets the full catalogue.
    return PanelRouteScope::all;
  }
}

PanelRoutesRequest PanelRoutesRequest::decode(const platform::Decoder& decoder) {
  decoder.container();
  return PanelRoutesRequest{decoder.decode("scope", PanelRouteScope::all)};
}

platform::Value PanelRoutesRequest::encode() const { return platform::KeyedEncoder().encode("scope", scope).value(); }

}  // namespace orvin2
