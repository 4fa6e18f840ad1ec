#include "Orvin2PanelUI/CoreExtensions/PanelWorkers.h"

#include <QCoreApplication>
#include <QObject>

#include <mutex>

namespace orvin2 {

namespace {

std::mutex& poolMutex() {
  static std::mutex mutex;
  return mutex;
}

QThreadPool*& currentPool() {
  static QThreadPool* pool = nullptr;
  return pool;
}

}  // namespace

QThreadPool& panelWorkers() {
  std::lock_guard lock(poolMutex());
  QThreadPool*& pool = currentPool();
  if (pool == nullptr) {
    pool = new QThreadPool;
    pool->setObjectName(QStringLiteral("panelWorkers"));
    pool->setMaxThreadCount(kMaximumPanelWorkers);
    if (QCoreApplication* application = QCoreApplication::instance(); application != nullptr) {
      // Emitted on the thread that destroys the application, once its own destructor has run.
      QObject::connect(application, &QObject::destroyed, [made = pool] {
        {
          std::lock_guard ending(poolMutex());
          if (currentPool() == made) currentPool() = nullptr;
        }
        // Waits for the work under way; the work may still ask for the pool meanwhile (it then
        // gets a new one), so the lock is not held.
        delete made;
      });
    }
  }
  return *pool;
}

}  // namespace orvin2
