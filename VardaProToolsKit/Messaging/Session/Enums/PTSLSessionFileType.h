// PTSLSessionFileType: the audio file type of a new session, as CreateSession's "file_type" token.
//
// The create-session body writes its raw value, the same spelling for every Pro Tools version.
// PTSL's further file types (AAF, OMF, MXF) are never asked for and have no case. A plain value;
// use it on any thread.
#pragma once

#include "Platform/Coding/RawValueEnumeration.h"

namespace varda::protools {

enum class PTSLSessionFileType {
  wave,
  aiff,
};

inline constexpr platform::RawValueTable<PTSLSessionFileType, 2> kPTSLSessionFileTypeCases{
    "PTSLSessionFileType",
    {{
        {PTSLSessionFileType::wave, "FT_WAVE"},
        {PTSLSessionFileType::aiff, "FT_AIFF"},
    }}};
constexpr const auto& rawValueTable(PTSLSessionFileType) { return kPTSLSessionFileTypeCases; }

}  // namespace varda::protools
