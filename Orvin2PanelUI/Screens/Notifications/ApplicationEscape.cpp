#include "Orvin2PanelUI/Screens/Notifications/ApplicationEscape.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace orvin2 {

namespace {

bool isPlainEscape(const QEvent* event) {
  const auto* key = static_cast<const QKeyEvent*>(event);
  return key->key() == Qt::Key_Escape && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

ApplicationEscape::ApplicationEscape(QObject* parent) : QObject(parent) {}

ApplicationEscape::~ApplicationEscape() { setEnabled(false); }

void ApplicationEscape::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Watching only while enabled: the rest of the time no key passes through here.
  if (QCoreApplication* application = QCoreApplication::instance()) {
    if (enabled_) {
      application->installEventFilter(this);
    } else {
      application->removeEventFilter(this);
    }
  }
  emit enabledChanged();
}

bool ApplicationEscape::eventFilter(QObject* watched, QEvent* event) {
  if (!enabled_) return false;
  switch (event->type()) {
    case QEvent::ShortcutOverride:
      // Claimed ahead of every shortcut, so that the key press itself comes (and stops) here.
      if (!isPlainEscape(event)) return false;
      event->accept();
      return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      if (!isPlainEscape(event)) return false;
      // A window hands its key on to its focus item: the press counts once, at the window.
      if (event->type() == QEvent::KeyPress && watched->isWindowType() &&
          !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
        emit pressed();
      }
      return true;
    default:
      return false;
  }
}

}  // namespace orvin2
