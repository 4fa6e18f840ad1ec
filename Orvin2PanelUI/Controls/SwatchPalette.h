// SwatchPalette: the grid the colour swatch picker shows: the palette stored for the panel (or the
// built-in one when none is usable) cut into rows, every cell named "row_column" from 1 ("1_1",
// ..., "3_23"), and which cells the current colour marks (all 32 bits equal, alpha included, so
// a colour in two cells marks both). Read afresh each time the picker's popover is built. Pure
// over its arguments; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvin2 {

struct SwatchPalette {
  struct Cell {
    std::uint32_t argb;
    std::string name;
    friend bool operator==(const Cell&, const Cell&) = default;
  };
  using Grid = std::vector<std::vector<Cell>>;

  // What "None" and "Default" write.
  static constexpr std::uint32_t kNoneArgb = 0xff2a2a2a;
  static constexpr std::uint32_t kDefaultArgb = 0xff11225f;

  // The grid of `cells` (the stored palette; empty for the built-in one).
  static Grid grid(const std::vector<std::uint32_t>& cells);
  static bool marks(std::uint32_t current, const Cell& cell) { return cell.argb == current; }
};

}  // namespace orvin2
