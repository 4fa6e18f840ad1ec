#include "Orvin2Shared/Models/Jobs/ImportJobPayload.h"

#include "Platform/Coding/Encoder.h"

namespace orvin2 {

ImportJobPayload ImportJobPayload::decode(const platform::Decoder& decoder) {
  decoder.container();
  ImportJobPayload payload;
  payload.data = decoder.decode<MultiTrackImportData>("data");
  payload.destination = decoder.decode<ImportDestination>("destination");
  payload.isOrganize = decoder.decode("isOrganize", false);
  payload.sessionPath = decoder.decodeIfPresent<std::string>("sessionPath");
  return payload;
}

platform::Value ImportJobPayload::encode() const {
  return platform::KeyedEncoder()
      .encode("data", data)
      .encode("destination", destination)
      .encode("isOrganize", isOrganize)
      .encodeIfPresent("sessionPath", sessionPath)
      .value();
}

}  // namespace orvin2
