// PTSLMP3Quality: the MP3 encoder quality, as PTSL's MP3EncodingOptionsQuality tokens name it; the
// export mix body's MP3 encoder settings carry it. The raw value is the token sent, whatever the host
// version.
// Plain value; every function may be called from any thread.
#pragma once

#include "Platform/Coding/RawValueEnumeration.h"

namespace varda::protools {

enum class PTSLMP3Quality { low, highest };

inline constexpr platform::RawValueTable<PTSLMP3Quality, 2> kPTSLMP3QualityCases{
    "PTSLMP3Quality",
    {{{PTSLMP3Quality::low, "MP3EOQuality_Low"},
      {PTSLMP3Quality::highest, "MP3EOQuality_Highest"}}}};

constexpr const auto& rawValueTable(PTSLMP3Quality) { return kPTSLMP3QualityCases; }

}  // namespace varda::protools
