#include "Orvin2PanelUI/PanelShell/Sheets/PanelTimelineInitialFocus.h"

#include <QMetaObject>
#include <QPointer>
#include <QQuickWindow>

#include "OrvinEditorEngine/Views/Timeline/MultiTrack/MultiTrackLayoutItem.h"

namespace orvin2 {
namespace {

// The first editor timeline under `item`, the item itself first, then each child's tree in order.
QQuickItem* firstTimeline(QQuickItem* item) {
  if (qobject_cast<orvin::editor::MultiTrackLayoutItem*>(item) != nullptr) return item;
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* found = firstTimeline(child)) return found;
  }
  return nullptr;
}

}  // namespace

PanelTimelineInitialFocus::PanelTimelineInitialFocus(QQuickItem* parent) : QQuickItem(parent) {
  setAcceptedMouseButtons(Qt::NoButton);
  // A parent given here was set before this class's itemChange() could see it.
  focusTimelineWhenReady();
}

void PanelTimelineInitialFocus::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickItem::itemChange(change, value);
  if (change != ItemSceneChange) return;
  // Out of its window, the next stay in one focuses the timeline again.
  if (value.window == nullptr) setDidFocus(false);
  focusTimelineWhenReady();
}

void PanelTimelineInitialFocus::focusTimelineWhenReady() {
  if (window() == nullptr || didFocus_ || scheduled_) return;
  scheduled_ = true;
  QMetaObject::invokeMethod(
      this, [self = QPointer(this)] { if (self) self->attempt(); }, Qt::QueuedConnection);
}

void PanelTimelineInitialFocus::attempt() {
  scheduled_ = false;
  ++attempts_;
  QQuickWindow* shown = window();
  if (didFocus_ || shown == nullptr) return;
  // An open pop-up (a question such as "Leave the editor?", a menu) keeps the keys: Return is its
  // answer, not the timeline's. The next ask looks again.
  for (const QQuickItem* item = shown->activeFocusItem(); item != nullptr; item = item->parentItem()) {
    if (item->inherits("QQuickOverlay")) return;
  }
  QQuickItem* timeline = firstTimeline(shown->contentItem());
  if (timeline == nullptr) return;
  timeline->forceActiveFocus(Qt::OtherFocusReason);
  // A window that is not active yet holds the focus in the timeline's scopes and hands it the
  // active focus as it becomes active.
  setDidFocus(timeline->hasFocus());
}

void PanelTimelineInitialFocus::setDidFocus(bool on) {
  if (didFocus_ == on) return;
  didFocus_ = on;
  emit didFocusChanged();
}

}  // namespace orvin2
