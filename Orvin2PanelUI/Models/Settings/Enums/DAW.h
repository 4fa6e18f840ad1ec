// DAW: the workstation a session automation drives. Pro Tools is the only one.
//
// The panel's automation that does nothing holds `proTools` as its workstation. Coded as its raw
// text, "Pro Tools", read case-sensitively (the case name is not a raw value); its identity is its
// raw value.
#pragma once


#include "Platform/Coding/RawValueEnumeration.h"

namespace orvin2 {

enum class DAW { proTools };
inline constexpr platform::RawValueTable<DAW, 1> kDAWCases{"DAW", {{{DAW::proTools, "Pro Tools"}}}};
constexpr const auto& rawValueTable(DAW) { return kDAWCases; }

}  // namespace orvin2
