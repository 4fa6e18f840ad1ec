/*
 * Converts an export job's payload to and from its keyed form; decoding and encoding spell the
 * same three keys, so a key changed on one side must change on the other.
 */
#include "Orvin2Shared/Models/Jobs/ExportJobPayload.h"

#include "Platform/Coding/Encoder.h"

namespace orvin2 {

ExportJobPayload ExportJobPayload::decode(const platform::Decoder& decoder) {
  decoder.container();
  ExportJobPayload payload;
  payload.sessionName = decoder.decode<std::string>("sessionName");
  payload.sessionPath = decoder.decodeIfPresent<std::string>("sessionPath");
  // The nested settings are decoded by their own type, and a failure there leaves no partly filled
  // payload for the caller.
  payload.exportData = decoder.decode<ExportData>("exportData");
  return payload;
}

platform::Value ExportJobPayload::encode() const {
  return platform::KeyedEncoder()
      .encode("sessionName", sessionName)
      .encodeIfPresent("sessionPath", sessionPath)
      .encode("exportData", exportData)
      .value();
}

}  // namespace orvin2
