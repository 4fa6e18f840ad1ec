/*
 * Maps track types to and from labels, raw numbers and PTSL tokens, all driven by one table.
 * Labels and raw numbers are found by position, tokens by a search through the rows, so a new type
 * needs its row at the index of its raw number. The two ways in treat unknown input differently:
 * an unrecognised token is logged and becomes audio, while an unknown stored number is refused.
 */
#include "VardaProToolsKit/Models/TrackType.h"

#include <array>
#include <string>

#include "VardaProToolsKit/Models/PtslLog.h"

namespace varda::protools {
namespace {

// One row holds everything known about a kind, so its label and its spellings cannot drift apart
// in separate tables.
struct TrackTypeEntry {
  TrackType type;
  std::string_view label;
  // The modern, the older and the bare spelling PTSL has used for the kind.
  std::array<std::string_view, 3> tokens;
};

// Indexed by raw number. The bare spellings of audio and video carry a "Track" suffix: PTSL never
// sent a bare "Audio" or "Video", so those texts are not recognised.
constexpr std::array<TrackTypeEntry, 17> kTrackTypes{{
    {TrackType::unknown, "Unknown", {"TType_Unknown", "TT_Unknown", "Unknown"}},
    {TrackType::midi, "MIDI", {"TType_Midi", "TT_Midi", "Midi"}},
    {TrackType::audio, "Audio", {"TType_Audio", "TT_Audio", "AudioTrack"}},
    {TrackType::aux, "Aux", {"TType_Aux", "TT_Aux", "Aux"}},
    {TrackType::video, "Video", {"TType_Video", "TT_Video", "VideoTrack"}},
    {TrackType::vca, "VCA", {"TType_Vca", "TT_Vca", "Vca"}},
    {TrackType::tempo, "Tempo", {"TType_Tempo", "TT_Tempo", "Tempo"}},
    {TrackType::markers, "Markers", {"TType_Markers", "TT_Markers", "Markers"}},
    {TrackType::meter, "Meter", {"TType_Meter", "TT_Meter", "Meter"}},
    {TrackType::keySignature, "Key Signature", {"TType_KeySignature", "TT_KeySignature", "KeySignature"}},
    {TrackType::chordSymbols, "Chord Symbols", {"TType_ChordSymbols", "TT_ChordSymbols", "ChordSymbols"}},
    {TrackType::instrument, "Instrument", {"TType_Instrument", "TT_Instrument", "Instrument"}},
    {TrackType::master, "Master", {"TType_Master", "TT_Master", "Master"}},
    {TrackType::heat, "Heat", {"TType_Heat", "TT_Heat", "Heat"}},
    {TrackType::basicFolder, "Folder", {"TType_BasicFolder", "TT_BasicFolder", "BasicFolder"}},
    {TrackType::routingFolder, "Routing Folder", {"TType_RoutingFolder", "TT_RoutingFolder", "RoutingFolder"}},
    {TrackType::compLane, "Comp Lane", {"TType_CompLane", "TT_CompLane", "CompLane"}},
}};

}  // namespace

const std::vector<TrackType>& allTrackTypes() {
  // Built from the table on the first call and then shared, so the list follows the table's order
  // and picks up new rows by itself.
  static const std::vector<TrackType> cases = [] {
    std::vector<TrackType> result;
    for (const auto& entry : kTrackTypes) result.push_back(entry.type);
    return result;
  }();
  return cases;
}

std::string_view label(TrackType type) {
  const auto index = static_cast<std::size_t>(type);
  // A value cast from a number past the last row yields an empty label, not a read beyond the
  // table.
  return index < kTrackTypes.size() ? kTrackTypes[index].label : std::string_view{};
}

std::optional<TrackType> trackTypeFromRawValue(std::uint64_t rawValue) {
  // The full 64-bit number is checked before it is used as an index; 16 is the last one accepted.
  if (rawValue >= kTrackTypes.size()) return std::nullopt;
  return kTrackTypes[rawValue].type;
}

TrackType trackTypeFromString(std::string_view token) {
  for (const auto& entry : kTrackTypes) {
    for (const auto candidate : entry.tokens) {
      // The match is exact and case-sensitive: "TT_Aux" and "Aux" both give aux, but "aux" falls
      // through to the error below.
      if (candidate == token) return entry.type;
    }
  }
  // Reached for empty text too. The "Unknown" spellings are in the table, so they return the
  // unknown type without a log line.
  ptslLog().error("TrackType: unrecognized PTSL track type '{}' \u2014 defaulting to Audio", token);
  return TrackType::audio;
}

}  // namespace varda::protools

// Strict on purpose of the stored form: a number of 17 or more throws here, so a reader that wants
// a fallback has to look up the raw number itself, as Track's decode does.
varda::protools::TrackType platform::Coding<varda::protools::TrackType>::decode(const platform::Decoder& decoder) {
  const auto raw = decoder.decodeSingle<std::uint8_t>();
  if (const auto type = varda::protools::trackTypeFromRawValue(raw)) return *type;
  throw decoder.dataCorrupted("Cannot initialize TrackType from invalid UInt8 value " + std::to_string(raw));
}
