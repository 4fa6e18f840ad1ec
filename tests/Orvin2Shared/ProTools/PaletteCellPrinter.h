// How GoogleTest prints a palette cell in a failure message: its name and colour.
#pragma once

#include <ostream>

#include "Orvin2Shared/ProTools/ProToolsColorMap.h"

namespace orvin2 {

inline void PrintTo(const PaletteCell& cell, std::ostream* out) {
  *out << cell.row << "_" << cell.column << " (" << std::hex << cell.argb << std::dec << ")";
}

}  // namespace orvin2
