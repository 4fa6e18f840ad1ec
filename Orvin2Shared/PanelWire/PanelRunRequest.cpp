#include "Orvin2Shared/PanelWire/PanelRunRequest.h"

#include "Platform/Coding/Encoder.h"

namespace orvin2 {

PanelRunRequest PanelRunRequest::decode(const platform::Decoder& decoder) {
  decoder.container();
  PanelRunRequest request;
  request.payload = decoder.decode<ImportJobPayload>("payload");
  request.title = decoder.decode<std::string>("title", {});
  request.subtitle = decoder.decode<std::string>("subtitle", {});
  return request;
}

platform::Value PanelRunRequest::encode() const {
  return platform::KeyedEncoder().encode("payload", payload).encode("title", title).encode("subtitle", subtitle).value();
}

}  // namespace orvin2
