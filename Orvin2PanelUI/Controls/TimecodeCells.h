// TimecodeCells: the timecode field's state and rules: four cells (hours, minutes, seconds,
// frames) kept in step with the bound range-end text, which the field always writes canonically
// (PrintTimecode::text). Typed digits fill a cell and move on after two; a timecode pasted into any
// cell fills all four; a bound text that is no timecode (a foreign shape) is shown raw and never
// rewritten behind the user's back.
//
// The Qt face is RangeEndCells (TimecodeField.qml). A plain value, no threads.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace orvin2 {

class TimecodeCells {
 public:
  static constexpr std::size_t kCount = 4;

  // The bound text as this field last saw or wrote it.
  const std::string& text() const { return text_; }
  const std::array<std::string, kCount>& cells() const { return cells_; }
  bool dropFrame() const { return dropFrame_; }
  // The raw text field replaces the cells.
  bool showsRawField() const { return showsRawField_; }

  // The bound text is now `text`: cells and raw field follow it, unless it is this field's own
  // write coming back.
  void syncFromText(std::string text);
  // The user changed cell `index` to `value`; the bound text (text()) follows when the edit is
  // accepted. True when the focus moves on to the next cell. An index out of range does nothing.
  bool edit(std::size_t index, std::string_view value);
  // The focus moved: non-empty cells show the bound text's canonical components (5 becomes 05).
  void normalize();
  // The raw field lost the focus: the cells come back when the text is a timecode or empty.
  void rawFieldLostFocus() { showsRawField_ = isForeignShape(); }

 private:
  bool isForeignShape() const;
  void write();

  std::string text_;
  std::string lastWritten_;
  std::array<std::string, kCount> cells_{};
  bool dropFrame_ = false;
  bool showsRawField_ = false;
};

}  // namespace orvin2
