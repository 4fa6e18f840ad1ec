// LoadingShimmerItem: the panel's loading look over a control whose data is still being read: the
// control's texts and symbols (`placeholders`, which the control hides meanwhile) drawn as rounded
// placeholder bars, and, while `bandVisible`, a highlight band a third of the item's width wide at
// `phase` × width from its leading edge that lights up only the bars (added onto them, as light).
//
// It paints only; LoadingShimmer.qml places it over the control and moves `phase`. A text
// placeholder is as wide and high as the text it stands for, placed by the text's own alignment;
// any other item's is its whole frame. Painted with QPainter, so it draws the same on the software
// backend. GUI thread.
#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace orvin2 {

class LoadingShimmerItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  // Items (Text, icons, pickers) whose frames become placeholder bars.
  Q_PROPERTY(QVariantList placeholders READ placeholders WRITE setPlaceholders NOTIFY changed)
  Q_PROPERTY(QColor placeholderColor MEMBER placeholderColor_ NOTIFY changed)
  Q_PROPERTY(qreal phase MEMBER phase_ NOTIFY changed)
  Q_PROPERTY(bool bandVisible MEMBER bandVisible_ NOTIFY changed)
  // The bars as painted, in this item's coordinates (read by tests).
  Q_PROPERTY(QVariantList bars READ bars NOTIFY changed)

 public:
  // The band's peak opacity of white and its width as a share of the item's width.
  static constexpr qreal kBandOpacity = 0.35;
  static constexpr qreal kBandShare = 1.0 / 3.0;

  explicit LoadingShimmerItem(QQuickItem* parent = nullptr);

  QVariantList placeholders() const;
  void setPlaceholders(const QVariantList& items);
  QVariantList bars() const;
  void paint(QPainter* painter) override;

 signals:
  void changed();

 protected:
  void updatePolish() override;

 private slots:
  void remeasure();

 private:
  // The placeholder rectangle of `item` in this item's coordinates; empty for a hidden item.
  QRectF barOf(QQuickItem& item) const;
  void watch(QQuickItem& item);

  QList<QPointer<QQuickItem>> placeholders_;
  QList<QRectF> bars_;
  QColor placeholderColor_ = QColor(242, 242, 245, 56);
  qreal phase_ = -1;
  bool bandVisible_ = true;
};

}  // namespace orvin2
