/*
 * Applies a typed or pasted edit to the cells, then rebuilds the bound text from them.
 */
#include "Orvin2PanelUI/Controls/TimecodeCells.h"

namespace orvin2 {

void TimecodeCells::write() {
  // Four empty cells write an empty text, not a zero timecode.
  if (allEmpty()) {
    dropFrame_ = false;
    writeText("");
    return;
  }
  writeText(PrintTimecode::clamped(rangeend::numberOr(cells_[0], 0), rangeend::numberOr(cells_[1], 0),
                                   rangeend::numberOr(cells_[2], 0), rangeend::numberOr(cells_[3], 0), dropFrame_)
                .text());
}

bool TimecodeCells::edit(std::size_t index, std::string_view value) {
  if (index >= kCount) return false;
  if (value.find_first_of(":;") != std::string_view::npos) {
    // The first tail that parses wins; if none does, the cells stay unchanged.
    for (const auto tail : rangeend::tails(value)) {
      if (const auto parsed = PrintTimecode::parse(tail)) {
        cells_ = parsed->fields();
        dropFrame_ = parsed->dropFrame;
        write();
        return false;
      }
    }
    return false;
  }
  const std::string digits = rangeend::numericCharacters(value);
  cells_[index] = digits;
  // With stray characters, the cell keeps its digits but the bound text is not rewritten.
  if (digits.size() != value.size()) return false;
  write();
  return digits.size() == 2 && index + 1 < kCount;
}

}  // namespace orvin2
