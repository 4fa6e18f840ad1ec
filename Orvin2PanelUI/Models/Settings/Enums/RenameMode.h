// RenameMode: whether an imported track takes the name the track-name classifier gives its file or
// keeps the file's own name.
//
// A field of the import settings' naming record (NamingAndColour), offered by the import and
// organize settings as the choice "Rename" in the order below with the labels below. Stored as its
// raw value alone and read back case-sensitively; its identity is its raw value.
#pragma once

#include "Platform/Coding/RawValueEnumeration.h"

namespace orvin2 {

enum class RenameMode { vardaRename, keepOriginal };
inline constexpr platform::RawValueTable<RenameMode, 2> kRenameModeCases{
    "RenameMode",
    {{{RenameMode::vardaRename, "vardaRename", "Varda rename"},
      {RenameMode::keepOriginal, "keepOriginal", "Keep original"}}}};
constexpr const auto& rawValueTable(RenameMode) { return kRenameModeCases; }

}  // namespace orvin2
