/*
 * Turns each audio format into a bounce request and, where asked, a second MP3 request copied from
 * it. resolveFormats walks the list, settles the suffix, has requestFor build the request and
 * hands it to appendFormat, which alone decides on the twin. formatLabel works from a finished
 * request, so a twin is labelled with the rate and depth it copied.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ExportFormatPlanning.h"

#include <fmt/format.h>

namespace orvin2 {

namespace {

FormatBounceRequest requestFor(const MultipleAudioFormat& format, std::string suffix, bool addToProject) {
  // The run-wide flag can only switch addToProject on: a format's own true survives a false
  // argument.
  return FormatBounceRequest{
      .audioFormat = format.audioFormat,
      .bitDepth = static_cast<int>(format.bitDepth),
      .sampleRate = static_cast<int>(format.sampleRate),
      .mp3Quality = format.mp3Quality,
      .suffix = std::move(suffix),
      .fileFormat = format.fileFormat,
      .addToProject = addToProject || format.addToProject,
      .bypassEffects = format.bypassEffects,
  };
}

std::string_view audioFormatName(AudioFormat format) {
  switch (format) {
    case AudioFormat::aiff:
      return "AIFF";
    case AudioFormat::wav:
      return "WAV";
    case AudioFormat::mp3:
      return "MP3";
  }
  return "WAV";
}

}  // namespace

std::vector<FormatBounceRequest> ExportFormatPlanning::resolveFormats(const std::vector<MultipleAudioFormat>& formats,
                                                                      bool usePrefixSampleRate, bool addToProject) {
  std::vector<FormatBounceRequest> requests;
  requests.reserve(formats.size() * 2);
  // position counts formats, not requests, so a twin never shifts the suffix rule: if format 0
  // brings a twin, format 1 is still asked about as 1 though its request lands at index 2.
  for (std::size_t position = 0; position < formats.size(); ++position) {
    const MultipleAudioFormat& format = formats[position];
    std::string suffix =
        format.addsFormatSuffix(position, usePrefixSampleRate) ? format.formatSuffixText() : std::string();
    appendFormat(requestFor(format, std::move(suffix), addToProject), format.includeMp3, requests);
  }
  return requests;
}

void ExportFormatPlanning::appendFormat(const FormatBounceRequest& request, bool alsoMp3,
                                        std::vector<FormatBounceRequest>& into) {
  // request must not refer to an element of into: push_back may reallocate, and request is read
  // again below.
  into.push_back(request);
  if (alsoMp3 && request.audioFormat != AudioFormat::mp3) {
    FormatBounceRequest twin = request;
    twin.audioFormat = AudioFormat::mp3;
    into.push_back(std::move(twin));
  }
}

std::string ExportFormatPlanning::formatLabel(const FormatBounceRequest& request) {
  // Integer division drops the remainder, so 44100 shows as 44k and 88200 as 88k.
  return fmt::format("{} {}k/{}b", audioFormatName(request.audioFormat), request.sampleRate / 1000, request.bitDepth);
}

}  // namespace orvin2
