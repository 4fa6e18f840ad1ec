// PTSLVideoMediaOptions: how the video media of imported session data is handled (link to the source
// or copy from it), as the session-data part of the import body carries it.
//
// Two spellings, the other way round from most: the raw value is the newer token (the only one
// fromRawValue accepts); the older one is reachable only through token(value, version), which picks
// the one the host expects.
// Plain value; every function may be called from any thread.
#pragma once

#include <string_view>

#include "Platform/Coding/RawValueEnumeration.h"
#include "VardaProToolsKit/Messaging/TokenSpelling.h"

namespace varda::protools {

enum class PTSLVideoMediaOptions { linkToSource, copyFromSource };

inline constexpr platform::RawValueTable<PTSLVideoMediaOptions, 2> kPTSLVideoMediaOptionsCases{
    "PTSLVideoMediaOptions",
    {{{PTSLVideoMediaOptions::linkToSource, "VMOptions_LinkToSourceVideo"},
      {PTSLVideoMediaOptions::copyFromSource, "VMOptions_CopyFromSourceVideo"}}}};

constexpr const auto& rawValueTable(PTSLVideoMediaOptions) { return kPTSLVideoMediaOptionsCases; }

inline constexpr OtherSpellings<PTSLVideoMediaOptions, 2> kPTSLVideoMediaOptionsLegacyTokens{{
    {PTSLVideoMediaOptions::linkToSource, "LinkToSourceVideo"},
    {PTSLVideoMediaOptions::copyFromSource, "CopyFromSourceVideo"}}};

// The spelling to send to `version`: the older spelling for an unknown host or one before 2025.6,
// the raw value from then on.
constexpr std::string_view token(PTSLVideoMediaOptions value, const HostVersion& version) {
  return tokenFor(version, otherSpelling(kPTSLVideoMediaOptionsLegacyTokens, value), platform::rawValue(value));
}

}  // namespace varda::protools
