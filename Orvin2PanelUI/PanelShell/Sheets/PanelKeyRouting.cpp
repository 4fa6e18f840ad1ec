#include "Orvin2PanelUI/PanelShell/Sheets/PanelKeyRouting.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

namespace orvin2 {
namespace {

bool isTextInput(const QQuickItem* item) {
  return item != nullptr && (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"));
}

// Qt Quick Controls popups (menus, dialogs) live inside their window; one holding the focus is
// answering the keyboard like a sheet would.
bool isInsidePopup(const QQuickItem* item) {
  for (; item != nullptr; item = item->parentItem()) {
    if (item->inherits("QQuickPopupItem")) return true;
  }
  return false;
}

bool windowShowsSheet(const QQuickWindow& own) {
  const auto windows = QGuiApplication::allWindows();
  for (const QWindow* other : windows) {
    if (other != &own && other->isVisible() && other->transientParent() == &own) return true;
  }
  return isInsidePopup(own.activeFocusItem());
}

}  // namespace

bool panelItemIsInFront(const QQuickItem& item) {
  if (!item.isVisible()) return false;  // also false under a hidden ancestor
  if (QGuiApplication::applicationState() != Qt::ApplicationActive) return false;
  const QQuickWindow* own = item.window();
  if (own == nullptr || own != QGuiApplication::focusWindow()) return false;
  return !windowShowsSheet(*own);
}

bool panelKeyReachesItem(const QQuickItem& item, const QObject* watched) {
  if (!panelItemIsInFront(item) || watched != item.window()) return false;
  return !isTextInput(item.window()->activeFocusItem());
}

}  // namespace orvin2
