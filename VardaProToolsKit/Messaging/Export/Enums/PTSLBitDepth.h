// PTSLBitDepth: the bit depth of a new session or of bounced files, as PTSL's BitDepth tokens name
// it.
//
// The create-session body and the export mix body's audio format carry it; the client's
// create-session operation takes it as an argument. The raw value is the token sent, whatever the
// host version (note "Bit_None" with an underscore beside "Bit16"); PTSL's second names
// ("BDepth_24", ...) are never sent and not accepted by fromRawValue.
// Plain value; every function may be called from any thread.
#pragma once

#include "Platform/Coding/RawValueEnumeration.h"

namespace varda::protools {

enum class PTSLBitDepth { bit16, bit24, bit32Float, none };

inline constexpr platform::RawValueTable<PTSLBitDepth, 4> kPTSLBitDepthCases{
    "PTSLBitDepth",
    {{{PTSLBitDepth::bit16, "Bit16"},
      {PTSLBitDepth::bit24, "Bit24"},
      {PTSLBitDepth::bit32Float, "Bit32Float"},
      {PTSLBitDepth::none, "Bit_None"}}}};

constexpr const auto& rawValueTable(PTSLBitDepth) { return kPTSLBitDepthCases; }

}  // namespace varda::protools
