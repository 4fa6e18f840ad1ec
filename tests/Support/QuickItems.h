// Finding the items of a Qt Quick view in tests: the first item named `name` at or below `from`,
// depth first (Qt Quick's visual children, which QObject::findChild does not follow through
// repeaters and loaders' reparented items).
#pragma once

#include <QQmlProperty>
#include <QQuickItem>
#include <QString>

#include <cmath>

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

// Whether every Behavior on a number at or below `from` (the structural spring on a width, a
// column's place) has brought its property to the value it is heading for, and no positioner's move
// transition is still gliding its items: the frame a test
// measures is then where it comes to rest, however few frames a busy machine has drawn so far. A
// spring ends within its epsilon of the target, hence the half-point allowance; colours are not
// places and are left out.
inline bool motionsAtRest(QQuickItem* from) {
  if (from == nullptr) return true;
  for (QObject* each : from->findChildren<QObject*>(Qt::FindDirectChildrenOnly)) {
    if (qobject_cast<QQuickItem*>(each) != nullptr) continue;
    // A positioner's move transition, gliding the items that give way to their new places.
    if (each->property("reversible").isValid() && each->property("running").toBool()) return false;
    if (!each->property("targetValue").isValid()) continue;
    const QVariant target = each->property("targetValue");
    const auto property = qvariant_cast<QQmlProperty>(each->property("targetProperty"));
    if (!each->property("enabled").toBool() || !property.isValid() || !target.isValid()) continue;
    const QVariant now = property.read();
    bool numeric = false;
    const double to = target.toDouble(&numeric);
    if (numeric && std::abs(now.toDouble() - to) > 0.5) return false;
  }
  for (QQuickItem* child : from->childItems()) {
    if (!motionsAtRest(child)) return false;
  }
  return true;
}

}  // namespace testsupport
