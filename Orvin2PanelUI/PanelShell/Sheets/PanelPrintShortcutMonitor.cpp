/*
 * Matches key presses to the runner's print shortcuts and passes on the actions that arrive
 * through the relay. itemChange() calls watch() as the item enters or leaves a window, and watch()
 * sets up or drops the event filter and the relay together, with watching_ recording which state
 * holds. Both routes check that the panel is in front and end in the runner's perform().
 */
#include "Orvin2PanelUI/PanelShell/Sheets/PanelPrintShortcutMonitor.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <optional>

#include "Orvin2PanelUI/CoreManagers/PanelPrintShortcutRelay.h"
#include "Orvin2PanelUI/Models/Settings/KeyCombination.h"
#include "Orvin2PanelUI/PanelShell/Sheets/PanelKeyRouting.h"
#include "Orvin2PanelUI/PanelShell/Sheets/PanelPrintShortcuts.h"
#include "OrvinEditorEngine/Views/TimelineKeyEvent.h"

namespace orvin2 {
namespace {

// The first action, in action order, bound to the press's key and modifiers.
std::optional<PrintShortcutAction> boundAction(const PrintShortcutBindings& bindings, const QKeyEvent& press) {
  const orvin::editor::KeyEventData data = orvin::editor::timelineKeyEventData(press);
  if (!data.keyCode) return std::nullopt;
  const KeyCombination pressed = KeyCombination::from(*data.keyCode, data.modifiers);
  for (const auto& [action, combination] : bindings.bound()) {
    if (combination == pressed) return action;
  }
  return std::nullopt;
}

}  // namespace

PanelPrintShortcutMonitor::PanelPrintShortcutMonitor(QQuickItem* parent) : QQuickItem(parent) {
  setAcceptedMouseButtons(Qt::NoButton);
  setAcceptHoverEvents(false);
  // A parent given here was set before this class's itemChange() could see it.
  watch(window() != nullptr);
}

PanelPrintShortcutMonitor::~PanelPrintShortcutMonitor() { watch(false); }

void PanelPrintShortcutMonitor::setShortcuts(QObject* shortcuts) {
  if (shortcuts_ == shortcuts) return;
  shortcuts_ = shortcuts;
  emit shortcutsChanged();
}

void PanelPrintShortcutMonitor::setMatchesKeys(bool on) {
  if (matchesKeys_ == on) return;
  matchesKeys_ = on;
  emit matchesKeysChanged();
}

void PanelPrintShortcutMonitor::setAcceptsRelayedShortcuts(bool on) {
  if (acceptsRelayed_ == on) return;
  acceptsRelayed_ = on;
  emit acceptsRelayedShortcutsChanged();
}

// Null when nothing is set, when the object set has since been destroyed (the QPointer clears
// itself) or when it is of another type, so callers test the result each time.
PanelPrintShortcuts* PanelPrintShortcutMonitor::runner() const {
  return qobject_cast<PanelPrintShortcuts*>(shortcuts_.data());
}

void PanelPrintShortcutMonitor::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickItem::itemChange(change, value);
  if (change == ItemSceneChange) watch(value.window != nullptr);
}

// Tears down before it sets up, so a call with true while already watching leaves one filter and
// one new relay.
void PanelPrintShortcutMonitor::watch(bool on) {
  if (relay_) relay_->stop();
  relay_.reset();
  if (watching_) QCoreApplication::instance()->removeEventFilter(this);
  // Without an application object there is nothing to filter; watching_ then stays false and the
  // next call removes no filter.
  watching_ = on && QCoreApplication::instance() != nullptr;
  if (!watching_) return;
  QCoreApplication::instance()->installEventFilter(this);
  const QPointer<PanelPrintShortcutMonitor> self(this);
  relay_ = std::make_unique<PanelPrintShortcutRelay>(
      [self] { return self && self->acceptsRelayed_ && panelItemIsInFront(*self); },
      [self](PrintShortcutAction action) {
        if (PanelPrintShortcuts* runner = self ? self->runner() : nullptr) runner->perform(action);
      });
}

bool PanelPrintShortcutMonitor::eventFilter(QObject* watched, QEvent* event) {
  // A key press is delivered to its window first and then to the window's items; it is decided
  // once, on its way into the window. The cheap checks come first: this runs for every event.
  if (event->type() != QEvent::KeyPress || !watched->isWindowType() || !matchesKeys_) return false;
  PanelPrintShortcuts* shortcuts = runner();
  if (shortcuts == nullptr || !panelKeyReachesItem(*this, watched)) return false;
  const auto& press = *static_cast<const QKeyEvent*>(event);
  // The bindings are read anew for each press that gets this far, so a changed one counts from the
  // next press.
  const std::optional<PrintShortcutAction> action = boundAction(shortcuts->bindings(), press);
  if (!action) return false;
  if (!press.isAutoRepeat()) shortcuts->perform(*action);
  // Swallowed even when the runner drops the action, for instance because a run is under way.
  return true;
}

}  // namespace orvin2
