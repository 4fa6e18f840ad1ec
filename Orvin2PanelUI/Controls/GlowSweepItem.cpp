#include "Orvin2PanelUI/Controls/GlowSweepItem.h"

#include <QConicalGradient>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>

#include "Orvin2PanelUI/ViewHelperKit/SurfaceShape.h"

namespace orvin2 {
namespace {

constexpr qreal kEffectMiterLimit = 10;
// The fixed border's share of the border colour's opacity (a faint, tertiary level).
constexpr qreal kSweepBorderOpacity = 0.3;

SurfaceShape effectShape(bool capsule, qreal cornerRadius) {
  return capsule ? SurfaceShape::capsule() : SurfaceShape::roundedRect(cornerRadius, CornerStyle::continuous);
}

QPen effectPen(const QBrush& brush, qreal width) {
  QPen pen(brush, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  pen.setMiterLimit(kEffectMiterLimit);
  return pen;
}

// A conic gradient that is `colour` only inside the arc from `start` over `span` degrees, both
// clockwise from 3 o'clock, fading in and out, and clear elsewhere. Qt turns counter-clockwise,
// so the arc begins at the far end.
QConicalGradient arcGradient(QPointF centre, qreal start, qreal span, const QColor& colour) {
  QConicalGradient gradient(centre, -(start + span));
  const qreal share = std::clamp(span / 360.0, 0.0, 1.0);
  QColor clear = colour;
  clear.setAlphaF(0);
  gradient.setColorAt(0, clear);
  gradient.setColorAt(share / 2, colour);
  gradient.setColorAt(share, clear);
  if (share < 1) gradient.setColorAt(1, clear);
  return gradient;
}

}  // namespace

GlowSweepItem::GlowSweepItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  connect(this, &GlowSweepItem::changed, this, [this] { update(); });
}

int GlowSweepItem::layerCount() const {
  return static_cast<int>(std::min({lineWidths_.size(), blurs_.size(), animationDurations_.size()}));
}

void GlowSweepItem::paint(QPainter* painter) {
  if (!painted_ || width() <= 1 || height() <= 1) return;
  painter->setRenderHint(QPainter::Antialiasing, true);
  if (mode_ == Mode::Sweep) {
    paintSweep(*painter);
  } else {
    paintGlow(*painter);
  }
}

void GlowSweepItem::paintSweep(QPainter& painter) {
  const QRectF bounds(0.5, 0.5, width() - 1, height() - 1);
  const QPainterPath outline = effectShape(capsule_, cornerRadius_).path(bounds);
  QColor faint = borderColor_;
  faint.setAlphaF(faint.alphaF() * kSweepBorderOpacity);
  painter.strokePath(outline, effectPen(faint, lineWidth_));

  const qreal start = phase_ * 360 + sweepOffset_;
  const QPointF centre = bounds.center();
  // The inner glow: a band along the inside of the edge in the glow colours, kept only near the
  // arc (a widened arc, as the blurred mask would reach).
  if (!colors_.isEmpty() && blurRadius_ > 0) {
    QImage layer(QSize(int(width()), int(height())), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter glow(&layer);
    glow.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient colours(bounds.topLeft(), bounds.bottomRight());
    for (qsizetype i = 0; i < colors_.size(); ++i) {
      colours.setColorAt(colors_.size() == 1 ? 0 : qreal(i) / qreal(colors_.size() - 1), colors_[i].value<QColor>());
    }
    glow.setClipPath(outline);
    for (int step = 3; step >= 1; --step) {
      glow.setOpacity(0.35);
      glow.strokePath(outline, effectPen(colours, blurRadius_ * step / 1.5));
    }
    glow.setOpacity(1);
    glow.setClipping(false);
    glow.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    glow.fillRect(layer.rect(), arcGradient(centre, start - sweepSpan_ / 4, sweepSpan_ * 1.5, Qt::black));
    glow.end();
    painter.drawImage(QPointF(0, 0), layer);
  }
  painter.strokePath(outline, effectPen(arcGradient(centre, start, sweepSpan_, borderColor_), lineWidth_));
}

void GlowSweepItem::paintGlow(QPainter& painter) {
  const QRectF bounds(0, 0, width(), height());
  QConicalGradient gradient(bounds.center(), 0);
  for (const QVariant& stop : stops_) {
    const QVariantMap map = stop.toMap();
    // Our stops go clockwise; Qt's conic gradient turns the other way.
    gradient.setColorAt(1 - std::clamp(map.value(QStringLiteral("position")).toDouble(), 0.0, 1.0),
                        map.value(QStringLiteral("color")).value<QColor>());
  }
  const SurfaceShape shape = effectShape(capsule_, cornerRadius_);
  for (int layer = 0; layer < layerCount(); ++layer) {
    const qreal width = lineWidths_[layer];
    const qreal blur = blurs_[layer];
    // A blurred band reads as a wider, fainter one.
    painter.setOpacity(blur > 0 ? std::clamp(width / (width + blur), 0.2, 1.0) : 1.0);
    const qreal painted = width + blur;
    painter.strokePath(shape.inset(painted / 2).path(bounds), effectPen(gradient, painted));
  }
  painter.setOpacity(1);
}

}  // namespace orvin2
