// MultipleAudioFormat: one audio format a print is bounced in: file type and format, sample rate and
// bit depth, MP3 quality, the bounce options that go with it, and whether and how the format is named
// in the bounced file's name.
//
// The export settings hold the list of formats every print is bounced in, and a print may carry its
// own list in place of it. The export run turns each format into one bounce, plus an MP3 bounce beside
// it when `includeMp3` asks for one. The record travels inside export jobs on the panel socket and is
// kept in the panel's stored settings.
//
// Read strictly: the twelve required keys have no defaults, so a record that lacks one is refused
// rather than read as some other format. A plain value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "Orvin2Shared/Models/Export/BounceFormat.h"
#include "Orvin2Shared/Models/Routes/RouteOutput.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

// A default-made format is the export screen's built-in one: WAV, interleaved, 24 bit, 44100 Hz, MP3
// quality high, audio tail on, normalising off, every other option off, no route, no naming choice.
struct MultipleAudioFormat {
  AudioFormat audioFormat = AudioFormat::wav;
  // Also bounce an MP3 with the same settings beside a non-MP3 file.
  bool includeMp3 = false;
  bool includeAudioTail = true;
  // Import the bounced file back into the session (the export run also does when the export
  // settings ask for it for every format).
  bool addToProject = false;
  bool includeAutomations = false;
  bool bypassEffects = false;
  bool bounceSecondCyclePass = false;
  Normalize normalize = Normalize::off;
  FileFormat fileFormat = FileFormat::interleaved;
  // The encoding quality when the file type is MP3.
  MP3Quality mp3Quality = MP3Quality::high;
  std::int64_t bitDepth = 24;
  // In hertz.
  std::int64_t sampleRate = 44100;
  // An output or bus kept with this format.
  std::optional<RouteOutput> routeOutput;
  // Whether the format suffix is added to the bounced file's name; absent when not chosen.
  std::optional<bool> addFormatToFileName;
  // The spelling of that suffix; absent when not chosen (underscoreBit is then used).
  std::optional<FormatSuffixStyle> formatSuffixStyle;

  // Whether the bounced file of this format, at `position` in its list (from 0), is named with the
  // format suffix: `addFormatToFileName` alone decides when present; when absent, every format but
  // the first gets it, and the first too when the export settings' `usePrefixSampleRate` is set. The
  // MP3 bounce that `includeMp3` adds follows its format.
  bool addsFormatSuffix(std::size_t position, bool usePrefixSampleRate) const;
  // The suffix in this format's style (underscoreBit when none is chosen) for its own sample rate and
  // bit depth, without a leading separator: "48k_24bit".
  std::string formatSuffixText() const;

  // Every one of the twelve required keys must be present with a value of its type (keyNotFound,
  // valueNotFound, typeMismatch or, for an unknown raw value, dataCorrupted otherwise); the three
  // optional ones read a missing key or a null as absent but still fail on a wrong kind.
  static MultipleAudioFormat decode(const platform::Decoder& decoder);
  // The twelve required keys in field order, then "routeOutput", "addFormatToFileName" and
  // "formatSuffixStyle" only when present.
  platform::Value encode() const;

  // Field by field, all fifteen; `routeOutput` by RouteOutput's equality. Two formats that differ only
  // in an absent against an explicit underscoreBit style are different, although they name files alike.
  friend bool operator==(const MultipleAudioFormat&, const MultipleAudioFormat&) = default;
};

}  // namespace orvin2
