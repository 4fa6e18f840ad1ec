// ImportViewFixture: loads a QML host of the import screens' views into an offscreen window with the
// panel's theme, finds visible items by object name and clicks them through QTest.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>
#include <vector>

#include "Orvin2PanelUI/CoreExtensions/PanelTheme.h"

Q_IMPORT_QML_PLUGIN(Orvin2PanelQmlPlugin)

namespace orvin2 {

class ImportViewFixture : public testing::Test {
 protected:
  ~ImportViewFixture() override { root.reset(); }

  void load(const char* source, QSize size) {
    QQmlComponent component(&engine);
    component.setData(source, QUrl());
    root.reset(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_NE(root, nullptr) << component.errorString().toStdString();
    root->setProperty("theme", QVariant::fromValue<QObject*>(&theme));
    window.resize(size);
    root->setParentItem(window.contentItem());
    window.show();
    window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    settle();
  }

  // Lets queued work run (focus, deferred deletions) and lays the window out.
  void settle() {
    for (int turn = 0; turn < 3; ++turn) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    (void)window.grabWindow();
  }

  // The first visible item of that name in the window, popups included.
  QQuickItem* item(const QString& name) {
    std::vector<QQuickItem*> pending{window.contentItem()};
    while (!pending.empty()) {
      QQuickItem* each = pending.back();
      pending.pop_back();
      if (each->objectName() == name && each->isVisible()) return each;
      for (QQuickItem* child : each->childItems()) pending.push_back(child);
    }
    return nullptr;
  }

  void clickOn(QQuickItem* target, Qt::KeyboardModifiers modifiers, Qt::MouseButton button = Qt::LeftButton) {
    ASSERT_NE(target, nullptr);
    settle();
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(&window, button, modifiers, centre.toPoint());
    settle();
  }

  QQmlEngine engine;
  PanelTheme theme;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> root;
};

}  // namespace orvin2
