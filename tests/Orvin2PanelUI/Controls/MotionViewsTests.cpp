// The panel's shared motion pieces in a window whose animation frames the test steps by hand: the
// structural spring (AppMotion's response and damping, so it overshoots a little and settles), the
// micro-feedback ease, the fade with a move from an edge (and the ease-out a toast's owner runs it
// on), the rolling numeric text and the segmented control's pill, each once with reduce motion off
// and once with it on.
#include <gtest/gtest.h>

#include <QColor>

#include <algorithm>
#include <memory>
#include <string>

#include "tests/Orvin2PanelUI/Controls/ControlViewFixture.h"
#include "tests/Orvin2PanelUI/Controls/SteppedFrames.h"

namespace orvin2 {
namespace {

class MotionViewTest : public testing::ControlViewTest {
 protected:
  QQuickItem* placeWith(const char* qml, bool reduceMotion) {
    QQuickItem* view = place(qml);
    if (view != nullptr) view->setProperty("reduceMotion", reduceMotion);
    frames_.step(16);
    return view;
  }
  SteppedFrames frames_;
};

TEST_F(MotionViewTest, StructuralSpringOvershootsALittleAndSettlesOrLandsAtOnce) {
  for (const bool reduce : {false, true}) {
    QQuickItem* view = placeWith(R"(
      import QtQuick
      import Orvin2.Panel
      Rectangle {
          id: box
          property bool reduceMotion
          property bool tall: false
          width: 50
          height: tall ? 200 : 20
          StructuralBehavior on height { reduceMotion: box.reduceMotion }
      })", reduce);
    ASSERT_NE(view, nullptr);
    view->setProperty("tall", true);
    if (reduce) {
      EXPECT_EQ(view->height(), 200) << "reduce motion: at once";
      continue;
    }
    EXPECT_EQ(view->height(), 20) << "nothing moves before the next frame";
    frames_.step(100);
    const double early = view->height();
    EXPECT_GT(early, 40);
    EXPECT_LT(early, 190);
    double highest = 0;
    for (int t = 100; t < 1000; t += 16) {
      frames_.step(16);
      highest = std::max(highest, view->height());
    }
    // A damping fraction of 0.72 overshoots a little (the 16 ms steps damp it to some 1.5 %); an
    // overdamped spring never passes 200.
    EXPECT_GT(highest, 201);
    EXPECT_LT(highest, 210);
    EXPECT_EQ(view->height(), 200) << "settled within a second";
  }
}

TEST_F(MotionViewTest, MicroFeedbackEasesOutOverItsLengthOrLandsAtOnce) {
  for (const bool reduce : {false, true}) {
    QQuickItem* view = placeWith(R"(
      import QtQuick
      import Orvin2.Panel
      Rectangle {
          id: box
          property bool reduceMotion
          property bool hovered: false
          width: 50; height: 50
          color: hovered ? "#ffffff" : "#000000"
          MicroFeedbackBehavior on color { reduceMotion: box.reduceMotion }
      })", reduce);
    ASSERT_NE(view, nullptr);
    view->setProperty("hovered", true);
    const auto lightness = [&] { return view->property("color").value<QColor>().lightness(); };
    if (reduce) {
      EXPECT_EQ(lightness(), 255) << "reduce motion: at once";
      continue;
    }
    frames_.step(48);
    // An ease-out has gone more than its share of the way a third of the time in.
    EXPECT_GT(lightness(), 255 / 3 + 20);
    EXPECT_LT(lightness(), 250);
    frames_.step(110);
    EXPECT_EQ(lightness(), 255) << "done after 0.15 s";
  }
}

TEST_F(MotionViewTest, FadeWithAMoveFromTheTopEdgeOrAFadeAlone) {
  for (const bool reduce : {false, true}) {
    QQuickItem* view = placeWith(R"(
      import QtQuick
      import Orvin2.Panel
      Item {
          id: box
          property bool reduceMotion
          property alias shown: fade.shown
          width: 100; height: 100
          Rectangle {
              objectName: "notice"
              width: 100; height: 40
              color: "white"
              visible: fade.present
              opacity: fade.opacity
              transform: Translate { y: fade.dy }
              FadeMotion { id: fade; objectName: "fade"; edge: "top"; reduceMotion: box.reduceMotion }
          }
      })", reduce);
    ASSERT_NE(view, nullptr);
    QQuickItem* notice = child<QQuickItem>("notice");
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->isVisible()) << "hidden from the start, without a fade";
    QObject* motion = notice->findChild<QObject*>("fade");
    ASSERT_NE(motion, nullptr);

    view->setProperty("shown", true);
    EXPECT_TRUE(notice->isVisible());
    frames_.step(64);
    EXPECT_GT(notice->opacity(), 0.02) << "reduce motion " << reduce;
    EXPECT_LT(notice->opacity(), 0.9) << "reduce motion " << reduce;
    const double dy = motion ? motion->property("dy").toDouble() : 0;
    if (reduce) {
      EXPECT_EQ(dy, 0) << "reduce motion: a fade alone";
    } else {
      EXPECT_LT(dy, -1) << "still above its place";
    }
    frames_.step(250);
    EXPECT_EQ(notice->opacity(), 1);
    EXPECT_EQ(motion ? motion->property("dy").toDouble() : 1, 0);

    view->setProperty("shown", false);
    frames_.step(100);
    EXPECT_TRUE(notice->isVisible()) << "still fading out";
    EXPECT_LT(notice->opacity(), 1);
    frames_.step(200);
    EXPECT_FALSE(notice->isVisible()) << "gone once faded";
  }
}

// An owner that animates a view's coming with an ease-out (the toast) has the fade run on the same
// curve as the move: at each frame the view is as far faded in as it has risen, and a quarter of the
// time in both are further than a quarter of the way (an ease-out, not the fade's own ease in and
// out).
TEST_F(MotionViewTest, AFadeThatEasesOutRunsOnItsMovesCurve) {
  const std::unique_ptr<QObject> animationsGoing = keepQmlAnimationsGoing(engine_);
  for (const bool reduce : {false, true}) {
    QQuickItem* view = placeWith(R"(
      import QtQuick
      import Orvin2.Panel
      Item {
          id: box
          property bool reduceMotion
          property alias shown: fade.shown
          width: 100; height: 100
          Rectangle {
              objectName: "toast"
              width: 100; height: 40
              visible: fade.present
              opacity: fade.opacity
              transform: Translate { y: fade.dy }
              FadeMotion {
                  id: fade
                  objectName: "fade"
                  edge: "bottom"
                  distance: 40
                  easesOut: true
                  reduceMotion: box.reduceMotion
              }
          }
      })", reduce);
    ASSERT_NE(view, nullptr);
    QQuickItem* toast = child<QQuickItem>("toast");
    QObject* motion = toast->findChild<QObject*>("fade");
    ASSERT_NE(motion, nullptr);
    for (const bool showing : {true, false}) {
      SCOPED_TRACE(std::string(reduce ? "reduce motion, " : "") + (showing ? "in" : "out"));
      view->setProperty("shown", showing);
      for (int t = 16; t <= 240; t += 16) {
        frames_.step(16);
        const double faded = showing ? toast->opacity() : 1 - toast->opacity();
        if (reduce) {
          EXPECT_EQ(motion->property("dy").toDouble(), 0) << "a fade alone, in place";
        } else {
          const double dy = motion->property("dy").toDouble();
          const double risen = showing ? 1 - dy / 40 : dy / 40;
          EXPECT_NEAR(faded, risen, 0.03) << t << " ms";
        }
        if (t == 64) {
          EXPECT_GT(faded, 0.3) << "an ease-out is ahead of a steady pace";
        }
      }
      frames_.step(48);
      EXPECT_EQ(toast->opacity(), showing ? 1 : 0);
    }
  }
}

// The pill glides to a newly chosen segment on the structural spring, a little past it (a damping
// fraction of 0.72 overshoots; an overdamped spring never passes it) and back, at rest within a
// second; with reduce motion it is there at once.
TEST_F(MotionViewTest, TheSegmentedPillGlidesOnTheStructuralSpringOrJumps) {
  const std::unique_ptr<QObject> animationsGoing = keepQmlAnimationsGoing(engine_);
  for (const bool reduce : {false, true}) {
    SCOPED_TRACE(reduce ? "reduce motion" : "motion");
    QQuickItem* view = placeWith(R"(
      import QtQuick
      import Orvin2.Panel
      Item {
          id: box
          property bool reduceMotion
          width: 320; height: 60
          SlidingSegmentedControl {
              x: 10; y: 10; width: 302
              theme: QtObject {
                  property bool reduceMotion: box.reduceMotion
                  property color accent: "#ff6b3d"
                  property color primaryText: "white"
                  property color secondaryText: "#99ffffff"
                  property string fontFamily: "DejaVu Sans"
              }
              segments: [{ item: "solo", title: "S" }, { item: "mute", title: "M" }, { item: "mix", title: "F" }]
              selection: "solo"
          }
      })", reduce);
    ASSERT_NE(view, nullptr);
    QQuickItem* pill = shown("segmentPill");
    QQuickItem* last = shown("segment:F");
    ASSERT_NE(pill, nullptr);
    ASSERT_NE(last, nullptr);
    const double from = pill->x();
    const double to = from + 2 * last->width();
    QTest::mouseClick(&window_, Qt::LeftButton, {},
                      last->mapToScene(QPointF(last->width() / 2, last->height() / 2)).toPoint());
    if (reduce) {
      EXPECT_EQ(pill->x(), to) << "at once";
      continue;
    }
    EXPECT_EQ(pill->x(), from) << "nothing moves before a frame";
    frames_.step(48);
    EXPECT_GT(pill->x(), from + 0.1 * (to - from));
    EXPECT_LT(pill->x(), to);
    double furthest = pill->x();
    for (int t = 48; t < 1000; t += 16) {
      frames_.step(16);
      furthest = std::max(furthest, pill->x());
    }
    EXPECT_GT(furthest, to + 0.005 * (to - from)) << "a little past the segment";
    EXPECT_LT(furthest, to + 0.1 * (to - from));
    EXPECT_NEAR(pill->x(), to, 0.5) << "at rest within a second";
  }
}

TEST_F(MotionViewTest, NumericTextRollsTheNewNumberUpOrChangesAtOnce) {
  for (const bool reduce : {false, true}) {
    QQuickItem* view = placeWith(R"(
      import QtQuick
      import Orvin2.Panel
      Item {
          property alias reduceMotion: count.reduceMotion
          property alias text: count.text
          width: 300; height: 200
          NumericText {
              id: count
              objectName: "count"
              y: 60
              width: 300
              font.pixelSize: 40
              text: "2 selected"
          }
      })", reduce);
    ASSERT_NE(view, nullptr);
    QQuickItem* count = child<QQuickItem>("count");
    ASSERT_NE(count, nullptr);
    EXPECT_FALSE(count->property("rolling").toBool()) << "the first text does not roll";
    const auto litRowsAbove = [&](const QImage& image) {
      int rows = 0;
      for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 300; ++x) {
          if (QColor(image.pixel(x, y)).lightness() > 60) {
            ++rows;
            break;
          }
        }
      }
      return rows;
    };
    view->setProperty("text", "3 selected");
    if (reduce) {
      EXPECT_FALSE(count->property("rolling").toBool()) << "reduce motion: at once";
      frames_.step(48);
      EXPECT_EQ(litRowsAbove(grab()), 0) << "nothing above the label";
      continue;
    }
    EXPECT_TRUE(count->property("rolling").toBool());
    frames_.step(48);
    EXPECT_EQ(litRowsAbove(grab()), 0) << "the old text leaves through the label's top edge, clipped to it";
    frames_.step(300);
    EXPECT_FALSE(count->property("rolling").toBool());
    EXPECT_EQ(litRowsAbove(grab()), 0) << "the new text in its place";
  }
}

}  // namespace
}  // namespace orvin2
