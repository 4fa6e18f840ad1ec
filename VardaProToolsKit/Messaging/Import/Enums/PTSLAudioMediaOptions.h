// PTSLAudioMediaOptions: how the audio media of tracks imported from another session is handled
// (link to the source, copy or consolidate from it, or force it to the open session's format), as
// the session-data part of the import body carries it.
//
// Two spellings: the raw value is the older token (the only one fromRawValue accepts), modernToken
// the newer one; token(value, version) picks the one the host expects.
// Plain value; every function may be called from any thread.
#pragma once

#include <string_view>

#include "Platform/Coding/RawValueEnumeration.h"
#include "VardaProToolsKit/Messaging/TokenSpelling.h"

namespace varda::protools {

enum class PTSLAudioMediaOptions { linkToSource, copyFromSource, consolidateFromSource, forceToTargetFormat };

inline constexpr platform::RawValueTable<PTSLAudioMediaOptions, 4> kPTSLAudioMediaOptionsCases{
    "PTSLAudioMediaOptions",
    {{{PTSLAudioMediaOptions::linkToSource, "LinkToSourceAudio"},
      {PTSLAudioMediaOptions::copyFromSource, "CopyFromSourceAudio"},
      {PTSLAudioMediaOptions::consolidateFromSource, "ConsolidateFromSourceAudio"},
      {PTSLAudioMediaOptions::forceToTargetFormat, "ForceToTargetSessionFormat"}}}};

constexpr const auto& rawValueTable(PTSLAudioMediaOptions) { return kPTSLAudioMediaOptionsCases; }

inline constexpr OtherSpellings<PTSLAudioMediaOptions, 4> kPTSLAudioMediaOptionsModernTokens{{
    {PTSLAudioMediaOptions::linkToSource, "AMOptions_LinkToSourceAudio"},
    {PTSLAudioMediaOptions::copyFromSource, "AMOptions_CopyFromSourceAudio"},
    {PTSLAudioMediaOptions::consolidateFromSource, "AMOptions_ConsolidateFromSourceAudio"},
    {PTSLAudioMediaOptions::forceToTargetFormat, "AMOptions_ForceToTargetSessionFormat"}}};

// The newer spelling, sent to Pro Tools 2025.6 and later.
constexpr std::string_view modernToken(PTSLAudioMediaOptions value) {
  return otherSpelling(kPTSLAudioMediaOptionsModernTokens, value);
}

// The spelling to send to `version`: the raw value for an unknown host or one before 2025.6, the
// modern token from then on.
constexpr std::string_view token(PTSLAudioMediaOptions value, const HostVersion& version) {
  return tokenFor(version, platform::rawValue(value), modernToken(value));
}

}  // namespace varda::protools
