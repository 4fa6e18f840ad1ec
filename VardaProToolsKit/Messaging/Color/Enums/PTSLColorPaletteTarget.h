// PTSLColorPaletteTarget: which of Pro Tools' colour palettes GetColorPalette reads (tracks, clip
// instances, clips, groups or markers), as its "color_palette_target" token.
//
// The palette body writes the raw value, the same spelling for every Pro Tools version; the client
// only ever reads the track palette. A plain value; use it on any thread.
#pragma once

#include "Platform/Coding/RawValueEnumeration.h"

namespace varda::protools {

enum class PTSLColorPaletteTarget {
  tracks,
  clipInstances,
  clips,
  groups,
  markers,
};

inline constexpr platform::RawValueTable<PTSLColorPaletteTarget, 5> kPTSLColorPaletteTargetCases{
    "PTSLColorPaletteTarget",
    {{
        {PTSLColorPaletteTarget::tracks, "CPTarget_Tracks"},
        {PTSLColorPaletteTarget::clipInstances, "CPTarget_ClipInstances"},
        {PTSLColorPaletteTarget::clips, "CPTarget_Clips"},
        {PTSLColorPaletteTarget::groups, "CPTarget_Groups"},
        {PTSLColorPaletteTarget::markers, "CPTarget_Markers"},
    }}};
constexpr const auto& rawValueTable(PTSLColorPaletteTarget) { return kPTSLColorPaletteTargetCases; }

}  // namespace varda::protools
