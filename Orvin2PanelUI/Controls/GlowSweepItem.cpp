#include "Orvin2PanelUI/Controls/GlowSweepItem.h"

#include <QConicalGradient>
#include <QEasingCurve>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <vector>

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

struct GlowStop {
  qreal position = 0;
  QColor colour;
};

// `stops` as {"color", "position"} maps, positions held within 0 to 1, in order of position.
std::vector<GlowStop> glowStops(const QVariantList& stops) {
  std::vector<GlowStop> parsed;
  for (const QVariant& stop : stops) {
    const QVariantMap map = stop.toMap();
    parsed.push_back({std::clamp(map.value(QStringLiteral("position")).toDouble(), 0.0, 1.0),
                      map.value(QStringLiteral("color")).value<QColor>()});
  }
  std::stable_sort(parsed.begin(), parsed.end(),
                   [](const GlowStop& a, const GlowStop& b) { return a.position < b.position; });
  return parsed;
}

QColor glowMix(const QColor& a, const QColor& b, qreal t) {
  return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                          a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

// The colour a gradient of `stops` gives at `position`: between two stops a mix of theirs, before
// the first and after the last the colour of that stop.
QColor glowColourAt(const std::vector<GlowStop>& stops, qreal position) {
  if (stops.empty()) return Qt::transparent;
  if (position <= stops.front().position) return stops.front().colour;
  for (std::size_t i = 1; i < stops.size(); ++i) {
    if (position > stops[i].position) continue;
    const qreal span = stops[i].position - stops[i - 1].position;
    return glowMix(stops[i - 1].colour, stops[i].colour, span > 0 ? (position - stops[i - 1].position) / span : 1);
  }
  return stops.back().colour;
}

// The gradient `t` of the way from `from` to `to`, colour by colour: both are straight between their
// stops, so taking both at every stop of either gives the mix everywhere.
QVariantList blendedGlowStops(const QVariantList& from, const QVariantList& to, qreal t) {
  const std::vector<GlowStop> a = glowStops(from);
  const std::vector<GlowStop> b = glowStops(to);
  std::vector<qreal> positions;
  for (const GlowStop& stop : a) positions.push_back(stop.position);
  for (const GlowStop& stop : b) positions.push_back(stop.position);
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  QVariantList blended;
  for (const qreal position : positions) {
    const QColor colour = glowMix(glowColourAt(a, position), glowColourAt(b, position), t);
    blended.push_back(QVariantMap{{QStringLiteral("color"), colour}, {QStringLiteral("position"), position}});
  }
  return blended;
}

// An ease in and out (the standard curve, slow at both ends).
qreal glowEasedInOut(qreal t) {
  static const QEasingCurve curve = [] {
    QEasingCurve made(QEasingCurve::BezierSpline);
    made.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return made;
  }();
  return curve.valueForProgress(std::clamp(t, 0.0, 1.0));
}

}  // namespace

GlowSweepItem::GlowSweepItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  connect(this, &GlowSweepItem::changed, this, [this] { update(); });
}

int GlowSweepItem::layerCount() const {
  return static_cast<int>(std::min({lineWidths_.size(), blurs_.size(), animationDurations_.size()}));
}

void GlowSweepItem::setStops(const QVariantList& stops) {
  if (stops == stops_) return;
  QList<QVariantList> from;
  // A first gradient has nothing to come from.
  if (changesAnimate_ && !stops_.isEmpty()) {
    for (int layer = 0; layer < layerCount(); ++layer) from.push_back(shownStops(layer));
  }
  fromStops_ = from;
  stops_ = stops;
  blendTime_ = 0;
  if (blendDuration() <= 0) fromStops_.clear();
  emit changed();
  emit blendChanged();
  if (!fromStops_.isEmpty()) emit blendStarted();
}

void GlowSweepItem::setBlendTime(qreal seconds) {
  if (seconds == blendTime_) return;
  blendTime_ = seconds;
  // Every layer there: the old gradients are no longer needed.
  const bool ended = !fromStops_.isEmpty() && seconds >= blendDuration();
  if (ended) fromStops_.clear();
  if (ended) emit changed();
  emit blendChanged();
  update();
}

qreal GlowSweepItem::blendDuration() const {
  qreal longest = 0;
  for (int layer = 0; layer < layerCount(); ++layer) longest = std::max(longest, animationDurations_[layer]);
  return longest;
}

QVariantList GlowSweepItem::layerFromStops() const {
  QVariantList layers;
  for (int layer = 0; layer < layerCount(); ++layer) {
    layers.push_back(layer < fromStops_.size() ? QVariant(fromStops_[layer]) : QVariant(stops_));
  }
  return layers;
}

QList<qreal> GlowSweepItem::layerProgress() const {
  QList<qreal> progress;
  for (int layer = 0; layer < layerCount(); ++layer) {
    const qreal duration = animationDurations_[layer];
    progress.push_back(layer >= fromStops_.size() || duration <= 0 ? 1.0 : glowEasedInOut(blendTime_ / duration));
  }
  return progress;
}

QVariantList GlowSweepItem::shownStops(int layer) const {
  if (layer < 0 || layer >= fromStops_.size() || layer >= layerCount()) return stops_;
  const qreal progress = layerProgress().value(layer, 1.0);
  if (progress >= 1) return stops_;
  return blendedGlowStops(fromStops_[layer], stops_, progress);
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
  const SurfaceShape shape = effectShape(capsule_, cornerRadius_);
  for (int layer = 0; layer < layerCount(); ++layer) {
    QConicalGradient gradient(bounds.center(), 0);
    for (const QVariant& stop : shownStops(layer)) {
      const QVariantMap map = stop.toMap();
      // Our stops go clockwise; Qt's conic gradient turns the other way.
      gradient.setColorAt(1 - std::clamp(map.value(QStringLiteral("position")).toDouble(), 0.0, 1.0),
                          map.value(QStringLiteral("color")).value<QColor>());
    }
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
