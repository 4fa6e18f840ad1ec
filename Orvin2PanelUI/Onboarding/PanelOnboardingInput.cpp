/*
 * Narrows the application's events down to two calls on the linked onboarding object,
 * registerClick() and skip(). rewatch() installs or removes the event filter as the active flag or
 * the item's window changes. eventFilter() then checks the link and the window, and sorts by event
 * type, target and focus. An ending key comes through as a ShortcutOverride, which is claimed, and
 * then as a KeyPress, which ends the walkthrough and is swallowed.
 */
#include "Orvin2PanelUI/Onboarding/PanelOnboardingInput.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickWindow>

#include "Orvin2PanelUI/Onboarding/OnboardingPanelLink.h"

namespace orvin2 {

PanelOnboardingInput::PanelOnboardingInput(QQuickItem* parent) : QQuickItem(parent) {
  setAcceptedMouseButtons(Qt::NoButton);
}

PanelOnboardingInput::~PanelOnboardingInput() {
  if (watching_) QCoreApplication::instance()->removeEventFilter(this);
}

QObject* PanelOnboardingInput::onboarding() const { return onboardingObject_; }

void PanelOnboardingInput::setOnboarding(QObject* onboarding) {
  // The cast crosses from QObject to the link interface, so an object that does not implement it
  // counts as null and onboarding() then reads null too.
  auto* root = dynamic_cast<OnboardingPanelLink*>(onboarding);
  if (root == onboarding_) return;
  onboardingObject_ = root != nullptr ? onboarding : nullptr;
  onboarding_ = root;
  emit onboardingChanged();
}

void PanelOnboardingInput::setActive(bool active) {
  if (active == active_) return;
  active_ = active;
  rewatch();
  emit activeChanged();
}

void PanelOnboardingInput::setPanel(QQuickItem* panel) {
  if (panel == panel_) return;
  panel_ = panel;
  emit panelChanged();
}

void PanelOnboardingInput::setReturnEnds(bool ends) {
  if (ends == returnEnds_) return;
  returnEnds_ = ends;
  emit returnEndsChanged();
}

void PanelOnboardingInput::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickItem::itemChange(change, value);
  // The scene change also comes when the item leaves its window; window() is then null and the
  // filter comes off.
  if (change == ItemSceneChange) rewatch();
}

void PanelOnboardingInput::rewatch() {
  auto* app = QCoreApplication::instance();
  // The old watching_ still tells whether a filter is installed, so the removal comes before it is
  // worked out anew.
  if (watching_) app->removeEventFilter(this);
  watching_ = active_ && window() != nullptr;
  // Installed last, the filter sees events before the filters installed earlier.
  if (watching_) app->installEventFilter(this);
}

// Expects window() to be set, as eventFilter() has checked; with a null window, any item outside a
// window would match.
bool PanelOnboardingInput::isThisWindow(const QObject* watched) const {
  if (watched == window()) return true;
  const auto* item = qobject_cast<const QQuickItem*>(watched);
  return item != nullptr && item->window() == window();
}

bool PanelOnboardingInput::focusInPanel() const {
  const QQuickItem* panel = panel_ ? panel_.data() : parentItem();
  if (panel == nullptr || window() == nullptr) return false;
  // Climbs from the focused item through its parents, so focus in a deeply nested field still
  // counts as the panel's.
  for (const QQuickItem* at = window()->activeFocusItem(); at != nullptr; at = at->parentItem()) {
    if (at == panel) return true;
  }
  // Nothing in the window holds the focus: the panel's window itself does.
  return window()->activeFocusItem() == nullptr || window()->activeFocusItem() == window()->contentItem();
}

bool PanelOnboardingInput::eventFilter(QObject* watched, QEvent* event) {
  if (!active_ || link() == nullptr || window() == nullptr) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      // The same press may also be delivered to items; counting it at the window alone keeps one
      // click from counting twice.
      if (watched != window()) return false;
      const auto* press = static_cast<QMouseEvent*>(event);
      if (press->button() != Qt::LeftButton) return false;
      const QPointF local = mapFromScene(press->scenePosition());
      if (QRectF(0, 0, width(), height()).contains(local)) link()->registerClick();
      return false;
    }
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
      const auto* press = static_cast<QKeyEvent*>(event);
      const bool ends = press->key() == Qt::Key_Escape ||
                        (returnEnds_ && (press->key() == Qt::Key_Return || press->key() == Qt::Key_Enter));
      if (!ends || !isThisWindow(watched) || !focusInPanel()) return false;
      if (event->type() == QEvent::ShortcutOverride) {
        // Claimed, so no shortcut of the panel for the key fires first; the press itself follows.
        event->accept();
        return true;
      }
      // A press sent to an item of the window is swallowed too, but skip() runs just for the
      // window's own delivery.
      if (watched != window()) return true;
      if (link()->engaged()) link()->skip();
      return true;
    }
    default:
      return false;
  }
}

}  // namespace orvin2
