// The fixture of the timeline's Qt Quick tests: a real engine on a virtual clock, the timeline's
// QML module, and one offscreen window in which a test places the views it drives with QTest mouse,
// wheel and key events.
#pragma once

#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

#include "tests/OrvinEditorEngine/Support/EngineHarness.h"

namespace orvin::editor::testing {

class TimelineViewTest : public ::testing::Test {
 protected:
  TimelineViewTest() {
    window_.resize(1000, 600);
    window_.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window_));
  }

  // Makes the item the QML text describes (imports included) as a child of `parent` (the window's
  // content item by default); the window owns it.
  template <typename T = QQuickItem>
  T* make(const char* qml, QQuickItem* parent = nullptr) {
    QQmlComponent component(&qml_);
    component.setData(qml, QUrl());
    QObject* made = component.create();
    EXPECT_NE(made, nullptr) << component.errorString().toStdString();
    auto* item = qobject_cast<T*>(made);
    if (item == nullptr) {
      delete made;
      return nullptr;
    }
    item->setParentItem(parent ? parent : window_.contentItem());
    item->setParent(window_.contentItem());
    return item;
  }

  EngineHarness h;
  QQmlEngine qml_;
  QQuickWindow window_;
};

}  // namespace orvin::editor::testing
