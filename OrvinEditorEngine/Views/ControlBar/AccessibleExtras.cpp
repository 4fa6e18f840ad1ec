/*
 * Answers assistive tools for Qt Quick items that carry an AccessibleExtras, by way of one
 * registry from item to extras. Qt asks the factory for an item's interface, and the factory
 * builds one only if the registry knows the item. That interface looks the extras up again at each
 * call, so a new value or action list needs no new interface. Attaching and detaching change the
 * registry first and then drop the item's cached interface, so that the next question is answered
 * from the new state.
 */
#include "AccessibleExtras.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleObject>
#include <QAccessibleValueInterface>
#include <QHash>
#include <QQuickWindow>

namespace orvin::editor {
namespace {

// Keys are only compared as addresses, never dereferenced, so an entry may outlast its item until
// detach() removes it.
QHash<const QObject*, AccessibleExtras*>& registry() {
  static QHash<const QObject*, AccessibleExtras*> items;
  return items;
}

// The item's Accessible attached object: Qt Quick parents it to the item it describes.
QObject* attachedAccessible(const QQuickItem* item) {
  for (QObject* child : item->children()) {
    // Matched by class name, which needs no private Qt header.
    if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0) return child;
  }
  return nullptr;
}

class ExtrasInterface : public QAccessibleObject,
                        public QAccessibleValueInterface,
                        public QAccessibleActionInterface {
 public:
  explicit ExtrasInterface(QQuickItem* item) : QAccessibleObject(item) {}

  QQuickItem* item() const { return static_cast<QQuickItem*>(object()); }
  // Gives an invalid QVariant when the item has no attached object; toBool() and toString() turn
  // that into false and empty text, while role() tests for it.
  QVariant attached(const char* name) const {
    const QObject* accessible = attachedAccessible(item());
    return accessible ? accessible->property(name) : QVariant();
  }

  QWindow* window() const override { return item()->window(); }
  QAccessibleInterface* parent() const override {
    // The nearest item above that answers for itself, else the window, as Qt Quick walks it.
    for (QQuickItem* above = item()->parentItem(); above; above = above->parentItem()) {
      if (above == item()->window()->contentItem()) break;
      if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(above)) return iface;
    }
    return item()->window() ? QAccessible::queryAccessibleInterface(item()->window()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QRect rect() const override {
    const QQuickWindow* w = item()->window();
    if (!w) return {};
    // Mapping through the scene takes in the position and scale of the items above; the result is
    // then moved to global coordinates and rounded to whole pixels.
    const QRectF scene = item()->mapRectToScene(QRectF(0, 0, item()->width(), item()->height()));
    return QRect(w->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
  }
  QAccessible::Role role() const override {
    const QVariant role = attached("role");
    return role.isValid() ? static_cast<QAccessible::Role>(role.toInt()) : QAccessible::Client;
  }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.invisible = !item()->isVisible();
    s.disabled = !item()->isEnabled();
    // Either source is enough: an item in the tab chain counts as focusable even when its attached
    // property does not say so.
    s.focusable = item()->activeFocusOnTab() || attached("focusable").toBool();
    s.focused = item()->hasActiveFocus();
    s.checkable = attached("checkable").toBool();
    s.checked = attached("checked").toBool();
    s.selected = attached("selected").toBool();
    return s;
  }
  QString text(QAccessible::Text t) const override {
    switch (t) {
      case QAccessible::Name: return attached("name").toString();
      case QAccessible::Description: return attached("description").toString();
      case QAccessible::Value: return extras() ? extras()->value() : QString();
      default: return {};
    }
  }
  void setText(QAccessible::Text, const QString&) override {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    // The caller gets a bare void pointer, so the cast must name the exact base: with several
    // bases, each one sits at its own address inside the object.
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return QAccessibleObject::interface_cast(type);
  }

  // The value is words, not a number to step: it reads as it is and cannot be set from outside.
  QVariant currentValue() const override { return text(QAccessible::Value); }
  void setCurrentValue(const QVariant&) override {}
  QVariant maximumValue() const override { return {}; }
  QVariant minimumValue() const override { return {}; }
  QVariant minimumStepSize() const override { return {}; }

  QStringList actionNames() const override {
    QStringList names;
    // Press is listed for these two roles only and comes ahead of the extras' own actions.
    if (role() == QAccessible::Button || role() == QAccessible::CheckBox) names << pressAction();
    if (extras()) names << extras()->actions();
    return names;
  }
  void doAction(const QString& name) override {
    // A disabled item ignores named actions as well as the press.
    if (!item()->isEnabled()) return;
    if (name == pressAction()) {
      // Invoked by name, since only a QObject is known here; it raises the attached object's
      // signal, which runs the item's Accessible.onPressAction handler.
      if (QObject* accessible = attachedAccessible(item())) QMetaObject::invokeMethod(accessible, "pressAction");
      return;
    }
    if (extras()) extras()->trigger(name);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  // Looked up at each call and null once the registry entry is gone, so callers test it first.
  AccessibleExtras* extras() const { return AccessibleExtras::of(item()); }
};

QAccessibleInterface* extrasFactory(const QString& className, QObject* object) {
  // Asked once per class from the most derived up: answer the first, so no other factory does.
  if (!object || className != QLatin1String(object->metaObject()->className())) return nullptr;
  auto* item = qobject_cast<QQuickItem*>(object);
  // A null answer passes the question on to the other factories, so items without extras keep
  // their usual interface.
  return item && AccessibleExtras::of(item) ? new ExtrasInterface(item) : nullptr;
}

// Drops an interface made before the extras came, so the next question reaches the factory.
void forgetInterface(QObject* item) {
  // The query may itself create an interface when none is cached; deleting by id then removes the
  // object together with its cache entry.
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(item);
  if (iface) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

}  // namespace

AccessibleExtras::AccessibleExtras(QObject* parent) : QObject(parent) {
  // Installed after Qt Quick's own factory, so it is asked first.
  static const bool installed = [] {
    // Runs once however many extras are made, because a function-local static is initialised only
    // the first time through.
    QAccessible::installFactory(extrasFactory);
    return true;
  }();
  Q_UNUSED(installed);
}

AccessibleExtras::~AccessibleExtras() { detach(); }

AccessibleExtras* AccessibleExtras::of(const QObject* item) { return registry().value(item, nullptr); }

void AccessibleExtras::setTarget(QQuickItem* target) {
  if (target_ == target) return;
  // The old item is released in full before the new one is registered; a null target simply leaves
  // the extras detached.
  detach();
  attach(target);
  emit targetChanged();
}

void AccessibleExtras::attach(QQuickItem* item) {
  target_ = item;
  key_ = item;
  if (!item) return;
  registry().insert(item, this);
  // The connection is kept so that detach() can cut it; otherwise the later destruction of a
  // former target would detach the current one.
  gone_ = connect(item, &QObject::destroyed, this, &AccessibleExtras::detach);
  forgetInterface(item);
}

void AccessibleExtras::detach() {
  // The key outlives the item: an item going first leaves its entry for the extras to take away.
  disconnect(gone_);
  // When a second AccessibleExtras attaches to the same item, its insert replaces this entry; the
  // test keeps the first one from removing the second one's entry.
  if (key_ && registry().value(key_) == this) registry().remove(key_);
  key_ = nullptr;
  // Already null when detach() runs from the item's destroyed signal, as a QPointer is cleared
  // before that signal, so no interface is asked of a dying item.
  if (QQuickItem* item = target_) {
    target_ = nullptr;
    forgetInterface(item);
  }
}

void AccessibleExtras::setValue(const QString& value) {
  if (value_ == value) return;
  value_ = value;
  emit valueChanged();
  // Sent after `value_` is stored, so a tool that reads the text on hearing the event gets the new
  // value.
  if (target_ && QAccessible::isActive()) {
    QAccessibleValueChangeEvent event(target_.data(), value_);
    QAccessible::updateAccessibility(&event);
  }
}

void AccessibleExtras::setActions(const QStringList& actions) {
  if (actions_ == actions) return;
  actions_ = actions;
  emit actionsChanged();
}

bool AccessibleExtras::trigger(const QString& name) {
  // Checked against the current list, so a name that has since been withdrawn does nothing.
  if (!actions_.contains(name)) return false;
  emit actionTriggered(name);
  return true;
}

}  // namespace orvin::editor
