// ProToolsColorMap: the built-in picture of the workstation's default colour palette, 3 rows by
// 23 columns, 69 colours, each known by its exact ARGB value and by a cell name "row_column".
//
// The palette helpers of the panel and of the helper use it to find the cell of a colour by its
// exact value, to have a grid when they hold no palette of their own, and to find the default cell
// nearest to any colour. Both programs carry the same table from this one module, which depends on
// nothing of either program.
//
// The tables are built once, on first use (thread-safe), and are immutable afterwards: any thread
// may read them without locking.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Orvin2Shared/ProTools/PaletteCell.h"

namespace orvin2 {

class ProToolsColorMap final {
 public:
  ProToolsColorMap() = delete;

  static constexpr int kRows = 3;
  static constexpr int kColumns = 23;
  // The first cell's colour, what nearestCell starts from when the table lacks "1_1".
  static constexpr std::uint32_t kFirstCellArgb = 0xFF2D2FF3;

  using Rows = std::vector<std::vector<std::uint32_t>>;

  // ARGB value (alpha included in the key) to the cell name: "1_1" … "3_23". 69 entries.
  static const std::unordered_map<std::uint32_t, std::string>& nameByArgb();

  // The same colours as kRows rows of kColumns values, derived from nameByArgb: row r, column c
  // (from 1) holds the colour named "r_c"; a place without a colour holds 0.
  static const Rows& paletteRows();

  // The default cell nearest to `argb` by squared RGB distance (alpha ignored; no translation of
  // system colours). Cells are scanned row-major, so on a tie the first cell in reading order wins.
  static PaletteCell nearestCell(std::uint32_t argb);

  // (Δred)² + (Δgreen)² + (Δblue)², each channel 0 to 255; alpha is ignored.
  static std::int64_t squaredRgbDistance(std::uint32_t a, std::uint32_t b);
};

}  // namespace orvin2
