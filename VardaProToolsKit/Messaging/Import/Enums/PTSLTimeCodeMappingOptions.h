// PTSLTimeCodeMappingOptions: how time code is mapped when data of another session is imported (keep
// absolute values, keep relative values, or map the start time code to a given value), as the
// session-data part of the import body carries it.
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

enum class PTSLTimeCodeMappingOptions { maintainAbsolute, maintainRelative, mapStartTimeCodeTo };

inline constexpr platform::RawValueTable<PTSLTimeCodeMappingOptions, 3> kPTSLTimeCodeMappingOptionsCases{
    "PTSLTimeCodeMappingOptions",
    {{{PTSLTimeCodeMappingOptions::maintainAbsolute, "TCMOptions_MaintainAbsoluteTimeCodeValues"},
      {PTSLTimeCodeMappingOptions::maintainRelative, "TCMOptions_MaintainRelativeTimeCodeValues"},
      {PTSLTimeCodeMappingOptions::mapStartTimeCodeTo, "TCMOptions_MapStartTimeCodeTo"}}}};

constexpr const auto& rawValueTable(PTSLTimeCodeMappingOptions) { return kPTSLTimeCodeMappingOptionsCases; }

inline constexpr OtherSpellings<PTSLTimeCodeMappingOptions, 3> kPTSLTimeCodeMappingOptionsLegacyTokens{{
    {PTSLTimeCodeMappingOptions::maintainAbsolute, "MaintainAbsoluteTimeCodeValues"},
    {PTSLTimeCodeMappingOptions::maintainRelative, "MaintainRelativeTimeCodeValues"},
    {PTSLTimeCodeMappingOptions::mapStartTimeCodeTo, "MapStartTimeCodeTo"}}};

// The spelling to send to `version`: the older spelling for an unknown host or one before 2025.6,
// the raw value from then on.
constexpr std::string_view token(PTSLTimeCodeMappingOptions value, const HostVersion& version) {
  return tokenFor(version, otherSpelling(kPTSLTimeCodeMappingOptionsLegacyTokens, value), platform::rawValue(value));
}

}  // namespace varda::protools
