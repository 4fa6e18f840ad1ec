// BarsBeatsCells: the bars-beats field's state and rules: three cells (bar, beat, ticks) kept in
// step with the bound range-end text, which every accepted cell edit writes canonically and
// clamped (PrintBarsBeats::text). A "|" typed at a cell's end moves on; a whole position pasted
// into a cell fills all three. A bound text that does not read exactly as written (another shape,
// or a position such as 0|0|000 that reads only by clamping) is shown raw and never rewritten
// behind the user's back.
//
// The Qt face is RangeEndCells (BarsBeatsField.qml). A plain value, no threads.
#pragma once

#include <optional>
#include <string_view>

#include "Orvin2PanelUI/Controls/PrintBarsBeats.h"
#include "Orvin2PanelUI/Controls/RangeEndCellsState.h"

namespace orvin2 {

class BarsBeatsCells : public RangeEndCellsState<BarsBeatsCells, 3> {
 public:
  // The user changed cell `index` to `value`; true when the focus moves on to the next cell.
  bool edit(std::size_t index, std::string_view value);

 private:
  friend class RangeEndCellsState<BarsBeatsCells, 3>;
  static std::optional<PrintBarsBeats> parse(std::string_view text) { return PrintBarsBeats::parse(text); }
  static bool readsAsShown(std::string_view text) { return PrintBarsBeats::readsAsWritten(text); }
  void took(const PrintBarsBeats&) {}
  void cleared() {}
  void write();
};

}  // namespace orvin2
