// The playhead: only its 12-point handle takes the mouse, scrubbing never leaves the container on
// the left, and the drivers tick while started, on the main loop's clock or with the window's frames.
#include <gtest/gtest.h>

#include <QQuickItem>

#include <chrono>
#include <vector>

#include "OrvinEditorEngine/Views/Timeline/Playhead/PlayheadDrivers.h"
#include "OrvinEditorEngine/Views/Timeline/Playhead/PlayheadItem.h"
#include "tests/OrvinEditorEngine/Views/Timeline/TimelineViewFixture.h"

namespace orvin::editor {
namespace {

using namespace std::chrono_literals;

struct PlayheadView : testing::TimelineViewTest {
  PlayheadView() {
    container = new PlayheadClipItem(window_.contentItem());
    container->setPosition({200, 0});
    container->setSize({800, 500});
    playhead = new PlayheadItem(container);
    playhead->setPosition({94, 0});  // centred on x 100
    playhead->setSize({12, 500});
    below = new Catcher(window_.contentItem());
    below->setSize({1000, 600});
    below->setZ(-1);
  }
  struct Catcher : QQuickItem {
    explicit Catcher(QQuickItem* parent) : QQuickItem(parent) { setAcceptedMouseButtons(Qt::LeftButton); }
    int presses = 0;
    void mousePressEvent(QMouseEvent* e) override {
      ++presses;
      e->accept();
    }
  };
  PlayheadClipItem* container = nullptr;
  PlayheadItem* playhead = nullptr;
  Catcher* below = nullptr;
};

TEST_F(PlayheadView, OnlyTheHandleTakesPressesAndScrubbingStopsAtTheLeftEdge) {
  std::vector<double> moves, ends;
  playhead->onScrubMoved = [&](double x) { moves.push_back(x); };
  playhead->onScrubEnded = [&](double x) { ends.push_back(x); };
  QTest::mouseClick(&window_, Qt::LeftButton, Qt::NoModifier, QPoint(300, 13));  // the line
  EXPECT_EQ(below->presses, 1);
  QTest::mouseClick(&window_, Qt::LeftButton, Qt::NoModifier, QPoint(300, 12));  // the handle's edge
  EXPECT_EQ(below->presses, 1);
  EXPECT_EQ(ends, std::vector<double>{100});  // no drag step: the pressed centre

  QTest::mousePress(&window_, Qt::LeftButton, Qt::NoModifier, QPoint(300, 5));
  QTest::mouseMove(&window_, QPoint(340, 60));
  QTest::mouseMove(&window_, QPoint(-500, 60));
  QTest::mouseRelease(&window_, Qt::LeftButton, Qt::NoModifier, QPoint(-500, 60));
  EXPECT_EQ(moves, (std::vector<double>{140, 0}));
  EXPECT_EQ(ends.back(), 0);
}

TEST_F(PlayheadView, DriversTickOnlyWhileStarted) {
  testing::EngineHarness& harness = h;
  MainLoopPlayheadDriver timer(harness.loop, 0);
  int ticks = 0;
  timer.onTick = [&] { ++ticks; };
  timer.start();
  timer.start();
  harness.loop.advance(50ms);
  EXPECT_EQ(ticks, 3);  // 60 Hz
  timer.stop();
  timer.stop();
  harness.loop.advance(50ms);
  EXPECT_EQ(ticks, 3);

  auto frames = makePlayheadDriver(*playhead, harness.loop, 0);
  ASSERT_NE(dynamic_cast<FrameSwapPlayheadDriver*>(frames.get()), nullptr);
  int frameTicks = 0;
  frames->onTick = [&] { ++frameTicks; };
  frames->start();
  QTRY_VERIFY_WITH_TIMEOUT(frameTicks >= 3, 2000);  // each tick asks for the next frame
  frames->stop();
  QTest::qWait(50);
  const int stopped = frameTicks;
  window_.update();
  QTest::qWait(50);
  EXPECT_EQ(frameTicks, stopped);

  PlayheadItem loose;  // not in a window: the main loop's clock drives it
  EXPECT_NE(dynamic_cast<MainLoopPlayheadDriver*>(makePlayheadDriver(loose, harness.loop, 30).get()), nullptr);
}

}  // namespace
}  // namespace orvin::editor
