// PTSLFileDestination: where bounced files are written (the session folder or a directory), as
// PTSL's EM_FileDestination tokens name it; the export mix body's location carries it. The raw value
// is the token sent, whatever the host version.
// Plain value; every function may be called from any thread.
#pragma once

#include "Platform/Coding/RawValueEnumeration.h"

namespace varda::protools {

enum class PTSLFileDestination { sessionFolder, directory, none };

inline constexpr platform::RawValueTable<PTSLFileDestination, 3> kPTSLFileDestinationCases{
    "PTSLFileDestination",
    {{{PTSLFileDestination::sessionFolder, "EM_FD_SessionFolder"},
      {PTSLFileDestination::directory, "EM_FD_Directory"},
      {PTSLFileDestination::none, "EM_FD_None"}}}};

constexpr const auto& rawValueTable(PTSLFileDestination) { return kPTSLFileDestinationCases; }

}  // namespace varda::protools
