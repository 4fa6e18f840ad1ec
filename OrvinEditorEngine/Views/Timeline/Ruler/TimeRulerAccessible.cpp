/*
 * Answers accessibility queries by reading the live TimeRulerItem on each call, so no ruler state
 * is cached here. The item's constructor calls installFactory and then joinTree, which puts the
 * factory in place before the item enters the accessible tree. An interface can outlive its item,
 * so the methods that read the item test ruler() for null first.
 */
#include "OrvinEditorEngine/Views/Timeline/Ruler/TimeRulerAccessible.h"

#include <QMetaType>
#include <QQuickWindow>
#include <QtQml/qqml.h>

#include "OrvinEditorEngine/Views/Timeline/Ruler/TimeRulerItem.h"

namespace orvin::editor {

namespace {

QAccessibleInterface* rulerAccessibleFactory(const QString& className, QObject* object) {
  // Qt tries factories with the class names of other objects too; null tells it to keep looking.
  if (className != QLatin1String(TimeRulerItem::staticMetaObject.className())) return nullptr;
  auto* ruler = qobject_cast<TimeRulerItem*>(object);
  return ruler ? new TimeRulerAccessible(ruler) : nullptr;
}

// Qt Quick's attachment behind `Accessible.*`, found by its registered type (its class is not
// public API); none until the QtQuick module's types are registered.
QQmlAttachedPropertiesFunc accessibleAttachment(QObject* item) {
  // The name ends in a star because the registered type is the pointer; its metaObject() is that
  // of the class pointed to.
  const QMetaType type = QMetaType::fromName("QQuickAccessibleAttached*");
  const QMetaObject* meta = type.isValid() ? type.metaObject() : nullptr;
  return meta ? qmlAttachedPropertiesFunction(item, meta) : nullptr;
}

}  // namespace

TimeRulerAccessible::TimeRulerAccessible(TimeRulerItem* ruler) : QAccessibleObject(ruler) {}

void TimeRulerAccessible::installFactory() {
  // The initializer of a function static runs once, so later rulers skip the install.
  static const bool installed = [] {
    QAccessible::installFactory(&rulerAccessibleFactory);
    return true;
  }();
  (void)installed;
}

void TimeRulerAccessible::joinTree(TimeRulerItem& ruler) {
  if (const QQmlAttachedPropertiesFunc attachment = accessibleAttachment(&ruler)) {
    // True creates the attachment when there is none. parent() passes false, so a query never
    // turns an ancestor into an accessible item.
    qmlAttachedPropertiesObject(&ruler, attachment, true);
  }
}

// The cast holds because the constructor accepts only a TimeRulerItem; once the item is destroyed
// object() is null and so is the result.
TimeRulerItem* TimeRulerAccessible::ruler() const { return static_cast<TimeRulerItem*>(object()); }

QAccessibleInterface* TimeRulerAccessible::parent() const {
  const TimeRulerItem* item = ruler();
  if (item == nullptr) return nullptr;
  QQuickWindow* itemWindow = item->window();
  const QQuickItem* root = itemWindow ? itemWindow->contentItem() : nullptr;
  // The nearest ancestor Qt Quick lists as accessible (one with an Accessible attachment), or the
  // window above the root item, as Qt Quick's own items answer.
  for (QQuickItem* above = item->parentItem(); above != nullptr; above = above->parentItem()) {
    // The content item stands for the window itself, so it is matched before any look for an
    // attachment.
    if (above == root) return QAccessible::queryAccessibleInterface(itemWindow);
    const QQmlAttachedPropertiesFunc attachment = accessibleAttachment(above);
    if (attachment && qmlAttachedPropertiesObject(above, attachment, false) != nullptr) {
      return QAccessible::queryAccessibleInterface(above);
    }
  }
  return itemWindow ? QAccessible::queryAccessibleInterface(itemWindow) : nullptr;
}

QString TimeRulerAccessible::text(QAccessible::Text kind) const {
  const TimeRulerItem* item = ruler();
  if (item == nullptr) return {};
  switch (kind) {
    case QAccessible::Name: return QString::fromLatin1(kName);
    case QAccessible::Value: return item->accessibleValue();
    default: return {};
  }
}

QAccessible::State TimeRulerAccessible::state() const {
  QAccessible::State state;
  const TimeRulerItem* item = ruler();
  // A destroyed item is reported as invisible, like a hidden one.
  if (item == nullptr || !item->isVisible()) state.invisible = true;
  state.readOnly = true;
  return state;
}

QRect TimeRulerAccessible::rect() const {
  const TimeRulerItem* item = ruler();
  if (item == nullptr) return {};
  // Rounds outward so that fractional edges stay covered: 10.4 to 20.2 becomes 10 to 21.
  const QRect scene = item->mapRectToScene(item->boundingRect()).toAlignedRect();
  const QQuickWindow* itemWindow = item->window();
  // Scene coordinates start at the window's corner, so its global position turns them into screen
  // coordinates.
  return itemWindow ? scene.translated(itemWindow->mapToGlobal(QPoint(0, 0))) : scene;
}

QWindow* TimeRulerAccessible::window() const {
  const TimeRulerItem* item = ruler();
  return item ? item->window() : nullptr;
}

}  // namespace orvin::editor
