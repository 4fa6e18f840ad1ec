// PaletteCell: one cell of the workstation's Color Palette window, by row and column (both counted
// from 1) with its ARGB colour.
//
// The palette mapping answers it for a wanted colour; the window operations click the cell at that
// row and column. A plain value: equality and hashing take all three fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace orvin2 {

struct PaletteCell {
  int row = 1;
  int column = 1;
  std::uint32_t argb = 0;

  friend bool operator==(const PaletteCell&, const PaletteCell&) = default;
};

}  // namespace orvin2

template <>
struct std::hash<orvin2::PaletteCell> {
  std::size_t operator()(const orvin2::PaletteCell& cell) const noexcept {
    std::size_t seed = std::hash<int>{}(cell.row);
    seed = seed * 31 + std::hash<int>{}(cell.column);
    return seed * 31 + std::hash<std::uint32_t>{}(cell.argb);
  }
};
