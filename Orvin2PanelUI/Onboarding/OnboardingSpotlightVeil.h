// OnboardingSpotlightVeil: the tour's dimming, a colour over the whole item with rounded holes cut
// out of it (the spotlights) with continuous corners, filled with the even-odd rule.
//
// The hub and the tour overlay lay it over the panel. The veil takes every click on its dimmed part
// and none inside a hole, so the spotlit control stays usable while the rest of the panel does not.
// Painted, so it draws the same on the software backend. GUI thread.
#pragma once

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace orvin2 {

class OnboardingSpotlightVeil : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  // Each hole: {"x", "y", "width", "height", "radius"} in the item's coordinates.
  Q_PROPERTY(QVariantList cutouts READ cutouts WRITE setCutouts NOTIFY cutoutsChanged)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

 public:
  explicit OnboardingSpotlightVeil(QQuickItem* parent = nullptr);

  QVariantList cutouts() const { return cutouts_; }
  void setCutouts(const QVariantList& cutouts);
  QColor color() const { return color_; }
  void setColor(const QColor& color);

  void paint(QPainter* painter) override;
  // On the veil, outside every hole.
  bool contains(const QPointF& point) const override;

 signals:
  void cutoutsChanged();
  void colorChanged();

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QPainterPath holes() const;

  QVariantList cutouts_;
  QColor color_{0, 0, 0, 158};
};

}  // namespace orvin2
