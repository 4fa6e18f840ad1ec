#include "Orvin2PanelUI/Controls/TimecodeCells.h"

#include <algorithm>

#include "Orvin2PanelUI/Controls/PrintTimecode.h"
#include "Orvin2PanelUI/Controls/RangeEndText.h"

namespace orvin2 {

bool TimecodeCells::isForeignShape() const {
  return !rangeend::trimmed(text_).empty() && !PrintTimecode::parse(text_);
}

void TimecodeCells::syncFromText(std::string text) {
  text_ = std::move(text);
  if (text_ == lastWritten_) return;
  lastWritten_ = text_;
  showsRawField_ = isForeignShape();
  if (const auto parsed = PrintTimecode::parse(text_)) {
    cells_ = parsed->fields();
    dropFrame_ = parsed->dropFrame;
  } else if (rangeend::trimmed(text_).empty()) {
    cells_ = {};
    dropFrame_ = false;
  }
}

void TimecodeCells::write() {
  const bool anyFilled = std::any_of(cells_.begin(), cells_.end(), [](const std::string& c) { return !c.empty(); });
  if (!anyFilled) {
    dropFrame_ = false;
    if (!text_.empty()) text_ = lastWritten_ = "";
    return;
  }
  const auto value = PrintTimecode::clamped(rangeend::numberOr(cells_[0], 0), rangeend::numberOr(cells_[1], 0),
                                            rangeend::numberOr(cells_[2], 0), rangeend::numberOr(cells_[3], 0),
                                            dropFrame_);
  if (value.text() != text_) text_ = lastWritten_ = value.text();
}

bool TimecodeCells::edit(std::size_t index, std::string_view value) {
  if (index >= kCount) return false;
  if (value.find_first_of(":;") != std::string_view::npos) {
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
  if (digits.size() != value.size()) return false;
  write();
  return digits.size() == 2 && index + 1 < kCount;
}

void TimecodeCells::normalize() {
  const auto parsed = PrintTimecode::parse(text_);
  if (!parsed) return;
  const auto fields = parsed->fields();
  for (std::size_t i = 0; i < kCount; ++i) {
    if (!cells_[i].empty()) cells_[i] = fields[i];
  }
}

}  // namespace orvin2
