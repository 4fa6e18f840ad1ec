#include "tests/Orvin2PanelUI/ScreenshotBundle/ScreenshotItems.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <utility>

namespace orvin2::ScreenshotItems {

namespace {

constexpr int kLookIntervalMs = 50;

// The first visible item named `name` under `item` (a hidden one may share its name: the tour's
// cursor of a surface that does not show the step).
QQuickItem* FindItem(QQuickItem* item, const QString& name) {
  if (item == nullptr || !item->isVisible()) return nullptr;
  if (item->objectName() == name) return item;
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* found = FindItem(child, name)) return found;
  }
  return nullptr;
}

}  // namespace

QQuickItem* findShown(const QString& name) {
  for (QWindow* window : QGuiApplication::topLevelWindows()) {
    auto* quick = qobject_cast<QQuickWindow*>(window);
    if (quick == nullptr || !quick->isVisible()) continue;
    if (QQuickItem* found = FindItem(quick->contentItem(), name)) return found;
  }
  return nullptr;
}

void whenShown(const QString& name, std::function<void(QQuickItem&)> then) {
  auto* timer = new QTimer(QCoreApplication::instance());
  timer->setInterval(kLookIntervalMs);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, name, then = std::move(then)] {
    QQuickItem* item = findShown(name);
    if (item == nullptr) return;
    timer->stop();
    timer->deleteLater();
    then(*item);
  });
  timer->start();
}

}  // namespace orvin2::ScreenshotItems
