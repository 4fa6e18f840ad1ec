// PTSLVideoExportOption: what a bounce does with video (same as source or transcode), as PTSL's
// EM_VideoExportOptions tokens name it; the export mix body's video settings carry it. The raw value
// is the token sent, whatever the host version.
// Plain value; every function may be called from any thread.
#pragma once

#include "Platform/Coding/RawValueEnumeration.h"

namespace varda::protools {

enum class PTSLVideoExportOption { sameAsSource, transcode, none };

inline constexpr platform::RawValueTable<PTSLVideoExportOption, 3> kPTSLVideoExportOptionCases{
    "PTSLVideoExportOption",
    {{{PTSLVideoExportOption::sameAsSource, "VE_SameAsSource"},
      {PTSLVideoExportOption::transcode, "VE_Transcode"},
      {PTSLVideoExportOption::none, "VE_None"}}}};

constexpr const auto& rawValueTable(PTSLVideoExportOption) { return kPTSLVideoExportOptionCases; }

}  // namespace varda::protools
