/*
 * Places grid lines by index: each family has a spacing in points, the scroll offset gives the
 * range of visible indices, and each index is multiplied back into a view coordinate, so rounding
 * errors do not add up along the timeline. The seconds grid is one pass. The musical grid takes up
 * to three, for subdivisions, beats and bars, and a finer pass skips the indices that fall on a
 * coarser line.
 */
#include "OrvinEditorEngine/Views/Timeline/Grid/GridLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "OrvinEditorEngine/Models/TimeRuler.h"

namespace orvin::editor::GridLayout {

namespace {

// Least spacing in points for beats, for bars and for grid cells of a beat or longer.
constexpr double kCoarseMinimum = 8;
// More lines than this in one family is no grid but a wash; it also bounds the loop.
constexpr double kIndexLimit = 1e6;

// Least spacing for seconds lines and subdivisions: 4 points up to a width of 960, then a 240th of
// the width, so a view 1200 wide needs 5.
double fineMinimum(double width) { return std::max(4.0, width / 240); }

// Calls `each(i)` for every index whose line at i × spacing lies in the visible window.
template <typename Each>
void visibleIndices(double spacing, double offsetX, double width, Each each) {
  if (!(spacing > 0) || !std::isfinite(spacing) || !std::isfinite(offsetX)) return;
  // With spacing 50, offset 120 and width 200, first is 3 and last is 6, which puts lines at x 30,
  // 80, 130 and 180. The clamp to 0 drops negative times.
  const double first = std::max(0.0, std::ceil(offsetX / spacing));
  const double last = std::floor((offsetX + width) / spacing);
  // The negated comparison also stops a NaN width, and the 9e15 cap keeps both casts within the
  // range of int64.
  if (!(first <= last) || last - first > kIndexLimit || last > 9e15) return;
  for (auto i = static_cast<std::int64_t>(first); i <= static_cast<std::int64_t>(last); ++i) each(i);
}

void appendSecondsGrid(const TimeGridInputs& in, double width, bool dark, std::vector<GridLine>& lines) {
  if (!(in.snapInterval > 0)) return;
  const double spacing = in.snapInterval * in.pointsPerSecond;
  if (!(spacing >= fineMinimum(width))) return;
  const double ratio = TimeRuler::step(in.pointsPerSecond, 80) / in.snapInterval;
  // Lines per labelled step: a step of 1 s over a snap of 0.25 s makes every fourth line major. A
  // ratio that is not whole, such as 1 s over 0.3 s, leaves this at 0 and no line is major.
  std::int64_t period = 0;
  if (ratio <= 1.001) {
    period = 1;
  } else if (const double r = std::round(ratio); std::fabs(ratio - r) < 0.001 && r < 9e15) {
    period = static_cast<std::int64_t>(r);
  }
  const InkColor major = EditorInk::grid(EditorInk::GridRung::bar, dark);
  const InkColor minor = EditorInk::grid(EditorInk::GridRung::beat, dark);
  visibleIndices(spacing, in.contentOffsetX, width, [&](std::int64_t i) {
    const bool isMajor = period > 0 && i % period == 0;
    lines.push_back({static_cast<double>(i) * spacing - in.contentOffsetX, isMajor ? major : minor});
  });
}

void appendMusicalSubGrid(const TimeGridInputs& in, double width, bool dark, std::vector<GridLine>& lines) {
  const double pointsPerQuarter = in.tempo.secondsPerQuarter() * in.pointsPerSecond;
  if (!(pointsPerQuarter > 0)) return;
  const std::int64_t lineTicks = in.gridDivision.cellTicks(480);
  const std::int64_t beatTicks = in.tempo.ticksPerBeat();
  const std::int64_t barTicks = in.tempo.signature().beats() * beatTicks;
  const double pointsPerTick = pointsPerQuarter / 480;
  const double lineSpacing = static_cast<double>(lineTicks) * pointsPerTick;
  const InkColor beat = EditorInk::grid(EditorInk::GridRung::beat, dark);
  if (lineTicks < beatTicks) {
    if (lineSpacing >= fineMinimum(width) && lineTicks != 0 && lineSpacing > 0) {
      const InkColor subdivision = EditorInk::grid(EditorInk::GridRung::subdivision, dark);
      visibleIndices(lineSpacing, in.contentOffsetX, width, [&](std::int64_t i) {
        // With cells of 120 ticks and beats of 480, indices 0, 4, 8 and so on are left to the
        // coarser passes.
        if ((i * lineTicks) % beatTicks == 0) return;
        lines.push_back({static_cast<double>(i) * lineSpacing - in.contentOffsetX, subdivision});
      });
    }
    const double beatSpacing = static_cast<double>(beatTicks) * pointsPerTick;
    if (beatSpacing >= kCoarseMinimum) {
      visibleIndices(beatSpacing, in.contentOffsetX, width, [&](std::int64_t i) {
        if ((i * beatTicks) % barTicks == 0) return;
        lines.push_back({static_cast<double>(i) * beatSpacing - in.contentOffsetX, beat});
      });
    }
  } else if (lineSpacing >= kCoarseMinimum) {
    visibleIndices(lineSpacing, in.contentOffsetX, width, [&](std::int64_t i) {
      if ((i * lineTicks) % barTicks == 0) return;
      lines.push_back({static_cast<double>(i) * lineSpacing - in.contentOffsetX, beat});
    });
  }
}

void appendMusicalBars(const TimeGridInputs& in, double width, bool dark, std::vector<GridLine>& lines) {
  const auto& signature = in.tempo.signature();
  // 4 / noteValue converts beats to quarters: 6/8 at 120 bpm is 3 quarters, or 1.5 s, so 150
  // points at 100 points per second.
  const double barSpacing = static_cast<double>(signature.beats()) * (4.0 / static_cast<double>(signature.noteValue())) *
                            (60.0 / in.tempo.bpm()) * in.pointsPerSecond;
  if (!(barSpacing >= kCoarseMinimum)) return;
  const InkColor bar = EditorInk::grid(EditorInk::GridRung::bar, dark);
  visibleIndices(barSpacing, in.contentOffsetX, width, [&](std::int64_t i) {
    lines.push_back({static_cast<double>(i) * barSpacing - in.contentOffsetX, bar});
  });
}

}  // namespace

std::vector<GridLine> timeGrid(const TimeGridInputs& inputs, double width, double height, bool dark) {
  std::vector<GridLine> lines;
  if (!(width >= 1) || !(height >= 1) || !(inputs.pointsPerSecond > 0) || !std::isfinite(inputs.pointsPerSecond)) {
    return lines;
  }
  if (inputs.gridMode == MultiTrackEngine::GridMode::musical) {
    appendMusicalSubGrid(inputs, width, dark, lines);
    appendMusicalBars(inputs, width, dark, lines);
  } else {
    appendSecondsGrid(inputs, width, dark, lines);
  }
  return lines;
}

std::vector<double> rowSeparators(double rowHeight, double contentOffsetY, double height) {
  std::vector<double> ys;
  if (!(rowHeight > 0) || !(height >= 1) || !std::isfinite(rowHeight) || !std::isfinite(contentOffsetY)) return ys;
  const double firstRow = std::max(0.0, std::floor(contentOffsetY / rowHeight));
  const double lastRow = std::ceil((contentOffsetY + height) / rowHeight);
  if (lastRow < firstRow || lastRow - firstRow > kIndexLimit) return ys;
  // Rows 40 high, scrolled by 50 in a view 100 high, run from index 1 to 4 and give 29, 69, 109
  // and 149, so the last ones can lie below the view.
  for (double row = firstRow; row <= lastRow; ++row) ys.push_back(row * rowHeight - contentOffsetY + rowHeight - 1);
  return ys;
}

}  // namespace orvin::editor::GridLayout
