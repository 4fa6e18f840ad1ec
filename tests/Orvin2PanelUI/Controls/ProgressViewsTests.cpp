// The operation progress header in a window on the virtual clock: the percentage it shows, and the
// late explanation that appears once one phase has lasted 8 seconds, not 7.9, and goes at once with
// the next phase; without a share, a spinner that turns while it shows. On a stepped animation
// clock: a new phase and a new percentage roll in, the old text leaving its cell as the new one
// enters, neither drawn outside the cell; the bar springs to the share the percentage shows and
// keeps to it when it is laid out anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include <QColor>

#include "Orvin2PanelUI/Controls/ControlClock.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "tests/Orvin2PanelUI/Controls/ControlViewFixture.h"
#include "tests/Orvin2PanelUI/Controls/SteppedFrames.h"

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

// A header at a place of its own in the window, with a theme whose reduce motion the test sets,
// on an animation clock the test steps.
class ProgressMotionTest : public ProgressViewTest {
 protected:
  QQuickItem* placeHeader(bool reduceMotion) {
    QQuickItem* made = header(R"qml(
import QtQuick
import Orvin2.Panel
Item {
    property alias clock: header.clock
    property alias phase: header.phase
    property alias fraction: header.fraction
    property alias headerWidth: header.width
    property alias reduceMotion: look.reduceMotion
    width: 400; height: 300
    QtObject {
        id: look
        property bool reduceMotion
        property color accent: "#ff6b3d"
        property color primaryText: "white"
        property color secondaryText: "#c0c0c0"
        property string fontFamily: "DejaVu Sans"
    }
    OperationProgressHeader {
        id: header
        objectName: "header"
        x: 20; y: 80; width: 300
        theme: look
        phase: "Placing tracks in folders\u2026"
        fraction: 0.48
    }
}
)qml");
    if (made != nullptr) made->setProperty("reduceMotion", reduceMotion);
    frames_.step(32);
    return made;
  }
  QQuickItem* named(const char* name) const { return shown(name); }
  static QRectF sceneRect(const QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
  }
  // Rows of `image` with a lit pixel between `left` and `right`, from `top` to `bottom`.
  static int litRows(const QImage& image, double left, double right, double top, double bottom) {
    int rows = 0;
    for (int y = std::max(0, int(top)); y < std::min(image.height(), int(bottom)); ++y) {
      for (int x = std::max(0, int(left)); x < std::min(image.width(), int(right)); ++x) {
        if (QColor(image.pixel(x, y)).lightness() > 60) {
          ++rows;
          break;
        }
      }
    }
    return rows;
  }

  SteppedFrames frames_;
  std::unique_ptr<QObject> animations_ = keepQmlAnimationsGoing(engine_);
};

TEST_F(ProgressMotionTest, ARollingTextLeavesItsCellAsTheNewOneEntersAndNeverStandsOverIt) {
  for (const bool reduce : {false, true}) {
    SCOPED_TRACE(reduce ? "reduce motion" : "motion");
    QQuickItem* view = placeHeader(reduce);
    ASSERT_NE(view, nullptr);
    QQuickItem* phase = named("progressPhase");
    QQuickItem* percent = named("progressPercent");
    ASSERT_NE(phase, nullptr);
    ASSERT_NE(percent, nullptr);
    ASSERT_EQ(percent->property("text").toString(), "48%");
    view->setProperty("phase", QString::fromUtf8("Applying colours\u2026"));
    view->setProperty("fraction", 0.54);
    EXPECT_EQ(percent->property("text").toString(), "54%");
    if (reduce) {
      EXPECT_FALSE(phase->property("rolling").toBool()) << "reduce motion: at once";
      EXPECT_FALSE(percent->property("rolling").toBool());
      continue;
    }
    frames_.step(96);
    // Mid-roll, for the phase and for the percentage alike: the old text is on its way out through
    // the cell's top edge and the new one on its way in from below, the old one's foot no lower
    // than the new one's head, both clipped to the cell; nothing of either is drawn just above or
    // just below it.
    const QImage image = grab();
    for (QQuickItem* text : {phase, percent}) {
      SCOPED_TRACE(text->objectName().toStdString());
      ASSERT_TRUE(text->property("rolling").toBool());
      const QRectF at = sceneRect(text);
      EXPECT_GT(litRows(image, at.left(), at.right(), at.top(), at.bottom()), 0) << "the roll shows in its cell";
      EXPECT_EQ(litRows(image, at.left(), at.right(), at.top() - 5, at.top()), 0) << "nothing above the cell";
      EXPECT_EQ(litRows(image, at.left(), at.right(), at.bottom(), at.bottom() + 5), 0) << "nothing below the cell";
      auto* leaving = find(text, "numericLeaving");
      ASSERT_NE(leaving, nullptr);
      EXPECT_TRUE(leaving->isVisible());
      EXPECT_TRUE(text->clip());
      const double cell = text->height();
      const double entering = text->property("topPadding").toDouble();
      EXPECT_GT(entering, 0.05 * cell) << "the new text still below its place";
      EXPECT_LT(entering, 0.6 * cell) << "the new text well on its way";
      EXPECT_LT(leaving->y(), -0.4 * cell) << "the old text on its way up";
      EXPECT_LE(leaving->y() + leaving->height(), entering + 0.5) << "the old text over the new";
      EXPECT_GT(leaving->opacity(), 0.02);
      EXPECT_LT(leaving->opacity(), 0.6);
      EXPECT_EQ(text->height(), text->property("implicitHeight").toDouble()) << "the cell keeps its size";
    }
    frames_.step(300);
    for (QQuickItem* text : {phase, percent}) {
      SCOPED_TRACE(text->objectName().toStdString());
      EXPECT_FALSE(text->property("rolling").toBool());
      EXPECT_FALSE(text->clip());
      EXPECT_EQ(text->property("topPadding").toDouble(), 0) << "the new text in its place";
      EXPECT_FALSE(find(text, "numericLeaving")->isVisible());
    }
    EXPECT_EQ(phase->property("text").toString(), QString::fromUtf8("Applying colours\u2026"));
  }
}

// The bar stands at the share the percentage beside it reads once it has sprung there (response
// 0.5 s, no overshoot), and a bar laid out anew keeps its fill at that share at once.
TEST_F(ProgressMotionTest, TheBarSpringsToTheShareItsPercentageReadsAndKeepsToItWhenLaidOutAnew) {
  for (const bool reduce : {false, true}) {
    SCOPED_TRACE(reduce ? "reduce motion" : "motion");
    QQuickItem* view = placeHeader(reduce);
    ASSERT_NE(view, nullptr);
    QQuickItem* bar = nullptr;
    for (QQuickItem* each = named("progressFill"); each != nullptr && bar == nullptr; each = each->parentItem()) {
      if (each->objectName() != "progressFill") bar = each;
    }
    QQuickItem* fill = named("progressFill");
    ASSERT_NE(fill, nullptr);
    ASSERT_NE(bar, nullptr);
    frames_.step(1000);
    const auto share = [&] { return fill->width() / bar->width(); };
    EXPECT_NEAR(share(), 0.48, 0.005) << "at rest, where its percentage says";

    view->setProperty("fraction", 0.54);
    EXPECT_EQ(named("progressPercent")->property("text").toString(), "54%");
    if (reduce) {
      EXPECT_NEAR(share(), 0.54, 0.005) << "reduce motion: at once";
    } else {
      frames_.step(100);
      EXPECT_GT(share(), 0.48 + 0.1 * 0.06) << "moving";
      EXPECT_LT(share(), 0.48 + 0.6 * 0.06) << "a tenth of a second into a half-second spring";
      frames_.step(200);
      EXPECT_GT(share(), 0.48 + 0.8 * 0.06) << "most of the way after 0.3 s";
      double highest = 0;
      for (int t = 300; t < 1000; t += 16) {
        frames_.step(16);
        highest = std::max(highest, share());
      }
      EXPECT_LE(highest, 0.54 + 0.002) << "no overshoot";
    }
    EXPECT_NEAR(share(), 0.54, 0.002) << "at the share its percentage reads";

    // Laid out narrower, the fill keeps to the share on the same frame.
    view->setProperty("headerWidth", 200);
    frames_.step(16);
    EXPECT_NEAR(share(), 0.54, 0.002);
  }
}

}  // namespace
}  // namespace orvin2
