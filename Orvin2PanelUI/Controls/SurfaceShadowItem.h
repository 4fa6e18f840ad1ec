// SurfaceShadowItem: the soft drop shadow a card, bubble or column casts under its surface: the
// surface's shape filled with `color`, blurred by `radius` and moved by (`offsetX`, `offsetY`).
//
// The item covers the surface grown by `reach` on every side (PanelShadow lays it so, beneath the
// surface), so the blur is never cut off; the shape is the item's bounds less `reach`. Given a
// `symbol` (one of the panel's SVG icons), the shape is that symbol's own drawing fitted into it,
// so a symbol casts a shadow of its strokes rather than of a box. The shadow
// lies under the surface and shows only where the surface is translucent or does not cover it. The
// blur is a Gaussian of standard deviation `radius` / 2 (three box passes), computed once per size,
// shape or look, so an idle shadow costs nothing. Painted, so it draws the same on the software
// backend and on every machine. GUI thread.
#pragma once

#include <QColor>
#include <QImage>
#include <QByteArray>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "Orvin2PanelUI/ViewHelperKit/SurfaceShadow.h"

namespace orvin2 {

class SurfaceShadowItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  // The shadow's shape, as SurfaceShapeItem names it: a rounded rectangle of `cornerRadius`, a
  // capsule or a circle (inscribed in the bounds).
  Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY changed)
  Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY changed)
  // Positive: the shadow of a border band of this width inside the shape's edge (a surface whose
  // fill is all but clear casts the shadow of its border alone); 0: of the whole shape.
  Q_PROPERTY(qreal lineWidth READ lineWidth WRITE setLineWidth NOTIFY changed)
  // A symbol's drawing as the shape, its alpha alone (its colours play no part); empty: `kind`.
  Q_PROPERTY(QUrl symbol READ symbol WRITE setSymbol NOTIFY changed)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
  Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY changed)
  Q_PROPERTY(qreal offsetX READ offsetX WRITE setOffsetX NOTIFY changed)
  Q_PROPERTY(qreal offsetY READ offsetY WRITE setOffsetY NOTIFY changed)
  // How far the shadow may reach beyond the surface on any side: the blur's spread plus the offset,
  // in whole points.
  Q_PROPERTY(qreal reach READ reach NOTIFY changed)

 public:
  enum class Kind { RoundedRect, Capsule, Circle };
  Q_ENUM(Kind)

  explicit SurfaceShadowItem(QQuickItem* parent = nullptr);

  void paint(QPainter* painter) override;

  SurfaceShadow shadow() const { return shadow_; }
  qreal reach() const;

  Kind kind() const { return kind_; }
  void setKind(Kind kind);
  qreal cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(qreal radius);
  qreal lineWidth() const { return lineWidth_; }
  void setLineWidth(qreal width);
  QUrl symbol() const { return symbol_; }
  void setSymbol(const QUrl& symbol);
  QColor color() const { return shadow_.color; }
  void setColor(const QColor& color);
  qreal radius() const { return shadow_.radius; }
  void setRadius(qreal radius);
  qreal offsetX() const { return shadow_.x; }
  void setOffsetX(qreal x);
  qreal offsetY() const { return shadow_.y; }
  void setOffsetY(qreal y);

 signals:
  void changed();

 protected:
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  void relook();
  void reshape();

  Kind kind_ = Kind::RoundedRect;
  qreal cornerRadius_ = 0;
  qreal lineWidth_ = 0;
  QUrl symbol_;
  QByteArray symbolSvg_;
  SurfaceShadow shadow_{QColor(0, 0, 0, 0), 0, 0, 0};
  // The blurred shape's coverage for the current size and shape, at the last painted resolution.
  QImage coverage_;
  qreal coverageRatio_ = 0;
};

}  // namespace orvin2
