// The Accessibility gate's real view on the offscreen platform over a scripted permissions object:
// a poll that sees the permission tells it once and polling stops; the gate asks every half second
// on its panel's clock; a hidden gate neither polls nor tells; the gate shows either the helper
// link's message or the steps of the grant, never both; the button opens the settings.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <chrono>
#include <memory>

#include "Orvin2PanelUI/CoreExtensions/PanelTheme.h"
#include "Orvin2PanelUI/Controls/ControlClock.h"
#include "Platform/Concurrency/VirtualClock.h"

namespace orvin2 {
namespace {

class AccessibilityGateViewTest : public ::testing::Test {
 protected:
  void open(bool trusted, bool visible = true, const char* message = "", QObject* clock = nullptr) {
    QQmlComponent permissionsComponent(&engine);
    permissionsComponent.setData(
        "import QtQml\nQtObject {\n property int reads: 0\n property int opened: 0\n property bool trusted: false\n"
        " property string unshown: \"\"\n"
        " function hasAccessibilityPermission() { reads += 1; return trusted }\n"
        " function openAccessibilitySettings() { opened += 1; return unshown }\n}\n",
        QUrl());
    permissions.reset(permissionsComponent.create());
    ASSERT_NE(permissions, nullptr) << permissionsComponent.errorString().toStdString();
    permissions->setProperty("trusted", trusted);

    QQmlComponent component(&engine);
    component.setData("import Orvin2.Panel\nAccessibilityGateView { subject: \"Orvin Extension\" }\n", QUrl());
    gate.reset(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_NE(gate, nullptr) << component.errorString().toStdString();
    granted = std::make_unique<QSignalSpy>(gate.get(), SIGNAL(granted()));
    gate->setProperty("theme", QVariant::fromValue<QObject*>(&theme));
    if (clock != nullptr) gate->setProperty("clock", QVariant::fromValue<QObject*>(clock));
    gate->setProperty("unavailableMessage", QString::fromUtf8(message));
    gate->setVisible(visible);
    gate->setProperty("permissions", QVariant::fromValue<QObject*>(permissions.get()));
    window.resize(340, 495);
    gate->setParentItem(window.contentItem());
    gate->setSize(QSizeF(340, 495));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  QQuickItem* item(const char* name) const { return gate->findChild<QQuickItem*>(QString::fromLatin1(name)); }
  int reads() const { return permissions->property("reads").toInt(); }
  bool polling() const { return gate->findChild<QObject*>("permissionPoll")->property("running").toBool(); }

  PanelTheme theme;
  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QObject> permissions;
  std::unique_ptr<QQuickItem> gate;
  std::unique_ptr<QSignalSpy> granted;
};

TEST_F(AccessibilityGateViewTest, APollThatSeesThePermissionTellsOnceAndPollingStops) {
  open(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return granted->count() > 0; }, 2000));
  QTest::qWait(20);
  EXPECT_EQ(granted->count(), 1);
  EXPECT_EQ(reads(), 1);
  EXPECT_FALSE(polling());
}

TEST_F(AccessibilityGateViewTest, TheGateAsksEveryHalfSecondOnItsPanelsClockUntilTheGrant) {
  using namespace std::chrono_literals;
  platform::VirtualClock time;
  ControlClock clock(time);
  open(false, true, "", &clock);
  const auto advance = [&](platform::Clock::Duration by) {
    time.advance(by);
    QTest::qWait(20);
  };
  EXPECT_EQ(reads(), 1) << "one ask as soon as it shows";
  advance(499ms);
  EXPECT_EQ(reads(), 1);
  advance(1ms);
  EXPECT_TRUE(QTest::qWaitFor([&] { return reads() == 2; }, 2000));
  advance(500ms);
  EXPECT_TRUE(QTest::qWaitFor([&] { return reads() == 3; }, 2000));
  EXPECT_EQ(granted->count(), 0);

  permissions->setProperty("trusted", true);
  advance(500ms);
  EXPECT_TRUE(QTest::qWaitFor([&] { return granted->count() == 1; }, 2000));
  advance(2s);
  EXPECT_EQ(reads(), 4) << "no ask after the grant";
  EXPECT_EQ(granted->count(), 1);
}

TEST_F(AccessibilityGateViewTest, AHiddenGateNeitherPollsNorTells) {
  open(true, false);
  QTest::qWait(20);
  EXPECT_EQ(reads(), 0);
  EXPECT_EQ(granted->count(), 0);
  // Shown without the permission: it polls and keeps polling.
  permissions->setProperty("trusted", false);
  gate->setVisible(true);
  EXPECT_TRUE(QTest::qWaitFor([&] { return reads() == 1; }, 2000));
  EXPECT_TRUE(polling());
  EXPECT_EQ(granted->count(), 0);
}

// The gate shows one state. While the helper link has a message no grant is possible: the message,
// no steps, and a line that says the panel tries again. Without one: the steps, the button that opens
// the settings, and the wait for the permission.
TEST_F(AccessibilityGateViewTest, TheGateShowsEitherTheHelpersTroubleOrTheGrant) {
  struct Row {
    const char* message;
    const char* title;
    const char* explanation;
    bool steps;
    const char* waiting;
  };
  const char* trouble = "Orvin 2 couldn't start its helper. Reinstall the plug-in and try again.";
  for (const Row& row : {Row{trouble, "Helper Unavailable", trouble, false, "Trying again\u2026"},
                         Row{"", "Allow Accessibility", "Why it is asked.", true, "Waiting for permission\u2026"}}) {
    open(false, true, row.message);
    gate->setProperty("explanation", QStringLiteral("Why it is asked."));
    gate->setProperty("steps", QStringList{QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
    const auto textOf = [&](const char* name) { return item(name)->property("text").toString().toStdString(); };
    EXPECT_EQ(textOf("gateTitle"), row.title);
    EXPECT_EQ(textOf("gateExplanation"), row.explanation);
    EXPECT_EQ(item("gateSteps")->isVisible(), row.steps) << row.title;
    EXPECT_EQ(item("showTrustListButton")->isVisible(), row.steps) << row.title;
    EXPECT_EQ(textOf("waitingText"), QString::fromUtf8(row.waiting).toStdString());
  }
}

TEST_F(AccessibilityGateViewTest, TheWaitingLineStandsAtTheFootAndTheButtonOpensTheSettings) {
  open(false);
  QQuickItem* waiting = item("waitingLine");
  ASSERT_NE(waiting, nullptr);
  // The header and the steps stand at the top of the gate's 340 by 495 frame, the waiting line at its
  // bottom, 23 points in.
  QQuickItem* frame = item("gateFrame");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->size(), QSizeF(340, 495));
  EXPECT_EQ(item("gateTitle")->mapToItem(frame, QPointF(0, 0)).x(), 23);
  ASSERT_TRUE(QTest::qWaitFor([&] { return waiting->mapToItem(frame, QPointF(0, waiting->height())).y() == 495 - 23; },
                              2000));
  QQuickItem* button = item("showTrustListButton");
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier,
                    button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
  EXPECT_EQ(permissions->property("opened").toInt(), 1);
  EXPECT_EQ(granted->count(), 0);
  EXPECT_FALSE(item("trustFolder")->isVisible()) << "the folder was shown on the desktop";
}

// Where no desktop opener runs, the button's press shows the trust list's folder on the gate, to
// select or copy.
TEST_F(AccessibilityGateViewTest, AFolderThatCouldNotBeShownIsShownOnTheGateToCopy) {
  open(false);
  const QString folder = "/home/someone/.config/orvin2-accessibility";
  permissions->setProperty("unshown", folder);
  const auto click = [&](QQuickItem* target) {
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier,
                      target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
  };
  click(item("showTrustListButton"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("trustFolder")->isVisible(); }, 2000));
  QQuickItem* path = item("trustFolderPath");
  EXPECT_EQ(path->property("text").toString(), folder);
  EXPECT_TRUE(path->property("selectByMouse").toBool());
  EXPECT_TRUE(path->property("readOnly").toBool());
  // The path lies inside the gate's frame, not cut by its edge, and above the waiting line.
  const QRectF shown = path->mapRectToItem(item("gateFrame"), QRectF(0, 0, path->width(), path->height()));
  EXPECT_GE(shown.left(), 0);
  EXPECT_LE(shown.right(), 340);
  QQuickItem* waiting = item("waitingLine");
  EXPECT_LT(shown.bottom(), waiting->mapToItem(item("gateFrame"), QPointF(0, 0)).y());
  QGuiApplication::clipboard()->clear();
  click(item("copyTrustFolder"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), folder);
}

}  // namespace
}  // namespace orvin2
