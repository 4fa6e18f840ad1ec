// TrackFormat: the channel format of a Pro Tools track (mono, stereo, or another multichannel
// format), as the scripting kit reads it from PTSL's format tokens and as every stored track
// carries it.
//
// The export and import flows use it to pick bounce layouts and stereo pairs. A track format is
// stored as its raw number (0 to 3); those numbers are a storage and wire format and never change.
// Plain value; every function may be called from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace varda::protools {

enum class TrackFormat : std::uint8_t {
  unknown = 0,
  mono = 1,
  stereo = 2,
  // Every multichannel format beyond stereo (LCR, quad, 5.1, ...); its label is "Surround".
  other = 3,
};

// Every case in raw-number order.
const std::vector<TrackFormat>& allTrackFormats();

// The user-facing name of the format ("Mono", "Stereo", "Surround" for `other`).
std::string_view label(TrackFormat format);

// The case with raw number `rawValue`; nothing above 3.
std::optional<TrackFormat> trackFormatFromRawValue(std::uint64_t rawValue);

// The case a PTSL format token names, compared case-sensitively: the modern "TFormat_" and older
// "TF_" spellings and a bare word for unknown, mono and stereo; any other token with one of the two
// prefixes is `other`; everything else, the empty text included, is `unknown`. Never fails and
// logs nothing.
TrackFormat trackFormatFromString(std::string_view token);

}  // namespace varda::protools

// Stored as the raw number. Reading requires an 8-bit unsigned number of a known case: anything
// else fails with the decoder's error.
template <>
struct platform::Coding<varda::protools::TrackFormat> {
  static varda::protools::TrackFormat decode(const platform::Decoder& decoder);
  static platform::Value encode(varda::protools::TrackFormat format) {
    return platform::Value(static_cast<std::uint8_t>(format));
  }
};
