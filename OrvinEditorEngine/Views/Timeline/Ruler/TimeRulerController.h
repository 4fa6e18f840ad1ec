// TimeRulerController: what the time ruler does with the mouse, without the view. A click seeks
// (to a marker's exact time when the press was on one), a drag of more than 3 pt selects a range,
// a press within 6 pt of a selection edge drags that edge against the other, and a double click on
// a marker asks to rename it. Times are never negative; range times come in press order.
//
// With a zoom that is not positive presses are not taken. GUI thread only.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "OrvinEditorEngine/Models/Marker.h"
#include "OrvinEditorEngine/Models/TimeRange.h"

namespace orvin::editor {

class TimeRulerController {
 public:
  static constexpr double markerHitTolerance = 6;
  static constexpr double selectionEdgeTolerance = 6;
  static constexpr double dragThreshold = 3;

  enum class SelectionEdge { start, end };

  std::function<void(double time)> onSeek;
  std::function<void(double from, double to)> onSelectRange;
  std::function<void(double from, double to)> onSelectRangePreview;
  std::function<void(const platform::Uuid& marker)> onRenameMarker;

  double pointsPerSecond = 100;
  std::optional<TimeRange> selection;
  std::vector<Marker> markers;

  std::optional<Marker> marker(double x) const;
  std::optional<SelectionEdge> selectionEdge(double x) const;

  // False when the press is not taken (no usable zoom).
  bool pressed(double x, int clickCount);
  void dragged(double x);
  void released(double x);

 private:
  double timeAt(double x) const;

  std::optional<double> pressStartX_;
  bool didDrag_ = false;
  std::optional<Marker> pressedMarker_;
  std::optional<double> resizingAnchorTime_;
};

}  // namespace orvin::editor
