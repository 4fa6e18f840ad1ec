/*
 * Draws the dimming and decides which clicks it takes from one shared outline. The hole list is
 * turned into a path by holes(), which paint() cuts out of the full rectangle and contains() tests
 * points against, so what looks open also lets clicks through. The path is built anew on each
 * call, so nothing has to be refreshed but the picture when the list changes.
 */
#include "Orvin2PanelUI/Onboarding/OnboardingSpotlightVeil.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "Orvin2PanelUI/ViewHelperKit/SurfaceShape.h"

namespace orvin2 {

OnboardingSpotlightVeil::OnboardingSpotlightVeil(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAcceptedMouseButtons(Qt::AllButtons);
  setAntialiasing(true);
}

void OnboardingSpotlightVeil::setCutouts(const QVariantList& cutouts) {
  if (cutouts == cutouts_) return;
  cutouts_ = cutouts;
  update();
  emit cutoutsChanged();
}

void OnboardingSpotlightVeil::setColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  update();
  emit colorChanged();
}

QPainterPath OnboardingSpotlightVeil::holes() const {
  QPainterPath path;
  for (const QVariant& entry : cutouts_) {
    const QVariantMap hole = entry.toMap();
    // A key missing from the map reads as 0, so a hole without a width or height is skipped below.
    // That test also keeps the upper limit of the clamp above its lower one: a 100 by 40 hole
    // allows radii from 0 to 20.
    const QRectF rect(hole.value("x").toDouble(), hole.value("y").toDouble(), hole.value("width").toDouble(),
                      hole.value("height").toDouble());
    if (!(rect.width() > 0) || !(rect.height() > 0)) continue;
    // An infinite radius is as round as the hole allows. The corners are continuous, as the
    // panel's rounded surfaces are, so a hole follows the outline of the control it lights.
    const double radius = std::clamp(hole.value("radius").toDouble(), 0.0, std::min(rect.width(), rect.height()) / 2);
    path.addPath(SurfaceShape::roundedRect(radius, CornerStyle::continuous).path(rect));
  }
  return path;
}

void OnboardingSpotlightVeil::paint(QPainter* painter) {
  QPainterPath veil;
  veil.setFillRule(Qt::OddEvenFill);
  veil.addRect(QRectF(0, 0, width(), height()));
  veil.addPath(holes());
  painter->setRenderHint(QPainter::Antialiasing);
  painter->fillPath(veil, color_);
}

bool OnboardingSpotlightVeil::contains(const QPointF& point) const {
  return QRectF(0, 0, width(), height()).contains(point) && !holes().contains(point);
}

// An ignored press would go on to the item beneath; accepting it ends it here.
void OnboardingSpotlightVeil::mousePressEvent(QMouseEvent* event) { event->accept(); }

}  // namespace orvin2
