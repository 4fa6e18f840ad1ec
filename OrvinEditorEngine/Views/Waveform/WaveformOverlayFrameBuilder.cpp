/*
 * Turns clip snapshots into the cards and lane requests of one overlay frame, working in doubles
 * and narrowing to float only as records are filled. build() applies the live preview, culls by
 * row and then horizontally, emits the card, and then adds one lane per channel if the clip has
 * pyramids and the waveform band has room. The helpers for layout, margin, gain and colour keep no
 * state and are called from build(); some also serve the overlay item's warm-up, which must reach
 * the same columns. waveInstance() runs later, once a tile is known, and maps that tile's columns
 * onto the lane even when its zoom differs.
 */
#include "OrvinEditorEngine/Views/Waveform/WaveformOverlayFrameBuilder.h"

#include <algorithm>
#include <cmath>

#include "OrvinEditorEngine/Models/PeakPyramid.h"
#include "OrvinEditorEngine/Views/EditorInk.h"
#include "OrvinEditorEngine/Views/Waveform/ClipRenderSnapshotBuilder.h"
#include "OrvinEditorEngine/Views/Waveform/WaveformColumnFill.h"

namespace orvin::editor::WaveformOverlayFrameBuilder {
namespace {

float f32(double value) { return static_cast<float>(value); }

// Colour components are scaled by alpha here, so a red of 0.5 at alpha 0.4 is stored as 0.2.
WaveformFloat4 premultiplied(double r, double g, double b, double alpha) {
  return {f32(r * alpha), f32(g * alpha), f32(b * alpha), f32(alpha)};
}

// Full mode is flagged even when the pyramid is null or has no RMS values; only kHasRMS depends on
// the data, judged by level 0. The item also reads kFullMode back from these flags when it asks
// the cache for a tile.
std::uint32_t laneFlags(WaveformRenderMode mode, const PeakPyramid* pyramid) {
  if (mode == WaveformRenderMode::minMax) return 0;
  const bool hasRMS = pyramid != nullptr && pyramid->levelCount() > 0 && !pyramid->rmsValues(0).empty();
  return hasRMS ? WaveformWaveInstance::kHasRMS | WaveformWaveInstance::kFullMode : WaveformWaveInstance::kFullMode;
}

}  // namespace

// Half the shorter side caps the radius: a card 12 wide and 70 high gets 6, not 10. The outer max
// turns a negative size into 0.
double cornerRadius(double width, double height) {
  return std::max(0.0, std::min({kMaximumCornerRadius, width / 2, height / 2}));
}

// Before the cap, the gaps together take a fifth of the band. For two channels, a band of 20 gives
// a gap of 4 and lanes of 8, while a band of 40 would give 8, is capped at 6, and leaves lanes of
// 17. A single channel is handled apart because n - 1 would be a zero divisor.
LaneLayout laneLayout(double bandHeight, std::int64_t channels) {
  if (channels < 1) return {};
  const auto n = static_cast<double>(channels);
  const double gap = channels == 1 ? 0.0 : std::min(kMaximumLaneGap, std::max(0.0, 0.2 * bandHeight / (n - 1)));
  return {gap, std::max(0.0, (bandHeight - (n - 1) * gap) / n)};
}

// The remainder runs from 0 to 200, so the fraction moves in steps of 0.001: a remainder of 80
// gives 0.33. The product wraps modulo 2^64, as unsigned arithmetic defines.
double marginFraction(const platform::Uuid& clipID) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const auto byte : clipID.bytes()) {
    hash ^= byte;
    hash *= 0x100000001b3ULL;
  }
  return static_cast<double>(hash % 201) / 1000.0 + 0.25;
}

// For example, a card at 100 with 300 to 1300 on screen, 2000 columns and a fraction of 0.25 has
// edges at columns 200 and 1200 and a margin of 250, which gives [0, 1450). If any of the three
// conversions yields no value, there is no range.
std::optional<std::pair<std::int64_t, std::int64_t>> wantedColumns(double cardLeft, double visibleLeft,
                                                                   double visibleRight, std::int64_t columnCount,
                                                                   double fraction) {
  const auto margin = checkedTruncation((visibleRight - visibleLeft) * fraction);
  const auto lowEdge = checkedTruncation(std::floor(visibleLeft - cardLeft));
  const auto highEdge = checkedTruncation(std::ceil(visibleRight - cardLeft));
  if (!margin || !lowEdge || !highEdge) return std::nullopt;
  // A narrow visible strip can truncate to a margin of 0, as 2 points × 0.25 does, so one column
  // is the least.
  const std::int64_t m = std::max<std::int64_t>(1, *margin);
  const std::int64_t first = std::max<std::int64_t>(0, *lowEdge - m);
  const std::int64_t end = std::min(columnCount, *highEdge + m);
  if (first >= end) return std::nullopt;
  return std::pair{first, end};
}

// A peak of 0.46 gives about 2, a peak of 0.05 would give 18.4 and is held at 10, and a peak of
// 0.95 stays at 1, each times the display scale. Writing the test as !(peak > 0) sends NaN the
// same way as zero and negative peaks, so none of them reaches the division.
float normalisingGain(std::optional<float> peak, float displayScale) {
  if (!peak || !(*peak > 0)) return displayScale;
  const double ratio = 0.92 / static_cast<double>(*peak);
  if (ratio <= 1) return displayScale;
  if (ratio > 10) return 10 * displayScale;
  return f32(ratio * displayScale);
}

// The packed colour is adjusted for legibility against the appearance first and split into bytes
// afterwards, so body, core and edge share one hue and differ only in alpha.
WaveColors waveColors(std::uint32_t rgb, bool isDarkAppearance) {
  const std::uint32_t legible = EditorInk::legible(rgb, isDarkAppearance, EditorInk::ContrastTarget::graphic);
  const double r = static_cast<double>((legible >> 16) & 0xFF) / 255.0;
  const double g = static_cast<double>((legible >> 8) & 0xFF) / 255.0;
  const double b = static_cast<double>(legible & 0xFF) / 255.0;
  return {premultiplied(r, g, b, EditorInk::waveBodyAlpha), premultiplied(r, g, b, EditorInk::waveCoreAlpha),
          premultiplied(r, g, b, EditorInk::waveEdgeAlpha)};
}

// Cards and lanes come out in snapshot order. A lane carries the index of its snapshot, so the
// caller must look it up in the same, unchanged vector.
Frame build(const std::vector<ClipRenderSnapshot>& snapshots, const std::optional<ClipRenderOverrideStore::Override>& preview,
            const Viewport& viewport, double pointsPerSecond, double rowHeight, WaveformRenderMode renderMode,
            float displayScale, WaveformFloat4 cardFillColor, bool isDarkAppearance) {
  Frame frame;
  frame.cards.reserve(snapshots.size());
  frame.lanes.reserve(snapshots.size());
  const double visibleRight = viewport.contentOffsetX + viewport.width;
  const double visibleBottom = viewport.contentOffsetY + viewport.height;

  for (std::size_t i = 0; i < snapshots.size(); ++i) {
    const ClipRenderSnapshot& snapshot = snapshots[i];
    double startTime = snapshot.startTime;
    double duration = snapshot.duration;
    double sourceStart = snapshot.sourceStart;
    double offsetX = 0;
    double offsetY = 0;
    // The preview replaces the timing of the one clip it names; all other clips keep their
    // snapshot values.
    const bool overridden = preview && preview->clipID == snapshot.clipID;
    if (overridden) {
      startTime = preview->previewStartTime;
      duration = preview->previewDuration;
      sourceStart = preview->previewSourceStart;
      offsetX = preview->offsetX;
      offsetY = preview->offsetY;
    }

    const double rowTop = static_cast<double>(snapshot.row) * rowHeight;
    // Touching edges do not count as visible: with rows of 60, row 2 spans 120 to 180 and is
    // skipped at a vertical offset of exactly 180.
    if (viewport.contentOffsetY >= rowTop + rowHeight || rowTop >= visibleBottom) continue;
    const double cardLeft = startTime * pointsPerSecond + offsetX;
    const double width = pointsPerSecond * duration;
    // Comparisons with NaN are false, so a card of non-finite geometry is never drawn.
    if (!(viewport.contentOffsetX < cardLeft + width) || !(cardLeft < visibleRight)) continue;

    const double cardTop = rowTop + kCardInset + offsetY;
    const double cardHeight = rowHeight - 2 * kCardInset;
    // The card goes in before the waveform checks below, so a clip without pyramids, or in a row
    // too low for a band, still shows its card.
    frame.cards.push_back({{f32(cardLeft), f32(cardTop)},
                           {f32(width), f32(cardHeight)},
                           cardFillColor,
                           f32(cornerRadius(width, cardHeight)),
                           0,
                           0,
                           0});

    const double bandHeight = cardHeight - kBandTop - kBandBottom;
    // Samples per point, which makes one column one point wide: 44100 Hz at 100 points per second
    // gives 441, and a 2.5 s clip then has 250 columns.
    const double s = snapshot.sampleRate / pointsPerSecond;
    if (!(bandHeight > 0) || snapshot.pyramids.empty() || !(pointsPerSecond > 0) || !(s > 0)) continue;

    const WaveColors colors = waveColors(snapshot.colorRGB, isDarkAppearance);
    const double fraction = marginFraction(snapshot.clipID);
    const double left = std::max(cardLeft, viewport.contentOffsetX);
    const double right = std::min(visibleRight, cardLeft + width);
    if (!(right > left)) continue;
    const auto columnCount = checkedTruncation(std::ceil(duration * snapshot.sampleRate / s));
    if (!columnCount || *columnCount <= 0) continue;
    const auto wanted = wantedColumns(cardLeft, left, right, *columnCount, fraction);
    if (!wanted) continue;
    const auto lowEdge = checkedTruncation(std::floor(left - cardLeft));
    const auto highEdge = checkedTruncation(std::ceil(right - cardLeft));
    if (!lowEdge || !highEdge) continue;
    // The slack column on each side is clamped to the clip's own columns, so these bounds can
    // index it directly.
    const std::int64_t visibleFirst = std::max<std::int64_t>(0, *lowEdge - 1);
    const std::int64_t visibleEnd = std::min(*columnCount, *highEdge + 1);
    if (visibleFirst >= visibleEnd) continue;

    const std::int64_t startSample = ClipRenderSnapshotBuilder::sampleIndex(sourceStart, snapshot.sampleRate);
    const std::int64_t sampleCount = ClipRenderSnapshotBuilder::sampleIndex(duration, snapshot.sampleRate);
    const auto channels = static_cast<std::int64_t>(snapshot.pyramids.size());
    const LaneLayout layout = laneLayout(bandHeight, channels);
    if (!(layout.laneHeight > 0)) continue;

    for (std::int64_t c = 0; c < channels; ++c) {
      const PeakPyramid* pyramid = snapshot.pyramids[static_cast<std::size_t>(c)].get();
      std::optional<float> peak;
      // A previewed clip has its peak measured over the previewed range, so the gain follows a
      // trim while it is dragged. Other clips use the stored peak; a channel beyond that list
      // counts as 0, which, like the missing peak of a null pyramid, leaves just the display scale
      // as gain.
      if (overridden) {
        if (pyramid != nullptr) peak = ClipRenderSnapshotBuilder::channelPeak(*pyramid, startSample, sampleCount);
      } else {
        peak = static_cast<std::size_t>(c) < snapshot.channelPeaks.size()
                   ? snapshot.channelPeaks[static_cast<std::size_t>(c)]
                   : 0.0F;
      }
      LaneRequest lane;
      lane.snapshotIndex = static_cast<std::int64_t>(i);
      lane.clipID = snapshot.clipID;
      lane.channel = c;
      // The fourth value is a column count, not an end, hence the subtraction.
      lane.descriptor = {snapshot.clipID, c, wanted->first, wanted->second - wanted->first, s};
      lane.clipLeftX = cardLeft;
      lane.visibleFirst = visibleFirst;
      lane.visibleEnd = visibleEnd;
      lane.sourceSampleOffset = startSample;
      // With two lanes of 17 and a gap of 6, channel 1 starts 23 points below the top of the band.
      lane.laneTopY = cardTop + kBandTop + static_cast<double>(c) * (layout.laneHeight + layout.gap);
      lane.laneHeight = layout.laneHeight;
      lane.cardRect = {cardLeft, cardTop, width, cardHeight};
      lane.bodyColor = colors.body;
      lane.coreColor = colors.core;
      lane.edgeColor = colors.edge;
      lane.gain = normalisingGain(peak, displayScale);
      lane.flags = laneFlags(renderMode, pyramid);
      frame.lanes.push_back(lane);
    }
  }
  return frame;
}

WaveformWaveInstance waveInstance(const LaneRequest& lane, const WaveformTileDescriptor& tile,
                                  double currentSamplesPerPixel) {
  // k is the number of tile columns per point at the current zoom. A tile made at 882 samples per
  // column and shown at 441 has k = 0.5, so its column 100 lands 200 points into the clip and 50
  // columns cover 100 points. A tile of the current zoom has k = 1.
  const double k = currentSamplesPerPixel / tile.samplesPerPixel;
  WaveformWaveInstance instance;
  instance.laneOriginPoints = {f32(lane.clipLeftX + static_cast<double>(tile.firstColumn) / k), f32(lane.laneTopY)};
  instance.laneSizePoints = {f32(static_cast<double>(tile.columnCount) / k), f32(lane.laneHeight)};
  instance.bodyColor = lane.bodyColor;
  instance.coreColor = lane.coreColor;
  instance.edgeColor = lane.edgeColor;
  instance.tileFirstColumn = f32(static_cast<double>(tile.firstColumn));
  instance.tileColumnsPerPoint = f32(k);
  instance.gain = lane.gain;
  instance.edgeWidthPoints = f32(kEdgeWidth);
  // Clamped before the cast, since a negative count would otherwise wrap to a huge unsigned one.
  instance.columnCount = static_cast<std::uint32_t>(std::clamp<std::int64_t>(tile.columnCount, 0, UINT32_MAX));
  instance.flags = lane.flags;
  instance.cardOriginPoints = {f32(lane.cardRect.x), f32(lane.cardRect.y)};
  instance.cardSizePoints = {f32(lane.cardRect.width), f32(lane.cardRect.height)};
  instance.cardCornerRadius = f32(cornerRadius(lane.cardRect.width, lane.cardRect.height));
  return instance;
}

}  // namespace orvin::editor::WaveformOverlayFrameBuilder
