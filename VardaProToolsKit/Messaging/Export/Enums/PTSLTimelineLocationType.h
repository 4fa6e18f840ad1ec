// PTSLTimelineLocationType: the unit in which a timeline position is written (samples, time code,
// bars and beats, ...), as PTSL's TimelineLocationType tokens name it.
//
// The timeline selection bodies, the export mix body's start and end and the import body's spot
// location carry it beside their position texts; the client's timeline operations take it as an
// argument. The raw value is the token sent; PTSL knows each value under this one spelling only.
// Plain value; every function may be called from any thread.
#pragma once

#include "Platform/Coding/RawValueEnumeration.h"

namespace varda::protools {

enum class PTSLTimelineLocationType { samples, ticks, frames, minSecs, timeCode, barsBeats, feetFrames, seconds };

inline constexpr platform::RawValueTable<PTSLTimelineLocationType, 8> kPTSLTimelineLocationTypeCases{
    "PTSLTimelineLocationType",
    {{{PTSLTimelineLocationType::samples, "TLType_Samples"},
      {PTSLTimelineLocationType::ticks, "TLType_Ticks"},
      {PTSLTimelineLocationType::frames, "TLType_Frames"},
      {PTSLTimelineLocationType::minSecs, "TLType_MinSecs"},
      {PTSLTimelineLocationType::timeCode, "TLType_TimeCode"},
      {PTSLTimelineLocationType::barsBeats, "TLType_BarsBeats"},
      {PTSLTimelineLocationType::feetFrames, "TLType_FeetFrames"},
      {PTSLTimelineLocationType::seconds, "TLType_Seconds"}}}};

constexpr const auto& rawValueTable(PTSLTimelineLocationType) { return kPTSLTimelineLocationTypeCases; }

}  // namespace varda::protools
