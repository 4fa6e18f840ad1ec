/*
 * Measuring and painting are separate steps. Geometry, visibility and text-size signals only call
 * polish(), and updatePolish() then measures the placeholders once before the next frame, however
 * many signals came in. It keeps the result in bars_ and emits changed() only when the rectangles
 * differ, which the constructor turns into a repaint. paint() works from bars_ and the band's
 * values without touching the placeholder items.
 */
#include "Orvin2PanelUI/Controls/LoadingShimmerItem.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace orvin2 {
namespace {

// A bar's corners: rounded like a line of text set in placeholder shapes.
constexpr qreal kBarCornerRadius = 3;

QPainterPath barsPath(const QList<QRectF>& bars) {
  QPainterPath path;
  for (const QRectF& bar : bars) {
    // Half the height caps the radius: a bar 4 high gets 2, one 20 high keeps 3.
    path.addRoundedRect(bar, std::min(kBarCornerRadius, bar.height() / 2), std::min(kBarCornerRadius, bar.height() / 2));
  }
  return path;
}

}  // namespace

LoadingShimmerItem::LoadingShimmerItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  connect(this, &LoadingShimmerItem::changed, this, [this] { update(); });
  // The bars are held in this item's coordinates, so moving or resizing this item calls for a new
  // measurement even when the placeholders stand still.
  connect(this, &QQuickItem::widthChanged, this, [this] { polish(); });
  connect(this, &QQuickItem::heightChanged, this, [this] { polish(); });
  connect(this, &QQuickItem::xChanged, this, [this] { polish(); });
  connect(this, &QQuickItem::yChanged, this, [this] { polish(); });
  connect(this, &QQuickItem::visibleChanged, this, [this] { polish(); });
}

QVariantList LoadingShimmerItem::placeholders() const {
  QVariantList items;
  for (const QPointer<QQuickItem>& item : placeholders_) {
    if (item) items.push_back(QVariant::fromValue<QObject*>(item.data()));
  }
  return items;
}

void LoadingShimmerItem::setPlaceholders(const QVariantList& items) {
  for (const QPointer<QQuickItem>& item : placeholders_) {
    // Otherwise an item in both the old and the new list would be connected twice, and a dropped
    // one would go on asking for measurements.
    if (item) disconnect(item, nullptr, this, nullptr);
  }
  placeholders_.clear();
  for (const QVariant& value : items) {
    if (auto* item = qobject_cast<QQuickItem*>(value.value<QObject*>())) {
      placeholders_.push_back(item);
      watch(*item);
    }
  }
  polish();
  emit changed();
}

// A bar follows its item's frame and, for a text, what the text holds.
void LoadingShimmerItem::watch(QQuickItem& item) {
  const auto again = [this] { polish(); };
  connect(&item, &QQuickItem::xChanged, this, again);
  connect(&item, &QQuickItem::yChanged, this, again);
  connect(&item, &QQuickItem::widthChanged, this, again);
  connect(&item, &QQuickItem::heightChanged, this, again);
  connect(&item, &QQuickItem::visibleChanged, this, again);
  // The class behind Text is private to Qt Quick, so its signals are connected by name, which
  // needs a real slot instead of a lambda.
  if (item.inherits("QQuickText")) {
    connect(&item, SIGNAL(contentSizeChanged()), this, SLOT(remeasure()));
    connect(&item, SIGNAL(effectiveHorizontalAlignmentChanged()), this, SLOT(remeasure()));
  }
}

void LoadingShimmerItem::remeasure() { polish(); }

QRectF LoadingShimmerItem::barOf(QQuickItem& item) const {
  if (!item.isVisible()) return {};
  QRectF frame(0, 0, item.width(), item.height());
  if (item.inherits("QQuickText")) {
    const qreal width = std::min(frame.width(), item.property("contentWidth").toReal());
    const qreal height = std::min(frame.height(), item.property("contentHeight").toReal());
    const int horizontal = item.property("effectiveHorizontalAlignment").toInt();
    // With a frame 200 wide and text 80 wide, the bar starts at 120 when right-aligned, at 60 when
    // centred and at 0 otherwise.
    const qreal left = horizontal == Qt::AlignRight ? frame.width() - width
                       : horizontal == Qt::AlignHCenter ? (frame.width() - width) / 2
                                                        : 0;
    frame = QRectF(left, (frame.height() - height) / 2, width, height);
  }
  if (frame.isEmpty()) return {};
  return item.mapRectToItem(this, frame);
}

void LoadingShimmerItem::updatePolish() {
  QList<QRectF> bars;
  for (const QPointer<QQuickItem>& item : placeholders_) {
    if (!item) continue;
    const QRectF bar = barOf(*item);
    if (!bar.isEmpty()) bars.push_back(bar);
  }
  if (bars == bars_) return;
  bars_ = bars;
  emit changed();
}

QVariantList LoadingShimmerItem::bars() const {
  QVariantList rects;
  for (const QRectF& bar : bars_) rects.push_back(bar);
  return rects;
}

void LoadingShimmerItem::paint(QPainter* painter) {
  if (bars_.isEmpty()) return;
  const QPainterPath shapes = barsPath(bars_);
  painter->setRenderHint(QPainter::Antialiasing);
  painter->fillPath(shapes, placeholderColor_);
  if (!bandVisible_ || width() <= 0) return;
  const qreal bandWidth = width() * kBandShare;
  // With a width of 300 the band is 100 wide: phase -1 puts it from -300 to -200, outside the
  // item, and phase 0.5 from 150 to 250.
  const qreal left = width() * phase_;
  QLinearGradient band(QPointF(left, 0), QPointF(left + bandWidth, 0));
  band.setColorAt(0, QColor(255, 255, 255, 0));
  band.setColorAt(0.5, QColor::fromRgbF(1, 1, 1, kBandOpacity));
  band.setColorAt(1, QColor(255, 255, 255, 0));
  painter->save();
  painter->setClipPath(shapes);
  painter->setCompositionMode(QPainter::CompositionMode_Plus);
  painter->fillRect(QRectF(left, 0, bandWidth, height()), band);
  painter->restore();
}

}  // namespace orvin2
