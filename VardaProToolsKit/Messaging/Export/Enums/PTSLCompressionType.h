// PTSLCompressionType: the compression of bounced audio (PCM or none), as PTSL's CompressionType
// tokens name it; the export mix body's audio format carries it. The raw value is the token sent,
// whatever the host version.
// Plain value; every function may be called from any thread.
#pragma once

#include "Platform/Coding/RawValueEnumeration.h"

namespace varda::protools {

enum class PTSLCompressionType { pcm, none };

inline constexpr platform::RawValueTable<PTSLCompressionType, 2> kPTSLCompressionTypeCases{
    "PTSLCompressionType",
    {{{PTSLCompressionType::pcm, "CT_PCM"},
      {PTSLCompressionType::none, "CT_None"}}}};

constexpr const auto& rawValueTable(PTSLCompressionType) { return kPTSLCompressionTypeCases; }

}  // namespace varda::protools
