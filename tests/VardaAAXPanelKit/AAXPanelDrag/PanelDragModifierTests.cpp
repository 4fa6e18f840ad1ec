// panelDrag over a view on an offscreen window: the drag item covers the content and follows its
// size, and the image under the pointer is the caller's, or one snapshot of the content taken when
// it first shows in a visible window, optionally framed to a width.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

#include <memory>

#include "VardaAAXPanelKit/AAXPanelDrag/PanelDragModifier.h"

namespace {

using namespace varda::panelkit;

class PanelDragModifierTest : public testing::Test {
 protected:
  void SetUp() override {
    window_.resize(300, 200);
    QQmlComponent component(&engine_);
    component.setData("import QtQuick\nRectangle { width: 100; height: 40; color: \"red\" }", QUrl());
    content_.reset(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_NE(content_, nullptr) << component.errorString().toStdString();
  }

  static PanelDragClip Clip() {
    return PanelAudioClip(PanelURL::fileURL("/tmp/take.wav"), "Take", 48000, 2, PanelStemFormat::stereo);
  }
  static double Scale() { return QGuiApplication::primaryScreen()->devicePixelRatio(); }
  static QPoint At(double x, double y) {
    return QPoint(static_cast<int>(x * Scale()), static_cast<int>(y * Scale()));
  }

  // Lets the window render until the item has an image, or gives up after 5 s.
  static void Settle(const PanelDragItem& item) {
    QElapsedTimer waited;
    waited.start();
    while (item.dragImage().isNull() && waited.elapsed() < 5000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
  }

  QQmlEngine engine_;
  QQuickWindow window_;
  std::unique_ptr<QQuickItem> content_;
};

TEST_F(PanelDragModifierTest, TheContentIsSnapshotOnceWhenItFirstShowsInAVisibleWindow) {
  PanelDragItem* item = panelDrag(*content_, Clip());
  EXPECT_EQ(item->parentItem(), content_.get());
  EXPECT_EQ(item->size(), QSizeF(100, 40));
  content_->setHeight(50);
  EXPECT_EQ(item->size(), QSizeF(100, 50)) << "the drag item follows the content's size";
  content_->setHeight(40);

  content_->setParentItem(window_.contentItem());
  QCoreApplication::processEvents();
  EXPECT_TRUE(item->dragImage().isNull()) << "the window is not shown yet";
  window_.show();
  Settle(*item);
  const QImage snapshot = item->dragImage();
  ASSERT_FALSE(snapshot.isNull());
  EXPECT_EQ(snapshot.size(), QSize(100, 40) * Scale());
  EXPECT_EQ(snapshot.pixelColor(At(50, 20)), QColor("red"));

  // Shown again after a change, the content keeps its first snapshot.
  content_->setProperty("color", QColor("blue"));
  content_->setParentItem(nullptr);
  content_->setParentItem(window_.contentItem());
  for (int round = 0; round < 20; ++round) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(item->dragImage(), snapshot);
}

TEST_F(PanelDragModifierTest, AWidthFramesTheSnapshotWithTheContentCentred) {
  content_->setParentItem(window_.contentItem());
  window_.show();
  PanelDragItem* item = panelDrag(*content_, Clip(), std::nullopt, 160.0);
  Settle(*item);
  const QImage framed = item->dragImage();
  ASSERT_FALSE(framed.isNull());
  EXPECT_EQ(framed.size(), QSize(160, 40) * Scale());
  EXPECT_EQ(framed.pixelColor(At(80, 20)), QColor("red"));
  EXPECT_EQ(framed.pixelColor(At(31, 20)), QColor("red"));
  EXPECT_EQ(framed.pixelColor(At(5, 20)).alpha(), 0) << "the frame beside the content is clear";
  EXPECT_EQ(framed.pixelColor(At(155, 20)).alpha(), 0);
}

TEST_F(PanelDragModifierTest, TheCallersImageIsUsedAndNoSnapshotReplacesIt) {
  QImage given(8, 8, QImage::Format_ARGB32);
  given.fill(QColor("green"));
  content_->setParentItem(window_.contentItem());
  window_.show();
  PanelDragItem* item = panelDrag(*content_, Clip(), given);
  for (int round = 0; round < 20; ++round) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(item->dragImage(), given);
}

}  // namespace
