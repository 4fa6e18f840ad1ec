// PTSLSpotLocationType: which point of an imported clip lands on a spot position (its start, its
// sync point or its end), as the spot location of the import body's audio data carries it.
//
// Two spellings: the raw value is the older token (the only one fromRawValue accepts), modernToken
// the newer one; token(value, version) picks the one the host expects.
// Plain value; every function may be called from any thread.
#pragma once

#include <string_view>

#include "Platform/Coding/RawValueEnumeration.h"
#include "VardaProToolsKit/Messaging/TokenSpelling.h"

namespace varda::protools {

enum class PTSLSpotLocationType { start, syncPoint, end };

inline constexpr platform::RawValueTable<PTSLSpotLocationType, 3> kPTSLSpotLocationTypeCases{
    "PTSLSpotLocationType",
    {{{PTSLSpotLocationType::start, "Start"},
      {PTSLSpotLocationType::syncPoint, "SyncPoint"},
      {PTSLSpotLocationType::end, "End"}}}};

constexpr const auto& rawValueTable(PTSLSpotLocationType) { return kPTSLSpotLocationTypeCases; }

inline constexpr OtherSpellings<PTSLSpotLocationType, 3> kPTSLSpotLocationTypeModernTokens{{
    {PTSLSpotLocationType::start, "SLType_Start"},
    {PTSLSpotLocationType::syncPoint, "SLType_SyncPoint"},
    {PTSLSpotLocationType::end, "SLType_End"}}};

// The newer spelling, sent to Pro Tools 2025.6 and later.
constexpr std::string_view modernToken(PTSLSpotLocationType value) {
  return otherSpelling(kPTSLSpotLocationTypeModernTokens, value);
}

// The spelling to send to `version`: the raw value for an unknown host or one before 2025.6, the
// modern token from then on.
constexpr std::string_view token(PTSLSpotLocationType value, const HostVersion& version) {
  return tokenFor(version, platform::rawValue(value), modernToken(value));
}

}  // namespace varda::protools
