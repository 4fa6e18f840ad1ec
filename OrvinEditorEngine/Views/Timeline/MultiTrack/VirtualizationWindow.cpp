/*
 * Stores each window before emitting its signal, so a slot that reads the window back directly
 * sees the new range.
 */
#include "OrvinEditorEngine/Views/Timeline/MultiTrack/VirtualizationWindow.h"

namespace orvin::editor {

void RowVirtualizationWindow::setVisibleRows(std::optional<RowRange> rows) {
  visibleRows_ = rows;
  emit visibleRowsChanged();
}

void ColumnVirtualizationWindow::setVisiblePoints(std::optional<PointRange> points) {
  visiblePoints_ = points;
  emit visiblePointsChanged();
}

}  // namespace orvin::editor
