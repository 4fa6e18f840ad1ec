#include "Orvin2PanelUI/CoreExtensions/PanelWorkers.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <mutex>

namespace orvin2 {

namespace {

QThreadPool* madeWorkers(QObject* owner) {
  auto* pool = new QThreadPool(owner);
  pool->setObjectName(QStringLiteral("panelWorkers"));
  pool->setMaxThreadCount(kMaximumPanelWorkers);
  return pool;
}

}  // namespace

QThreadPool& panelWorkers() {
  static std::mutex mutex;
  // A child of the application object, which deletes it (waiting for its work) with its other
  // children: Qt's own code, so nothing of this library need still be loaded then. Cleared by Qt
  // when deleted; the next application gets a pool of its own.
  static QPointer<QThreadPool> owned;
  // The pool of work asked for without an application, or first from another thread than its
  // (a child must be made on its parent's thread): it lasts as long as the process.
  static QThreadPool* unowned = nullptr;
  std::lock_guard lock(mutex);
  if (!owned.isNull()) return *owned;
  QCoreApplication* application = QCoreApplication::instance();
  if (application != nullptr && QThread::currentThread() == application->thread()) {
    owned = madeWorkers(application);
    return *owned;
  }
  if (unowned == nullptr) unowned = madeWorkers(nullptr);
  return *unowned;
}

}  // namespace orvin2
