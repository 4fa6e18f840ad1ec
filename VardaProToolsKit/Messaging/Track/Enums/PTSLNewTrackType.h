// PTSLNewTrackType: the kind of track CreateNewTracks makes (audio or basic folder), as its
// "track_type" token.
//
// Not the track model's TrackType (Models/TrackType.h), which reads every kind Pro Tools reports;
// this names only the kinds the system creates. PTSL knows each value under an older and a newer,
// prefixed spelling: the raw value (what fromRawValue accepts) is the older one, modernToken the
// newer one, and token() picks the one a given host expects. The create-tracks body sends token().
// Pure; use it on any thread.
#pragma once

#include <string_view>

#include "Platform/Coding/RawValueEnumeration.h"
#include "VardaProToolsKit/Messaging/TokenSpelling.h"

namespace varda::protools {

enum class PTSLNewTrackType {
  audio,
  basicFolder,
};

inline constexpr platform::RawValueTable<PTSLNewTrackType, 2> kPTSLNewTrackTypeCases{
    "PTSLNewTrackType",
    {{
        {PTSLNewTrackType::audio, "TT_Audio"},
        {PTSLNewTrackType::basicFolder, "TT_BasicFolder"},
    }}};
constexpr const auto& rawValueTable(PTSLNewTrackType) { return kPTSLNewTrackTypeCases; }

inline constexpr OtherSpellings<PTSLNewTrackType, 2> kPTSLNewTrackTypeModernTokens{{
    {PTSLNewTrackType::audio, "TType_Audio"},
    {PTSLNewTrackType::basicFolder, "TType_BasicFolder"},
}};

// The newer spelling, sent to Pro Tools 2025.6 and later.
constexpr std::string_view modernToken(PTSLNewTrackType value) {
  return otherSpelling(kPTSLNewTrackTypeModernTokens, value);
}

// The spelling `version` expects: the raw value for an unknown host or one before 2025.6, the
// modern token from then on.
constexpr std::string_view token(PTSLNewTrackType value, const HostVersion& version) {
  return tokenFor(version, platform::rawValue(value), modernToken(value));
}

}  // namespace varda::protools
