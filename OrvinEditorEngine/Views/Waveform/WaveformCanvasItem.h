// WaveformCanvasItem: a clip card's own waveform, drawn with a painter when the GPU overlay is not
// in use (the shape-layer backend, and the software renderer). The card sizes it over its
// waveform band; it draws each channel in its own lane as a translucent min/max body, an opaque
// RMS core (full render mode, when the pyramid carries RMS) and a 0.75-point outline with round
// joins, normalised so that the channel's peak reaches 92 % of the lane's half height.
//
// Only the columns around the visible part are drawn: [lo, hi), the visible columns plus a margin
// of 25-45 % of the visible width on each side (fixed per clip from the clip identifier, so
// screenshots repeat). Scrolling within that margin costs a comparison; leaving it rebuilds around
// the new visible part. The visible part is `visibleRect` (in the item's coordinates) when the
// owner sets it, otherwise the item's bounds clipped by every clipping ancestor and the window;
// call recull() after scrolling an ancestor that does not move the item's own geometry.
//
// The painting runs on Qt's global thread pool, never on the GUI thread, which never waits for
// it: a rebuild paints the visible columns first and then its margins, strip by strip, into images
// that the item shows once they land. Until a rebuild's first strip lands, the one before it stays
// in sight, stretched to the new zoom. A lane scrolled out of sight vertically still paints, after
// those in sight, so that it is ready when it scrolls in. What is drawn is kept by source column:
// moving the column origin (the card cut at a scrolled edge) moves the strips without repainting.
//
// Column 0 is the source sample `sampleOffset`; `sampleCount` samples from there give the
// normalising peak (the whole file when 0 or less). GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QColor>
#include <QQuickItem>
#include <QRectF>

#include "OrvinEditorEngine/Models/WaveformRenderMode.h"
#include "Platform/Uuid/Uuid.h"

namespace orvin::editor {

class PeakPyramid;
namespace WaveformLanePaint {
class Shapes;
}

class WaveformCanvasItem : public QQuickItem {
  Q_OBJECT
  Q_PROPERTY(double samplesPerPixel READ samplesPerPixel WRITE setSamplesPerPixel)
  Q_PROPERTY(qint64 sampleOffset READ sampleOffset WRITE setSampleOffset)
  Q_PROPERTY(qint64 sampleCount READ sampleCount WRITE setSampleCount)
  Q_PROPERTY(double displayScale READ displayScale WRITE setDisplayScale)
  Q_PROPERTY(double laneSpacing READ laneSpacing WRITE setLaneSpacing)
  Q_PROPERTY(QColor waveformColor READ waveformColor WRITE setWaveformColor)
  Q_PROPERTY(QRectF visibleRect READ visibleRect WRITE setVisibleRect)
  // Whether strips the item needs in sight are still being painted.
  Q_PROPERTY(bool painting READ isPainting NOTIFY paintingChanged)

 public:
  explicit WaveformCanvasItem(QQuickItem* parent = nullptr);
  ~WaveformCanvasItem() override;

  using Pyramids = std::vector<std::shared_ptr<const PeakPyramid>>;

  const Pyramids& pyramids() const { return pyramids_; }
  double samplesPerPixel() const { return samplesPerPixel_; }
  qint64 sampleOffset() const { return sampleOffset_; }
  qint64 sampleCount() const { return sampleCount_; }
  WaveformRenderMode renderMode() const { return renderMode_; }
  double displayScale() const { return displayScale_; }
  double laneSpacing() const { return laneSpacing_; }
  QColor waveformColor() const { return waveformColor_; }
  QRectF visibleRect() const { return visibleRect_; }
  const platform::Uuid& clipID() const { return clipID_; }

  // A list that is not the very same as the stored one (element by element identity) redraws.
  void setPyramids(Pyramids pyramids);
  void setSamplesPerPixel(double samplesPerPixel);
  void setSampleOffset(qint64 offset);
  void setSampleCount(qint64 count);
  void setRenderMode(WaveformRenderMode mode);
  void setDisplayScale(double scale);
  void setLaneSpacing(double spacing);
  void setWaveformColor(const QColor& color);
  void setVisibleRect(const QRectF& rect);
  // The clip whose identifier fixes the margin.
  void setClipID(const platform::Uuid& clipID);
  // The clip column at the item's left edge (points of the card cut off before it); fractional
  // origins shift the drawing by the fraction.
  void setColumnOrigin(double origin);
  double columnOrigin() const { return columnOrigin_; }

  Q_INVOKABLE void recull();

  // The drawn columns [lo, hi) in the item's coordinates, when something is drawn.
  std::optional<std::pair<std::int64_t, std::int64_t>> renderedRange() const { return renderedRange_; }
  // How often the paths were built, and how many columns strips were painted for, for tests of
  // the culling.
  std::int64_t rebuildCount() const { return rebuildCount_; }
  std::int64_t paintedColumnCount() const { return paintedColumns_; }
  // The share of the visible width drawn beyond each visible edge.
  double marginFactor() const;
  // Whether a strip of the current rebuild that shows in sight is still to land.
  bool isPainting() const;

 signals:
  void paintingChanged();

 protected:
  void updatePolish() override;
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void itemChange(ItemChange change, const ItemChangeData& value) override;

 private:
  struct Look;
  struct Strip;
  struct Rebuild;
  struct Landed;
  class Mailbox;
  // Source columns [from, to).
  using Span = std::pair<std::int64_t, std::int64_t>;

  // The visible part's x range, and whether any of it shows vertically.
  std::pair<QRectF, bool> visibleWindow() const;
  void invalidate();
  void clearPaths();
  // Paints the source columns [from, to) of the current rebuild that are not painted or asked for.
  void ask(std::int64_t from, std::int64_t to, int priority);
  void dispatch(Span span, int priority);
  void landed(Landed result);
  void updatePainting();

  Pyramids pyramids_;
  double samplesPerPixel_ = 441;
  qint64 sampleOffset_ = 0;
  qint64 sampleCount_ = 0;
  WaveformRenderMode renderMode_ = WaveformRenderMode::full;
  double displayScale_ = 1;
  double laneSpacing_ = 6;
  double columnOrigin_ = 0;
  QColor waveformColor_ = QColor(10, 132, 255);
  QRectF visibleRect_;
  platform::Uuid clipID_;
  std::optional<std::pair<std::int64_t, std::int64_t>> renderedRange_;
  std::int64_t rebuildCount_ = 0;
  std::int64_t paintedColumns_ = 0;
  // The source column at the item's column 0, and the item x of column 0 (0 or less).
  std::int64_t sourceShift_ = 0;
  double columnX_ = 0;
  std::int64_t itemColumns_ = 0;  // the item's columns: drawing stops at its right edge
  std::unique_ptr<Rebuild> current_;
  std::unique_ptr<Rebuild> stale_;  // shown while the current one has nothing to show
  std::int64_t visibleFrom_ = 0;    // the source columns in sight, with a column each side
  std::int64_t visibleTo_ = 0;
  bool painting_ = false;
  bool nodesDirty_ = true;
  bool rebuildWanted_ = true;
  std::uint64_t generation_ = 0;
  std::shared_ptr<Mailbox> mailbox_;
  struct PlacedNode;
  std::vector<PlacedNode> nodes_;  // the scene graph's image nodes, by strip
};

}  // namespace orvin::editor
