#include "OrvinEditorEngine/Views/Waveform/WaveformCanvasItem.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QQuickPaintedItem>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

#include "OrvinEditorEngine/Models/PeakPyramid.h"
#include "OrvinEditorEngine/Views/EditorInk.h"
#include "OrvinEditorEngine/Views/Waveform/WaveformColumnFill.h"
#include "OrvinEditorEngine/Views/Waveform/WaveformOverlayFrameBuilder.h"
#include "OrvinEditorEngine/Views/Waveform/WaveformPath.h"

namespace orvin::editor {
namespace {

QPainterPath pathOf(const std::vector<WaveformPath::Point>& points) {
  QPainterPath path;
  if (points.empty()) return path;
  path.reserve(static_cast<int>(points.size()) + 1);
  path.moveTo(points.front().x, points.front().y);
  for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(points[i].x, points[i].y);
  path.closeSubpath();
  return path;
}

// A closed piece of an outline between two columns, at x from `left` to `right`.
struct OutlineBand {
  double left = 0;
  double right = 0;
  QPolygonF shape;
};

// The outline (n maxima left to right, then the n minima back) cut into closed bands of at most
// `columns` columns each; neighbours share their edge column. None for fewer than two columns.
std::vector<OutlineBand> bandsOf(const std::vector<WaveformPath::Point>& points, std::size_t columns) {
  std::vector<OutlineBand> bands;
  const std::size_t n = points.size() / 2;
  if (n < 2 || points.size() != 2 * n || columns < 1) return bands;
  const auto top = [&](std::size_t i) { return QPointF(points[i].x, points[i].y); };
  const auto bottom = [&](std::size_t i) { return QPointF(points[2 * n - 1 - i].x, points[2 * n - 1 - i].y); };
  bands.reserve((n - 2) / columns + 1);
  for (std::size_t a = 0; a + 1 < n; a += columns) {
    const std::size_t b = std::min(n - 1, a + columns);
    OutlineBand band{points[a].x, points[b].x, {}};
    band.shape.reserve(static_cast<qsizetype>(2 * (b - a + 1)));
    for (std::size_t i = a; i <= b; ++i) band.shape.append(top(i));
    for (std::size_t i = b + 1; i-- > a;) band.shape.append(bottom(i));
    bands.push_back(std::move(band));
  }
  return bands;
}

}  // namespace

// The painted child: the channels' paths over the drawn columns only.
class WaveformCanvasPainter : public QQuickPaintedItem {
 public:
  struct Channel {
    QRectF lane;  // in the painter's coordinates
    QPainterPath body;
    std::vector<WaveformPath::Point> core;  // the RMS core's outline; empty when none is drawn
    // Both shapes cut at every kBandColumns-th column, for filling (see paint()).
    std::vector<OutlineBand> bodyBands;
    std::vector<OutlineBand> coreBands;
  };

  // Columns per band. Qt's antialiasing rasteriser works in a small cell pool and, when a long
  // dense outline overflows it, splits the work into ever thinner strips that each walk the whole
  // outline again: a zoomed-out hour filled in one piece took ~50 ms per lane, in bands ~2 ms.
  static constexpr std::size_t kBandColumns = 16;

  explicit WaveformCanvasPainter(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

  // New paths: nothing of them is painted until ensurePainted() asks for columns.
  void setChannels(std::vector<Channel> channels, const QColor& color) {
    channels_ = std::move(channels);
    color_ = color;
    painted_.reset();
    if (channels_.empty()) update();
  }

  // Paints the columns [from, to) of the painter's own image that are not painted yet. The
  // margins around the visible part are painted only once they scroll into sight: each zoom step
  // then paints what is seen, and a scroll into the margin only the newly seen strip.
  void ensurePainted(std::int64_t from, std::int64_t to) {
    const auto columns = static_cast<std::int64_t>(std::ceil(width()));
    from = std::max<std::int64_t>(from, 0);
    to = std::min(to, columns);
    if (to <= from) return;
    const int rows = static_cast<int>(std::ceil(height()));
    const auto dirty = [&](std::int64_t a, std::int64_t b) {
      if (b > a) update(QRect(static_cast<int>(a), 0, static_cast<int>(b - a), rows));
    };
    if (!painted_) {
      dirty(from, to);
      painted_ = std::pair{from, to};
      return;
    }
    // The painted columns stay one run: a request beyond them paints the gap as well.
    dirty(from, painted_->first);
    dirty(painted_->second, to);
    painted_ = std::pair{std::min(from, painted_->first), std::max(to, painted_->second)};
  }

  void paint(QPainter* painter) override {
    painter->setRenderHint(QPainter::Antialiasing, true);
    // Strokes come out a shade different under a clip; a whole repaint is clipped as a partial
    // one is, so that strips painted apart (see ensurePainted) join without a seam.
    if (!painter->hasClipping()) painter->setClipRect(QRectF(0, 0, width(), height()));
    QColor body = color_;
    body.setAlphaF(EditorInk::waveBodyAlpha);
    QColor core = color_;
    core.setAlphaF(EditorInk::waveCoreAlpha);
    QColor edge = color_;
    edge.setAlphaF(EditorInk::waveEdgeAlpha);
    QPen outline(edge, WaveformOverlayFrameBuilder::kEdgeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    for (const Channel& channel : channels_) {
      painter->save();
      painter->translate(channel.lane.topLeft());
      // Bands meet on whole columns; only where those fall on whole pixels does no pixel take
      // coverage from two bands, so the banded fill matches the single one exactly.
      const bool banded = columnsOnPixelEdges(painter->deviceTransform());
      const QRectF clip = painter->hasClipping() ? painter->clipBoundingRect() : QRectF();
      if (banded && !channel.bodyBands.empty()) {
        fill(painter, channel.bodyBands, clip, body);
      } else {
        painter->fillPath(channel.body, body);
      }
      if (banded && !channel.coreBands.empty()) {
        fill(painter, channel.coreBands, clip, core);
      } else if (!channel.core.empty()) {
        painter->fillPath(pathOf(channel.core), core);
      }
      painter->strokePath(channel.body, outline);
      painter->restore();
    }
  }

 private:
  static bool columnsOnPixelEdges(const QTransform& t) {
    const auto whole = [](double v) { return std::isfinite(v) && v == std::round(v); };
    return t.type() <= QTransform::TxScale && whole(t.m11()) && whole(t.dx());
  }

  // Bands wholly outside `clip` (when valid; a column beyond it on each side kept) are skipped.
  static void fill(QPainter* painter, const std::vector<OutlineBand>& bands, const QRectF& clip, const QColor& color) {
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    for (const OutlineBand& band : bands) {
      if (clip.isValid() && (band.right + 1 < clip.left() || band.left - 1 > clip.right())) continue;
      painter->drawPolygon(band.shape, Qt::OddEvenFill);
    }
    painter->restore();
  }

  std::vector<Channel> channels_;
  QColor color_;
  std::optional<std::pair<std::int64_t, std::int64_t>> painted_;  // columns of the image
};

namespace {

bool sameList(const WaveformCanvasItem::Pyramids& a, const WaveformCanvasItem::Pyramids& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// "Differs", with a NaN on either side counting as a change.
bool differs(double a, double b) { return !(a == b); }

}  // namespace

WaveformCanvasItem::WaveformCanvasItem(QQuickItem* parent) : QQuickItem(parent) {
  painter_ = new WaveformCanvasPainter(this);
  painter_->setVisible(false);
}

WaveformCanvasItem::~WaveformCanvasItem() = default;

double WaveformCanvasItem::marginFactor() const { return WaveformOverlayFrameBuilder::marginFraction(clipID_); }

void WaveformCanvasItem::invalidate() {
  renderedRange_.reset();
  polish();
}

void WaveformCanvasItem::recull() { polish(); }

void WaveformCanvasItem::setPyramids(Pyramids pyramids) {
  if (sameList(pyramids, pyramids_)) return;
  pyramids_ = std::move(pyramids);
  invalidate();
}

void WaveformCanvasItem::setSamplesPerPixel(double samplesPerPixel) {
  if (!differs(samplesPerPixel, samplesPerPixel_)) return;
  samplesPerPixel_ = samplesPerPixel;
  invalidate();
}

void WaveformCanvasItem::setSampleOffset(qint64 offset) {
  if (offset == sampleOffset_) return;
  sampleOffset_ = offset;
  invalidate();
}

void WaveformCanvasItem::setSampleCount(qint64 count) {
  if (count == sampleCount_) return;
  sampleCount_ = count;
  invalidate();
}

void WaveformCanvasItem::setRenderMode(WaveformRenderMode mode) {
  if (mode == renderMode_) return;
  renderMode_ = mode;
  invalidate();
}

void WaveformCanvasItem::setDisplayScale(double scale) {
  if (!differs(scale, displayScale_)) return;
  displayScale_ = scale;
  invalidate();
}

void WaveformCanvasItem::setLaneSpacing(double spacing) {
  if (!differs(spacing, laneSpacing_)) return;
  laneSpacing_ = spacing;
  invalidate();
}

void WaveformCanvasItem::setWaveformColor(const QColor& color) {
  if (color == waveformColor_) return;
  waveformColor_ = color;
  invalidate();
}

void WaveformCanvasItem::setVisibleRect(const QRectF& rect) {
  if (rect == visibleRect_) return;
  visibleRect_ = rect;
  polish();
}

void WaveformCanvasItem::setClipID(const platform::Uuid& clipID) {
  if (clipID == clipID_) return;
  clipID_ = clipID;
  invalidate();
}

void WaveformCanvasItem::setColumnOrigin(double origin) {
  const double value = std::isfinite(origin) && origin > 0 ? origin : 0;
  if (!differs(value, columnOrigin_)) return;
  columnOrigin_ = value;
  invalidate();
}

void WaveformCanvasItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  polish();
}

void WaveformCanvasItem::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickItem::itemChange(change, value);
  if (change == ItemSceneChange || change == ItemParentHasChanged) invalidate();
}

QRectF WaveformCanvasItem::visibleWindow() const {
  QRectF window = boundingRect();
  if (visibleRect_.isValid()) return window.intersected(visibleRect_);
  for (const QQuickItem* ancestor = parentItem(); ancestor != nullptr; ancestor = ancestor->parentItem()) {
    if (ancestor->clip()) {
      window = window.intersected(mapRectFromItem(ancestor, ancestor->boundingRect()));
    }
  }
  if (const QQuickWindow* w = this->window()) {
    window = window.intersected(mapRectFromScene(QRectF(0, 0, w->width(), w->height())));
  }
  return window;
}

void WaveformCanvasItem::clearPaths() {
  painter_->setChannels({}, waveformColor_);
  painter_->setVisible(false);
  renderedRange_.reset();
}

void WaveformCanvasItem::updatePolish() {
  const QRectF v = visibleWindow();
  if (v.width() < 1 || height() < 1 || pyramids_.empty() || !(samplesPerPixel_ > 0)) {
    clearPaths();
    return;
  }
  if (size() != renderedSize_) renderedRange_.reset();
  // Columns count from the whole origin; the item's x of column j is j - fraction.
  const double originColumns = std::floor(columnOrigin_);
  const double fraction = columnOrigin_ - originColumns;
  const auto visLo = std::max<std::int64_t>(0, checkedTruncation(v.left() + fraction).value_or(0));
  const auto visHi = checkedTruncation(std::ceil(v.right() + fraction)).value_or(0);
  // The stroke and the antialiasing reach a column beyond each drawn one.
  const auto paintVisible = [&] {
    painter_->ensurePainted(visLo - renderedRange_->first - 2, visHi - renderedRange_->first + 2);
  };
  if (renderedRange_ && renderedRange_->first <= visLo && renderedRange_->second >= visHi) {
    paintVisible();
    return;
  }

  const std::int64_t margin = std::max<std::int64_t>(1, checkedTruncation(std::floor(marginFactor() * v.width())).value_or(1));
  const std::int64_t lo = std::max<std::int64_t>(0, visLo - margin);
  // Kept inside the card: columns beyond its end would never be seen.
  const std::int64_t hi = std::min(visHi + margin, checkedTruncation(std::ceil(width() + fraction)).value_or(visHi));
  if (hi <= lo) {
    clearPaths();
    return;
  }
  const std::int64_t w = hi - lo;
  const auto offsetColumns = checkedTruncation(static_cast<double>(sampleOffset_) / samplesPerPixel_).value_or(0);
  const std::int64_t firstSourceColumn = lo + offsetColumns + checkedTruncation(originColumns).value_or(0);

  const auto channels = static_cast<std::int64_t>(pyramids_.size());
  const auto [gap, laneHeight] = WaveformPath::laneGapAndHeight(height(), channels, laneSpacing_);
  std::vector<WaveformCanvasPainter::Channel> drawn;
  drawn.reserve(pyramids_.size());
  for (std::int64_t k = 0; k < channels; ++k) {
    const PeakPyramid* pyramid = pyramids_[static_cast<std::size_t>(k)].get();
    WaveformCanvasPainter::Channel channel;
    channel.lane = QRectF(0, static_cast<double>(k) * (laneHeight + gap), static_cast<double>(w), laneHeight);
    if (pyramid != nullptr && laneHeight > 0) {
      const float peak = sampleCount_ >= 1 ? WaveformPath::peakAmplitude(*pyramid, sampleOffset_, sampleCount_)
                                           : WaveformPath::peakAmplitude(*pyramid);
      const double gain = WaveformPath::normalisingGain(peak, displayScale_);
      const auto columns = WaveformPath::columns(*pyramid, samplesPerPixel_, firstSourceColumn, w);
      const auto bodyOutline = WaveformPath::outline(columns, 0, laneHeight, gain);
      channel.body = pathOf(bodyOutline);
      channel.bodyBands = bandsOf(bodyOutline, WaveformCanvasPainter::kBandColumns);
      if (renderMode_ == WaveformRenderMode::full && pyramid->hasRMS()) {
        channel.core =
            WaveformPath::outline(WaveformPath::rmsBand(*pyramid, samplesPerPixel_, firstSourceColumn, w), 0, laneHeight, gain);
        channel.coreBands = bandsOf(channel.core, WaveformCanvasPainter::kBandColumns);
      }
    }
    drawn.push_back(std::move(channel));
  }
  painter_->setPosition(QPointF(static_cast<double>(lo) - fraction, 0));
  painter_->setSize(QSizeF(static_cast<double>(w), height()));
  painter_->setChannels(std::move(drawn), waveformColor_);
  painter_->setVisible(true);
  renderedRange_ = std::pair{lo, hi};
  renderedSize_ = size();
  ++rebuildCount_;
  paintVisible();
}

}  // namespace orvin::editor
