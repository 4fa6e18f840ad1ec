// TimecodeCells: the timecode field's state and rules: four cells (hours, minutes, seconds,
// frames) kept in step with the bound range-end text, which the field always writes canonically
// (PrintTimecode::text). Typed digits fill a cell and move on after two; a timecode pasted into any
// cell fills all four; a bound text that is no timecode (a foreign shape) is shown raw and never
// rewritten behind the user's back.
//
// The Qt face is RangeEndCells (TimecodeField.qml). A plain value, no threads.
#pragma once

#include <optional>
#include <string_view>

#include "Orvin2PanelUI/Controls/PrintTimecode.h"
#include "Orvin2PanelUI/Controls/RangeEndCellsState.h"

namespace orvin2 {

class TimecodeCells : public RangeEndCellsState<TimecodeCells, 4> {
 public:
  bool dropFrame() const { return dropFrame_; }

  // The user changed cell `index` to `value`; the bound text (text()) follows when the edit is
  // accepted. True when the focus moves on to the next cell. An index out of range does nothing.
  bool edit(std::size_t index, std::string_view value);

 private:
  friend class RangeEndCellsState<TimecodeCells, 4>;
  static std::optional<PrintTimecode> parse(std::string_view text) { return PrintTimecode::parse(text); }
  static bool readsAsShown(std::string_view text) { return PrintTimecode::parse(text).has_value(); }
  void took(const PrintTimecode& value) { dropFrame_ = value.dropFrame; }
  void cleared() { dropFrame_ = false; }
  void write();

  bool dropFrame_ = false;
};

}  // namespace orvin2
