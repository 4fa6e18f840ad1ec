// The bottom bar, the toast, the warnings and the badge in a window: the bar's keys and reports,
// the toast's leaving on the virtual clock, and what the small views show for their values.
#include <gtest/gtest.h>

#include <QVariantList>

#include <chrono>

#include "Orvin2PanelUI/Controls/ControlClock.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "tests/Orvin2PanelUI/Controls/ControlViewFixture.h"

namespace orvin2 {
namespace {

using namespace std::chrono_literals;
using PassingViewTest = testing::ControlViewTest;

// The handlers store what the bar signals in plain properties, which the tests read back through
// property(). Each reported page is appended, so the list keeps its order and its repeats. The bar
// starts on page 0 with neither a final action nor an exit-back; tests that need one switch it on.
constexpr const char* kBar = R"qml(
import QtQuick
import Orvin2.Panel
BottomNavigationBarView {
    width: 400
    property var reports: []
    property int finals: 0
    property int exits: 0
    maxPages: 3
    showsNavigationButton: true
    showsPageIndicator: true
    onClicked: page => reports = reports.concat([page])
    onFinalAction: finals += 1
    onExitBack: exits += 1
}
)qml";

// Gives a copy as of the call, so call it again after each key.
QVariantList reports(QQuickItem* bar) { return bar->property("reports").toList(); }

TEST_F(PassingViewTest, TheBarMovesWithReturnAndEscapeAndReportsEveryMove) {
  QQuickItem* bar = place(kBar);
  ASSERT_NE(bar, nullptr);
  // Keys reach the bar through keyboard focus, which goes with the active window, so this comes
  // before the first key.
  window_.requestActivate();
  QTest::keyClick(&window_, Qt::Key_Escape);
  EXPECT_TRUE(reports(bar).isEmpty()) << "page 0 has no way back";
  QTest::keyClick(&window_, Qt::Key_Return);
  QTest::keyClick(&window_, Qt::Key_Return);
  QTest::keyClick(&window_, Qt::Key_Return);  // on the last page without a final action
  // The pages run from 0 to 2: two Returns report 1 and 2, and the third stays on 2 yet still
  // reports it.
  EXPECT_EQ(reports(bar), (QVariantList{1, 2, 2}));
  QTest::keyClick(&window_, Qt::Key_Escape);
  EXPECT_EQ(reports(bar).last(), 1);

  bar->setProperty("escapeAsksHome", true);
  QTest::keyClick(&window_, Qt::Key_Escape);
  // Three Returns and one Escape made four reports; a count still at 4 shows that this Escape
  // moved no page.
  EXPECT_EQ(reports(bar).size(), 4) << "the screen takes Escape";

  // With three pages, 9 has to count as page 2, or the Return below would not reach the final
  // action.
  bar->setProperty("currentPage", 9);  // the caller's page, clamped to the last
  bar->setProperty("finalActionLabel", "Print");
  bar->setProperty("hasFinalAction", true);
  EXPECT_EQ(child<QQuickItem>("barPrimary")->property("text").toString(), "Print");
  QTest::keyClick(&window_, Qt::Key_Return);
  EXPECT_EQ(bar->property("finals").toInt(), 1);
  EXPECT_EQ(reports(bar).size(), 4) << "the final action reports no page";
}

TEST_F(PassingViewTest, ExitBackLeavesTheFlowFromTheFirstPage) {
  QQuickItem* bar = place(kBar);
  ASSERT_NE(bar, nullptr);
  bar->setProperty("hasExitBack", true);
  // On page 0 the back button is there only for the exit, and Escape then raises exitBack instead
  // of doing nothing.
  EXPECT_TRUE(child<QQuickItem>("barBack")->isVisible());
  window_.requestActivate();
  QTest::keyClick(&window_, Qt::Key_Escape);
  EXPECT_EQ(bar->property("exits").toInt(), 1);
  EXPECT_TRUE(reports(bar).isEmpty()) << "exit-back never reports a page";
}

// Scene coordinates let items with different parents be compared with each other.
QRectF sceneRect(QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

// Lays out the rows below `item` now rather than at the next frame.
void settle(QQuickItem* item) {
  // Children go first, so that a parent is laid out from sizes its children have already settled.
  for (QQuickItem* child : item->childItems()) settle(child);
  item->ensurePolished();
}

TEST_F(PassingViewTest, TheStepIndicatorCoversNoButtonInANarrowPanel) {
  QQuickItem* bar = place(R"qml(
import QtQuick
import Orvin2.Panel
BottomNavigationBarView {
    width: 342
    maxPages: 3; currentPage: 1; showsPageIndicator: true; showsNavigationButton: true
    statusText: "12 tracks"; finalActionLabel: "Print"; hasFinalAction: true
}
)qml");
  ASSERT_NE(bar, nullptr);
  // centred set to false only skips the check for the middle; it does not demand that the
  // indicator be off centre.
  struct Case {
    double width;
    const char* status;
    bool centred;
  };
  // A wide bar keeps the indicator at its centre; at 342 it moves clear of the back button; with a
  // long status text there is no room between the clusters and it takes a line above them.
  for (const Case& c : {Case{700, "12 tracks", true}, Case{342, "12 tracks", false},
                        Case{342, "124 of 130 tracks selected", false}}) {
    // One bar runs through all the cases, so each round starts from the layout the last one left.
    bar->setWidth(c.width);
    bar->setHeight(bar->implicitHeight());
    bar->setProperty("statusText", QString::fromLatin1(c.status));
    settle(bar);
    const QRectF steps = sceneRect(child<QQuickItem>("barSteps"));
    SCOPED_TRACE(::testing::Message() << c.width << " " << c.status);
    // The width is 85 in every case: the indicator makes room by moving, not by shrinking.
    EXPECT_EQ(steps.width(), 3 * 25 + 2 * 5);
    for (const char* name : {"barBack", "barPrimary", "barStatus"}) {
      const QRectF other = sceneRect(child<QQuickItem>(name));
      // Rectangles that merely share an edge do not intersect, so an indicator flush against a
      // button passes.
      EXPECT_FALSE(steps.intersects(other)) << name;
    }
    const QRectF whole = sceneRect(bar);
    EXPECT_TRUE(whole.contains(steps));
    if (c.centred) {
      EXPECT_NEAR(steps.center().x(), whole.center().x(), 0.5);
    }
  }
  // The bar still holds the last case, 342 wide with the long status, which is the one that
  // stacks.
  EXPECT_TRUE(bar->property("stepsStacked").toBool());
  bar->setProperty("showsPageIndicator", false);
  EXPECT_FALSE(bar->property("stepsStacked").toBool()) << "no indicator, no extra line";
}

// A page scrolled under the bar does not show through it: the bar's backdrop is the screen's surface
// wherever the bar has no control of its own, however bright what lies under it.
TEST_F(PassingViewTest, WhatScrollsUnderTheBarIsHiddenByItsBackdrop) {
  // The white rectangle is declared before the bar and so is painted beneath it; a backdrop even
  // slightly see-through would come out lighter than the expected colour.
  QQuickItem* page = place(R"qml(
import QtQuick
import Orvin2.Panel
Item {
    width: 400; height: 300
    Rectangle { anchors.fill: parent; color: "white" }
    BottomNavigationBarView {
        anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom
        maxPages: 1
    }
}
)qml");
  ASSERT_NE(page, nullptr);
  const QImage shot = grab();
  auto* bar = child<QQuickItem>("BottomNavigationBarView");
  ASSERT_NE(bar, nullptr);
  // The sample, at 100 of the bar's 400, must stay clear of the bar's controls, or the check would
  // read a control's colour.
  const QPointF inside = bar->mapToScene(QPointF(bar->width() / 4, bar->height() / 2));
  EXPECT_EQ(shot.pixelColor(inside.toPoint()), QColor("#262626")) << "the surface, with nothing of the page in it";
  EXPECT_EQ(shot.pixelColor(20, 20), QColor(Qt::white)) << "the page itself above the bar";
}

TEST_F(PassingViewTest, TheToastLeavesFourAndAHalfSecondsAfterItsLastMessage) {
  platform::VirtualClock time;
  ControlClock clock(time);
  QQuickItem* toast = place(R"qml(
import QtQuick
import Orvin2.Panel
CommitToast { property int dismissals: 0; message: "Committed 12 tracks"; onDismissed: dismissals += 1 }
)qml");
  ASSERT_NE(toast, nullptr);
  toast->setProperty("clock", QVariant::fromValue<QObject*>(&clock));
  // Virtual time jumps at once, but what it makes due arrives through the event loop, hence the
  // short real wait.
  const auto advance = [&](platform::Clock::Duration by) {
    time.advance(by);
    QTest::qWait(20);
  };
  advance(3s);
  // The new message at 3 s restarts the wait, so the toast is due at 7.5 s. The steps below reach
  // 4.5 s, then 7.499 s, then 7.5 s exactly.
  toast->setProperty("message", "Committed 13 tracks");
  advance(1500ms);
  EXPECT_EQ(toast->property("dismissals").toInt(), 0) << "not 4.5 s after it appeared";
  advance(2999ms);
  EXPECT_EQ(toast->property("dismissals").toInt(), 0);
  advance(1ms);
  EXPECT_TRUE(QTest::qWaitFor([&] { return toast->property("dismissals").toInt() == 1; }));

  QTest::mouseClick(&window_, Qt::LeftButton, {}, toast->mapToScene(QPointF(10, 10)).toPoint());
  // The toast only asks to be dismissed and stays where it is, so the click still lands on it and
  // takes the count from 1 to 2.
  EXPECT_EQ(toast->property("dismissals").toInt(), 2) << "a click asks at once";
}

TEST_F(PassingViewTest, BannersAndBadgesShowWhatTheirValuesSay) {
  QQuickItem* view = place(R"qml(
import QtQuick
import Orvin2.Panel
Column {
    width: 300
    property alias banner: banner
    property alias badge: badge
    InlineWarningBanner { id: banner; width: 300 }
    StatusBadgeView { id: badge; text: "Queued"; showsDot: true }
}
)qml");
  ASSERT_NE(view, nullptr);
  auto* banner = view->property("banner").value<QQuickItem*>();
  auto* badge = view->property("badge").value<QQuickItem*>();
  EXPECT_EQ(banner->height(), 0) << "no messages, no space";
  banner->setProperty("messages", QStringList{QStringLiteral("The session changed since the prints were made.")});
  EXPECT_GT(banner->height(), 0);
  // This banner has a message but was given no action, so its button stays hidden.
  EXPECT_FALSE(child<QQuickItem>("warningAction")->isVisible());

  EXPECT_FALSE(badge->property("dotShown").toBool()) << "a neutral badge has no dot";
  // showsDot is true throughout, so the role alone brings the dot out.
  badge->setProperty("role", "failure");
  EXPECT_TRUE(badge->property("dotShown").toBool());
  EXPECT_EQ(badge->property("roleColor").value<QColor>(), QColor("#ff3b30"));
}

}  // namespace
}  // namespace orvin2
