// PTSLMediaLocation: where on the timeline imported media is placed (session start, song start, the
// selection, a spot location), as the import body's audio data and the export mix body's import-back
// options carry it.
//
// Two spellings: the raw value is the older token (the only one fromRawValue accepts), modernToken
// the newer one; token(value, version) picks the one the host expects. The import's audio data sends
// token(value, version); the export mix body's import options always send the raw value.
// Plain value; every function may be called from any thread.
#pragma once

#include <string_view>

#include "Platform/Coding/RawValueEnumeration.h"
#include "VardaProToolsKit/Messaging/TokenSpelling.h"

namespace varda::protools {

enum class PTSLMediaLocation { sessionStart, songStart, selection, spot, none };

inline constexpr platform::RawValueTable<PTSLMediaLocation, 5> kPTSLMediaLocationCases{
    "PTSLMediaLocation",
    {{{PTSLMediaLocation::sessionStart, "ML_SessionStart"},
      {PTSLMediaLocation::songStart, "ML_SongStart"},
      {PTSLMediaLocation::selection, "ML_Selection"},
      {PTSLMediaLocation::spot, "ML_Spot"},
      {PTSLMediaLocation::none, "ML_None"}}}};

constexpr const auto& rawValueTable(PTSLMediaLocation) { return kPTSLMediaLocationCases; }

inline constexpr OtherSpellings<PTSLMediaLocation, 5> kPTSLMediaLocationModernTokens{{
    {PTSLMediaLocation::sessionStart, "MLocation_SessionStart"},
    {PTSLMediaLocation::songStart, "MLocation_SongStart"},
    {PTSLMediaLocation::selection, "MLocation_Selection"},
    {PTSLMediaLocation::spot, "MLocation_Spot"},
    {PTSLMediaLocation::none, "MLocation_None"}}};

// The newer spelling, sent to Pro Tools 2025.6 and later.
constexpr std::string_view modernToken(PTSLMediaLocation value) {
  return otherSpelling(kPTSLMediaLocationModernTokens, value);
}

// The spelling to send to `version`: the raw value for an unknown host or one before 2025.6, the
// modern token from then on.
constexpr std::string_view token(PTSLMediaLocation value, const HostVersion& version) {
  return tokenFor(version, platform::rawValue(value), modernToken(value));
}

}  // namespace varda::protools
