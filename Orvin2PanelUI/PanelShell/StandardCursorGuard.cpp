#include "Orvin2PanelUI/PanelShell/StandardCursorGuard.h"

#include <QEvent>
#include <QGuiApplication>
#include <QQuickWindow>

namespace orvin2 {

namespace {

// Every shape but a bitmap is one of the system's own cursors.
bool isStandard(Qt::CursorShape shape) { return shape != Qt::BitmapCursor; }

}  // namespace

StandardCursorGuard::StandardCursorGuard(QQuickItem* parent) : QQuickItem(parent) {
  // Clicks, drags and scrolls go through to the content.
  setAcceptedMouseButtons(Qt::NoButton);
  setAcceptHoverEvents(false);
}

void StandardCursorGuard::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  if (change == ItemSceneChange && data.window != nullptr) CursorKeeper::shared().watch(this);
}

CursorKeeper& CursorKeeper::shared() {
  static CursorKeeper* keeper = new CursorKeeper;  // for the whole process
  return *keeper;
}

CursorKeeper::CursorKeeper() {
  timer_.setInterval(1000 / 60);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &CursorKeeper::tick);
  // The pointer entering one of the panel's windows starts the checks.
  qApp->installEventFilter(this);
}

void CursorKeeper::watch(StandardCursorGuard* guard) {
  if (!guards_.contains(guard)) guards_.append(guard);
  tick();
}

bool CursorKeeper::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((type != QEvent::Enter && type != QEvent::Leave && type != QEvent::MouseMove) || !watched->isWindowType()) {
    return false;
  }
  auto* window = static_cast<QWindow*>(watched);
  if (type == QEvent::MouseMove) {
    if (guards(window)) {
      sincePointer_.restart();
      if (!timer_.isActive()) tick();
    }
    return false;
  }
  entered_.removeAll(nullptr);
  entered_.removeAll(window);
  if (type == QEvent::Enter) {
    entered_.append(window);
    if (guards(window)) {
      sincePointer_.restart();
      if (!timer_.isActive()) tick();
    }
  } else if (pushed_ || timer_.isActive()) {
    tick();  // a resting keeper gives the foreign cursor back as the pointer leaves
  }
  return false;
}

bool CursorKeeper::guards(const QWindow* window) const {
  for (const QPointer<StandardCursorGuard>& guard : guards_) {
    if (guard == nullptr || guard->window() == nullptr) continue;
    if (guard->window() == window || attached(guard->window()).contains(window)) return true;
  }
  return false;
}

QList<QWindow*> CursorKeeper::attached(const QWindow* window) {
  QList<QWindow*> kept;
  for (QWindow* candidate : QGuiApplication::topLevelWindows()) {
    if (candidate->transientParent() == window && qobject_cast<QQuickWindow*>(candidate) != nullptr) {
      kept.append(candidate);
    }
  }
  const qsizetype direct = kept.size();
  for (qsizetype i = 0; i < direct; ++i) kept.append(attached(kept[i]));
  return kept;
}

void CursorKeeper::tick() {
  guards_.removeAll(nullptr);
  QList<StandardCursorGuard*> live;
  for (const QPointer<StandardCursorGuard>& guard : guards_) {
    if (guard->window() != nullptr) live.append(guard.data());
  }
  const QPoint pointer = QCursor::pos();
  QWindow* front = QGuiApplication::topLevelAt(pointer);
  if (front != nullptr && !entered_.contains(front)) front = nullptr;
  QWindow* over = nullptr;
  for (StandardCursorGuard* guard : live) {
    QQuickWindow* window = guard->window();
    if (!window->isVisible() || front == nullptr) continue;
    if (window == front) {
      const QRectF bounds = guard->mapRectToScene(guard->boundingRect());
      if (QRectF(window->mapToGlobal(bounds.topLeft()), bounds.size()).contains(pointer)) {
        over = window;
        break;
      }
      continue;
    }
    // A sheet or dialog of the panel's own counts as a whole.
    for (QWindow* sheet : attached(window)) {
      if (sheet->isVisible() && sheet == front) {
        over = sheet;
        break;
      }
    }
    if (over != nullptr) break;
  }
  if (over == nullptr) {
    release();
    timer_.stop();
    return;
  }
  reclaim(over);
  // A pointer resting over the panel needs no checks until it moves again: the panel's idle cost
  // stays nil.
  if (!sincePointer_.isValid() || sincePointer_.elapsed() > kLingerMilliseconds) {
    timer_.stop();
  } else if (!timer_.isActive()) {
    timer_.start();
  }
}

void CursorKeeper::reclaim(QWindow* over) {
  // The shape the window wants: the one its item under the pointer asks for (Qt Quick sets it on
  // the window), unless other code put a bitmap there.
  Qt::CursorShape wanted = over->cursor().shape();
  if (!isStandard(wanted)) {
    over->setCursor(Qt::ArrowCursor);
    wanted = Qt::ArrowCursor;
  }
  const QCursor* override = QGuiApplication::overrideCursor();
  if (pushed_) {
    if (override != nullptr && override->shape() == pushedShape_) {
      if (wanted != pushedShape_) {
        QGuiApplication::changeOverrideCursor(wanted);
        pushedShape_ = wanted;
      }
      return;
    }
    // Other code took the top of the stack since: it is theirs to keep.
    pushed_ = false;
  }
  if (override == nullptr) return;
  const Qt::CursorShape shown = override->shape();
  const bool strayIBeam = shown == Qt::IBeamCursor && wanted != Qt::IBeamCursor;
  if (isStandard(shown) && !strayIBeam) return;
  QGuiApplication::setOverrideCursor(wanted);
  pushed_ = true;
  pushedShape_ = wanted;
}

void CursorKeeper::release() {
  if (!pushed_) return;
  pushed_ = false;
  const QCursor* override = QGuiApplication::overrideCursor();
  if (override != nullptr && override->shape() == pushedShape_) QGuiApplication::restoreOverrideCursor();
}

}  // namespace orvin2
