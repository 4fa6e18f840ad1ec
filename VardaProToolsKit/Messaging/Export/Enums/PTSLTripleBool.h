// PTSLTripleBool: PTSL's three-valued flag (on, off, not set), as the export mix body and its
// records carry it. Always written in the older spelling ("TB_True", ...), whatever the host
// version; the version-dependent true/false token of other bodies is PTSLVocabulary::tripleBool, not
// this enumeration.
// Plain value; every function may be called from any thread.
#pragma once

#include "Platform/Coding/RawValueEnumeration.h"

namespace varda::protools {

enum class PTSLTripleBool { on, off, unset };

inline constexpr platform::RawValueTable<PTSLTripleBool, 3> kPTSLTripleBoolCases{
    "PTSLTripleBool",
    {{{PTSLTripleBool::on, "TB_True"},
      {PTSLTripleBool::off, "TB_False"},
      {PTSLTripleBool::unset, "TB_None"}}}};

constexpr const auto& rawValueTable(PTSLTripleBool) { return kPTSLTripleBoolCases; }

}  // namespace varda::protools
