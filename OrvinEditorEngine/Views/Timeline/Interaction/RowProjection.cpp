#include "OrvinEditorEngine/Views/Timeline/Interaction/RowProjection.h"

#include <algorithm>
#include <cmath>

namespace orvin::editor {

std::int64_t projectedRow(std::int64_t sourceRow, double translationY, double rowHeight, std::int64_t rowCount) {
  if (rowCount <= 0) return 0;
  const std::int64_t last = rowCount - 1;
  const std::int64_t source = std::clamp<std::int64_t>(sourceRow, 0, last);
  if (!std::isfinite(translationY) || !std::isfinite(rowHeight) || rowHeight <= 0) return source;
  // Far drags are clamped before the conversion, so no double outside the integer range is converted.
  const double target = static_cast<double>(source) + std::round(translationY / rowHeight);
  if (target <= 0) return 0;
  if (target >= static_cast<double>(last)) return last;
  return static_cast<std::int64_t>(target);
}

}  // namespace orvin::editor
