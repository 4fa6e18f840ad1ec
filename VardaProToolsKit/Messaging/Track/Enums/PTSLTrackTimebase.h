// PTSLTrackTimebase: the timebase of tracks CreateNewTracks makes (samples or ticks), as its
// "track_timebase" token.
//
// The create-tracks body writes the raw value, the same spelling for every Pro Tools version.
// A plain value; use it on any thread.
#pragma once

#include "Platform/Coding/RawValueEnumeration.h"

namespace varda::protools {

enum class PTSLTrackTimebase {
  samples,
  ticks,
};

inline constexpr platform::RawValueTable<PTSLTrackTimebase, 2> kPTSLTrackTimebaseCases{
    "PTSLTrackTimebase",
    {{
        {PTSLTrackTimebase::samples, "TTB_Samples"},
        {PTSLTrackTimebase::ticks, "TTB_Ticks"},
    }}};
constexpr const auto& rawValueTable(PTSLTrackTimebase) { return kPTSLTrackTimebaseCases; }

}  // namespace varda::protools
