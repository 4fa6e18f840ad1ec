#include "OrvinEditorEngine/Views/Timeline/SyncedPaneItem.h"

#include <QCoreApplication>
#include <QWheelEvent>

namespace orvin::editor {

SyncedPaneItem::SyncedPaneItem(QQuickItem* parent) : QQuickItem(parent) {
  setClip(true);
  setAcceptedMouseButtons(Qt::NoButton);
}

void SyncedPaneItem::wheelEvent(QWheelEvent* event) {
  // Taken either way: the pane itself must not scroll, nor let the event reach what lies below.
  event->accept();
  if (!wheelTarget_) return;
  const QPointF position = mapToItem(wheelTarget_, event->position());
  QWheelEvent forwarded(position, event->globalPosition(), event->pixelDelta(), event->angleDelta(), event->buttons(),
                        event->modifiers(), event->phase(), event->inverted(), event->source(), event->pointingDevice());
  QCoreApplication::sendEvent(wheelTarget_, &forwarded);
}

}  // namespace orvin::editor
