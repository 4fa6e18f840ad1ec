// PTSLSelectionMode: how SelectTracksByName combines the named tracks with Pro Tools' current track
// selection (replace it, add to it, or subtract from it), as its "selection_mode" token.
//
// The select-by-name body writes its raw value, the same spelling for every Pro Tools version.
// A plain value; use it on any thread.
#pragma once

#include "Platform/Coding/RawValueEnumeration.h"

namespace varda::protools {

enum class PTSLSelectionMode {
  replace,
  add,
  subtract,
};

inline constexpr platform::RawValueTable<PTSLSelectionMode, 3> kPTSLSelectionModeCases{
    "PTSLSelectionMode",
    {{
        {PTSLSelectionMode::replace, "SM_Replace"},
        {PTSLSelectionMode::add, "SM_Add"},
        {PTSLSelectionMode::subtract, "SM_Subtract"},
    }}};
constexpr const auto& rawValueTable(PTSLSelectionMode) { return kPTSLSelectionModeCases; }

}  // namespace varda::protools
