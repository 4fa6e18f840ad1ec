// AccessibleExtras: what Qt Quick's Accessible attached property cannot say about an item, an
// accessible value ("On", "120 BPM") and actions with names of their own ("Remove from Recents"),
// given to assistive tools through Qt's accessibility interfaces. While an item carries one, the
// accessibility layer asks a factory of ours for the item's interface; that interface takes the
// item's name, role and states from its Accessible attached property as Qt Quick would, adds the
// value and the named actions, and hands a triggered action back as `actionTriggered`. The item is
// answered as a leaf: it stands for one control, whose parts say nothing by themselves. GUI thread.
#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace orvin::editor {

class AccessibleExtras : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged)
  Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged)
  Q_PROPERTY(QStringList actions READ actions WRITE setActions NOTIFY actionsChanged)

 public:
  explicit AccessibleExtras(QObject* parent = nullptr);
  ~AccessibleExtras() override;

  QQuickItem* target() const { return target_; }
  void setTarget(QQuickItem* target);
  QString value() const { return value_; }
  void setValue(const QString& value);
  QStringList actions() const { return actions_; }
  void setActions(const QStringList& actions);

  // The extras an item carries, or none; the accessibility factory's question.
  static AccessibleExtras* of(const QObject* item);

  // Runs a named action as an assistive tool would; false for a name the item does not offer.
  Q_INVOKABLE bool trigger(const QString& name);

 signals:
  void targetChanged();
  void valueChanged();
  void actionsChanged();
  void actionTriggered(const QString& name);

 private:
  void attach(QQuickItem* item);
  void detach();

  QPointer<QQuickItem> target_;
  const QObject* key_ = nullptr;
  QMetaObject::Connection gone_;
  QString value_;
  QStringList actions_;
};

}  // namespace orvin::editor
