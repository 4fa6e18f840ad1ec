// ClipRenaming: how an import names the clips it creates: not at all, after their track, or after
// their audio file.
//
// A field of the import settings, offered by the import screens' option pickers in the order below
// with the labels below. Stored and sent as its raw value alone and read back case-sensitively (a
// label is not a raw value); its identity is its raw value.
#pragma once

#include "Platform/Coding/RawValueEnumeration.h"

namespace orvin2 {

enum class ClipRenaming { none, fromTrackName, fromFileName };
inline constexpr platform::RawValueTable<ClipRenaming, 3> kClipRenamingCases{
    "ClipRenaming",
    {{{ClipRenaming::none, "none", "None"},
      {ClipRenaming::fromTrackName, "fromTrackName", "From track name"},
      {ClipRenaming::fromFileName, "fromFileName", "From file name"}}}};
constexpr const auto& rawValueTable(ClipRenaming) { return kClipRenamingCases; }

}  // namespace orvin2
