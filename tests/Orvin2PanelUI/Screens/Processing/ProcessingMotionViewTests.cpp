// The processing screen's motion, on an animation clock the test steps, in its real view
// (ProcessingView.qml and its cards) over a recording queue in an offscreen window. Each change is
// looked at as it starts, halfway and once it has ended, and again with reduce motion, where it
// lands at once: the progress row fades out as a run ends while the summary banner comes down from
// the top edge as it fades in, the content below following the header over an ease-out of 0.25 s,
// and the banner leaves the same way when dismissed; a removed card shrinks to 0.97 at its top edge
// as it fades and an added one grows from there, and a card opens to its steps on the structural
// spring; the list and the empty state cross-fade; a wider
// width class moves the margins on the structural spring and a narrower one lands at once.
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

#include "Orvin2PanelUI/CoreExtensions/PanelTheme.h"
#include "Orvin2PanelUI/Navigation/PanelLayoutWidth.h"
#include "Orvin2PanelUI/Screens/Processing/ProcessingScreen.h"
#include "tests/Orvin2PanelUI/Controls/SteppedFrames.h"
#include "tests/Orvin2PanelUI/Screens/Processing/QueueScreenTestJobs.h"
#include "tests/Support/QuickItems.h"

// The QML module is imported once for the program, by the processing view tests.

namespace orvin2 {
namespace {

using namespace queuetest;

constexpr int kMotionWait = 5000;

class ProcessingMotionTest : public ::testing::Test {
 protected:
  void open(bool reduceMotion, double panelWidth = 1300) {
    theme.setReduceMotion(reduceMotion);
    layoutWidth.setWidth(panelWidth);
    QQmlComponent component(&engine);
    component.setData("import Orvin2.Panel\nProcessingView {}\n", QUrl());
    view.reset(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_NE(view, nullptr) << component.errorString().toStdString();
    view->setProperty("theme", QVariant::fromValue<QObject*>(&theme));
    view->setProperty("widthClass", QVariant::fromValue<QObject*>(&layoutWidth));
    followWidthClass();
    QObject::connect(&layoutWidth, &PanelLayoutWidth::layoutWidthChanged, view.get(), [this] { followWidthClass(); });
    view->setProperty("queue", QVariant::fromValue<QObject*>(queue.get()));
    window.resize(900, 560);
    view->setParentItem(window.contentItem());
    view->setSize(QSizeF(900, 560));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    keepGoing = keepQmlAnimationsGoing(engine);
    // The screen marks its first frame on the animation clock; then the entrance plays.
    for (int frame = 0; frame < 10 && !view->property("hasAppeared").toBool(); ++frame) advance(16);
    ASSERT_TRUE(view->property("hasAppeared").toBool());
    advance(1500);
  }
  // Moves the animation clock on by `milliseconds`, drawing every frame as the panel's window would
  // (its positioners and lists lay their items out as a frame is drawn).
  void advance(int milliseconds) {
    while (milliseconds > 0) {
      const int frame = std::min(milliseconds, 16);
      frames.step(frame);
      static_cast<void>(window.grabWindow());
      milliseconds -= frame;
    }
  }
  // A new queue for the next case, its view gone with the old one.
  void fresh() {
    view.reset();
    queue = std::make_unique<RecordingQueue>();
  }
  // As the panel's root hands the screen its class.
  void followWidthClass() { view->setProperty("layoutWidth", static_cast<int>(layoutWidth.layoutWidthClass())); }

  QQuickItem* item(const QString& name) const { return ::testsupport::findQuickItem(window.contentItem(), name); }
  QQuickItem* card(const char* title) const { return item(QStringLiteral("jobCard:") + QString::fromUtf8(title)); }
  static QPointF at(const QQuickItem* target) { return target->mapToScene(QPointF(0, 0)); }
  // Where the centre of `target`'s top edge stands in the scene, its scale counted.
  static QPointF topCentre(const QQuickItem* target) { return target->mapToScene(QPointF(target->width() / 2, 0)); }
  void add(QueueJob job, std::optional<QueueJobStatus> status = std::nullopt) {
    if (status) queue->statusMap[job.id] = *status;
    queue->jobList.push_back(std::move(job));
  }
  void click(QQuickItem* target) {
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier,
                      target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
  }
  // Strictly on the way from `from` to `to`: more than a hundredth of the way from either end.
  static bool between(double value, double from, double to) {
    const double margin = std::abs(to - from) / 100;
    return value > std::min(from, to) + margin && value < std::max(from, to) - margin;
  }

  std::unique_ptr<RecordingQueue> queue = std::make_unique<RecordingQueue>();
  PanelTheme theme;
  PanelLayoutWidth layoutWidth;
  SteppedFrames frames;
  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> view;
  std::unique_ptr<QObject> keepGoing;
};

// A run ends with a summary: the progress row fades out while the banner comes down from the top edge
// as it fades in, and the list below follows the header's new height over an ease-out of 0.25 s,
// without jumping; dismissed, the banner goes back up as it fades out and the list follows it up.
TEST_F(ProcessingMotionTest, TheBannerComesFromTheTopAsTheProgressRowFadesAndTheListFollowsTheHeader) {
  for (const bool reduce : {false, true}) {
    SCOPED_TRACE(reduce ? "reduce motion" : "motion");
    fresh();
    add(exportJob("Stems"), running());
    queue->processing = true;
    queue->progress = 0.4;
    open(reduce);
    QQuickItem* row = item("progressRow");
    QQuickItem* banner = item("completionBanner");
    QQuickItem* list = item("jobList");
    ASSERT_TRUE(row && banner && list);
    ASSERT_TRUE(row->isVisible());
    ASSERT_FALSE(banner->isVisible());
    const double listBefore = at(list).y();

    queue->processing = false;
    queue->summary = "1 of 1 complete";
    queue->set(queue->jobList[0].id, QueueJobStatus::completed(QueueJobOutcome{ExportOutcome{}}));
    advance(16);
    if (reduce) {
      EXPECT_FALSE(row->isVisible()) << "at once";
      EXPECT_TRUE(banner->isVisible());
      EXPECT_EQ(banner->opacity(), 1);
      EXPECT_EQ(at(banner).y(), banner->parentItem()->mapToScene(banner->position()).y()) << "no move";
    } else {
      ASSERT_TRUE(banner->isVisible());
      EXPECT_LT(banner->opacity(), 0.25) << "the change starts with the banner faded out";
      EXPECT_LT(at(banner).y() - banner->parentItem()->mapToScene(banner->position()).y(), -8)
          << "above its place, at the top edge it comes from";
      EXPECT_GT(row->opacity(), 0.75);
      EXPECT_LT(at(list).y() - listBefore, 8) << "the list does not jump to the taller header";

      advance(109);
      const double bannerOffset = at(banner).y() - banner->parentItem()->mapToScene(banner->position()).y();
      EXPECT_TRUE(between(banner->opacity(), 0, 1)) << banner->opacity();
      EXPECT_TRUE(between(bannerOffset, -12, 0)) << bannerOffset;
      EXPECT_TRUE(between(row->opacity(), 1, 0)) << row->opacity();
      ASSERT_TRUE(row->isVisible()) << "the row keeps its room while it fades";
      EXPECT_GT(at(list).y(), listBefore + 1) << "the list on its way down";

      // The row gone, the banner glides up into its place on the same ease-out.
      advance(175);
      EXPECT_FALSE(row->isVisible());
      const double bannerPlace = banner->y();
      advance(1000);
      EXPECT_LT(banner->y(), bannerPlace - 1) << "it was still on its way up";
    }
    advance(1000);
    EXPECT_FALSE(row->isVisible());
    EXPECT_EQ(banner->opacity(), 1);
    EXPECT_EQ(at(banner).y(), banner->parentItem()->mapToScene(banner->position()).y());
    const double listWithBanner = at(list).y();
    const double headerBottom = banner->mapToScene(QPointF(0, banner->height())).y();
    EXPECT_NEAR(listWithBanner, headerBottom + 14 + 8, 0.5) << "under the header, once it has come to rest";

    // Dismissed: it goes back up to the top edge as it fades, and the list follows it up.
    click(item("dismissSummary"));
    advance(16);
    if (reduce) {
      EXPECT_FALSE(banner->isVisible()) << "at once";
    } else {
      advance(109);
      ASSERT_TRUE(banner->isVisible()) << "still fading out";
      const double offset = at(banner).y() - banner->parentItem()->mapToScene(banner->position()).y();
      EXPECT_TRUE(between(banner->opacity(), 1, 0)) << banner->opacity();
      EXPECT_TRUE(between(offset, 0, -12)) << offset;
      advance(1000);
    }
    EXPECT_FALSE(banner->isVisible());
    advance(1000);
    EXPECT_LT(at(list).y(), listWithBanner - 20) << "the list took the banner's room";
  }
}

// A removed card shrinks to 0.97 about the middle of its top edge as it fades, on the structural
// spring, and the card added next grows from 0.97 there as it fades in.
TEST_F(ProcessingMotionTest, ACardComesAndGoesScaledAtItsTopEdgeAsItFades) {
  for (const bool reduce : {false, true}) {
    SCOPED_TRACE(reduce ? "reduce motion" : "motion");
    fresh();
    add(importJob("A"));
    add(importJob("B"));
    open(reduce);
    QQuickItem* leaving = card("B");
    ASSERT_NE(leaving, nullptr);
    const QPointF top = topCentre(leaving);
    click(::testsupport::findQuickItem(leaving, "removeButton"));
    ASSERT_EQ(queue->titles(), std::vector<std::string>{"A"});
    advance(16);
    if (reduce) {
      EXPECT_EQ(card("B"), nullptr) << "gone at once";
    } else {
      ASSERT_EQ(card("B"), leaving) << "still leaving";
      EXPECT_GT(leaving->opacity(), 0.8);
      EXPECT_GT(leaving->scale(), 0.99);
      advance(134);
      ASSERT_EQ(card("B"), leaving);
      EXPECT_TRUE(between(leaving->opacity(), 1, 0)) << leaving->opacity();
      EXPECT_TRUE(between(leaving->scale(), 1, 0.97)) << leaving->scale();
      EXPECT_NEAR(topCentre(leaving).y(), top.y(), 0.5) << "anchored at its top edge";
      EXPECT_NEAR(topCentre(leaving).x(), top.x(), 0.5);
      advance(1500);
      EXPECT_EQ(card("B"), nullptr) << "gone once faded";
    }

    add(importJob("C"));
    queue->publish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return card("C") != nullptr; }, kMotionWait));
    QQuickItem* coming = card("C");
    advance(16);
    if (reduce) {
      EXPECT_EQ(coming->opacity(), 1) << "at once";
      EXPECT_EQ(coming->scale(), 1);
      continue;
    }
    EXPECT_LT(coming->opacity(), 0.2);
    EXPECT_LT(coming->scale(), 0.975);
    const QPointF comingTop = coming->mapToItem(coming->parentItem(), QPointF(coming->width() / 2, 0));
    EXPECT_NEAR(comingTop.y(), coming->y(), 0.5) << "grows from its top edge";
    advance(134);
    EXPECT_TRUE(between(coming->opacity(), 0, 1)) << coming->opacity();
    EXPECT_TRUE(between(coming->scale(), 0.97, 1)) << coming->scale();
    advance(1500);
    EXPECT_EQ(coming->opacity(), 1);
    EXPECT_NEAR(coming->scale(), 1, 0.002);
  }
}

// A card opens to its steps on the structural spring (a little past its height, then back) and its
// chevron turns with it; with reduce motion both land at once.
TEST_F(ProcessingMotionTest, ACardOpensToItsStepsOnTheStructuralSpring) {
  for (const bool reduce : {false, true}) {
    SCOPED_TRACE(reduce ? "reduce motion" : "motion");
    fresh();
    add(importJob("Drums", {"Kick", "Snare", "Bass", "Keys"}));
    open(reduce);
    QQuickItem* opening = card("Drums");
    QQuickItem* chevron = ::testsupport::findQuickItem(opening, "stepsChevron");
    ASSERT_TRUE(opening && chevron);
    QQuickItem* arrow = chevron->childItems().value(0);
    ASSERT_NE(arrow, nullptr);
    const double closed = opening->height();
    click(::testsupport::findQuickItem(opening, "cardTitle"));
    ASSERT_TRUE(opening->property("isExpanded").toBool());
    advance(16);
    if (reduce) {
      EXPECT_GT(opening->height(), closed + 60) << "at once";
      EXPECT_EQ(arrow->rotation(), 90);
      continue;
    }
    advance(84);
    double tallest = opening->height();
    const double early = opening->height();
    EXPECT_TRUE(between(arrow->rotation(), 0, 90)) << arrow->rotation();
    for (int t = 100; t < 1500; t += 16) {
      advance(16);
      tallest = std::max(tallest, opening->height());
    }
    const double rest = opening->height();
    EXPECT_GT(rest, closed + 60);
    EXPECT_TRUE(between(early, closed, rest)) << early;
    EXPECT_GT(tallest, rest + 0.005 * (rest - closed)) << "a damping fraction of 0.72 passes its place a little";
    EXPECT_LT(tallest, rest + 0.05 * (rest - closed));
    EXPECT_NEAR(arrow->rotation(), 90, 0.1);
  }
}

// The last job removed: the list fades out as the empty state fades in, on the structural spring's
// settling time; the first job back turns them round again.
TEST_F(ProcessingMotionTest, TheListAndTheEmptyStateCrossFade) {
  for (const bool reduce : {false, true}) {
    SCOPED_TRACE(reduce ? "reduce motion" : "motion");
    fresh();
    add(importJob("A"));
    open(reduce);
    QQuickItem* list = item("jobList");
    QQuickItem* empty = item("emptyArea");
    ASSERT_TRUE(list && empty);
    ASSERT_TRUE(list->isVisible());
    ASSERT_FALSE(empty->isVisible());
    queue->remove(queue->jobList[0].id);
    advance(16);
    if (reduce) {
      EXPECT_FALSE(list->isVisible()) << "at once";
      EXPECT_TRUE(empty->isVisible());
      EXPECT_EQ(empty->opacity(), 1);
    } else {
      EXPECT_GT(list->opacity(), 0.9);
      EXPECT_LT(empty->opacity(), 0.1);
      advance(284);
      ASSERT_TRUE(list->isVisible() && empty->isVisible()) << "both show while they cross";
      EXPECT_TRUE(between(list->opacity(), 1, 0)) << list->opacity();
      EXPECT_TRUE(between(empty->opacity(), 0, 1)) << empty->opacity();
      advance(1000);
      EXPECT_FALSE(list->isVisible());
      EXPECT_EQ(empty->opacity(), 1);
    }

    add(importJob("B"));
    queue->publish();
    advance(16);
    if (reduce) {
      EXPECT_FALSE(empty->isVisible());
      EXPECT_EQ(list->opacity(), 1);
      continue;
    }
    advance(284);
    EXPECT_TRUE(between(list->opacity(), 0, 1)) << list->opacity();
    EXPECT_TRUE(between(empty->opacity(), 1, 0)) << empty->opacity();
    advance(1000);
    EXPECT_FALSE(empty->isVisible());
    EXPECT_EQ(list->opacity(), 1);
  }
}

// The margins follow the width class as Home's do: 26 points narrow, 30 wider; widening from narrow
// runs on the structural spring (a little past its place, then back), narrowing lands at once.
TEST_F(ProcessingMotionTest, AWiderClassMovesTheMarginsOnTheSpringANarrowerOneLandsAtOnce) {
  for (const bool reduce : {false, true}) {
    SCOPED_TRACE(reduce ? "reduce motion" : "motion");
    fresh();
    add(importJob("A"));
    layoutWidth.setWidth(1300);
    open(reduce, 1300);
    QQuickItem* list = item("jobList");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(at(list).x(), 30);

    layoutWidth.setWidth(650);
    ASSERT_EQ(layoutWidth.layoutWidthClass(), PanelLayoutWidth::Class::Narrow);
    advance(16);
    EXPECT_EQ(at(list).x(), 26) << "narrower: at once";
    EXPECT_TRUE(view->property("isMiniView").toBool());

    layoutWidth.setWidth(800);
    ASSERT_EQ(layoutWidth.layoutWidthClass(), PanelLayoutWidth::Class::Compact);
    advance(16);
    if (reduce) {
      EXPECT_EQ(at(list).x(), 30) << "reduce motion: at once";
      continue;
    }
    EXPECT_LT(at(list).x(), 27.5) << "the change starts where the margin stood";
    advance(84);
    EXPECT_TRUE(between(at(list).x(), 26, 30)) << at(list).x();
    double widest = 0;
    for (int t = 100; t < 1000; t += 16) {
      advance(16);
      widest = std::max(widest, at(list).x());
    }
    EXPECT_GT(widest, 30.01) << "a damping fraction of 0.72 passes its place a little";
    EXPECT_LT(widest, 30.5);
    EXPECT_EQ(at(list).x(), 30);
  }
}

}  // namespace
}  // namespace orvin2
