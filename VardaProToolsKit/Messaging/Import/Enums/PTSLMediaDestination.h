// PTSLMediaDestination: where imported media goes (new tracks, the clip list, the main video track),
// as the import body's audio data and the export mix body's import-back options carry it.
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

enum class PTSLMediaDestination { newTrack, clipList, mainVideoTrack, none };

inline constexpr platform::RawValueTable<PTSLMediaDestination, 4> kPTSLMediaDestinationCases{
    "PTSLMediaDestination",
    {{{PTSLMediaDestination::newTrack, "MD_NewTrack"},
      {PTSLMediaDestination::clipList, "MD_ClipList"},
      {PTSLMediaDestination::mainVideoTrack, "MD_MainVideoTrack"},
      {PTSLMediaDestination::none, "MD_None"}}}};

constexpr const auto& rawValueTable(PTSLMediaDestination) { return kPTSLMediaDestinationCases; }

inline constexpr OtherSpellings<PTSLMediaDestination, 4> kPTSLMediaDestinationModernTokens{{
    {PTSLMediaDestination::newTrack, "MDestination_NewTrack"},
    {PTSLMediaDestination::clipList, "MDestination_ClipList"},
    {PTSLMediaDestination::mainVideoTrack, "MDestination_MainVideoTrack"},
    {PTSLMediaDestination::none, "MDestination_None"}}};

// The newer spelling, sent to Pro Tools 2025.6 and later.
constexpr std::string_view modernToken(PTSLMediaDestination value) {
  return otherSpelling(kPTSLMediaDestinationModernTokens, value);
}

// The spelling to send to `version`: the raw value for an unknown host or one before 2025.6, the
// modern token from then on.
constexpr std::string_view token(PTSLMediaDestination value, const HostVersion& version) {
  return tokenFor(version, platform::rawValue(value), modernToken(value));
}

}  // namespace varda::protools
