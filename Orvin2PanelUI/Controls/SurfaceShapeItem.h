// SurfaceShapeItem: a surface (the shape filled behind a view) or a stroke (a border band lying
// wholly inside the shape, over a view) drawn on one SurfaceShape.
//
// With `lineWidth` 0 the item is a surface: it fills the shape in its own bounds with `color`. With
// a positive `lineWidth` it is a stroke: it moves the shape inwards by half the width and strokes
// it with `color` (butt caps, miter joins, miter limit 10, `dash` and `dashPhase`), so its outer
// edge meets a surface drawn with the same shape. A stroke whose `kind` is `Announced` follows the
// shape announced by the surfaces that are children of `content` (the last one in child order, the
// outermost, wins; a plain rectangle when there is none). Changes show at once, never animated.
// Painted, so it draws the same on the software backend. GUI thread.
#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace orvin2 {

class SurfaceShape;

class SurfaceShapeItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY shapeChanged)
  Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY shapeChanged)
  Q_PROPERTY(bool continuousCorners READ continuousCorners WRITE setContinuousCorners NOTIFY shapeChanged)
  Q_PROPERTY(qreal inset READ inset WRITE setInset NOTIFY shapeChanged)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY looksChanged)
  Q_PROPERTY(qreal lineWidth READ lineWidth WRITE setLineWidth NOTIFY looksChanged)
  Q_PROPERTY(QList<qreal> dash READ dash WRITE setDash NOTIFY looksChanged)
  Q_PROPERTY(qreal dashPhase READ dashPhase WRITE setDashPhase NOTIFY looksChanged)
  Q_PROPERTY(QQuickItem* content READ content WRITE setContent NOTIFY shapeChanged)

 public:
  enum class Kind { RoundedRect, Capsule, Rect, Circle, Ellipse, Announced };
  Q_ENUM(Kind)

  explicit SurfaceShapeItem(QQuickItem* parent = nullptr);

  void paint(QPainter* painter) override;

  // The shape this item draws before a stroke's own inset (the announced one for `Announced`).
  SurfaceShape shape() const;
  // The shape the surfaces among `content`'s children announce: the last one's, else a rectangle.
  static SurfaceShape announcedBy(const QQuickItem* content);

  Kind kind() const { return kind_; }
  void setKind(Kind kind);
  qreal cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(qreal radius);
  bool continuousCorners() const { return continuousCorners_; }
  void setContinuousCorners(bool continuous);
  qreal inset() const { return inset_; }
  void setInset(qreal inset);
  QColor color() const { return color_; }
  void setColor(const QColor& color);
  qreal lineWidth() const { return lineWidth_; }
  void setLineWidth(qreal width);
  QList<qreal> dash() const { return dash_; }
  void setDash(const QList<qreal>& dash);
  qreal dashPhase() const { return dashPhase_; }
  void setDashPhase(qreal phase);
  QQuickItem* content() const { return content_; }
  void setContent(QQuickItem* content);

 signals:
  void shapeChanged();
  void looksChanged();

 private:
  bool isSurface() const { return lineWidth_ <= 0 && kind_ != Kind::Announced; }

  Kind kind_ = Kind::Rect;
  qreal cornerRadius_ = 0;
  bool continuousCorners_ = true;
  qreal inset_ = 0;
  QColor color_;
  qreal lineWidth_ = 0;
  QList<qreal> dash_;
  qreal dashPhase_ = 0;
  QPointer<QQuickItem> content_;
};

}  // namespace orvin2
