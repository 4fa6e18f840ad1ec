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

}  // namespace testsupport
