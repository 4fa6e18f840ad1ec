/*
 * Turns a note fraction or tick count into a label and a cell length; quarters() is computed from
 * cellTicks(), so it shares that method's lower limit and rounding.
 */
#include "OrvinEditorEngine/Models/GridDivision.h"

#include <algorithm>

namespace orvin::editor {

const std::vector<GridDivision>& GridDivision::noteValues() {
  // Built on the first call and kept, so the returned reference stays valid.
  static const std::vector<GridDivision> kValues{note(1), note(2), note(4), note(8), note(16), note(32), note(64)};
  return kValues;
}

const std::vector<GridDivision>& GridDivision::tickValues() {
  static const std::vector<GridDivision> kValues{ticks(240), ticks(160), ticks(120), ticks(80),
                                                 ticks(60),  ticks(40),  ticks(30)};
  return kValues;
}

std::string GridDivision::label() const {
  return kind_ == Kind::note ? "1/" + std::to_string(value_) : std::to_string(value_) + "t";
}

std::int64_t GridDivision::cellTicks(std::int64_t ticksPerQuarter) const {
  const std::int64_t n = std::max<std::int64_t>(value_, 1);
  // A whole note is four quarters: at 480 ticks per quarter, 1/16 is 1920 / 16 = 120. Integer
  // division drops any remainder.
  return kind_ == Kind::ticks ? n : (4 * ticksPerQuarter) / n;
}

double GridDivision::quarters(std::int64_t ticksPerQuarter) const {
  return static_cast<double>(cellTicks(ticksPerQuarter)) / static_cast<double>(ticksPerQuarter);
}

}  // namespace orvin::editor
