// PTSLExportSourceType: the kind of a mix source of a bounce (output, bus, physical output,
// renderer), as PTSL's EM_SourceType tokens name it; each source of the export mix body carries it.
// The raw value is the token sent, whatever the host version: the unprefixed names, except the
// renderer, which PTSL knows only as "EMSType_Renderer".
// Plain value; every function may be called from any thread.
#pragma once

#include "Platform/Coding/RawValueEnumeration.h"

namespace varda::protools {

enum class PTSLExportSourceType { output, bus, physicalOut, renderer };

inline constexpr platform::RawValueTable<PTSLExportSourceType, 4> kPTSLExportSourceTypeCases{
    "PTSLExportSourceType",
    {{{PTSLExportSourceType::output, "Output"},
      {PTSLExportSourceType::bus, "Bus"},
      {PTSLExportSourceType::physicalOut, "PhysicalOut"},
      {PTSLExportSourceType::renderer, "EMSType_Renderer"}}}};

constexpr const auto& rawValueTable(PTSLExportSourceType) { return kPTSLExportSourceTypeCases; }

}  // namespace varda::protools
