/*
 * Puts the keyboard focus in a popup's first editable text input once the popup is in a window.
 * Entering a window schedules `focusFirstField`, which searches the scope, or the parent item when
 * no scope is set.
 */
#include "Orvin2PanelUI/Controls/Routing/PanelPopoverSearchFocus.h"

#include <QQuickWindow>
#include <QTimer>

namespace orvin2 {

PanelPopoverSearchFocus::PanelPopoverSearchFocus(QQuickItem* parent) : QQuickItem(parent) {}

void PanelPopoverSearchFocus::setScope(QQuickItem* scope) {
  if (scope_ == scope) return;
  scope_ = scope;
  emit scopeChanged();
}

bool PanelPopoverSearchFocus::isEditableText(const QQuickItem* item) {
  if (item == nullptr) return false;
  // Matching by class name through the meta-object also accepts derived controls such as
  // TextField.
  const bool text = item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
  return text && item->isEnabled() && !item->property("readOnly").toBool();
}

QQuickItem* PanelPopoverSearchFocus::editableField(QQuickItem* item) {
  if (item == nullptr) return nullptr;
  if (isEditableText(item)) return item;
  // Children are searched in `childItems` order, and the first hit ends the whole search.
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* found = editableField(child)) return found;
  }
  return nullptr;
}

void PanelPopoverSearchFocus::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  if (change != ItemSceneChange || data.window == nullptr) return;
  // On a later turn, once the content is laid out in its window; the timer goes with this item.
  QTimer::singleShot(0, this, &PanelPopoverSearchFocus::focusFirstField);
}

void PanelPopoverSearchFocus::focusFirstField() {
  QQuickWindow* shown = window();
  // The item may have left its window between the scheduling and this turn.
  if (shown == nullptr) return;
  QQuickItem* field = editableField(scope_ ? scope_.data() : parentItem());
  if (field == nullptr) return;
  shown->requestActivate();
  field->forceActiveFocus(Qt::PopupFocusReason);
}

}  // namespace orvin2
