#include "Orvin2PanelUI/PanelShell/Sheets/PanelEscapeMonitor.h"

#include <QKeyEvent>

#include "Orvin2PanelUI/Controls/EscapeResponder.h"
#include "Orvin2PanelUI/PanelShell/Sheets/PanelKeyRouting.h"

namespace orvin2 {
namespace {

// Modifiers that turn Escape into another shortcut; the keypad flag does not count.
constexpr Qt::KeyboardModifiers kShortcutModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

}  // namespace

PanelEscapeMonitor::PanelEscapeMonitor(QQuickItem* parent) : QQuickItem(parent) {
  setAcceptedMouseButtons(Qt::NoButton);
  setAcceptHoverEvents(false);
  // A parent given here was set before this class's itemChange() could see it.
  watch(window() != nullptr);
}

PanelEscapeMonitor::~PanelEscapeMonitor() { watch(false); }

void PanelEscapeMonitor::setResponder(QObject* responder) {
  if (responderObject_ == responder) return;
  responderObject_ = responder;
  emit responderChanged();
}

EscapeResponder* PanelEscapeMonitor::escapeResponder() const {
  return dynamic_cast<EscapeResponder*>(responderObject_.data());
}

void PanelEscapeMonitor::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickItem::itemChange(change, value);
  if (change == ItemSceneChange) watch(value.window != nullptr);
}

void PanelEscapeMonitor::watch(bool on) {
  if (watching_) QCoreApplication::instance()->removeEventFilter(this);
  watching_ = on && QCoreApplication::instance() != nullptr;
  if (watching_) QCoreApplication::instance()->installEventFilter(this);
}

bool PanelEscapeMonitor::eventFilter(QObject* watched, QEvent* event) {
  // A key press is delivered to its window first and then to the window's items; it is decided
  // once, on its way into the window.
  if (event->type() != QEvent::KeyPress || !watched->isWindowType()) return false;
  EscapeResponder* responder = escapeResponder();
  if (responder == nullptr) return false;
  const bool reaches = reachesScreen(watched, *static_cast<const QKeyEvent*>(event));
  const bool busy = responder->isBusy();
  const bool selection = responder->hasSelection();
  if (!reaches) return false;
  if (busy) return true;
  if (selection) {
    responder->clearSelection();
  } else {
    responder->askHome();
  }
  return true;
}

bool PanelEscapeMonitor::reachesScreen(const QObject* watched, const QKeyEvent& press) const {
  const EscapeResponder* responder = escapeResponder();
  if (responder == nullptr || !responder->acceptsEscape()) return false;
  if (press.key() != Qt::Key_Escape) return false;
  if ((press.modifiers() & kShortcutModifiers) != Qt::NoModifier) return false;
  return panelKeyReachesItem(*this, watched);
}

}  // namespace orvin2
