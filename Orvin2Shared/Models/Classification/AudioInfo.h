// AudioInfo: the technical facts of one audio file (length, sample rate, channels, bit depth and
// file format).
//
// An import track carries it with the file it imports, so it travels in import jobs between the
// panel and the helper and takes part in the track's equality. The stored form is the same in JSON
// documents and in the binary property lists of the panel socket. Nothing is range-checked: a
// negative length or a sample rate of 0 is kept as read. Equality compares all five fields, the
// length as a floating-point number (so a length that is not a number equals nothing); the record
// is deliberately not hashable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct AudioInfo {
  // The file's length in seconds.
  double durationSeconds = 0;
  // Sample frames per second.
  std::int64_t sampleRate = 0;
  std::int64_t channelCount = 0;
  // Bits per sample; absent when not known.
  std::optional<std::int64_t> bitDepth;
  // The name of the file's format.
  std::string fileFormat;

  // "durationSeconds", "sampleRate", "channelCount" and "fileFormat" are required (a missing key,
  // a null or a value of the wrong kind fails with the coder's error); a missing or null "bitDepth"
  // gives an absent bit depth.
  static AudioInfo decode(const platform::Decoder& decoder);
  // Writes "durationSeconds", "sampleRate", "channelCount", "bitDepth" (only when known) and
  // "fileFormat", in that order.
  platform::Value encode() const;

  friend bool operator==(const AudioInfo&, const AudioInfo&) = default;
};

}  // namespace orvin2
