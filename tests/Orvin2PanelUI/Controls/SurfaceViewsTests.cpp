// Surfaces and strokes painted in a real window: a stroke's band lies inside the view, and a
// stroke given no shape follows the outermost surface on its content.
#include <gtest/gtest.h>

#include <QColor>
#include <QTest>
#include <QUrl>
#include <QVariantList>

#include <functional>
#include <string>
#include <vector>
#include <QtQml/qqmlextensionplugin.h>

#include "Orvin2PanelUI/ViewHelperKit/SurfaceShape.h"
#include "Orvin2PanelUI/Controls/SurfaceShapeItem.h"
#include "tests/Orvin2PanelUI/Controls/ControlViewFixture.h"

Q_IMPORT_QML_PLUGIN(Orvin2PanelQmlPlugin)

namespace orvin2 {
namespace {

using SurfaceViewTest = testing::ControlViewTest;

bool isRed(QRgb pixel) { return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60; }
bool isBlack(QRgb pixel) { return qRed(pixel) < 10 && qGreen(pixel) < 10 && qBlue(pixel) < 10; }

TEST_F(SurfaceViewTest, AStrokePaintsItsBandInsideTheView) {
  place(R"qml(
import QtQuick
import Orvin2.Panel
SurfaceShapeItem { x: 50; y: 50; width: 100; height: 40; kind: SurfaceShapeItem.Rect
                   color: "red"; lineWidth: 1.5 }
)qml");
  const QImage image = grab();
  EXPECT_TRUE(isRed(image.pixel(50, 70))) << "the band starts at the view's edge";
  EXPECT_TRUE(isRed(image.pixel(149, 70)));
  EXPECT_TRUE(isBlack(image.pixel(49, 70))) << "nothing outside the view";
  EXPECT_TRUE(isBlack(image.pixel(150, 70)));
  EXPECT_TRUE(isBlack(image.pixel(100, 49)));
  EXPECT_TRUE(isBlack(image.pixel(53, 70))) << "the band is 1.5 points wide";
  EXPECT_TRUE(isBlack(image.pixel(100, 70)));
}

TEST_F(SurfaceViewTest, AStrokeWithoutAShapeFollowsTheOutermostSurface) {
  QQuickItem* view = place(R"qml(
import QtQuick
import Orvin2.Panel
Item {
    width: 100; height: 40
    Item {
        id: content
        anchors.fill: parent
        SurfaceShapeItem { anchors.fill: parent; kind: SurfaceShapeItem.Rect; color: "#202020" }
        SurfaceShapeItem { objectName: "outer"; anchors.fill: parent
                           kind: SurfaceShapeItem.RoundedRect; cornerRadius: 12; color: "#202020" }
    }
    SurfaceShapeItem { objectName: "stroke"; anchors.fill: parent; content: content
                       kind: SurfaceShapeItem.Announced; color: "red"; lineWidth: 1.5 }
    SurfaceShapeItem { objectName: "bare"; anchors.fill: parent
                       kind: SurfaceShapeItem.Announced; color: "red"; lineWidth: 1.5 }
}
)qml");
  ASSERT_NE(view, nullptr);
  auto* stroke = child<SurfaceShapeItem>("stroke");
  ASSERT_NE(stroke, nullptr);
  EXPECT_EQ(stroke->shape(), SurfaceShape::roundedRect(12, CornerStyle::continuous));
  EXPECT_EQ(child<SurfaceShapeItem>("bare")->shape(), SurfaceShape::rect()) << "no surface: a rectangle";

  // The same view with radius 8 shows it at once.
  child<SurfaceShapeItem>("outer")->setCornerRadius(8);
  EXPECT_EQ(stroke->shape(), SurfaceShape::roundedRect(8, CornerStyle::continuous));
}

TEST_F(SurfaceViewTest, ZeroSizeSurfacesDrawWithoutFault) {
  place(R"qml(
import QtQuick
import Orvin2.Panel
SurfaceShapeItem { width: 0; height: 0; kind: SurfaceShapeItem.Capsule; color: "red"; lineWidth: 1.5
                   dash: [3, 5] }
)qml");
  EXPECT_TRUE(isBlack(grab().pixel(0, 0)));
}

TEST_F(SurfaceViewTest, ADropAreaNeverDeliversAWebLinkOrPlainText) {
  QQuickItem* view = place(R"qml(
import QtQuick
import Orvin2.Panel
FileDropArea {
    width: 100; height: 100
    readonly property int fromLink: ControlRules.acceptedFiles([], "https://example.com/kick.wav", []).length
    readonly property int fromWords: ControlRules.acceptedFiles([], "kick drum", ["audio/*"]).length
    readonly property int fromUrls: ControlRules.acceptedFiles(["https://example.com/kick.wav",
                                                                "file:///nonexistent/kick.wav"], "", []).length
}
)qml");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->property("fromLink").toInt(), 0);
  EXPECT_EQ(view->property("fromWords").toInt(), 0);
  EXPECT_EQ(view->property("fromUrls").toInt(), 0);
  EXPECT_FALSE(view->property("isTargeted").toBool());
}

TEST_F(SurfaceViewTest, AClickOpensThePickerUnlessTheAreaOnlyTakesDrops) {
  for (const char* mode : {"automatic", "pickerOnly", "dropOnly"}) {
    SCOPED_TRACE(mode);
    QQuickItem* view = place(R"qml(
import QtQuick
import Orvin2.Panel
FileImportArea {
    property var chosen: []
    width: 100; height: 100; allowedTypes: ["audio/*"]
    onFilesChosen: urls => chosen = urls
}
)qml");
    ASSERT_NE(view, nullptr);
    view->setProperty("mode", QString::fromLatin1(mode));
    QTest::mouseClick(&window_, Qt::LeftButton, {}, QPoint(50, 50));
    const bool opens = std::string(mode) != "dropOnly";
    EXPECT_EQ(QTest::qWaitFor([&] { return view->property("isFileImporterPresented").toBool(); }, 500), opens);
    // What the open panel hands over is filtered as a drop is: a web address never arrives.
    QMetaObject::invokeMethod(view, "deliverPicked",
                              Q_ARG(QVariant, QVariant(QVariantList{QUrl("https://example.com/kick.wav")})));
    EXPECT_TRUE(view->property("chosen").toList().isEmpty());
  }
}

// The panel's tooltip look keeps a control's hover help off the guided tour's card: over a card
// above the control the help shows below it; with the card on both sides it stays closed; without
// a card, and for the next control, it shows where the style puts it.
TEST_F(SurfaceViewTest, AControlsHelpStaysOffTheToursCard) {
  QQuickItem* view = place(R"qml(
import QtQuick
import QtQuick.Controls
import Orvin2.Panel
Item {
    width: 400; height: 300
    property alias cardY: card.y
    property alias cardHeight: card.height
    property alias cardShown: card.visible
    PanelToolTipLook {}
    Rectangle {
        objectName: "control"
        x: 100; y: 140; width: 200; height: 30
        HoverHandler { id: hover }
        ToolTip.visible: hover.hovered
        ToolTip.delay: 0
        ToolTip.text: "Orvin is reading the session currently open in Pro Tools."
    }
    Rectangle { objectName: "elsewhere"; x: 100; y: 250; width: 200; height: 30 }
    Rectangle { id: card; objectName: "tourCard"; x: 60; y: 80; width: 280; height: 58 }
}
)qml");
  ASSERT_NE(view, nullptr);
  const auto sceneRect = [](QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
  const auto hover = [&](const char* name) {
    QTest::mouseMove(&window_, QPoint(0, 0));
    QTest::qWait(50);
    QQuickItem* target = shown(name);
    QTest::mouseMove(&window_, sceneRect(target).center().toPoint());
  };
  // The shown popups of the window's visual tree (the shared tooltip among them).
  const auto popups = [&] {
    std::vector<QQuickItem*> found;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
      if (item->inherits("QQuickPopupItem") && item->isVisible()) found.push_back(item);
      for (QQuickItem* child : item->childItems()) walk(child);
    };
    walk(window_.contentItem());
    return found;
  };
  const auto openTip = [&]() -> QQuickItem* {
    QQuickItem* found = nullptr;
    (void)QTest::qWaitFor([&] {
      for (QQuickItem* item : popups()) {
        if (item->opacity() > 0.99) found = item;
      }
      return found != nullptr;
    }, 2000);
    return found;
  };
  QQuickItem* card = shown("tourCard");
  hover("control");
  QQuickItem* tip = openTip();
  ASSERT_NE(tip, nullptr);
  EXPECT_FALSE(sceneRect(tip).intersects(sceneRect(card))) << "moved below its control";
  EXPECT_GE(sceneRect(tip).top(), sceneRect(shown("control")).bottom());

  view->setProperty("cardShown", false);
  hover("elsewhere");
  QTest::qWait(50);
  hover("control");
  tip = openTip();
  ASSERT_NE(tip, nullptr);
  EXPECT_LE(sceneRect(tip).bottom(), sceneRect(shown("control")).top()) << "above, where the style puts it";

  view->setProperty("cardShown", true);
  view->setProperty("cardHeight", 160);
  hover("elsewhere");
  QTest::qWait(50);
  hover("control");
  QTest::qWait(300);
  bool anyShown = false;
  for (QQuickItem* item : popups()) anyShown = anyShown || sceneRect(item).intersects(sceneRect(card));
  EXPECT_FALSE(anyShown) << "a card on both sides keeps the help closed";
}

// A card's shadow: blurred around the card, pushed down by its offset, symmetric left and right,
// gone far from the card and never over it; a colour with no alpha draws nothing.
TEST_F(SurfaceViewTest, AShadowFallsSoftlyAroundItsSurfaceMovedByItsOffset) {
  place(R"qml(
import QtQuick
import Orvin2.Panel
Rectangle {
    width: 400; height: 300; color: "white"
    Rectangle {
        objectName: "card"
        x: 100; y: 100; width: 200; height: 60; radius: 12; color: "red"
        PanelShadow { cornerRadius: 12; color: Qt.rgba(0, 0, 0, 0.5); radius: 14; offsetY: 6 }
    }
    Rectangle {
        x: 100; y: 200; width: 200; height: 60; color: "red"
        PanelShadow { color: "transparent"; radius: 14; offsetY: 6 }
    }
}
)qml");
  const QImage image = grab();
  const auto grey = [&](int x, int y) { return qGreen(image.pixel(x, y)); };
  EXPECT_TRUE(isRed(image.pixel(200, 130))) << "nothing over the card";
  EXPECT_TRUE(isRed(image.pixel(102, 130)));
  EXPECT_LT(grey(200, 163), 200) << "dark just below the card";
  EXPECT_LT(grey(200, 163), grey(200, 97)) << "the offset pushes the shadow down";
  EXPECT_LT(grey(200, 97), 255) << "the blur reaches above the card too";
  EXPECT_LT(grey(200, 163), grey(200, 175)) << "fading with distance";
  EXPECT_NEAR(grey(96, 130), grey(303, 130), 2) << "as wide on either side";
  EXPECT_EQ(grey(200, 190), 255) << "nothing beyond the blur's reach";
  EXPECT_EQ(grey(200, 263), 255) << "a clear colour casts nothing";
}

// A symbol's shadow is shaped like the symbol: dark just beside its strokes, none in the corner of
// its box that no stroke comes near (a box's shadow would fill it).
TEST_F(SurfaceViewTest, ASymbolCastsTheShadowOfItsOwnStrokes) {
  place(R"qml(
import QtQuick
import Orvin2.Panel
Rectangle {
    width: 300; height: 300; color: "white"
    PanelIcon {
        x: 100; y: 100; size: 96; symbol: "arrow.up.right"; color: "red"
        PanelShadow { symbol: parent.symbolSource; color: "black"; radius: 8 }
    }
}
)qml");
  const QImage image = grab();
  // The arrow is drawn on a 24-unit grid, 4 pixels a unit here: its shaft runs from (6, 18) to
  // (18, 6), 3 units wide, and its head is the corner (9, 6), (18, 6), (18, 15).
  const auto at = [&](double u, double v) { return image.pixel(int(100 + u * 4), int(100 + v * 4)); };
  EXPECT_TRUE(isRed(at(12, 12))) << "the shaft itself";
  EXPECT_LT(qGreen(at(13.4, 13.4)), 200) << "dark just beside the shaft";
  EXPECT_FALSE(isRed(at(13.4, 13.4)));
  EXPECT_EQ(qGreen(at(21.5, 21.5)), 255) << "no stroke near the box's far corner: no shadow";
  EXPECT_EQ(qGreen(at(2.5, 2.5)), 255) << "nor in the corner across";
}

}  // namespace
}  // namespace orvin2
