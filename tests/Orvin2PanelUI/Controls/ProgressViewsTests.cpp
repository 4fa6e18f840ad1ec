// The operation progress header in a window on the virtual clock: the percentage it shows, and the
// late explanation that appears once one phase has lasted 8 seconds, not 7.9, and goes at once with
// the next phase; without a share, a spinner that turns while it shows.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include <QColor>

#include "Orvin2PanelUI/Controls/ControlClock.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "tests/Orvin2PanelUI/Controls/ControlViewFixture.h"

namespace orvin2 {
namespace {

using namespace std::chrono_literals;

class ProgressViewTest : public testing::ControlViewTest {
 protected:
  ProgressViewTest() : clock_(virtualTime_) {}

  QQuickItem* header(const char* qml) {
    QQuickItem* made = place(qml);
    if (made != nullptr) made->setProperty("clock", QVariant::fromValue<QObject*>(&clock_));
    return made;
  }
  // Moves the virtual time on and lets the due timers' callbacks reach the event loop.
  void advance(platform::Clock::Duration by) {
    virtualTime_.advance(by);
    QTest::qWait(20);
  }

  // The spinner draws spokes all round its box (not a dot in its middle) and its brightest spoke
  // moves on while it shows, waking the window once per step; hidden, it stops.
  void expectASpinningWheel(QQuickItem* spinner) {
    ASSERT_NE(spinner, nullptr);
    const QImage image = grab();
    const QRectF box = spinner->mapRectToScene(QRectF(0, 0, spinner->width(), spinner->height()));
    int litQuadrants = 0;
    for (const QPointF& corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()}) {
      const QRectF quadrant = QRectF(box.center(), corner).normalized();
      bool lit = false;
      for (int y = int(quadrant.top()); y < int(quadrant.bottom()) && !lit; ++y) {
        for (int x = int(quadrant.left()); x < int(quadrant.right()) && !lit; ++x) {
          lit = QColor(image.pixel(x, y)).lightness() > 60;
        }
      }
      litQuadrants += lit ? 1 : 0;
    }
    EXPECT_EQ(litQuadrants, 4) << "spokes in every quarter of the spinner";
    EXPECT_TRUE(spinner->property("animating").toBool());
    // Its brightest spoke moves on, and the GUI thread's timers fire about once per step, not on
    // every frame in between (an animation on the frame clock would fire some five times per step).
    struct TimerCount : QObject {
      int fired = 0;
      bool eventFilter(QObject*, QEvent* event) override {
        fired += event->type() == QEvent::Timer ? 1 : 0;
        return false;
      }
    } timers;
    QCoreApplication::instance()->installEventFilter(&timers);
    int steps = 0;
    int last = spinner->property("step").toInt();
    EXPECT_TRUE(QTest::qWaitFor([&] {
      const int now = spinner->property("step").toInt();
      if (now != last) ++steps;
      last = now;
      return steps >= 6;
    })) << "the brightest spoke moves on";
    QCoreApplication::instance()->removeEventFilter(&timers);
    EXPECT_LE(timers.fired, 2 * steps + 4) << "timers fired between the steps";
    spinner->setVisible(false);
    EXPECT_FALSE(spinner->property("animating").toBool()) << "hidden, it costs nothing";
  }

  platform::VirtualClock virtualTime_;
  ControlClock clock_;
};

constexpr const char* kHeader = R"qml(
import QtQuick
import Orvin2.Panel
OperationProgressHeader { width: 300; phase: "Importing"; fraction: 0.125
                          elaboration: "Large sessions take a while." }
)qml";

TEST_F(ProgressViewTest, TheExplanationAppearsAfterEightSecondsOfOnePhase) {
  QQuickItem* view = header(kHeader);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(child<QQuickItem>("progressPercent")->property("text").toString(), "13%");
  EXPECT_FALSE(child<QQuickItem>("progressSpinner")->isVisible());

  advance(7900ms);
  view->setProperty("fraction", 0.5);  // a new share alone does not restart the wait
  EXPECT_FALSE(view->property("isTakingLong").toBool()) << "7.9 s is not long";
  advance(100ms);
  EXPECT_TRUE(QTest::qWaitFor([&] { return view->property("showsElaboration").toBool(); }));

  view->setProperty("phase", "Naming tracks");
  EXPECT_FALSE(view->property("showsElaboration").toBool()) << "the next phase hides it at once";
  advance(7900ms);
  EXPECT_FALSE(view->property("isTakingLong").toBool());
  advance(100ms);
  EXPECT_TRUE(QTest::qWaitFor([&] { return view->property("isTakingLong").toBool(); }));
}

TEST_F(ProgressViewTest, WithoutAShareTheSpinnerShows) {
  QQuickItem* view = header(R"qml(
import QtQuick
import Orvin2.Panel
OperationProgressHeader { width: 300; phase: "Opening session" }
)qml");
  ASSERT_NE(view, nullptr);
  QQuickItem* spinner = child<QQuickItem>("progressSpinner");
  EXPECT_TRUE(spinner->isVisible());
  EXPECT_FALSE(view->property("hasFraction").toBool());
  expectASpinningWheel(spinner);
  advance(8s);
  EXPECT_TRUE(QTest::qWaitFor([&] { return view->property("isTakingLong").toBool(); }));
  EXPECT_FALSE(view->property("showsElaboration").toBool()) << "no explanation, nothing more shows";
}

TEST_F(ProgressViewTest, ReturnRunsTryAgainOnlyWhenTheOperationCanBeRepeated) {
  for (const bool recoverable : {true, false}) {
    SCOPED_TRACE(recoverable);
    QQuickItem* view = place(R"qml(
import QtQuick
import Orvin2.Panel
OperationFailureActions {
    property string ran
    width: 300; message: "The session could not be opened."; backTitle: "Back to Home"
    onRetry: ran = "retry"
    onBack: ran = "back"
}
)qml");
    ASSERT_NE(view, nullptr);
    view->setProperty("isRecoverable", recoverable);
    view->forceActiveFocus();
    QTest::keyClick(&window_, Qt::Key_Return);
    EXPECT_EQ(view->property("ran").toString(), recoverable ? "retry" : "back");
    EXPECT_EQ(child<QQuickItem>("retryButton")->isVisible(), recoverable);
  }
}

TEST_F(ProgressViewTest, AFailedPhaseRowIsRedAndSaysSo) {
  QQuickItem* view = place(R"qml(
import QtQuick
import Orvin2.Panel
OperationPhaseRow { title: "Bounce"; phaseState: "failed" }
)qml");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(child<QQuickItem>("phaseGlyph")->property("text").toString(), QString(QChar(0x2715)));
  EXPECT_EQ(child<QQuickItem>("phaseTitle")->property("color").value<QColor>(), QColor("#ff3b30"));
  view->setProperty("phaseState", "done");
  EXPECT_EQ(child<QQuickItem>("phaseGlyph")->property("text").toString(), QString(QChar(0x2713)));
}

}  // namespace
}  // namespace orvin2
