// WaveformOverlayFrameBuilder: one frame of the waveform overlay, computed from the clip snapshots,
// the live preview, the scroll offset, the viewport, the zoom, the row height, the render mode, the
// display scale and the appearance: a card for every visible clip and a lane request for every
// channel of it, saying where the channel's waveform goes, which columns the tile cache should hold
// for it (the visible part plus a margin of 25-45 % of the visible width on each side, fixed per
// clip), and its colours, gain and flags. waveInstance() then turns a lane and the tile the cache
// answered into the record the overlay draws.
//
// Geometry in document points (x = time × points per second, rows of rowHeight from y = 0); all
// arithmetic in double precision, narrowed only when stored in a record. Pure; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "OrvinEditorEngine/Models/WaveformRenderMode.h"
#include "OrvinEditorEngine/Views/Waveform/ClipRenderOverrideStore.h"
#include "OrvinEditorEngine/Views/Waveform/ClipRenderSnapshot.h"
#include "OrvinEditorEngine/Views/Waveform/WaveformGPUTypes.h"
#include "OrvinEditorEngine/Views/Waveform/WaveformTilePolicy.h"

namespace orvin::editor {

struct WaveformRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  friend bool operator==(const WaveformRect&, const WaveformRect&) = default;
};

namespace WaveformOverlayFrameBuilder {

inline constexpr double kCardInset = 5;         // card top below its row top (and bottom above)
inline constexpr double kBandTop = 26;          // waveform band below the card top
inline constexpr double kBandBottom = 4;        // waveform band above the card bottom
inline constexpr double kMaximumCornerRadius = 10;
inline constexpr double kMaximumLaneGap = 6;
inline constexpr double kEdgeWidth = 0.75;

struct LaneRequest {
  std::int64_t snapshotIndex = 0;
  platform::Uuid clipID;
  std::int64_t channel = 0;
  WaveformTileDescriptor descriptor;  // wanted columns, at one column per point
  double clipLeftX = 0;               // where the clip's column 0 begins, drag offset included
  std::int64_t visibleFirst = 0;      // the columns [visibleFirst, visibleEnd) on screen, one
  std::int64_t visibleEnd = 0;        // column of slack on each side
  std::int64_t sourceSampleOffset = 0;  // the source sample of column 0
  double laneTopY = 0;
  double laneHeight = 0;
  WaveformRect cardRect;
  WaveformFloat4 bodyColor;
  WaveformFloat4 coreColor;
  WaveformFloat4 edgeColor;
  float gain = 1;
  std::uint32_t flags = 0;
  friend bool operator==(const LaneRequest&, const LaneRequest&) = default;
};

struct Frame {
  std::vector<WaveformCardInstance> cards;  // in snapshot order
  std::vector<LaneRequest> lanes;           // in snapshot order, then channel order
};

struct Viewport {
  double contentOffsetX = 0;
  double contentOffsetY = 0;
  double width = 0;
  double height = 0;
};

struct WaveColors {
  WaveformFloat4 body;
  WaveformFloat4 core;
  WaveformFloat4 edge;
};

// The vertical layout of a card's channel lanes.
struct LaneLayout {
  double gap = 0;
  double laneHeight = 0;
};

Frame build(const std::vector<ClipRenderSnapshot>& snapshots, const std::optional<ClipRenderOverrideStore::Override>& preview,
            const Viewport& viewport, double pointsPerSecond, double rowHeight, WaveformRenderMode renderMode,
            float displayScale, WaveformFloat4 cardFillColor, bool isDarkAppearance);

WaveColors waveColors(std::uint32_t rgb, bool isDarkAppearance);

WaveformWaveInstance waveInstance(const LaneRequest& lane, const WaveformTileDescriptor& tile,
                                  double currentSamplesPerPixel);

// Pieces shared with the overlay's warm-up planning.
double cornerRadius(double width, double height);
LaneLayout laneLayout(double bandHeight, std::int64_t channels);
// The fraction of the visible width a clip's wanted range reaches beyond each visible edge: from
// the FNV-1a hash of the clip identifier's bytes, 0.25 to 0.45, the same in every run.
double marginFraction(const platform::Uuid& clipID);
// The wanted columns [first, end) of a clip whose card starts at cardLeft, with `columnCount`
// columns, of which [visibleLeft, visibleRight) is on screen; nothing when empty.
std::optional<std::pair<std::int64_t, std::int64_t>> wantedColumns(double cardLeft, double visibleLeft,
                                                                   double visibleRight, std::int64_t columnCount,
                                                                   double fraction);
// The gain that brings a channel's peak to 92 % of the lane's half height: never attenuating,
// at most tenfold, times the display scale.
float normalisingGain(std::optional<float> peak, float displayScale);

}  // namespace WaveformOverlayFrameBuilder
}  // namespace orvin::editor
