// Finding the items of a Qt Quick view in tests: the first item named `name` at or below `from`,
// depth first (Qt Quick's visual children, which QObject::findChild does not follow through
// repeaters and loaders' reparented items).
#pragma once

#include <QQuickItem>
#include <QString>

namespace testsupport {

inline QQuickItem* findQuickItem(QQuickItem* from, const QString& name) {
  if (from == nullptr) return nullptr;
  if (from->objectName() == name) return from;
  for (QQuickItem* child : from->childItems()) {
    if (QQuickItem* found = findQuickItem(child, name)) return found;
  }
  return nullptr;
}

// The first item named `name` at or below `from` that shows: hidden items and everything below them
// are passed over.
inline QQuickItem* findVisibleQuickItem(QQuickItem* from, const QString& name) {
  if (from == nullptr || !from->isVisible()) return nullptr;
  if (from->objectName() == name) return from;
  for (QQuickItem* child : from->childItems()) {
    if (QQuickItem* found = findVisibleQuickItem(child, name)) return found;
  }
  return nullptr;
}

// Whether every fade of the panel's views (FadeMotion) at or below `from` has reached its end, the
// view fully shown or gone: a view on its way out keeps its room until then.
inline bool fadesAtRest(QQuickItem* from) {
  if (from == nullptr) return true;
  for (QObject* each : from->findChildren<QObject*>(Qt::FindDirectChildrenOnly)) {
    if (qobject_cast<QQuickItem*>(each) != nullptr || !each->property("present").isValid() ||
        !each->property("dy").isValid()) {
      continue;
    }
    const bool shown = each->property("shown").toBool();
    if (each->property("present").toBool() != shown || each->property("opacity").toDouble() != (shown ? 1 : 0)) {
      return false;
    }
  }
  for (QQuickItem* child : from->childItems()) {
    if (!fadesAtRest(child)) return false;
  }
  return true;
}

}  // namespace testsupport
