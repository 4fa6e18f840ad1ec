// PTSLDeliveryFormat: whether a bounce writes one file for the whole mix or one file per mix source,
// as PTSL's EM_DeliveryFormat tokens name it; the export mix body's audio format carries it. The raw
// value is the token sent, whatever the host version.
// Plain value; every function may be called from any thread.
#pragma once

#include "Platform/Coding/RawValueEnumeration.h"

namespace varda::protools {

enum class PTSLDeliveryFormat { singleFile, filePerMixSource, none };

inline constexpr platform::RawValueTable<PTSLDeliveryFormat, 3> kPTSLDeliveryFormatCases{
    "PTSLDeliveryFormat",
    {{{PTSLDeliveryFormat::singleFile, "EM_DF_SingleFile"},
      {PTSLDeliveryFormat::filePerMixSource, "EM_DF_FilePerMixSource"},
      {PTSLDeliveryFormat::none, "EM_DF_None"}}}};

constexpr const auto& rawValueTable(PTSLDeliveryFormat) { return kPTSLDeliveryFormatCases; }

}  // namespace varda::protools
