// The pointer tracker over a clickable, hoverable area in an active window: it reports each move
// in its own coordinates and, once in a window, where the pointer already was; clicks and hover go
// on to the area below it; moves over an inactive window are not reported.
#include <gtest/gtest.h>

#include <QCursor>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

namespace orvin2 {
namespace {

// An area that counts its clicks under a tracker placed at (10, 20) that records what it reports.
class MouseTrackingViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(200, 150);
    window.show();
    window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  void place() {
    QQmlComponent component(&engine);
    component.setData(R"qml(
import QtQuick
import Orvin2.Panel
MouseArea {
    width: 200; height: 150
    hoverEnabled: true
    property int clicks: 0
    property var reported: []
    property alias tracker: tracker
    onClicked: clicks += 1
    MouseTrackingView {
        id: tracker
        x: 10; y: 20; width: 150; height: 100
        onMove: (point) => parent.reported = parent.reported.concat([point])
    }
}
)qml",
                      QUrl());
    root.reset(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_NE(root, nullptr) << component.errorString().toStdString();
    root->setParentItem(window.contentItem());
  }
  QVariantList reported() const { return root->property("reported").toList(); }
  QPointF last() const { return reported().isEmpty() ? QPointF(-1, -1) : reported().back().toPointF(); }

  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> root;
};

TEST_F(MouseTrackingViewTest, ReportsWhereThePointerIsOnEnteringAWindowAndEachMoveInItsOwnCoordinates) {
  // Entering reports the pointer even while another window is active, when no move would.
  QQuickWindow other;
  other.resize(50, 50);
  other.show();
  other.requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  QCursor::setPos(window.screen(), window.mapToGlobal(QPoint(70, 80)));
  place();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !reported().isEmpty(); }, 2000)) << "nothing reported on entering";
  EXPECT_EQ(last(), QPointF(60, 60)) << "the window's (70, 80) from the tracker's top-left corner at (10, 20)";

  window.requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  for (const QPoint at : {QPoint(40, 50), QPoint(110, 30), QPoint(12, 119)}) {
    QTest::mouseMove(&window, at);
    ASSERT_TRUE(QTest::qWaitFor([&] { return last() == QPointF(at - QPoint(10, 20)); }, 2000))
        << at.x() << "," << at.y() << " reported as " << last().x() << "," << last().y();
  }
}

TEST_F(MouseTrackingViewTest, ClicksAndHoverReachTheAreaBelow) {
  place();
  QTest::mouseMove(&window, QPoint(60, 60));
  ASSERT_TRUE(QTest::qWaitFor([&] { return last() == QPointF(50, 40); }, 2000));
  EXPECT_TRUE(root->property("containsMouse").toBool()) << "the area below still hovers";
  QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(60, 60));
  QTest::mouseClick(&window, Qt::RightButton, {}, QPoint(80, 70));
  QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(90, 90));
  EXPECT_EQ(root->property("clicks").toInt(), 2) << "both left clicks over the tracker reach the area";
}

TEST_F(MouseTrackingViewTest, MovesOverAnInactiveWindowAreNotReported) {
  place();
  QTest::mouseMove(&window, QPoint(60, 60));
  ASSERT_TRUE(QTest::qWaitFor([&] { return last() == QPointF(50, 40); }, 2000));
  QQuickWindow other;
  other.resize(50, 50);
  other.show();
  other.requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  const qsizetype before = reported().size();
  QTest::mouseMove(&window, QPoint(100, 100));
  QTest::qWait(100);
  EXPECT_EQ(reported().size(), before);
}

}  // namespace
}  // namespace orvin2
