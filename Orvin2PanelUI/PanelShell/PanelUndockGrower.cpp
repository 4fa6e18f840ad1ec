/*
 * Turns scene and size changes of one item into at most one enlargement of the window around it.
 * Entering a window reconnects that window's width and height signals; these, the item's own
 * resizing and the entry itself all end in growIfUndocked(), which measures the window, asks
 * PanelUndockGrowth and records the window before resizing it. The record is one set shared by all
 * items in the process.
 */
#include "Orvin2PanelUI/PanelShell/PanelUndockGrower.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>

#include <set>

#include "Orvin2PanelUI/PanelShell/PanelUndockGrowth.h"

namespace orvin2 {

namespace {

// The windows grown so far (GUI thread only).
std::set<const QWindow*>& grownWindows() {
  static std::set<const QWindow*> grown;
  return grown;
}

PanelUndockGrowth::Rect growthRect(const QRect& rect) {
  return {static_cast<double>(rect.x()), static_cast<double>(rect.y()), static_cast<double>(rect.width()),
          static_cast<double>(rect.height())};
}

}  // namespace

PanelUndockGrower::PanelUndockGrower(QQuickItem* parent) : QQuickItem(parent) {}

PanelUndockGrower::~PanelUndockGrower() = default;

bool PanelUndockGrower::wasGrown(const QWindow* window) { return grownWindows().count(window) > 0; }

void PanelUndockGrower::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  if (change == ItemSceneChange) watch(data.window);
}

void PanelUndockGrower::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  growIfUndocked();
}

void PanelUndockGrower::watch(QQuickWindow* window) {
  disconnect(windowWidth_);
  disconnect(windowHeight_);
  if (window == nullptr) return;
  windowWidth_ = connect(window, &QWindow::widthChanged, this, &PanelUndockGrower::growIfUndocked);
  windowHeight_ = connect(window, &QWindow::heightChanged, this, &PanelUndockGrower::growIfUndocked);
  growIfUndocked();
}

void PanelUndockGrower::growIfUndocked() {
  QQuickWindow* shown = window();
  if (shown == nullptr) return;
  PanelUndockGrowth::Window described;
  described.frame = growthRect(shown->frameGeometry());
  described.contentWidth = shown->width();
  described.contentHeight = shown->height();
  described.isSheet = shown->transientParent() != nullptr;
  // An item not yet laid out has width 0 and is refused here, before the window is recorded, so a
  // later size change can still grow it.
  if (!PanelUndockGrowth::wantsGrowth(described, width())) return;
  const QScreen* screen = shown->screen() != nullptr ? shown->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  // Recording comes before setGeometry() because resizing can emit the size signals that lead back
  // here; the failed insert ends that nested call.
  if (!grownWindows().insert(shown).second) return;
  // Connected without this item as context, so the entry is erased even when the item dies before
  // the window. The pointer serves only as a key and is not dereferenced.
  connect(shown, &QObject::destroyed, [shown] { grownWindows().erase(shown); });

  const PanelUndockGrowth::Rect frame = PanelUndockGrowth::grownFrame(described, growthRect(screen->availableGeometry()));
  // The window is placed by its frame; Qt sizes it by its content.
  const QMargins margins = shown->frameMargins();
  // A frame 754 high with margins of 28 above and 0 below gives content 726 high, starting 28
  // under the frame's top.
  shown->setGeometry(QRect(static_cast<int>(frame.x) + margins.left(), static_cast<int>(frame.y) + margins.top(),
                           static_cast<int>(frame.width) - margins.left() - margins.right(),
                           static_cast<int>(frame.height) - margins.top() - margins.bottom()));
}

}  // namespace orvin2
