// GridLayout: where the timeline's grid lines go for the visible window, as plain values: the
// vertical time grid drawn over the clip cards (seconds lines, emphasised where they meet the
// ruler's labelled step, or the musical subdivisions, beats and bars) and the row separators of
// the backdrop. A family denser than its minimum spacing is left out; no position carries two
// lines; no line is placed at a negative time; only the visible indices are produced, so the count
// is bounded by the width, not by the timeline. Non-finite inputs produce no lines.
//
// Pure functions; any thread.
#pragma once

#include <vector>

#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "OrvinEditorEngine/Views/EditorInk.h"

namespace orvin::editor {

struct GridLine {
  double x = 0;  // left edge, in view coordinates
  InkColor color;
  friend bool operator==(const GridLine&, const GridLine&) = default;
};

struct TimeGridInputs {
  double pointsPerSecond = 100;
  double contentOffsetX = 0;
  double snapInterval = 0;
  MultiTrackEngine::GridMode gridMode = MultiTrackEngine::GridMode::seconds;
  Tempo tempo{120, TimeSignature(4, 4)};
  GridDivision gridDivision = GridDivision::note(4);
};

namespace GridLayout {

// The vertical lines of a view `width` × `height`, in drawing order (bars last, on top).
std::vector<GridLine> timeGrid(const TimeGridInputs& inputs, double width, double height, bool dark);

// The y of every row separator (the bottom point of each row) of a view `height` high.
std::vector<double> rowSeparators(double rowHeight, double contentOffsetY, double height);

}  // namespace GridLayout
}  // namespace orvin::editor
