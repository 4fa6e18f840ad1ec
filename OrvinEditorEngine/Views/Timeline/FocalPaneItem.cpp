/*
 * Turns touchpad pinches into calls of one of two zoom callbacks and hands wheel events to a
 * third. Begin and end events only update the pinch state; a zoom event carries its scale change
 * to the callback for the axis the latch reports.
 */
#include "OrvinEditorEngine/Views/Timeline/FocalPaneItem.h"

#include <QNativeGestureEvent>
#include <QWheelEvent>

#include "OrvinEditorEngine/Views/TimelineKeyEvent.h"

namespace orvin::editor {

FocalPaneItem::FocalPaneItem(QQuickItem* parent) : QQuickItem(parent) { setClip(true); }

void FocalPaneItem::wheelEvent(QWheelEvent* event) {
  if (!onWheel) {
    event->ignore();
    return;
  }
  // Accepted before the call, so onWheel can still ignore the event and let it travel on to the
  // items beneath.
  event->accept();
  onWheel(*event);
}

bool FocalPaneItem::event(QEvent* event) {
  if (event->type() != QEvent::NativeGesture) return QQuickItem::event(event);
  auto* gesture = static_cast<QNativeGestureEvent*>(event);
  PinchAxisLatch::Phase phase;
  switch (gesture->gestureType()) {
    case Qt::BeginNativeGesture:
      phase = PinchAxisLatch::Phase::began;
      inPinch_ = true;
      break;
    case Qt::EndNativeGesture:
      phase = PinchAxisLatch::Phase::ended;
      inPinch_ = false;
      break;
    case Qt::ZoomNativeGesture:
      // A zoom outside a begin/end pair belongs to no gesture and decides its own axis.
      phase = inPinch_ ? PinchAxisLatch::Phase::changed : PinchAxisLatch::Phase::none;
      break;
    default:
      return QQuickItem::event(event);
  }
  // The latch has to see begin and end as well, so it is asked before those two return below.
  const bool vertical = pinchAxis_.isVertical(phase, timelineModifierFlags(gesture->modifiers()));
  if (gesture->gestureType() != Qt::ZoomNativeGesture) {
    event->accept();
    return true;
  }
  const auto& callback = vertical ? onVerticalMagnify : onMagnify;
  if (callback) callback(gesture->value(), gesture->scenePosition());
  event->accept();
  return true;
}

}  // namespace orvin::editor
