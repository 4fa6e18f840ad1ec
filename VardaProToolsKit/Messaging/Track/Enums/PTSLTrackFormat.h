// PTSLTrackFormat: the channel format of tracks CreateNewTracks makes, as its "track_format" token.
//
// Not the track model's TrackFormat (Models/TrackFormat.h), which reads every format Pro Tools
// reports; the system only creates mono and stereo tracks. The create-tracks body writes the raw
// value, the same spelling for every Pro Tools version. A plain value; use it on any thread.
#pragma once

#include "Platform/Coding/RawValueEnumeration.h"

namespace varda::protools {

enum class PTSLTrackFormat {
  mono,
  stereo,
};

inline constexpr platform::RawValueTable<PTSLTrackFormat, 2> kPTSLTrackFormatCases{
    "PTSLTrackFormat",
    {{
        {PTSLTrackFormat::mono, "TF_Mono"},
        {PTSLTrackFormat::stereo, "TF_Stereo"},
    }}};
constexpr const auto& rawValueTable(PTSLTrackFormat) { return kPTSLTrackFormatCases; }

}  // namespace varda::protools
