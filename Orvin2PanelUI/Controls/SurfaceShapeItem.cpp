/*
 * Draws one outline as either a fill or an inner stroke, with shape() supplying the geometry for
 * both. Setters only store a value and emit shapeChanged or looksChanged; the constructor connects
 * both signals to update(), so a new setter must emit one of them to be repainted.
 */
#include "Orvin2PanelUI/Controls/SurfaceShapeItem.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include "Orvin2PanelUI/ViewHelperKit/SurfaceShape.h"

namespace orvin2 {
namespace {

constexpr qreal kStrokeMiterLimit = 10;

}  // namespace

SurfaceShapeItem::SurfaceShapeItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  connect(this, &SurfaceShapeItem::shapeChanged, this, [this] { update(); });
  connect(this, &SurfaceShapeItem::looksChanged, this, [this] { update(); });
}

SurfaceShape SurfaceShapeItem::shape() const {
  const CornerStyle style = continuousCorners_ ? CornerStyle::continuous : CornerStyle::circular;
  SurfaceShape base = SurfaceShape::rect();
  switch (kind_) {
    case Kind::RoundedRect: base = SurfaceShape::roundedRect(cornerRadius_, style); break;
    case Kind::Capsule: base = SurfaceShape::capsule(); break;
    case Kind::Rect: base = SurfaceShape::rect(); break;
    case Kind::Circle: base = SurfaceShape::circle(); break;
    case Kind::Ellipse: base = SurfaceShape::ellipse(); break;
    // Returns at once, so this item's own inset_ is not applied to an announced shape.
    case Kind::Announced: return announcedBy(content_);
  }
  return inset_ != 0 ? base.inset(inset_) : base;
}

SurfaceShape SurfaceShapeItem::announcedBy(const QQuickItem* content) {
  SurfaceShape announced = SurfaceShape::rect();
  if (content == nullptr) return announced;
  for (const QQuickItem* child : content->childItems()) {
    const auto* surface = qobject_cast<const SurfaceShapeItem*>(child);
    // isSurface() rejects strokes and Announced items, so the shape() call here cannot lead back
    // into announcedBy(). The loop runs on after a match to let a later child win.
    if (surface != nullptr && surface->isSurface()) announced = surface->shape();
  }
  return announced;
}

void SurfaceShapeItem::paint(QPainter* painter) {
  const QRectF bounds(0, 0, width(), height());
  // A default QColor is invalid, so nothing is drawn until a colour is set.
  if (bounds.isEmpty() || !color_.isValid()) return;
  painter->setRenderHint(QPainter::Antialiasing, true);
  if (lineWidth_ <= 0) {
    painter->fillPath(shape().path(bounds), color_);
    return;
  }
  QPen pen(color_, lineWidth_, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  pen.setMiterLimit(kStrokeMiterLimit);
  if (!dash_.isEmpty()) {
    // Qt counts dashes in line widths; the panel gives them in points.
    QList<qreal> pattern;
    // With a line width of 2, dashes of 6 and 3 points become 3 and 1.5. The division is safe from
    // zero because widths of 0 or less returned above.
    for (qreal length : dash_) pattern.append(length / lineWidth_);
    pen.setDashPattern(pattern);
    pen.setDashOffset(dashPhase_ / lineWidth_);
  }
  // The pen straddles its path, so a width of 4 on a path inset by 2 covers the band from 0 to 4
  // points inside the edge.
  painter->strokePath(shape().inset(lineWidth_ / 2).path(bounds), pen);
}

void SurfaceShapeItem::setKind(Kind kind) {
  if (kind_ == kind) return;
  kind_ = kind;
  emit shapeChanged();
}

void SurfaceShapeItem::setCornerRadius(qreal radius) {
  if (cornerRadius_ == radius) return;
  cornerRadius_ = radius;
  emit shapeChanged();
}

void SurfaceShapeItem::setContinuousCorners(bool continuous) {
  if (continuousCorners_ == continuous) return;
  continuousCorners_ = continuous;
  emit shapeChanged();
}

void SurfaceShapeItem::setInset(qreal inset) {
  if (inset_ == inset) return;
  inset_ = inset;
  emit shapeChanged();
}

void SurfaceShapeItem::setColor(const QColor& color) {
  if (color_ == color) return;
  color_ = color;
  emit looksChanged();
}

void SurfaceShapeItem::setLineWidth(qreal width) {
  if (lineWidth_ == width) return;
  // Crossing 0 switches between fill and stroke, and so also whether announcedBy() counts this
  // item.
  lineWidth_ = width;
  emit looksChanged();
}

void SurfaceShapeItem::setDash(const QList<qreal>& dash) {
  if (dash_ == dash) return;
  dash_ = dash;
  emit looksChanged();
}

void SurfaceShapeItem::setDashPhase(qreal phase) {
  if (dashPhase_ == phase) return;
  dashPhase_ = phase;
  emit looksChanged();
}

void SurfaceShapeItem::setContent(QQuickItem* content) {
  if (content_ == content) return;
  // Held through a QPointer, so a destroyed content reads as null and announcedBy() falls back to
  // the rectangle.
  content_ = content;
  emit shapeChanged();
}

}  // namespace orvin2
