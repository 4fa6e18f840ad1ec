// PTSLTrackInsertionPoint: where CreateNewTracks puts the tracks it makes (before or after a named
// track, first, or last), as its "insertion_point_position" token.
//
// The create-tracks body writes the raw value, the same spelling for every Pro Tools version.
// A plain value; use it on any thread.
#pragma once

#include "Platform/Coding/RawValueEnumeration.h"

namespace varda::protools {

enum class PTSLTrackInsertionPoint {
  before,
  after,
  first,
  last,
};

inline constexpr platform::RawValueTable<PTSLTrackInsertionPoint, 4> kPTSLTrackInsertionPointCases{
    "PTSLTrackInsertionPoint",
    {{
        {PTSLTrackInsertionPoint::before, "TIPoint_Before"},
        {PTSLTrackInsertionPoint::after, "TIPoint_After"},
        {PTSLTrackInsertionPoint::first, "TIPoint_First"},
        {PTSLTrackInsertionPoint::last, "TIPoint_Last"},
    }}};
constexpr const auto& rawValueTable(PTSLTrackInsertionPoint) { return kPTSLTrackInsertionPointCases; }

}  // namespace varda::protools
