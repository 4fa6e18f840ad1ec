/*
 * Decides whether and how a format shows in a file name, and converts the format to and from its
 * stored form. The naming choices stay optional through decoding and encoding; their fallbacks are
 * applied only when a name is worked out, so an unset choice is stored as unset.
 */
#include "Orvin2Shared/Models/Export/MultipleAudioFormat.h"

#include "Platform/Coding/Encoder.h"

namespace orvin2 {

bool MultipleAudioFormat::addsFormatSuffix(std::size_t position, bool usePrefixSampleRate) const {
  // An explicit choice wins in both directions: false keeps the suffix off even at position 2, and
  // true adds it at position 0. Without a choice, position 0 gets it only through
  // usePrefixSampleRate.
  if (addFormatToFileName) return *addFormatToFileName;
  return position > 0 || usePrefixSampleRate;
}

std::string MultipleAudioFormat::formatSuffixText() const {
  return formatSuffix(formatSuffixStyle.value_or(FormatSuffixStyle::underscoreBit), sampleRate, bitDepth);
}

MultipleAudioFormat MultipleAudioFormat::decode(const platform::Decoder& decoder) {
  decoder.container();
  MultipleAudioFormat format;
  // Reads from here to "sampleRate" pass no default, so the first bad key ends the decode and the
  // half-filled local is never returned.
  format.audioFormat = decoder.decode<AudioFormat>("audioFormat");
  format.includeMp3 = decoder.decode<bool>("includeMp3");
  format.includeAudioTail = decoder.decode<bool>("includeAudioTail");
  format.addToProject = decoder.decode<bool>("addToProject");
  format.includeAutomations = decoder.decode<bool>("includeAutomations");
  format.bypassEffects = decoder.decode<bool>("bypassEffects");
  format.bounceSecondCyclePass = decoder.decode<bool>("bounceSecondCyclePass");
  format.normalize = decoder.decode<Normalize>("normalize");
  format.fileFormat = decoder.decode<FileFormat>("fileFormat");
  format.mp3Quality = decoder.decode<MP3Quality>("mp3Quality");
  format.bitDepth = decoder.decode<std::int64_t>("bitDepth");
  format.sampleRate = decoder.decode<std::int64_t>("sampleRate");
  // These three stay empty when absent instead of taking a fallback, which lets encode leave their
  // keys out again.
  format.routeOutput = decoder.decodeIfPresent<RouteOutput>("routeOutput");
  format.addFormatToFileName = decoder.decodeIfPresent<bool>("addFormatToFileName");
  format.formatSuffixStyle = decoder.decodeIfPresent<FormatSuffixStyle>("formatSuffixStyle");
  return format;
}

platform::Value MultipleAudioFormat::encode() const {
  return platform::KeyedEncoder()
      .encode("audioFormat", audioFormat)
      .encode("includeMp3", includeMp3)
      .encode("includeAudioTail", includeAudioTail)
      .encode("addToProject", addToProject)
      .encode("includeAutomations", includeAutomations)
      .encode("bypassEffects", bypassEffects)
      .encode("bounceSecondCyclePass", bounceSecondCyclePass)
      .encode("normalize", normalize)
      .encode("fileFormat", fileFormat)
      .encode("mp3Quality", mp3Quality)
      .encode("bitDepth", bitDepth)
      .encode("sampleRate", sampleRate)
      .encodeIfPresent("routeOutput", routeOutput)
      .encodeIfPresent("addFormatToFileName", addFormatToFileName)
      .encodeIfPresent("formatSuffixStyle", formatSuffixStyle)
      .value();
}

}  // namespace orvin2
