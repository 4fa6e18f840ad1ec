/*
 * Turns the rows that ProToolsPalette cuts from the given colours into named cells, keeping their
 * order.
 */
#include "Orvin2PanelUI/Controls/SwatchPalette.h"

#include "Orvin2Shared/ProTools/ProToolsPalette.h"

namespace orvin2 {

SwatchPalette::Grid SwatchPalette::grid(const std::vector<std::uint32_t>& cells) {
  Grid grid;
  std::size_t rowNumber = 0;
  for (const auto& row : ProToolsPalette::rows(cells)) {
    ++rowNumber;
    std::vector<Cell> cellsOfRow;
    cellsOfRow.reserve(row.size());
    for (std::size_t column = 0; column < row.size(); ++column) {
      // Both numbers count from 1, so the third colour of the second row is "2_3".
      cellsOfRow.push_back({row[column], std::to_string(rowNumber) + "_" + std::to_string(column + 1)});
    }
    grid.push_back(std::move(cellsOfRow));
  }
  return grid;
}

}  // namespace orvin2
