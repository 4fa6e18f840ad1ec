// PTSLExportFormat: the channel layout of bounced files (interleaved, mono, multiple mono), as
// PTSL's ExportFormat tokens name it; the export mix body's audio format carries it. The raw value
// is the token sent, whatever the host version.
// Plain value; every function may be called from any thread.
#pragma once

#include "Platform/Coding/RawValueEnumeration.h"

namespace varda::protools {

enum class PTSLExportFormat { interleaved, mono, multipleMono, none };

inline constexpr platform::RawValueTable<PTSLExportFormat, 4> kPTSLExportFormatCases{
    "PTSLExportFormat",
    {{{PTSLExportFormat::interleaved, "EF_Interleaved"},
      {PTSLExportFormat::mono, "EF_Mono"},
      {PTSLExportFormat::multipleMono, "EF_MultipleMono"},
      {PTSLExportFormat::none, "EF_None"}}}};

constexpr const auto& rawValueTable(PTSLExportFormat) { return kPTSLExportFormatCases; }

}  // namespace varda::protools
