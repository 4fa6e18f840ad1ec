/*
 * Keeps one event filter on the window the item is in, moving it whenever the scene changes, and
 * turns Tab presses there into tab().
 */
#include "Orvin2PanelUI/Screens/Account/PanelTabMonitor.h"

#include <QKeyEvent>

namespace orvin2 {

PanelTabMonitor::PanelTabMonitor(QQuickItem* parent) : QQuickItem(parent) {
  setAcceptedMouseButtons(Qt::NoButton);
  // The base constructor may already have joined the parent's window, and an itemChange raised
  // there doesn't reach this class.
  watch(window());
}

PanelTabMonitor::~PanelTabMonitor() { watch(nullptr); }

void PanelTabMonitor::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickItem::itemChange(change, value);
  if (change == ItemSceneChange) watch(value.window);
}

void PanelTabMonitor::watch(QQuickWindow* window) {
  if (watched_) watched_->removeEventFilter(this);
  watched_ = window;
  if (watched_) watched_->installEventFilter(this);
}

bool PanelTabMonitor::eventFilter(QObject* watched, QEvent* event) {
  if (watched != watched_ || event->type() != QEvent::KeyPress || !isVisible()) return false;
  const auto* press = static_cast<const QKeyEvent*>(event);
  if (press->key() != Qt::Key_Tab && press->key() != Qt::Key_Backtab) return false;
  if (press->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  // Shift-Tab can arrive as Key_Backtab or as Key_Tab with Shift; both mean backward.
  emit tab(press->key() == Qt::Key_Backtab || (press->modifiers() & Qt::ShiftModifier));
  return true;
}

}  // namespace orvin2
