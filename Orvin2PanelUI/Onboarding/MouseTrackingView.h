// MouseTrackingView: a transparent item that reports where the pointer is over it, in its own
// coordinates (origin at the top-left corner, y growing downwards), without taking clicks: presses
// and hover go on to the items below. It reports each pointer move while its window is active and,
// once on the next turn of the event loop after it enters a window, where the pointer already is.
// Nothing of the panel places it; it is for a view that follows the pointer.
//
// GUI thread.
#pragma once

#include <QPointF>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace orvin2 {

class MouseTrackingView : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit MouseTrackingView(QQuickItem* parent = nullptr);

 signals:
  // The pointer is at `point`, in the item's coordinates.
  void move(QPointF point);

 protected:
  void hoverEnterEvent(QHoverEvent* event) override;
  void hoverMoveEvent(QHoverEvent* event) override;
  void hoverLeaveEvent(QHoverEvent* event) override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  void report(QHoverEvent* event);
  void reportWhereThePointerIs(QQuickWindow* entered);
};

}  // namespace orvin2
