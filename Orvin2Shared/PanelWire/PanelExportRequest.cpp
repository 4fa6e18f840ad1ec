/*
 * Converts an export run request to and from a keyed value, with the job payload nested under its
 * own key.
 */
#include "Orvin2Shared/PanelWire/PanelExportRequest.h"

#include "Platform/Coding/Encoder.h"

namespace orvin2 {

PanelExportRequest PanelExportRequest::decode(const platform::Decoder& decoder) {
  decoder.container();
  PanelExportRequest request;
  // No default is given, so a request without a payload fails here instead of decoding into an
  // empty job.
  request.payload = decoder.decode<ExportJobPayload>("payload");
  request.title = decoder.decode<std::string>("title", {});
  request.subtitle = decoder.decode<std::string>("subtitle", {});
  return request;
}

platform::Value PanelExportRequest::encode() const {
  return platform::KeyedEncoder().encode("payload", payload).encode("title", title).encode("subtitle", subtitle).value();
}

}  // namespace orvin2
