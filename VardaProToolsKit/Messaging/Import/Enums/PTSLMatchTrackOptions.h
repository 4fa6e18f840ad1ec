// PTSLMatchTrackOptions: whether tracks imported from another session are matched to tracks of the
// open session (no matching, match tracks, or import as new tracks), as the session-data part of the
// import body carries it.
//
// Two spellings: the raw value is the older token (the only one fromRawValue accepts), modernToken
// the newer one; token(value, version) picks the one the host expects.
// Plain value; every function may be called from any thread.
#pragma once

#include <string_view>

#include "Platform/Coding/RawValueEnumeration.h"
#include "VardaProToolsKit/Messaging/TokenSpelling.h"

namespace varda::protools {

enum class PTSLMatchTrackOptions { none, matchTracks, importAsNewTrack };

inline constexpr platform::RawValueTable<PTSLMatchTrackOptions, 3> kPTSLMatchTrackOptionsCases{
    "PTSLMatchTrackOptions",
    {{{PTSLMatchTrackOptions::none, "MT_None"},
      {PTSLMatchTrackOptions::matchTracks, "MT_MatchTracks"},
      {PTSLMatchTrackOptions::importAsNewTrack, "MT_ImportAsNewTrack"}}}};

constexpr const auto& rawValueTable(PTSLMatchTrackOptions) { return kPTSLMatchTrackOptionsCases; }

inline constexpr OtherSpellings<PTSLMatchTrackOptions, 3> kPTSLMatchTrackOptionsModernTokens{{
    {PTSLMatchTrackOptions::none, "MTOptions_None"},
    {PTSLMatchTrackOptions::matchTracks, "MTOptions_MatchTracks"},
    {PTSLMatchTrackOptions::importAsNewTrack, "MTOptions_ImportAsNewTrack"}}};

// The newer spelling, sent to Pro Tools 2025.6 and later.
constexpr std::string_view modernToken(PTSLMatchTrackOptions value) {
  return otherSpelling(kPTSLMatchTrackOptionsModernTokens, value);
}

// The spelling to send to `version`: the raw value for an unknown host or one before 2025.6, the
// modern token from then on.
constexpr std::string_view token(PTSLMatchTrackOptions value, const HostVersion& version) {
  return tokenFor(version, platform::rawValue(value), modernToken(value));
}

}  // namespace varda::protools
