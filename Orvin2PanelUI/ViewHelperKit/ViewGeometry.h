// Small view helpers any of the panel's views can apply.
//
// ViewGeometry (attached): reports a view's laid-out size, and its frame in a chosen item's
// coordinates (the view's own without one), once the view is laid out and again on each change;
// an unchanged value is not reported again. Nothing is drawn and the view's layout is not touched.
//
//   Item { ViewGeometry.onSizeRead: (size) => ...; ViewGeometry.frameIn: someItem
//          ViewGeometry.onFrameRead: (frame) => ... }
//
// FirstAppear (attached): `appeared` once, the first time the view shows (visible in a window),
// and never again for that view; a view made anew starts afresh.
//
// ViewIf / ViewIfLet: the view they hold, wrapped by `transformation` (a component with `view`, and for
// ViewIfLet `value`, as properties) only while `condition` holds or `value` is present (neither
// undefined nor null); otherwise the view itself, exactly as it was. GUI thread.
#pragma once

#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QRectF>
#include <QSizeF>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace orvin2 {

class ViewGeometry : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("ViewGeometry is an attached property")
  QML_ATTACHED(ViewGeometry)
  Q_PROPERTY(QQuickItem* frameIn READ frameIn WRITE setFrameIn NOTIFY frameInChanged)

 public:
  explicit ViewGeometry(QObject* parent);
  static ViewGeometry* qmlAttachedProperties(QObject* object);

  QQuickItem* frameIn() const { return frameIn_; }
  void setFrameIn(QQuickItem* space);

 signals:
  void frameInChanged();
  void sizeRead(QSizeF size);
  void frameRead(QRectF frame);

 private:
  // Follows the geometry of the view and of every item between it and the frame's space.
  void follow();
  void report();

  QPointer<QQuickItem> view_;
  QPointer<QQuickItem> frameIn_;
  std::vector<QMetaObject::Connection> followed_;
  bool laidOut_ = false;
  std::optional<QSizeF> size_;
  std::optional<QRectF> frame_;
};

class FirstAppear : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("FirstAppear is an attached property")
  QML_ATTACHED(FirstAppear)
  Q_PROPERTY(bool hasAppeared READ hasAppeared NOTIFY appeared)

 public:
  explicit FirstAppear(QObject* parent);
  static FirstAppear* qmlAttachedProperties(QObject* object);

  bool hasAppeared() const { return hasAppeared_; }

 signals:
  void appeared();

 private:
  void check();

  QPointer<QQuickItem> view_;
  bool hasAppeared_ = false;
};

// What ViewIf and ViewIfLet share: the view shown bare or wrapped.
class ViewWrapper : public QQuickItem {
  Q_OBJECT
  Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)
  Q_PROPERTY(QQmlComponent* transformation READ transformation WRITE setTransformation NOTIFY transformationChanged)
  Q_PROPERTY(QQuickItem* wrapped READ wrapped NOTIFY wrappedChanged)
  Q_CLASSINFO("DefaultProperty", "view")

 public:
  explicit ViewWrapper(QQuickItem* parent = nullptr);
  ~ViewWrapper() override;

  QQuickItem* view() const { return view_; }
  void setView(QQuickItem* view);
  QQmlComponent* transformation() const { return transform_; }
  void setTransformation(QQmlComponent* transformation);
  // The transformation's item while it applies, else null.
  QQuickItem* wrapped() const { return wrapped_; }

 signals:
  void viewChanged();
  void transformationChanged();
  void wrappedChanged();

 protected:
  void componentComplete() override;
  virtual bool applies() const = 0;
  virtual QVariantMap transformProperties() const;
  // Shows the view bare or wrapped, as `applies()` now says.
  void rebuild();

 private:
  void unwrap();
  void followImplicitSize();

  QPointer<QQuickItem> view_;
  QPointer<QQmlComponent> transform_;
  QPointer<QQuickItem> wrapped_;
  QMetaObject::Connection implicitWidth_;
  QMetaObject::Connection implicitHeight_;
};

class ViewIf : public ViewWrapper {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool condition READ condition WRITE setCondition NOTIFY conditionChanged)

 public:
  explicit ViewIf(QQuickItem* parent = nullptr) : ViewWrapper(parent) {}
  bool condition() const { return condition_; }
  void setCondition(bool condition);

 signals:
  void conditionChanged();

 protected:
  bool applies() const override { return condition_; }

 private:
  bool condition_ = false;
};

class ViewIfLet : public ViewWrapper {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged)

 public:
  explicit ViewIfLet(QQuickItem* parent = nullptr) : ViewWrapper(parent) {}
  QVariant value() const { return value_; }
  void setValue(const QVariant& value);
  // Whether `value` holds something: neither undefined nor null.
  static bool isPresent(const QVariant& value);

 signals:
  void valueChanged();

 protected:
  bool applies() const override { return isPresent(value_); }
  QVariantMap transformProperties() const override;

 private:
  QVariant value_;
};

}  // namespace orvin2
