// The fixture of the control view tests: one engine with the panel's QML module, one offscreen
// window of a fixed size, and a helper that places a view made from QML text in it.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

namespace orvin2::testing {

class ControlViewTest : public ::testing::Test {
 protected:
  ControlViewTest() {
    window_.resize(400, 300);
    window_.setColor(Qt::black);
  }

  // Creates the view the QML text describes (imports included), puts it in the window and shows
  // the window; returns the view (owned by the fixture).
  QQuickItem* place(const char* qml) {
    QQmlComponent component(&engine_);
    component.setData(qml, QUrl());
    QObject* made = component.create();
    EXPECT_NE(made, nullptr) << component.errorString().toStdString();
    auto* item = qobject_cast<QQuickItem*>(made);
    if (item == nullptr) {
      delete made;
      return nullptr;
    }
    view_.reset(item);
    item->setParentItem(window_.contentItem());
    window_.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window_));
    return item;
  }

  QImage grab() { return window_.grabWindow(); }

  // The item named `name` anywhere in the window's visual tree (popups included).
  QQuickItem* shown(const char* name) const { return find(window_.contentItem(), QString::fromLatin1(name)); }
  static QQuickItem* find(QQuickItem* item, const QString& name) {
    if (item == nullptr) return nullptr;
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems()) {
      if (QQuickItem* found = find(child, name)) return found;
    }
    return nullptr;
  }

  template <typename T>
  T* child(const char* name) const {
    return view_ ? view_->findChild<T*>(QString::fromLatin1(name)) : nullptr;
  }

  QQmlEngine engine_;
  QQuickWindow window_;
  std::unique_ptr<QQuickItem> view_;
};

}  // namespace orvin2::testing
