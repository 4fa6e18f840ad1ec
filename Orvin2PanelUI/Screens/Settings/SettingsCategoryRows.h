// SettingsCategoryRows: the row rules both settings category tables share (the import categories
// and the export categories): how high the table is, which rows may go, where a row moves, and how
// a category's stored route meets the offered destinations.
//
// Rows are removed and moved by position; the tables' view model finds the positions of the ids it
// is given (the settings store keeps every id unique). Pure functions, any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "Orvin2Shared/Models/Routes/RouteOutput.h"

namespace orvin2 {

class SettingsCategoryRows final {
 public:
  SettingsCategoryRows() = delete;

  // max(rows, 4) × 36 + 40 points.
  static double tableHeight(std::size_t rowCount);

  // At least one row selected and at least one left.
  static bool canRemove(std::size_t selectedRows, std::size_t rowCount) {
    return selectedRows > 0 && selectedRows < rowCount;
  }

  // `rows` without the rows at `positions` (positions past the end ignored); none, and nothing to
  // change, when that would remove no row or every row.
  template <class Row>
  static std::optional<std::vector<Row>> removing(const std::vector<Row>& rows, const std::set<std::size_t>& positions) {
    std::size_t removed = 0;
    for (std::size_t position : positions) removed += position < rows.size() ? 1 : 0;
    if (!canRemove(removed, rows.size())) return std::nullopt;
    std::vector<Row> kept;
    kept.reserve(rows.size() - removed);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (positions.count(i) == 0) kept.push_back(rows[i]);
    }
    return kept;
  }

  // The row at `position` moved one place up (offset < 0) or down; none past either end.
  template <class Row>
  static std::optional<std::vector<Row>> moving(const std::vector<Row>& rows, std::size_t position, int offset) {
    if (position >= rows.size()) return std::nullopt;
    if (offset < 0 ? position == 0 : position + 1 >= rows.size()) return std::nullopt;
    std::vector<Row> moved = rows;
    const std::size_t other = offset < 0 ? position - 1 : position + 1;
    std::swap(moved[position], moved[other]);
    return moved;
  }

  // The scrubbed, lower-cased names of the offered routes.
  static std::unordered_set<std::string> knownRouteNames(const std::vector<RouteOutput>& options);
  // The options a row offers: `options`, then its stored route as an untyped route when no option
  // has its name (letter case ignored), so a route the session lacks stays visible and selected.
  static std::vector<RouteOutput> effectiveOptions(std::string_view storedRoute, const std::vector<RouteOutput>& options,
                                                   const std::unordered_set<std::string>& known);
  // The route a row shows as chosen: none for an empty route; else the first option whose scrubbed
  // name matches it ignoring case, else an untyped route of that name.
  static std::optional<RouteOutput> selectedRoute(std::string_view storedRoute, const std::vector<RouteOutput>& options);
  // What a chosen route stores: its scrubbed name; empty for none.
  static std::string storedRoute(const std::optional<RouteOutput>& chosen);

  // The ids a row's strip-silence switch writes: the whole selection when it holds several ids and
  // this row, else the row alone.
  static std::set<std::string> stripSilenceTargets(const std::string& rowId, const std::set<std::string>& selection);
};

// The popover editor of a category's Strip Silence values: its number fields and apply button.
class StripSilenceFields final {
 public:
  StripSilenceFields() = delete;

  static constexpr double kThresholdMin = -90, kThresholdMax = -20;
  static constexpr double kMillisecondsMax = 4000;

  // A value as its number field shows it: nearest whole number, halves away from zero.
  static long long shown(double value);
  // A typed whole number clamped to lo…hi.
  static double typed(long long value, double lo, double hi);
  // "Apply to All", or "Apply to Selected (N)".
  static std::string applyLabel(std::size_t selectedCount);
  static std::string applyHelp(std::size_t selectedCount);
};

}  // namespace orvin2
