// RangeEndCellsState: what the two range-end fields' cells have in common: the bound text as the
// field last saw or wrote it, the cells, the raw-field switch, taking in a text from outside (unless
// it is the field's own write coming back), normalising the cells when the focus moves, and the
// foreign shape that shows the raw field. TimecodeCells and BarsBeatsCells derive from it and add
// their own editing and writing rules.
//
// `Shape` supplies `Value parse(text)` (optional), `bool readsAsShown(text)` (the cells can show
// the text as it stands), and the hooks `took(value)` and `cleared()` for state of its own. A
// plain value, no threads.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <utility>

#include "Orvin2PanelUI/Controls/RangeEndText.h"

namespace orvin2 {

template <class Shape, std::size_t N>
class RangeEndCellsState {
 public:
  static constexpr std::size_t kCount = N;

  // The bound text as this field last saw or wrote it.
  const std::string& text() const { return text_; }
  const std::array<std::string, N>& cells() const { return cells_; }
  // The raw text field replaces the cells.
  bool showsRawField() const { return showsRawField_; }

  // The bound text is now `text`: cells and raw field follow it, unless it is this field's own
  // write coming back. A text the cells cannot show leaves them as they were.
  void syncFromText(std::string text) {
    text_ = std::move(text);
    if (text_ == lastWritten_) return;
    lastWritten_ = text_;
    showsRawField_ = isForeignShape();
    if (const auto parsed = Shape::parse(text_)) {
      cells_ = parsed->fields();
      shape().took(*parsed);
    } else if (rangeend::trimmed(text_).empty()) {
      cells_ = {};
      shape().cleared();
    }
  }
  // The focus moved: non-empty cells show the bound text's canonical parts (5 becomes 05 or 005).
  void normalize() {
    const auto parsed = Shape::parse(text_);
    if (!parsed) return;
    const auto fields = parsed->fields();
    for (std::size_t i = 0; i < N; ++i) {
      if (!cells_[i].empty()) cells_[i] = fields[i];
    }
  }
  // The raw field lost the focus: the cells come back when they can show the text, or it is empty.
  void rawFieldLostFocus() { showsRawField_ = isForeignShape(); }

 protected:
  bool isForeignShape() const { return !rangeend::trimmed(text_).empty() && !Shape::readsAsShown(text_); }
  bool allEmpty() const {
    for (const auto& cell : cells_) {
      if (!cell.empty()) return false;
    }
    return true;
  }
  // The cells wrote `text`: it becomes the bound text when it differs.
  void writeText(std::string text) {
    if (text != text_) text_ = lastWritten_ = std::move(text);
  }

  std::array<std::string, N> cells_{};

 private:
  Shape& shape() { return static_cast<Shape&>(*this); }

  std::string text_;
  std::string lastWritten_;
  bool showsRawField_ = false;
};

}  // namespace orvin2
