/*
 * Reports a view's geometry and first appearance to QML, and shows a view either bare or inside an
 * item made from a component. The two attached objects watch the item they are attached to and
 * make their first check from the event loop, after creation. The wrapper rebuilds its content
 * from scratch when an input changes; its variants supply the condition or value that decides
 * whether the transformation applies.
 */
#include "Orvin2PanelUI/ViewHelperKit/ViewGeometry.h"

#include <QQmlContext>
#include <QQuickWindow>

namespace orvin2 {

ViewGeometry::ViewGeometry(QObject* parent) : QObject(parent), view_(qobject_cast<QQuickItem*>(parent)) {
  follow();
  // The first report waits for the bindings that lay the view out.
  QMetaObject::invokeMethod(
      this,
      [this] {
        laidOut_ = true;
        report();
      },
      Qt::QueuedConnection);
}

ViewGeometry* ViewGeometry::qmlAttachedProperties(QObject* object) { return new ViewGeometry(object); }

void ViewGeometry::setFrameIn(QQuickItem* space) {
  if (frameIn_ == space) return;
  frameIn_ = space;
  follow();
  report();
  emit frameInChanged();
}

// Replaces all connections with new ones along both parent chains, since moving any ancestor can
// shift the view relative to the chosen space. A reparented item changes the chain itself, so that
// signal runs this again before reporting.
void ViewGeometry::follow() {
  for (const QMetaObject::Connection& connection : followed_) disconnect(connection);
  followed_.clear();
  const auto watch = [this](QQuickItem* item) {
    for (; item != nullptr; item = item->parentItem()) {
      for (auto changed : {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged,
                           &QQuickItem::heightChanged}) {
        followed_.push_back(connect(item, changed, this, &ViewGeometry::report));
      }
      followed_.push_back(connect(item, &QQuickItem::parentChanged, this, [this] {
        follow();
        report();
      }));
    }
  };
  watch(view_);
  watch(frameIn_);
}

void ViewGeometry::report() {
  // Changes that arrive before the queued first report are dropped; that report reads whatever the
  // layout is by then.
  if (!laidOut_ || view_ == nullptr) return;
  const QSizeF size = view_->size();
  if (size_ != size) {
    size_ = size;
    emit sizeRead(size);
  }
  // The view's rectangle in its own coordinates. A 40 by 20 view at (10, 5) directly inside the
  // chosen space reports (10, 5, 40, 20); with no space set it reports (0, 0, 40, 20).
  const QRectF own(QPointF(), size);
  const QRectF frame = frameIn_ != nullptr ? view_->mapRectToItem(frameIn_, own) : own;
  if (frame_ != frame) {
    frame_ = frame;
    emit frameRead(frame);
  }
}

FirstAppear::FirstAppear(QObject* parent) : QObject(parent), view_(qobject_cast<QQuickItem*>(parent)) {
  if (view_ != nullptr) {
    connect(view_, &QQuickItem::visibleChanged, this, &FirstAppear::check);
    connect(view_, &QQuickItem::windowChanged, this, &FirstAppear::check);
  }
  // A view made straight into a shown window has appeared once its handlers are in place.
  QMetaObject::invokeMethod(this, &FirstAppear::check, Qt::QueuedConnection);
}

FirstAppear* FirstAppear::qmlAttachedProperties(QObject* object) { return new FirstAppear(object); }

void FirstAppear::check() {
  if (hasAppeared_ || view_ == nullptr || !view_->isVisible() || view_->window() == nullptr) return;
  if (!view_->window()->isVisible()) {
    // The check can run several times while the window is still hidden, and the unique connection
    // keeps those runs from stacking up.
    connect(view_->window(), &QWindow::visibleChanged, this, &FirstAppear::check, Qt::UniqueConnection);
    return;
  }
  // Set before the signal, so a handler that hides and shows the view again can't trigger a second
  // one.
  hasAppeared_ = true;
  emit appeared();
}

ViewWrapper::ViewWrapper(QQuickItem* parent) : QQuickItem(parent) {}

// A parent item is only the visual parent and doesn't own the made item, so it is deleted here.
ViewWrapper::~ViewWrapper() { delete wrapped_.data(); }

void ViewWrapper::setView(QQuickItem* view) {
  if (view_ == view) return;
  view_ = view;
  if (view_ != nullptr) view_->setParentItem(this);
  rebuild();
  emit viewChanged();
}

void ViewWrapper::setTransformation(QQmlComponent* transform) {
  if (transform_ == transform) return;
  transform_ = transform;
  rebuild();
  emit transformationChanged();
}

void ViewWrapper::componentComplete() {
  QQuickItem::componentComplete();
  rebuild();
}

QVariantMap ViewWrapper::transformProperties() const { return {{QStringLiteral("view"), QVariant::fromValue(view_.data())}}; }

// Takes the view back before deleting the item around it, so the view stays in the scene under
// this wrapper.
void ViewWrapper::unwrap() {
  if (wrapped_ == nullptr) return;
  if (view_ != nullptr) view_->setParentItem(this);
  delete wrapped_.data();
  wrapped_ = nullptr;
}

void ViewWrapper::rebuild() {
  // Properties set while QML is still building the wrapper stop here; componentComplete() then
  // builds once with all of them in place.
  if (!isComponentComplete()) return;
  // Read before unwrap() clears the pointer, so going from wrapped to bare is announced too.
  const bool hadWrapped = wrapped_ != nullptr;
  unwrap();
  if (applies() && transform_ != nullptr && view_ != nullptr) {
    // The view is passed as an initial property, so the component's bindings can use it from the
    // start and may place it themselves.
    QObject* made = transform_->createWithInitialProperties(transformProperties(), qmlContext(this));
    wrapped_ = qobject_cast<QQuickItem*>(made);
    if (wrapped_ == nullptr) {
      qWarning("ViewIf: the transformation makes no item: %s", qPrintable(transform_->errorString()));
      delete made;
    } else {
      wrapped_->setParentItem(this);
      // A transform that does not place the view itself holds it as its first child.
      if (view_->parentItem() == this) view_->setParentItem(wrapped_);
    }
  }
  followImplicitSize();
  if (hadWrapped || wrapped_ != nullptr) emit wrappedChanged();
}

void ViewWrapper::followImplicitSize() {
  // The item shown before must be let go first, or a view now inside a transformation would go on
  // setting this wrapper's size.
  disconnect(implicitWidth_);
  disconnect(implicitHeight_);
  QQuickItem* shown = wrapped_ != nullptr ? wrapped_.data() : view_.data();
  if (shown == nullptr) {
    setImplicitSize(0, 0);
    return;
  }
  const auto follow = [this, shown] { setImplicitSize(shown->implicitWidth(), shown->implicitHeight()); };
  implicitWidth_ = connect(shown, &QQuickItem::implicitWidthChanged, this, follow);
  implicitHeight_ = connect(shown, &QQuickItem::implicitHeightChanged, this, follow);
  follow();
}

void ViewIf::setCondition(bool condition) {
  if (condition_ == condition) return;
  condition_ = condition;
  rebuild();
  emit conditionChanged();
}

// Both undefined and null from QML count as absent.
bool ViewIfLet::isPresent(const QVariant& value) { return value.isValid() && !value.isNull(); }

void ViewIfLet::setValue(const QVariant& value) {
  // Validity is compared as well, so a step between an invalid and a valid value counts as a
  // change even if the two compare equal.
  if (value_ == value && value_.isValid() == value.isValid()) return;
  // Kept from before the assignment because losing a value must also rebuild, to remove the
  // transformation. A change from undefined to null only emits the signal.
  const bool was = isPresent(value_);
  value_ = value;
  // A new value rebuilds the transformation with it; an absent one keeps the view bare.
  if (was || isPresent(value_)) rebuild();
  emit valueChanged();
}

QVariantMap ViewIfLet::transformProperties() const {
  QVariantMap properties = ViewWrapper::transformProperties();
  properties.insert(QStringLiteral("value"), value_);
  return properties;
}

}  // namespace orvin2
