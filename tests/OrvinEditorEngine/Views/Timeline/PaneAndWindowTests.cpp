// The timeline's panes and windows: the ruler and gutter hand their scrolling to the body, a pinch
// keeps the axis it began with, the edge auto-scroller reports each drag once, and rows and clips
// are materialized only inside the published windows.
#include <gtest/gtest.h>

#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QQuickItem>
#include <QWheelEvent>

#include <string>
#include <vector>

#include "OrvinEditorEngine/Views/Timeline/FocalPaneItem.h"
#include "OrvinEditorEngine/Views/Timeline/Interaction/EdgeAutoScroller.h"
#include "OrvinEditorEngine/Views/Timeline/MultiTrack/VirtualizationWindow.h"
#include "OrvinEditorEngine/Views/Timeline/SyncedPaneItem.h"

namespace orvin::editor {
namespace {

// A body stand-in that records where the wheel events it gets point.
class WheelRecorder : public QQuickItem {
 public:
  std::vector<QPointF> positions;

 protected:
  void wheelEvent(QWheelEvent* event) override {
    positions.push_back(event->position());
    event->accept();
  }
};

QWheelEvent wheelAt(QPointF position) {
  return QWheelEvent(position, position, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                     false);
}

TEST(SyncedPane, HandsWheelEventsToTheBodyInTheBodysCoordinatesOrDropsThem) {
  QQuickItem root;
  WheelRecorder body;
  body.setParentItem(&root);
  body.setPosition({160, 30});
  SyncedPaneItem ruler;
  ruler.setParentItem(&root);
  ruler.setPosition({160, 0});

  auto dropped = wheelAt({10, 5});
  QCoreApplication::sendEvent(&ruler, &dropped);
  EXPECT_TRUE(body.positions.empty());
  EXPECT_TRUE(dropped.isAccepted());  // the pane never scrolls, nor lets it through

  ruler.setWheelTarget(&body);
  auto handed = wheelAt({10, 5});
  QCoreApplication::sendEvent(&ruler, &handed);
  ASSERT_EQ(body.positions.size(), 1U);
  EXPECT_EQ(body.positions[0], QPointF(10, -25));
}

TEST(FocalPane, APinchKeepsTheAxisItBeganWithAndABarePinchDecidesAnew) {
  FocalPaneItem body;
  std::vector<std::string> calls;
  body.onMagnify = [&](double m, QPointF) { calls.push_back("time " + std::to_string(int(m * 100))); };
  body.onVerticalMagnify = [&](double m, QPointF) { calls.push_back("rows " + std::to_string(int(m * 100))); };
  const auto* device = QPointingDevice::primaryPointingDevice();
  auto send = [&](Qt::NativeGestureType type, double value, Qt::KeyboardModifiers modifiers) {
    QNativeGestureEvent event(type, device, 2, {5, 5}, {5, 5}, {5, 5}, value, {}, 1);
    event.setModifiers(modifiers);
    QCoreApplication::sendEvent(&body, &event);
  };
  // Control (Meta) held at the start: rows to the end, though released midway.
  send(Qt::BeginNativeGesture, 0, Qt::MetaModifier);
  send(Qt::ZoomNativeGesture, 0.1, Qt::MetaModifier);
  send(Qt::ZoomNativeGesture, 0.2, Qt::NoModifier);
  send(Qt::EndNativeGesture, 0, Qt::NoModifier);
  // Begun without it: time to the end, though pressed midway.
  send(Qt::BeginNativeGesture, 0, Qt::NoModifier);
  send(Qt::ZoomNativeGesture, 0.3, Qt::MetaModifier);
  send(Qt::EndNativeGesture, 0, Qt::NoModifier);
  // Zooms outside a pinch decide each time.
  send(Qt::ZoomNativeGesture, 0.4, Qt::MetaModifier);
  send(Qt::ZoomNativeGesture, 0.5, Qt::NoModifier);
  EXPECT_EQ(calls, (std::vector<std::string>{"rows 10", "rows 20", "time 30", "rows 40", "time 50"}));

  body.onVerticalMagnify = nullptr;  // a pinch without its callback is ignored
  send(Qt::ZoomNativeGesture, 0.6, Qt::MetaModifier);
  EXPECT_EQ(calls.size(), 5U);
}

TEST(EdgeAutoScrolling, ReportsTheFirstBeginAndTheFirstEndOfEachDrag) {
  EdgeAutoScroller scroller;
  scroller.begin();  // no callbacks: only the flag moves
  EXPECT_TRUE(scroller.isActive());
  scroller.end();
  int begins = 0, ends = 0;
  scroller.onBegin = [&] { ++begins; };
  scroller.onEnd = [&] { ++ends; };
  scroller.end();
  scroller.begin();
  scroller.begin();
  scroller.end();
  scroller.end();
  EXPECT_EQ(begins, 1);
  EXPECT_EQ(ends, 1);
}

TEST(VirtualizationWindows, MaterializeNothingBeforeTheFirstPublishThenInclusiveRanges) {
  RowVirtualizationWindow rows;
  ColumnVirtualizationWindow columns;
  EXPECT_FALSE(rows.materializes(0));
  EXPECT_FALSE(columns.materializes(0, 10));

  int notices = 0;
  QObject::connect(&rows, &RowVirtualizationWindow::visibleRowsChanged, [&] { ++notices; });
  rows.setVisibleRows(RowRange{7, 20});
  rows.setVisibleRows(RowRange{7, 20});  // an unchanged value still notifies
  EXPECT_EQ(notices, 2);
  EXPECT_FALSE(rows.materializes(6));
  EXPECT_TRUE(rows.materializes(7));
  EXPECT_TRUE(rows.materializes(20));
  EXPECT_FALSE(rows.materializes(21));

  columns.setVisiblePoints(PointRange{0, 2000});
  EXPECT_TRUE(columns.materializes(2000, 2400));  // touching counts
  columns.setVisiblePoints(PointRange{0, 1999});
  EXPECT_FALSE(columns.materializes(2000, 2400));
  EXPECT_TRUE(columns.materializes(-50, 0));
}

}  // namespace
}  // namespace orvin::editor
