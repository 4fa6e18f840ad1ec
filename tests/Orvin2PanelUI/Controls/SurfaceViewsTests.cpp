// Surfaces and strokes painted in a real window: a stroke's band lies inside the view, and a
// stroke given no shape follows the outermost surface on its content.
#include <gtest/gtest.h>

#include <QColor>
#include <QUrl>
#include <QVariantList>

#include <string>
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

}  // namespace
}  // namespace orvin2
