// PTSLImportType: what an import request brings in, audio files or data of another session, as
// PTSL's ImportType tokens name it; the import body carries it. The raw value is the token sent,
// whatever the host version.
// Plain value; every function may be called from any thread.
#pragma once

#include "Platform/Coding/RawValueEnumeration.h"

namespace varda::protools {

enum class PTSLImportType { audio, session };

inline constexpr platform::RawValueTable<PTSLImportType, 2> kPTSLImportTypeCases{
    "PTSLImportType",
    {{{PTSLImportType::audio, "Audio"},
      {PTSLImportType::session, "Session"}}}};

constexpr const auto& rawValueTable(PTSLImportType) { return kPTSLImportTypeCases; }

}  // namespace varda::protools
