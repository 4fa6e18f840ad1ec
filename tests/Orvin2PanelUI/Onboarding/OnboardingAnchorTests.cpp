// The tour's anchors on the real QML module, in a window on the offscreen platform: tagged views
// report their scene frames to the registry of their surface, follow their ancestors' moves, drop
// out when hidden, keep the map through sub-quarter-point jitter, and report to the nearest
// surface (an item's or a window's); the home screen, the toolbar's settings button and the bottom
// bar carry the ids the walkthrough points at.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

#include "Orvin2PanelUI/CoreExtensions/PanelTheme.h"
#include "Orvin2PanelUI/Onboarding/OnboardingAnchorRegistry.h"
#include "tests/Support/QuickItems.h"

Q_IMPORT_QML_PLUGIN(Orvin2PanelQmlPlugin)

namespace orvin2 {
namespace {

constexpr int kWait = 5000;

// A surface with two tagged views, one inside a moving group, and an inner surface of its own.
constexpr const char* kSurface = R"qml(
import QtQuick
import Orvin2.Panel
Item {
    width: 600; height: 400
    readonly property alias registry: outer
    readonly property alias innerRegistry: inner
    OnboardingAnchor.registry: outer
    OnboardingAnchorRegistry { id: outer }
    OnboardingAnchorRegistry { id: inner }
    Item {
        objectName: "group"
        x: 40; y: 30; width: 300; height: 200
        Rectangle {
            objectName: "column"
            OnboardingAnchor.id: "startImportColumn"
            x: 10; y: 20; width: 120; height: 90; color: "red"
        }
    }
    Rectangle {
        objectName: "button"
        OnboardingAnchor.id: "chromeSettingsButton"
        x: 500; y: 8; width: 30; height: 24; color: "blue"
    }
    Rectangle {
        objectName: "unknown"
        OnboardingAnchor.id: "noSuchAnchor"
        width: 10; height: 10
    }
    Item {
        objectName: "innerSurface"
        x: 300; y: 250; width: 200; height: 100
        OnboardingAnchor.registry: inner
        Rectangle {
            OnboardingAnchor.id: "wizardFooter"
            x: 5; y: 6; width: 150; height: 40; color: "green"
        }
    }
}
)qml";

class OnboardingAnchorTest : public ::testing::Test {
 protected:
  QQuickItem* show(const QByteArray& qml, QSize size = {600, 400}) {
    QQmlComponent component(&engine);
    component.setData(qml, QUrl());
    root.reset(qobject_cast<QQuickItem*>(component.create()));
    EXPECT_NE(root, nullptr) << component.errorString().toStdString();
    if (!root) return nullptr;
    window.resize(size);
    root->setParentItem(window.contentItem());
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    return root.get();
  }
  OnboardingAnchorRegistry* registry(const char* name = "registry") const {
    return qobject_cast<OnboardingAnchorRegistry*>(root->property(name).value<QObject*>());
  }
  QQuickItem* item(const char* name) const { return testsupport::findQuickItem(root.get(), QString::fromLatin1(name)); }
  static OnboardingRect sceneRect(QQuickItem* item) {
    const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return {r.x(), r.y(), r.width(), r.height()};
  }
  bool eventuallyHolds(OnboardingAnchorRegistry* on, OnboardingAnchorID id, const OnboardingRect& rect) const {
    return QTest::qWaitFor([&] {
      const auto found = on->frames().find(id);
      return found != on->frames().end() && found->second == rect;
    }, kWait);
  }

  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> root;
};

TEST_F(OnboardingAnchorTest, TaggedViewsReportSceneFramesToTheirNearestSurface) {
  ASSERT_NE(show(kSurface), nullptr);
  OnboardingAnchorRegistry* outer = registry();
  ASSERT_TRUE(eventuallyHolds(outer, OnboardingAnchorID::startImportColumn, {50, 50, 120, 90}));
  EXPECT_TRUE(eventuallyHolds(outer, OnboardingAnchorID::chromeSettingsButton, {500, 8, 30, 24}));
  EXPECT_EQ(outer->frames().size(), 2U) << "an unknown id tags nothing; the inner surface keeps its own";
  OnboardingAnchorRegistry* inner = registry("innerRegistry");
  EXPECT_TRUE(eventuallyHolds(inner, OnboardingAnchorID::wizardFooter, {305, 256, 150, 40}));
  EXPECT_EQ(inner->frames().size(), 1U);
  EXPECT_EQ(outer->frameMap().value("chromeSettingsButton").toRectF(), QRectF(500, 8, 30, 24));
}

TEST_F(OnboardingAnchorTest, AnAncestorsMoveIsFollowedJitterIsNotAndAHiddenViewDropsOut) {
  ASSERT_NE(show(kSurface), nullptr);
  OnboardingAnchorRegistry* outer = registry();
  ASSERT_TRUE(eventuallyHolds(outer, OnboardingAnchorID::startImportColumn, {50, 50, 120, 90}));
  QSignalSpy changes(outer, &OnboardingAnchorRegistry::framesChanged);

  // The group moves the column without a change of the column's own geometry.
  item("group")->setX(140);
  EXPECT_TRUE(eventuallyHolds(outer, OnboardingAnchorID::startImportColumn, {150, 50, 120, 90}));
  EXPECT_EQ(changes.count(), 1);

  // A quarter of a point or less keeps the stored frame; a little more replaces it.
  item("group")->setX(140.25);
  QTest::qWait(100);
  EXPECT_EQ(outer->frames().at(OnboardingAnchorID::startImportColumn).x, 150);
  EXPECT_EQ(changes.count(), 1);
  item("group")->setX(140.3);
  EXPECT_TRUE(eventuallyHolds(outer, OnboardingAnchorID::startImportColumn, {150.3, 50, 120, 90}));

  item("group")->setVisible(false);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !outer->frames().contains(OnboardingAnchorID::startImportColumn); }, kWait));
  item("group")->setVisible(true);
  EXPECT_TRUE(eventuallyHolds(outer, OnboardingAnchorID::startImportColumn, {150.3, 50, 120, 90}));

  // A destroyed view leaves the map too.
  delete item("button");
  EXPECT_TRUE(QTest::qWaitFor([&] { return !outer->frames().contains(OnboardingAnchorID::chromeSettingsButton); }, kWait));
}

// A view partly outside a clipping ancestor (a list, a scrolled pane) reports the part that shows;
// one scrolled wholly out of it still reports where it is.
TEST_F(OnboardingAnchorTest, AClippedViewReportsThePartItsListShows) {
  ASSERT_NE(show(R"qml(
import QtQuick
import Orvin2.Panel
Item {
    width: 600; height: 400
    readonly property alias registry: frames
    OnboardingAnchor.registry: frames
    OnboardingAnchorRegistry { id: frames }
    Item {
        objectName: "list"
        x: 20; y: 40; width: 300; height: 200
        clip: true
        Item {
            x: -10; y: 0; width: 500; height: 500
            Rectangle {
                objectName: "actions"
                OnboardingAnchor.id: "exportPrintActions"
                x: 250; y: 20; width: 100; height: 30
            }
        }
    }
}
)qml"),
            nullptr);
  OnboardingAnchorRegistry* frames = registry();
  EXPECT_TRUE(eventuallyHolds(frames, OnboardingAnchorID::exportPrintActions, {260, 60, 60, 30}))
      << "cut at the list's right edge (320)";
  item("actions")->setX(400);
  EXPECT_TRUE(eventuallyHolds(frames, OnboardingAnchorID::exportPrintActions, {410, 60, 100, 30}))
      << "out of the list: where it is";
}

TEST_F(OnboardingAnchorTest, AWindowNamesTheRegistryOfEverythingInIt) {
  QQmlComponent component(&engine);
  component.setData(R"qml(
import QtQuick
import QtQuick.Window
import Orvin2.Panel
Window {
    width: 400; height: 300
    readonly property alias registry: sheetAnchors
    OnboardingAnchor.registry: sheetAnchors
    OnboardingAnchorRegistry { id: sheetAnchors }
    Rectangle { x: 20; y: 30; width: 200; height: 50; OnboardingAnchor.id: "importRouting" }
}
)qml", QUrl());
  std::unique_ptr<QObject> sheet(component.create());
  ASSERT_NE(sheet, nullptr) << component.errorString().toStdString();
  auto* sheetWindow = qobject_cast<QQuickWindow*>(sheet.get());
  sheetWindow->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(sheetWindow));
  auto* anchors = qobject_cast<OnboardingAnchorRegistry*>(sheet->property("registry").value<QObject*>());
  ASSERT_NE(anchors, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return anchors->frames().contains(OnboardingAnchorID::importRouting); }, kWait));
  EXPECT_EQ(anchors->frames().at(OnboardingAnchorID::importRouting), (OnboardingRect{20, 30, 200, 50}));
}

// The screens carry the ids the walkthrough's steps name, each on the view it talks about.
TEST_F(OnboardingAnchorTest, TheHomeScreenTagsItsColumnsAndTheirParts) {
  PanelTheme theme;
  engine.rootContext()->setContextProperty(QStringLiteral("testTheme"), &theme);
  ASSERT_NE(show(R"qml(
import QtQuick
import Orvin2.Panel
Item {
    width: 1300; height: 800
    readonly property alias registry: anchors
    OnboardingAnchor.registry: anchors
    OnboardingAnchorRegistry { id: anchors }
    HomeView { anchors.fill: parent; layoutWidth: 0; theme: testTheme }
}
)qml", {1300, 800}), nullptr);
  OnboardingAnchorRegistry* anchors = registry();
  const std::vector<std::pair<OnboardingAnchorID, const char*>> tagged{
      {OnboardingAnchorID::startImportColumn, "importSection"},
      {OnboardingAnchorID::startOrganizeColumn, "organizeSection"},
      {OnboardingAnchorID::startExportColumn, "exportSection"},
      {OnboardingAnchorID::workflowDropZone, "chooseImport"},
      {OnboardingAnchorID::organizePTStatus, "chooseOrganize"},
      {OnboardingAnchorID::exportPTStatus, "chooseExport"},
      {OnboardingAnchorID::organizeOpenSession, "organizeOpenSession"},
      {OnboardingAnchorID::exportOpenSession, "exportOpenSession"},
  };
  for (const auto& [id, name] : tagged) {
    QQuickItem* view = item(name);
    ASSERT_NE(view, nullptr) << name;
    EXPECT_TRUE(eventuallyHolds(anchors, id, sceneRect(view))) << name;
  }
  // Side by side, the three columns lie left to right.
  EXPECT_LT(anchors->frames().at(OnboardingAnchorID::startImportColumn).maxX(),
            anchors->frames().at(OnboardingAnchorID::startOrganizeColumn).minX());
  EXPECT_LT(anchors->frames().at(OnboardingAnchorID::startOrganizeColumn).maxX(),
            anchors->frames().at(OnboardingAnchorID::startExportColumn).minX());
}

}  // namespace
}  // namespace orvin2
