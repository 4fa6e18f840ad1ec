// BarsBeatsCells: the bars-beats field's state and rules: three cells (bar, beat, ticks) kept in
// step with the bound range-end text, which every accepted cell edit writes canonically and
// clamped (PrintBarsBeats::text). A "|" typed at a cell's end moves on; a whole position pasted
// into a cell fills all three. A bound text that does not read exactly as written (another shape,
// or a position such as 0|0|000 that reads only by clamping) is shown raw and never rewritten
// behind the user's back.
//
// The Qt face is RangeEndCells (BarsBeatsField.qml). A plain value, no threads.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace orvin2 {

class BarsBeatsCells {
 public:
  static constexpr std::size_t kCount = 3;

  const std::string& text() const { return text_; }
  const std::array<std::string, kCount>& cells() const { return cells_; }
  bool showsRawField() const { return showsRawField_; }

  // As TimecodeCells: takes in the bound text unless it is this field's own write coming back.
  void syncFromText(std::string text);
  // The user changed cell `index` to `value`; true when the focus moves on to the next cell.
  bool edit(std::size_t index, std::string_view value);
  // The focus moved: non-empty cells show the bound text's canonical parts (5 ticks become 005).
  void normalize();
  void rawFieldLostFocus() { showsRawField_ = isForeignShape(); }

 private:
  bool isForeignShape() const;
  void write();

  std::string text_;
  std::string lastWritten_;
  std::array<std::string, kCount> cells_{};
  bool showsRawField_ = false;
};

}  // namespace orvin2
