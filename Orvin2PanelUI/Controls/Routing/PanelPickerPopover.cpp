/*
 * Opens a picker's popup beside a click and remembers it in a process-wide slot. `show` maps the
 * click to scene coordinates, closes the popup in the slot, builds the new one in two phases,
 * places it with `placement`, opens it and stores it for `current`. Placement needs the popup's
 * finished size, so it comes after creation completes and before opening.
 */
#include "Orvin2PanelUI/Controls/Routing/PanelPickerPopover.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

namespace orvin2 {

namespace {

// The process-wide slot: one picker popup at a time, across every panel of the process.
QPointer<QObject>& currentSlot() {
  static QPointer<QObject> slot;
  return slot;
}

double clampedInto(double position, double length, double available) {
  // The outer max wins when the length exceeds the available space, so an oversized popup starts
  // at 0 and overflows at the far edge.
  return std::max(0.0, std::min(position, available - length));
}

}  // namespace

QObject* PanelPickerPopover::current() { return currentSlot().data(); }

QPointF PanelPickerPopover::placement(QPointF click, QSizeF size, QSizeF window) {
  const double x = clampedInto(click.x() - size.width() / 2, size.width(), window.width());
  const double below = click.y() + kAnchorHalfHeight;
  const double above = click.y() - kAnchorHalfHeight - size.height();
  double y = below;
  // A 200 by 100 popup clicked at (50, 250) in a 400 by 300 window: x is -50, clamped to 0; below
  // would end at 364, so y becomes 250 - 14 - 100 = 136.
  if (below + size.height() > window.height()) y = above >= 0 ? above : clampedInto(below, size.height(), window.height());
  return {x, y};
}

QObject* PanelPickerPopover::show(QQmlComponent* content, QQuickItem* source, QPointF point) {
  if (content == nullptr || source == nullptr) return nullptr;
  QQuickWindow* window = source->window();
  if (window == nullptr || window->contentItem() == nullptr) return nullptr;
  const QPointF click = source->mapToScene(point);

  if (QObject* previous = currentSlot().data()) QMetaObject::invokeMethod(previous, "close");

  QQmlContext* context = content->creationContext() ? content->creationContext() : qmlContext(source);
  QObject* popup = content->beginCreate(context);
  if (popup == nullptr) {
    qWarning("picker popover: %s", qPrintable(content->errorString()));
    return nullptr;
  }
  // Both parents are set between the two creation phases: the QObject parent gives ownership, the
  // "parent" property the visual place.
  popup->setParent(source);
  popup->setProperty("parent", QVariant::fromValue(window->contentItem()));
  content->completeCreate();

  const QSizeF size(popup->property("width").toDouble(), popup->property("height").toDouble());
  const QPointF at = placement(click, size, window->size());
  popup->setProperty("x", at.x());
  popup->setProperty("y", at.y());

  // Gone once closed: each opening builds its list anew, with an empty search.
  connect(popup, SIGNAL(closed()), popup, SLOT(deleteLater()));
  QPointer<QObject> guarded(popup);
  connect(window, &QWindow::visibleChanged, popup, [guarded](bool visible) {
    if (!visible && guarded) QMetaObject::invokeMethod(guarded.data(), "close");
  });
  QMetaObject::invokeMethod(popup, "open");
  currentSlot() = popup;
  return popup;
}

}  // namespace orvin2
