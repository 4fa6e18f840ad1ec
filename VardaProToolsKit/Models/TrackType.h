// TrackType: the kind of a Pro Tools track (audio, MIDI, aux, folder, ...), as the scripting kit
// reads it from the type tokens of PTSL's track list and as every stored track carries it.
//
// The kit, the helper and the panel use it to group, isolate and describe session tracks; its label
// is the user-facing name of the kind, which messages put lower-cased into sentences. A track type
// is stored as its raw number (0 to 16); those numbers are a storage and wire format and never
// change. Plain value; every function may be called from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace varda::protools {

enum class TrackType : std::uint8_t {
  unknown = 0,
  midi = 1,
  audio = 2,
  aux = 3,
  video = 4,
  vca = 5,
  tempo = 6,
  markers = 7,
  meter = 8,
  keySignature = 9,
  chordSymbols = 10,
  instrument = 11,
  master = 12,
  heat = 13,
  basicFolder = 14,
  routingFolder = 15,
  compLane = 16,
};

// Every case in raw-number order.
const std::vector<TrackType>& allTrackTypes();

// The user-facing name of the kind ("Audio", "Routing Folder", "Folder" for a basic folder).
std::string_view label(TrackType type);

// The case with raw number `rawValue`; nothing above 16.
std::optional<TrackType> trackTypeFromRawValue(std::uint64_t rawValue);

// The case a PTSL type token names. Each kind has three spellings, the modern "TType_" one, the
// older "TT_" one and a bare word, compared whole and case-sensitively. Any other text, the empty
// text included, gives `audio` (the kind most tracks are) and logs an error to the kit's
// scripting log; it never fails.
TrackType trackTypeFromString(std::string_view token);

}  // namespace varda::protools

// Stored as the raw number. Reading requires an 8-bit unsigned number and a known case: anything
// else fails with the decoder's error. A track reads its type more leniently (Track.h).
template <>
struct platform::Coding<varda::protools::TrackType> {
  static varda::protools::TrackType decode(const platform::Decoder& decoder);
  static platform::Value encode(varda::protools::TrackType type) { return platform::Value(static_cast<std::uint8_t>(type)); }
};
