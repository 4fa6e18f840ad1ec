/*
 * Converts an audio file's technical facts to and from a keyed value, with the same five keys
 * spelled in both directions.
 */
#include "Orvin2Shared/Models/Classification/AudioInfo.h"

#include "Platform/Coding/Encoder.h"

namespace orvin2 {

AudioInfo AudioInfo::decode(const platform::Decoder& decoder) {
  decoder.container();
  AudioInfo info;
  info.durationSeconds = decoder.decode<double>("durationSeconds");
  info.sampleRate = decoder.decode<std::int64_t>("sampleRate");
  info.channelCount = decoder.decode<std::int64_t>("channelCount");
  // Only this field may be absent: nullopt writes no key and a missing key reads as nullopt, so an
  // unknown depth never turns into 0.
  info.bitDepth = decoder.decodeIfPresent<std::int64_t>("bitDepth");
  info.fileFormat = decoder.decode<std::string>("fileFormat");
  return info;
}

platform::Value AudioInfo::encode() const {
  return platform::KeyedEncoder()
      .encode("durationSeconds", durationSeconds)
      .encode("sampleRate", sampleRate)
      .encode("channelCount", channelCount)
      .encodeIfPresent("bitDepth", bitDepth)
      .encode("fileFormat", fileFormat)
      .value();
}

}  // namespace orvin2
