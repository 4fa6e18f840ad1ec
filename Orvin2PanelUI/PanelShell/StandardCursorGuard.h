// StandardCursorGuard: an invisible item that keeps the panel's own cursors over the part of its
// window it covers. A cursor that other code in the process set (a bitmap cursor, whether pushed
// as the application's override cursor or put on the panel's window) would otherwise stay on
// screen over the panel; the standard shapes (the I-beam over text, the pointing hand over
// clickable views, the resize cursors and the rest) are left alone, and a stray I-beam away from
// text gives way to the arrow.
//
// CursorKeeper does the work, once for the process. It starts watching when the pointer enters or
// moves in a guarded window or a Qt Quick window attached to one (a sheet or dialog of its own),
// checks the pointer 60 times a second while it moves there and for half a second after, and
// stops, giving the foreign cursor back, at the first check that finds it elsewhere or once the
// window system reports it left. A panel the pointer is not over, or rests still over, costs
// nothing; a cursor other code sets while the pointer rests gives way at its next move.
// GUI thread.
#pragma once

#include <QCursor>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace orvin2 {

class StandardCursorGuard : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit StandardCursorGuard(QQuickItem* parent = nullptr);

 protected:
  void itemChange(ItemChange change, const ItemChangeData& data) override;
};

class CursorKeeper : public QObject {
 public:
  static CursorKeeper& shared();

  // Registers `guard` (again, when it enters another window) and checks the pointer at once.
  void watch(StandardCursorGuard* guard);

  // How long the checks go on after the pointer last entered or moved over the panel.
  static constexpr int kLingerMilliseconds = 500;

  // Whether the keeper checks the pointer now (it does only while the pointer moves over the
  // panel, and for kLingerMilliseconds after).
  bool isTicking() const { return timer_.isActive(); }

  // One check of the pointer: what the 60 Hz timer runs.
  void tick();

  // The panel's Qt Quick windows attached to `window` (its transient children), recursively.
  static QList<QWindow*> attached(const QWindow* window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CursorKeeper();

  bool guards(const QWindow* window) const;
  // Puts the shape `over` wants in place of a foreign cursor.
  void reclaim(QWindow* over);
  // Gives back the cursor this keeper covered.
  void release();

  QList<QPointer<StandardCursorGuard>> guards_;
  // The windows the window system says the pointer is in (entered and not left): a pointer
  // position alone is no proof, as on a platform without a pointer of its own.
  QList<QPointer<QWindow>> entered_;
  QTimer timer_;
  // Since the pointer last entered or moved in a guarded window (invalid before it ever did).
  QElapsedTimer sincePointer_;
  // The override cursor this keeper pushed over a foreign one, while it is on top.
  bool pushed_ = false;
  Qt::CursorShape pushedShape_ = Qt::ArrowCursor;
};

}  // namespace orvin2
