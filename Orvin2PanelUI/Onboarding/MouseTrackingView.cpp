#include "Orvin2PanelUI/Onboarding/MouseTrackingView.h"

#include <QCursor>
#include <QHoverEvent>
#include <QPointer>
#include <QQuickWindow>
#include <QTimer>

namespace orvin2 {

MouseTrackingView::MouseTrackingView(QQuickItem* parent) : QQuickItem(parent) {
  // Hover only: no buttons and no touch, so presses reach the items below.
  setAcceptHoverEvents(true);
  setAcceptedMouseButtons(Qt::NoButton);
  setAcceptTouchEvents(false);
}

void MouseTrackingView::hoverEnterEvent(QHoverEvent* event) { report(event); }

void MouseTrackingView::hoverMoveEvent(QHoverEvent* event) { report(event); }

void MouseTrackingView::hoverLeaveEvent(QHoverEvent* event) { event->ignore(); }

void MouseTrackingView::report(QHoverEvent* event) {
  // Left unaccepted, the hover goes on to the items below as though this one were not there.
  event->ignore();
  if (window() == nullptr || !window()->isActive()) return;
  emit move(event->position());
}

void MouseTrackingView::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  if (change != ItemSceneChange || data.window == nullptr) return;
  // Once the window has placed the item: where the pointer already is, before it next moves.
  QTimer::singleShot(0, this, [this, entered = QPointer<QQuickWindow>(data.window)] { reportWhereThePointerIs(entered); });
}

void MouseTrackingView::reportWhereThePointerIs(QQuickWindow* entered) {
  if (entered == nullptr || window() != entered) return;
  emit move(mapFromGlobal(QCursor::pos(entered->screen())));
}

}  // namespace orvin2
