// WaveformLanePaint: how a painted waveform lane is drawn. One rebuild's shapes (each channel's
// translucent min/max body, opaque RMS core and 0.75-point round-join outline over the drawn
// columns, normalised to the channel's peak) are built once and then only read; any strip of those
// columns can be painted from them into an image of its own, on any thread, and comes out exactly
// as the same columns of the whole lane painted in one image would.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QColor>
#include <QImage>

#include "OrvinEditorEngine/Models/WaveformRenderMode.h"

namespace orvin::editor {

class PeakPyramid;

namespace WaveformLanePaint {

struct Inputs {
  std::vector<std::shared_ptr<const PeakPyramid>> pyramids;  // one per channel, top to bottom
  double samplesPerPixel = 441;
  std::int64_t firstSourceColumn = 0;  // the source column of drawn column 0
  std::int64_t width = 0;              // drawn columns
  double height = 0;                   // points
  double laneSpacing = 6;
  std::int64_t sampleOffset = 0;  // with sampleCount, the samples whose peak normalises (all when 0)
  std::int64_t sampleCount = 0;
  WaveformRenderMode renderMode = WaveformRenderMode::full;
  double displayScale = 1;
  QColor color;
  double devicePixelRatio = 1;
};

class Shapes;

// Reads the columns from the pyramids and builds every channel's outlines. Any thread.
std::shared_ptr<const Shapes> build(const Inputs& inputs);

// The drawn columns [from, to) (clamped to the drawn ones) as an image of round((to - from) ×
// ratio) by round(height × ratio) device pixels, ratio the device pixel ratio, transparent where
// nothing is drawn; a null image for no columns. Any thread; shapes are only read.
QImage paint(const Shapes& shapes, std::int64_t from, std::int64_t to);

// The image's height in points: the lane's height rounded as the scene graph sizes painted items.
int imageHeightPoints(const Shapes& shapes);

// Runs `job` on Qt's global thread pool, higher priorities first and in order within one, with at
// most one thread fewer than the pool's limit running lane jobs at a time. On the pool's own
// threads Qt's raster fills are never split across the pool, and the thread left free takes the
// split fills of the GUI thread's rendering, which would otherwise queue behind the lanes.
void schedule(std::function<void()> job, int priority);

}  // namespace WaveformLanePaint
}  // namespace orvin::editor
