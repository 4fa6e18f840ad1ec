/*
 * Stores the four Strip Silence settings as a keyed value and fills in defaults for missing ones
 * when reading.
 */
#include "Orvin2Shared/Models/Import/StripSilenceParams.h"

#include "Platform/Coding/Encoder.h"

namespace orvin2 {

StripSilenceParams StripSilenceParams::decode(const platform::Decoder& decoder) {
  decoder.container();
  StripSilenceParams params;
  // The fallbacks here and below equal the field initialisers in the struct; changing one side
  // alone would make an empty object differ from a default-constructed record.
  params.thresholdDBFS = decoder.decode("thresholdDBFS", kDefaultThresholdDBFS);
  params.minDurationSeconds = decoder.decode("minDurationSeconds", kDefaultMinDurationSeconds);
  params.startPadMs = decoder.decode("startPadMs", 0.0);
  params.endPadMs = decoder.decode("endPadMs", 0.0);
  return params;
}

platform::Value StripSilenceParams::encode() const {
  return platform::KeyedEncoder()
      .encode("thresholdDBFS", thresholdDBFS)
      .encode("minDurationSeconds", minDurationSeconds)
      .encode("startPadMs", startPadMs)
      .encode("endPadMs", endPadMs)
      .value();
}

}  // namespace orvin2
