// VirtualizationPlanner: which rows and which stretch of time the layout host materializes, from
// the visible part of the body. Rows: the visible rows plus an overscan (5 rows when the GPU
// overlay draws the waveforms, 3 when the cards paint them), held back while the cards' own
// waveforms would be rebuilt during a fast scroll; columns: one visible width on each side, kept
// while the visible body stays a quarter width inside it. Also the drag auto-scroll's step near
// the body's top and bottom edges.
//
// Plain values; GUI thread only (the host owns one).
#pragma once

#include <optional>

#include "OrvinEditorEngine/Views/Timeline/MultiTrack/VirtualizationWindow.h"

namespace orvin::editor {

class VirtualizationPlanner {
 public:
  static constexpr double autoScrollZone = 32;
  static constexpr double autoScrollStep = 16;

  enum class RowDecision { unchanged, held, changed };

  // Recomputes the row window for the visible rows [minY, maxY) at `now` (seconds of the host's
  // clock). `held` asks for a quiet-time retry; `changed` means rows() holds a new window.
  RowDecision updateRows(double minY, double maxY, double rowHeight, bool gpuBackend, double now);
  // Recomputes the column window; true when columns() holds a new window.
  bool updateColumns(double minX, double maxX);

  const std::optional<RowRange>& rows() const { return rows_; }
  const std::optional<PointRange>& columns() const { return columns_; }
  double scrollVelocity() const { return velocity_; }

  // The vertical step of one auto-scroll tick for a pointer at `y` over a body pane spanning
  // [paneMinY, paneMaxY]: −16 in the top zone, +16 in the bottom one, 0 elsewhere (the top wins
  // on a short pane).
  static double autoScrollStepAt(double y, double paneMinY, double paneMaxY);

 private:
  std::optional<RowRange> rows_;
  std::optional<PointRange> columns_;
  double lastSampleY_ = 0;
  double lastSampleTime_ = 0;
  double velocity_ = 0;
};

}  // namespace orvin::editor
