// GridDivision: the musical grid's cell: one cell per 1/n note, or one per n ticks (480 ticks per
// quarter note). The engine keeps one for its musical grid mode; the grid menu lists noteValues()
// and tickValues(). A plain value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orvin::editor {

class GridDivision {
 public:
  enum class Kind { note, ticks };

  static GridDivision note(std::int64_t n) { return {Kind::note, n}; }
  static GridDivision ticks(std::int64_t n) { return {Kind::ticks, n}; }
  // 1/1 to 1/64, and the eighth down to the sixty-fourth in straight and triplet tick cells.
  static const std::vector<GridDivision>& noteValues();
  static const std::vector<GridDivision>& tickValues();

  Kind kind() const { return kind_; }
  std::int64_t value() const { return value_; }

  // "1/16" or "240t".
  std::string label() const;
  // Ticks per cell at `ticksPerQuarter`; a value below 1 counts as 1.
  std::int64_t cellTicks(std::int64_t ticksPerQuarter) const;
  double quarters(std::int64_t ticksPerQuarter) const;

  friend bool operator==(const GridDivision&, const GridDivision&) = default;

 private:
  GridDivision(Kind kind, std::int64_t value) : kind_(kind), value_(value) {}

  Kind kind_;
  std::int64_t value_;
};

}  // namespace orvin::editor

template <>
struct std::hash<orvin::editor::GridDivision> {
  std::size_t operator()(const orvin::editor::GridDivision& division) const noexcept {
    return std::hash<std::int64_t>{}(division.value()) * 2 +
           (division.kind() == orvin::editor::GridDivision::Kind::note ? 0 : 1);
  }
};
