// One routing row of the import screen in an offscreen window, driven by QTest: plain, Ctrl and
// Shift clicks report replace, toggle and range; a secondary click offers "Change Category" with the
// track's own category ticked; the route button opens its list under it (and says so), which filters
// as the user types, picks, and closes on Escape without picking; while routes are read the button is
// disabled; the row's fill eases in with the hover and comes on the structural spring with the
// selection.
#include <gmock/gmock.h>

#include <QColor>
#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Orvin2PanelUI/Controls/Routing/PanelPickerPopover.h"
#include "Orvin2PanelUI/CoreExtensions/PanelTheme.h"
#include "tests/Orvin2PanelUI/Controls/SteppedFrames.h"
#include "tests/Orvin2PanelUI/Screens/Import/ImportViewFixture.h"

namespace orvin2 {
namespace {

const char* kRowHost = R"(
import QtQuick
import Orvin2.Panel
Item {
    id: host
    width: 600; height: 500
    property QtObject theme
    property var clicks: []
    property var picked: "unset"
    property int picks: 0
    property int openings: 0
    property var category: null
    property bool loading: false
    property var chosen: ({name: "Bus 1", type: "bus"})
    property bool selected: false
    RoutingMapView {
        objectName: "row"
        theme: host.theme
        x: 10; y: 10; width: 560
        trackId: "T1"; trackName: "Kick In"; categoryName: "Drums"; categoryColor: 0xFFCC3300
        routes: [{name: "Out 1-2", type: "out"}, {name: "Bus 1", type: "bus"}, {name: "Drum Bus Inactive.", type: "bus"}]
        selectedRoute: host.chosen
        isLoadingRoutes: host.loading
        isSelected: host.selected
        f2mVerdict: 1; f2mAction: 1
        categoryOptions: [{name: "Drums", color: 0xFFCC3300}, {name: "Drums", color: 0xFF000000}, {name: "Bass", color: 0xFF0000CC}]
        changesCategory: true
        onSelectClicked: (kind) => host.clicks = host.clicks.concat([kind])
        onRoutePicked: (route) => { host.picked = route; host.picks += 1 }
        onRoutePickerOpened: host.openings += 1
        onCategoryChosen: (category) => host.category = category
    }
}
)";

class RoutingMapViewTest : public ImportViewFixture {
 protected:
  RoutingMapViewTest() { load(kRowHost, QSize(600, 500)); }
  ~RoutingMapViewTest() override {
    if (QObject* popup = PanelPickerPopover::current()) QMetaObject::invokeMethod(popup, "close");
  }
  QVariantList clicks() { return root->property("clicks").toList(); }
};

TEST_F(RoutingMapViewTest, ClicksReportReplaceToggleAndRange) {
  QQuickItem* name = item("routingRowName");
  ASSERT_NE(name, nullptr);
  clickOn(name, Qt::NoModifier);
  clickOn(name, Qt::ControlModifier);
  clickOn(name, Qt::ShiftModifier);
  clickOn(name, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(clicks(), (QVariantList{0, 1, 2, 2}));
  // The route button takes its own clicks: it never selects the row.
  clickOn(item("routeButton"), Qt::NoModifier);
  EXPECT_EQ(clicks().size(), 4);
  EXPECT_NE(PanelPickerPopover::current(), nullptr);
}

TEST_F(RoutingMapViewTest, ASecondaryClickOffersChangeCategoryWithTheTracksOwnCategoryTicked) {
  clickOn(item("routingRowName"), Qt::NoModifier, Qt::RightButton);
  QObject* submenu = root->findChild<QObject*>("changeCategoryMenu");
  ASSERT_NE(submenu, nullptr);
  EXPECT_EQ(submenu->property("title").toString(), "Change Category");
  std::vector<QObject*> entries;
  for (const char* name : {"Drums", "Bass"}) {
    const auto found = root->findChildren<QObject*>(QStringLiteral("category:") + name);
    for (QObject* entry : found) entries.push_back(entry);
  }
  ASSERT_EQ(entries.size(), 3u);
  int ticked = 0;
  for (QObject* entry : entries) ticked += entry->property("checked").toBool() ? 1 : 0;
  EXPECT_EQ(ticked, 1);  // the other "Drums" has another colour
  QMetaObject::invokeMethod(entries.back(), "triggered");
  EXPECT_EQ(root->property("category").toMap().value("name").toString(), "Bass");
  EXPECT_TRUE(clicks().isEmpty());
}

TEST_F(RoutingMapViewTest, TheRouteListFiltersPicksAndClosesOnEscapeWithoutPicking) {
  EXPECT_EQ(item("routeButtonTitle")->property("text").toString(), "Bus 1");
  EXPECT_EQ(item("routingRowStereoNote")->property("text").toString(), "→ Mono (L+R)");
  clickOn(item("routeButton"), Qt::NoModifier);
  QObject* popup = PanelPickerPopover::current();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(root->property("openings").toInt(), 1) << "the opening is reported";
  const QQuickItem* button = item("routeButton");
  EXPECT_DOUBLE_EQ(popup->property("y").toDouble(), button->mapToScene(QPointF(0, button->height())).y());
  for (char key : std::string("bus")) QTest::keyClick(&window, key);
  settle();
  EXPECT_NE(item("line:option:bus:Drum Bus Inactive."), nullptr);
  EXPECT_EQ(item("line:option:out:Out 1-2"), nullptr);
  QTest::keyClick(&window, Qt::Key_Escape);
  settle();
  EXPECT_EQ(PanelPickerPopover::current(), nullptr);
  EXPECT_EQ(root->property("picks").toInt(), 0);

  clickOn(item("routeButton"), Qt::NoModifier);
  EXPECT_EQ(item("popoverSearchField")->property("text").toString(), "");  // a new list, an empty search
  clickOn(item("line:none"), Qt::NoModifier);
  EXPECT_EQ(root->property("picks").toInt(), 1);
  EXPECT_TRUE(root->property("picked").isNull() || !root->property("picked").isValid());
  EXPECT_EQ(PanelPickerPopover::current(), nullptr);
}

TEST_F(RoutingMapViewTest, WhileRoutesAreReadTheButtonOpensNothing) {
  root->setProperty("loading", true);
  root->setProperty("chosen", QVariant());
  settle();
  EXPECT_EQ(item("routeButtonTitle")->property("text").toString(), "None");
  clickOn(item("routeButton"), Qt::NoModifier);
  EXPECT_EQ(PanelPickerPopover::current(), nullptr);
  EXPECT_EQ(root->property("openings").toInt(), 0);
  clickOn(item("routingRowName"), Qt::NoModifier);
  EXPECT_EQ(clicks(), (QVariantList{0}));  // the rest of the row still selects
}

// The fill on the stepped clock: the hover eases out over 0.15 s (more than half its way in the
// first third), a selection comes on the structural spring, a touch past its 16 % before it settles
// there; with reduce motion both land at once.
class RoutingRowMotionTest : public RoutingMapViewTest {
 protected:
  double fill() { return item("routingRowFill")->property("color").value<QColor>().alphaF(); }
  void hover(bool on) {
    const QQuickItem* name = item("routingRowName");
    const QPointF over = name->mapToScene(QPointF(name->width() / 2, name->height() / 2));
    QTest::mouseMove(&window, (on ? over : QPointF(590, 490)).toPoint());
  }
  SteppedFrames frames;
};

TEST_F(RoutingRowMotionTest, TheHoverEasesInAndTheSelectionComesOnTheStructuralSpring) {
  const std::unique_ptr<QObject> keepGoing = keepQmlAnimationsGoing(engine);
  hover(false);  // the pointer comes from outside the row
  frames.step(300);
  ASSERT_EQ(fill(), 0);
  hover(true);
  frames.step(50);
  EXPECT_GT(fill(), 0.05 * 0.4) << "an ease out";
  EXPECT_LT(fill(), 0.05 * 0.95);
  frames.step(120);
  EXPECT_NEAR(fill(), 0.05, 1e-3) << "after 0.15 s";
  hover(false);
  frames.step(300);
  ASSERT_EQ(fill(), 0);

  root->setProperty("selected", true);
  double peak = 0;
  for (int t = 0; t < 1200; t += 16) {
    frames.step(16);
    peak = std::max(peak, fill());
  }
  EXPECT_GT(peak, 0.16 + 0.002) << "the spring's overshoot";
  EXPECT_LT(peak, 0.16 * 1.1);
  EXPECT_NEAR(fill(), 0.16, 1e-3) << "at rest";
}

TEST_F(RoutingRowMotionTest, WithReduceMotionTheFillChangesAtOnce) {
  theme.setReduceMotion(true);
  hover(false);
  frames.step(16);
  hover(true);
  frames.step(16);
  EXPECT_NEAR(fill(), 0.05, 1e-3);
  root->setProperty("selected", true);
  frames.step(16);
  EXPECT_NEAR(fill(), 0.20, 1e-3) << "selected under the pointer";
}

}  // namespace
}  // namespace orvin2
