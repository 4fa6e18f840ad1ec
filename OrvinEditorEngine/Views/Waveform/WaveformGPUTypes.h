// WaveformGPUTypes: the records the waveform overlay shares with its shaders: the per-frame
// constants, one record per clip card, one per channel lane, and the column a waveform tile is made
// of. The frame builder writes cards and lanes, the tile cache writes columns, and the overlay item
// turns them into scene-graph geometry whose shaders read the same fields.
//
// Plain values of 32-bit floats and unsigned integers; their sizes and offsets are fixed (checked
// below), so a record can be copied as it stands. Equality is member by member, so a NaN member
// never compares equal.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvin::editor {

struct alignas(8) WaveformFloat2 {
  float x = 0;
  float y = 0;
  friend bool operator==(const WaveformFloat2&, const WaveformFloat2&) = default;
};

struct alignas(16) WaveformFloat4 {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 0;
  friend bool operator==(const WaveformFloat4&, const WaveformFloat4&) = default;
};

struct WaveformFrameUniforms {
  WaveformFloat2 viewportSizePoints;
  WaveformFloat2 contentOffsetPoints;  // document point at the visible area's top-left corner
  float contentsScale = 1;             // physical pixels per point
  float pad0 = 0;
  float pad1 = 0;
  float pad2 = 0;
  friend bool operator==(const WaveformFrameUniforms&, const WaveformFrameUniforms&) = default;
};

// One clip card body, document points; the fill is premultiplied.
struct WaveformCardInstance {
  WaveformFloat2 originPoints;
  WaveformFloat2 sizePoints;
  WaveformFloat4 fillColor;
  float cornerRadius = 0;
  float pad0 = 0;
  float pad1 = 0;
  float pad2 = 0;
  friend bool operator==(const WaveformCardInstance&, const WaveformCardInstance&) = default;
};

// One channel lane of one clip, drawn from one tile. Colours are premultiplied.
struct WaveformWaveInstance {
  static constexpr std::uint32_t kHasRMS = 1U;
  static constexpr std::uint32_t kFullMode = 2U;

  WaveformFloat2 laneOriginPoints;  // where the tile's first column lies, and the lane's top
  WaveformFloat2 laneSizePoints;    // the tile's columns at the current zoom, and the lane's height
  WaveformFloat4 bodyColor;
  WaveformFloat4 coreColor;
  WaveformFloat4 edgeColor;
  float tileFirstColumn = 0;        // bookkeeping: the tile's columns already start there
  float tileColumnsPerPoint = 1;    // 1 for a tile of the current zoom; other values stretch it
  float gain = 1;
  float edgeWidthPoints = 0;
  std::uint32_t columnCount = 0;
  std::uint32_t flags = 0;
  WaveformFloat2 cardOriginPoints;  // the card the lane is clipped to
  WaveformFloat2 cardSizePoints;
  float cardCornerRadius = 0;
  float pad0 = 0;
  friend bool operator==(const WaveformWaveInstance&, const WaveformWaveInstance&) = default;
};

// One column of a waveform tile: the lowest and highest sample value (-1...1 full scale) and the
// RMS level (0 when the tile carries none). Stored back to back.
struct WaveformColumn {
  float min = 0;
  float max = 0;
  float rms = 0;
  friend bool operator==(const WaveformColumn&, const WaveformColumn&) = default;
};

static_assert(sizeof(WaveformFrameUniforms) == 32);
static_assert(sizeof(WaveformCardInstance) == 48 && alignof(WaveformCardInstance) == 16);
static_assert(offsetof(WaveformCardInstance, fillColor) == 16 && offsetof(WaveformCardInstance, cornerRadius) == 32);
static_assert(sizeof(WaveformWaveInstance) == 112 && alignof(WaveformWaveInstance) == 16);
static_assert(offsetof(WaveformWaveInstance, bodyColor) == 16 && offsetof(WaveformWaveInstance, edgeColor) == 48);
static_assert(offsetof(WaveformWaveInstance, tileFirstColumn) == 64 && offsetof(WaveformWaveInstance, columnCount) == 80);
static_assert(offsetof(WaveformWaveInstance, cardOriginPoints) == 88 &&
              offsetof(WaveformWaveInstance, cardCornerRadius) == 104);
static_assert(sizeof(WaveformColumn) == 12 && alignof(WaveformColumn) == 4);

}  // namespace orvin::editor
