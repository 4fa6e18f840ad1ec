// The choice controls in a window: the sliding segmented control writes only an enabled, unselected
// segment and keeps its pill behind the first segment when nothing matches; the picker reports a
// pick and goes on showing the model's value, the menu cell writes the picked entry; the menu cell offers only its loading text while loading and shows each value's help and icon; the
// pop-up look around a caller's picker keeps its ideal size and its entries write the caller's
// selection; a menu without chrome draws nothing and opens only when enabled; the switch draws a
// round knob on a capsule track that follows its state, and takes no input while disabled.
#include <gtest/gtest.h>

#include <QColor>
#include <QQmlProperty>

#include <vector>

#include "tests/Orvin2PanelUI/Controls/ControlViewFixture.h"

namespace orvin2 {
namespace {

using ChoiceViewTest = testing::ControlViewTest;

// Places small QML scenes in the fixture's window, acts on them with synthetic mouse and key
// events, method calls or property writes, and checks the resulting properties and grabbed pixels.
// Items are found by object name through the fixture's child and shown. Pop-ups need time to open
// and lay out, so the tests poll until an entry has a height, and before using the mouse on it
// also until it has a scene position below the top edge. This helper computes the item's centre
// when called, so an item that is still moving would be missed.
void clickCentre(QQuickWindow& window, QQuickItem* item) {
  QTest::mouseClick(&window, Qt::LeftButton, {},
                    item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

TEST_F(ChoiceViewTest, TheSegmentedControlWritesOnlyAnEnabledUnselectedSegment) {
  // The writes counter goes up when the selection property changes, which lets the test tell a
  // click that chose a segment from one that did nothing. The starting selection deliberately
  // matches no segment.
  QQuickItem* control = place(R"qml(
import QtQuick
import Orvin2.Panel
SlidingSegmentedControl {
    property int writes: 0
    x: 10; y: 10; width: 240
    segments: [{ item: "time", title: "Time" }, { item: "bars", title: "Bars" },
               { item: "markers", title: "Markers", isEnabled: false }]
    selection: "none of them"
    onSelectionChanged: writes += 1
}
)qml");
  ASSERT_NE(control, nullptr);
  // With no matching item the index is -1, and the pill's position must not be derived from it: it
  // has to stay at the place of segment 0.
  EXPECT_EQ(control->property("selectedIndex").toInt(), -1);
  QQuickItem* pill = child<QQuickItem>("segmentPill");
  ASSERT_NE(pill, nullptr);
  EXPECT_EQ(pill->x(), 2) << "no match: the pill stays behind the first segment";

  clickCentre(window_, shown("segment:Markers"));
  EXPECT_EQ(control->property("writes").toInt(), 0) << "a disabled segment is not chosen";
  clickCentre(window_, shown("segment:Bars"));
  EXPECT_EQ(control->property("selection").toString(), "bars");
  EXPECT_EQ(control->property("writes").toInt(), 1);
  clickCentre(window_, shown("segment:Bars"));
  EXPECT_EQ(control->property("writes").toInt(), 1) << "the selected segment writes nothing";
}

TEST_F(ChoiceViewTest, PopUpsAndMenuCellsWriteThePickedEntry) {
  // The picker is wired one way round: a pick goes out through onPicked to the model, and the
  // shown value comes back through the binding on selectedItem. Picking Spot therefore gives picks
  // 1 and value "Cursor", which differs from the clicked entry and shows which of the two the
  // picker displays.
  QQuickItem* view = place(R"qml(
import QtQuick
import Orvin2.Panel
Column {
    width: 300
    property alias picker: picker
    property alias cell: cell
    property alias placement: placement
    // A model that takes Start and Cursor as they come and turns Spot into Cursor.
    QtObject {
        id: placement
        property string value: "Start"
        property int picks: 0
        function choose(item) { picks += 1; value = item === "Spot" ? "Cursor" : item }
    }
    OrvinPicker { id: picker; width: 300; title: "Placement"; items: ["Start", "Cursor", "Spot"]
                  selectedItem: placement.value; onPicked: (item) => placement.choose(item) }
    MenuCellView { id: cell; width: 300; items: ["WAV", "AIFF"]; selection: "WAV"
                   isLoading: true; loadingLabel: "Loading formats…"; emptyLabel: "No formats" }
}
)qml");
  ASSERT_NE(view, nullptr);
  auto* picker = view->property("picker").value<QQuickItem*>();
  auto* cell = view->property("cell").value<QQuickItem*>();
  QMetaObject::invokeMethod(picker->findChild<QObject*>("popUpMenu"), "open");
  QQuickItem* spot = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (spot = shown("popUpItem:Spot")) != nullptr && spot->height() > 0; }));
  // An entry can have its height before the menu has been positioned, and a click aimed then would
  // land in the wrong place.
  EXPECT_TRUE(QTest::qWaitFor([&] { return spot->mapToScene(QPointF()).y() > 0; }));
  clickCentre(window_, spot);
  auto* placement = view->property("placement").value<QObject*>();
  EXPECT_EQ(placement->property("picks").toInt(), 1) << "a pick is reported once";
  EXPECT_EQ(picker->property("selectedItem").toString(), "Cursor") << "the picker shows what the model made of the pick";
  QQuickItem* button = nullptr;
  // The button is recognised by having a selection property, since the picker itself calls its
  // value selectedItem. If several descendants had one, the last would be used.
  for (auto* candidate : picker->findChildren<QQuickItem*>()) {
    if (candidate->metaObject()->indexOfProperty("selection") >= 0) button = candidate;
  }
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->property("selection").toString(), "Cursor");
  // If the picker had assigned its own selectedItem on the pick, that would have replaced the QML
  // binding, and this later change of the model would no longer reach it or its button.
  placement->setProperty("value", "Start");
  EXPECT_EQ(picker->property("selectedItem").toString(), "Start") << "and goes on following the model after the pick";
  EXPECT_EQ(button->property("selection").toString(), "Start");

  EXPECT_EQ(cell->property("entries").toList().size(), 0) << "only the loading text while loading";
  // The two items were set from the start, so ending the loading state is enough to bring the
  // entries from 0 to 2.
  cell->setProperty("isLoading", false);
  EXPECT_EQ(cell->property("entries").toList().size(), 2);
  QMetaObject::invokeMethod(cell->findChild<QObject*>("menuCellMenu"), "open");
  QQuickItem* aiff = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (aiff = shown("menuCellItem:AIFF")) != nullptr && aiff->height() > 0; }));
  // Emits the entry's signal directly instead of clicking, so the menu's position does not matter
  // and no second wait is needed.
  QMetaObject::invokeMethod(aiff, "triggered");
  EXPECT_EQ(cell->property("selection").toString(), "AIFF");
}

// A menu cell given help and icons: each entry carries its value's help as its tooltip (a disabled
// one too, shown while the pointer rests on it), the cell's name the current value's, entries and
// the cell show the value's icon, and a value without help attaches none.
TEST_F(ChoiceViewTest, AMenuCellShowsEachValuesHelpAndIcon) {
  // The tooltip is an attached property, which QML reads easily and C++ does not, hence the two
  // helper functions. The tooltip popup is shared between items, so tipShown also compares its
  // text with the item's own: an open tooltip belonging to another item must not count.
  QQuickItem* view = place(R"qml(
import QtQuick
import QtQuick.Controls
import Orvin2.Panel
Column {
    width: 300
    property alias cell: cell
    function tip(item) { return item.ToolTip.text }
    function tipShown(item) { return item.ToolTip.toolTip.opened && item.ToolTip.toolTip.text === item.ToolTip.text }
    MenuCellView { id: cell; width: 300; items: ["Bus 1", "Bus 2", "None"]; selection: "Bus 1"
                   itemHelp: (item) => item === "None" ? undefined : "Mix source — " + item
                   itemIcon: (item) => item === "None" ? "" : "cable.connector"
                   isDisabled: (item) => item === "Bus 2" }
}
)qml");
  ASSERT_NE(view, nullptr);
  auto* cell = view->property("cell").value<QQuickItem*>();
  // Calls the QML helper by name; its untyped parameter and result travel as QVariant, so the item
  // has to be wrapped first. An unset help text comes back as an empty string.
  const auto tip = [&](QQuickItem* item) {
    QVariant text;
    QMetaObject::invokeMethod(view, "tip", Q_RETURN_ARG(QVariant, text), Q_ARG(QVariant, QVariant::fromValue(item)));
    return text.toString().toStdString();
  };
  EXPECT_EQ(tip(child<QQuickItem>("menuCellName")), "Mix source — Bus 1") << "the current value's help";
  EXPECT_TRUE(child<QQuickItem>("menuCellIcon")->isVisible());
  EXPECT_EQ(child<QQuickItem>("menuCellIcon")->property("symbol").toString(), "cable.connector");

  QMetaObject::invokeMethod(cell->findChild<QObject*>("menuCellMenu"), "open");
  QQuickItem* bus2 = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (bus2 = shown("menuCellItem:Bus 2")) != nullptr && bus2->height() > 0; }));
  QQuickItem* none = shown("menuCellItem:None");
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(tip(shown("menuCellItem:Bus 1")), "Mix source — Bus 1");
  EXPECT_EQ(tip(none), "") << "no help, no tooltip";
  // Only the end of the address is compared, so the test does not depend on where the icons are
  // loaded from.
  EXPECT_TRUE(QQmlProperty::read(shown("menuCellItem:Bus 1"), "icon.source").toUrl().toString().endsWith(
      "icons/cable.connector.svg"));
  // An empty icon name must give an empty address, not a path built around an empty name.
  EXPECT_TRUE(QQmlProperty::read(none, "icon.source").toUrl().isEmpty());

  EXPECT_FALSE(bus2->isEnabled());
  EXPECT_TRUE(QTest::qWaitFor([&] { return bus2->mapToScene(QPointF()).y() > 0; }));
  // Moves the pointer without pressing, because the help has to appear on hover alone. The tooltip
  // may open after a delay, so the check that follows polls.
  QTest::mouseMove(&window_, bus2->mapToScene(QPointF(bus2->width() / 2, bus2->height() / 2)).toPoint());
  EXPECT_TRUE(QTest::qWaitFor([&] {
    QVariant shownNow;
    QMetaObject::invokeMethod(view, "tipShown", Q_RETURN_ARG(QVariant, shownNow), Q_ARG(QVariant, QVariant::fromValue(bus2)));
    return shownNow.toBool();
  })) << "a disabled entry still shows its help";
  EXPECT_EQ(tip(bus2), "Mix source — Bus 2");
}

// A picker row opens its menu from a click anywhere on it, its title as well as its button; a click
// while the menu is open only closes it.
TEST_F(ChoiceViewTest, APickerRowOpensItsMenuFromAnywhereOnTheRow) {
  // The caller is its own model here: onPicked writes the pick straight back to selectedItem, so
  // the last step can read the result from the picker.
  QQuickItem* picker = place(R"qml(
import QtQuick
import Orvin2.Panel
OrvinPicker { objectName: "importAtPicker"; x: 10; y: 10; width: 300; title: "Import At"
              items: ["Session Start", "Selection", "Marker"]; selectedItem: "Session Start"
              onPicked: (item) => selectedItem = item }
)qml");
  ASSERT_NE(picker, nullptr);
  auto* menu = picker->findChild<QObject*>("popUpMenu");
  ASSERT_NE(menu, nullptr);
  // A click position in the picker's own coordinates, with a name that is printed when that
  // position fails.
  struct Row {
    const char* what;
    QPointF at;
  };
  const QQuickItem* button = shown("importAtPickerButton");
  ASSERT_NE(button, nullptr);
  // The points run from left to right: 8 units in from the row's left edge, 6 units before the
  // button starts, and the middle of the button, all at half the row's height.
  for (const Row& row : std::vector<Row>{{"the title", QPointF(8, picker->height() / 2)},
                                         {"between the title and the button", QPointF(button->x() - 6, picker->height() / 2)},
                                         {"the button", QPointF(button->x() + button->width() / 2, picker->height() / 2)}}) {
    QTest::mouseClick(&window_, Qt::LeftButton, {}, picker->mapToScene(row.at).toPoint());
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); })) << row.what;
    // The menu has to be gone before the next position is tried, since a click while it is open
    // would close it instead of opening it. Visible stays true during a closing transition, so
    // waiting for it to turn false covers that too.
    QMetaObject::invokeMethod(menu, "close");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !menu->property("visible").toBool(); })) << row.what;
  }
  // Opens the menu once more from the title and picks an entry, so that a menu opened away from
  // the button is shown to work as well.
  QTest::mouseClick(&window_, Qt::LeftButton, {}, picker->mapToScene(QPointF(8, picker->height() / 2)).toPoint());
  QQuickItem* marker = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (marker = shown("popUpItem:Marker")) != nullptr && marker->height() > 0; }));
  EXPECT_TRUE(QTest::qWaitFor([&] { return marker->mapToScene(QPointF()).y() > 0; }));
  clickCentre(window_, marker);
  EXPECT_EQ(picker->property("selectedItem").toString(), "Marker");
}

// An open pop-up marks only its current entry: the others show nothing where the check mark goes
// (no empty box), in the menu's own fill, and every name starts at one place.
TEST_F(ChoiceViewTest, APopUpMenuMarksOnlyTheCurrentEntry) {
  QQuickItem* picker = place(R"qml(
import QtQuick
import Orvin2.Panel
OrvinPicker { width: 300; title: "Casing"; items: ["Title Casing", "lower", "UPPER"]; selectedItem: "lower" }
)qml");
  ASSERT_NE(picker, nullptr);
  QObject* menu = picker->findChild<QObject*>("popUpMenu");
  QMetaObject::invokeMethod(menu, "open");
  QQuickItem* upper = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (upper = shown("popUpItem:UPPER")) != nullptr && upper->height() > 0; }));
  QTest::qWait(300);  // the menu's opening fade
  const QImage shot = grab();
  // The menu's own fill is the reference for "nothing drawn", so the test holds for whatever
  // colour the menu uses.
  const QColor surface = menu->property("surfaceColor").value<QColor>();
  for (const char* name : {"popUpItem:Title Casing", "popUpItem:lower", "popUpItem:UPPER"}) {
    SCOPED_TRACE(name);
    QQuickItem* entry = shown(name);
    ASSERT_NE(entry, nullptr);
    auto* mark = entry->property("indicator").value<QQuickItem*>();
    ASSERT_NE(mark, nullptr);
    // The indicator's box is mapped to scene coordinates, which are then used directly as pixel
    // positions in the grabbed image.
    const QRect area = mark->mapRectToScene(QRectF(0, 0, mark->width(), mark->height())).toRect();
    int drawn = 0;
    // QRect's bottom and right are the last pixels inside it, so the loops include them: a box 16
    // high starting at y 10 has bottom 25.
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) {
        const QColor pixel = shot.pixelColor(x, y);
        // The differences of the three channels are added up, and a small sum still counts as
        // background: 4 off in each channel gives 12 and is ignored, 5 in each gives 15 and is
        // counted as drawn.
        if (std::abs(pixel.red() - surface.red()) + std::abs(pixel.green() - surface.green()) +
                std::abs(pixel.blue() - surface.blue()) > 12) {
          ++drawn;
        }
      }
    }
    if (std::string(name) == "popUpItem:lower") {
      EXPECT_GT(drawn, 0) << "the current entry's check mark";
    } else {
      EXPECT_EQ(drawn, 0) << "nothing before an entry that is not current";
    }
    // Entries are compared with the UPPER entry by left padding, so reserving room for the mark
    // only on the current entry would fail here.
    EXPECT_EQ(entry->property("contentItem").value<QQuickItem*>()->property("leftPadding"),
              upper->property("contentItem").value<QQuickItem*>()->property("leftPadding"));
  }
}

TEST_F(ChoiceViewTest, ThePopUpAroundACallersPickerKeepsItsSizeAndWritesThroughItsEntries) {
  // The entries come from an Instantiator, which creates objects without placing them in any
  // visual parent, so the two handlers insert them into the menu and take them out again.
  // Inserting by index keeps the model's order. Each entry's checked state follows grid, and
  // triggering an entry writes grid.
  QQuickItem* view = place(R"qml(
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import Orvin2.Panel
RowLayout {
    width: 380
    property string grid: "Beats"
    property alias popUp: popUp
    PanelPopUpPicker {
        id: popUp
        current: parent.grid
        Instantiator {
            model: ["Bars", "Beats", "Frames"]
            delegate: MenuItem {
                required property string modelData
                objectName: "grid:" + modelData
                text: modelData; checkable: true; checked: modelData === popUp.parent.grid
                onTriggered: popUp.parent.grid = modelData
            }
            onObjectAdded: (index, item) => popUp.menu.insertItem(index, item)
            onObjectRemoved: (index, item) => popUp.menu.removeItem(item)
        }
    }
}
)qml");
  ASSERT_NE(view, nullptr);
  auto* popUp = view->property("popUp").value<QQuickItem*>();
  // The implicit width is recorded first and must be positive, otherwise the two comparisons below
  // could hold for a picker of no size.
  const double ideal = popUp->implicitWidth();
  EXPECT_GT(ideal, 0);
  EXPECT_EQ(popUp->width(), ideal) << "a wide row does not stretch it";
  view->setWidth(20);
  // Layouts place their children in the polish step, which normally waits for the next frame;
  // forcing it makes the width read below reflect the row of 20.
  view->ensurePolished();
  EXPECT_EQ(popUp->width(), ideal) << "a narrow row does not shrink it";

  clickCentre(window_, popUp);
  QQuickItem* frames = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (frames = shown("grid:Frames")) != nullptr && frames->height() > 0; }));
  EXPECT_TRUE(shown("grid:Beats")->property("checked").toBool());
  QMetaObject::invokeMethod(frames, "triggered");
  EXPECT_EQ(view->property("grid").toString(), "Frames");
}

TEST_F(ChoiceViewTest, AMenuWithoutChromeDrawsNothingAndOpensOnlyWhenEnabled) {
  // The label starts at 20, 20 and measures 120 by 30, so it ends at x 140 and y 50. The sample at
  // 25, 25 lies on it, while those at x 145 and y 55 fall just outside, where a border, arrow or
  // background would show.
  QQuickItem* view = place(R"qml(
import QtQuick
import QtQuick.Controls
import Orvin2.Panel
PlainMenuChrome {
    x: 20; y: 20
    menu: Menu { objectName: "plainMenu"; MenuItem { text: "One" } }
    Rectangle { width: 120; height: 30; color: "#204080" }
}
)qml");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->width(), 120) << "the label's size";
  const QImage shot = grab();
  EXPECT_EQ(shot.pixelColor(25, 25), QColor("#204080"));
  EXPECT_EQ(shot.pixelColor(145, 25), QColor(Qt::black)) << "nothing drawn beside the label";
  EXPECT_EQ(shot.pixelColor(25, 55), QColor(Qt::black)) << "nor below it";

  auto* menu = view->findChild<QObject*>("plainMenu");
  // The disabled case comes first, while the menu has never been opened, so a visible menu could
  // only come from this click.
  view->setEnabled(false);
  clickCentre(window_, view);
  EXPECT_FALSE(menu->property("visible").toBool());
  view->setEnabled(true);
  clickCentre(window_, view);
  EXPECT_TRUE(QTest::qWaitFor([&] { return menu->property("visible").toBool(); }));
  // The menu's y is relative to the control, so 30 is exactly the label's height.
  EXPECT_DOUBLE_EQ(menu->property("y").toDouble(), 30) << "just below the label";
}

// The knob sits at the on or off end of its track, the track is orange only when on, and the knob
// is round (its bounding box's corners show the track, its centre is white).
TEST_F(ChoiceViewTest, TheSwitchDrawsAKnobOnATrackThatFollowsItsState) {
  // The counter follows the toggled signal rather than the checked property. The loop below sets
  // checked from code and the later count is still 1, so only the click is counted.
  QQuickItem* control = place(R"qml(
import QtQuick
import Orvin2.Panel
PanelSwitch { x: 20; y: 20; text: "Add format to filename"; property int toggles: 0; onToggled: toggles += 1 }
)qml");
  ASSERT_NE(control, nullptr);
  QQuickItem* track = child<QQuickItem>("switchTrack");
  QQuickItem* knob = child<QQuickItem>("switchKnob");
  ASSERT_NE(track, nullptr);
  ASSERT_NE(knob, nullptr);
  // Takes a fresh grab on each call, so that polling with it sees a colour animation advance
  // instead of testing one old image again.
  const auto pixelAt = [&](QQuickItem* item, qreal x, qreal y) {
    return QColor(grab().pixel(item->mapToScene(QPointF(x, y)).toPoint()));
  };
  // One state of the switch with the knob's end and the track's colour expected for it.
  struct Case {
    bool checked;
    bool knobOnTheRight;
    bool trackIsAccent;
  };
  for (const Case& c : {Case{false, false, false}, Case{true, true, true}}) {
    SCOPED_TRACE(c.checked ? "on" : "off");
    control->setProperty("checked", c.checked);
    EXPECT_TRUE(QTest::qWaitFor([&] {
      // The knob's centre must pass 60 or 40 percent of the track's width. The band between
      // satisfies neither state, so a knob still sliding through the middle keeps the wait going.
      const qreal centre = knob->x() + knob->width() / 2;
      return c.knobOnTheRight ? centre > track->width() * 0.6 : centre < track->width() * 0.4;
    }));
    // The far end of the track from the knob, once the colour has settled.
    const auto trackIsAccent = [&] {
      // Samples 7 units in from the end the knob has left, because the knob would cover the track
      // at the other end. High red with limited green stands for orange; white or light grey fails
      // on its green value.
      const QColor colour = pixelAt(track, c.knobOnTheRight ? 7 : track->width() - 7, track->height() / 2);
      return colour.red() > 200 && colour.green() < 150;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return trackIsAccent() == c.trackIsAccent; }));
    const QColor middle = pixelAt(knob, knob->width() / 2, knob->height() / 2);
    EXPECT_GT(middle.lightness(), 220) << "the knob is white";
    // Half a unit inside the box's top left corner: a square knob would be as light there as at
    // its centre.
    const QColor corner = pixelAt(knob, 0.5, 0.5);
    EXPECT_LT(corner.lightness(), 200) << "the knob is round: its box's corner shows the track";
  }

  // The loop ends with the switch on, so it is turned off first for the click to have something to
  // turn on.
  control->setProperty("checked", false);
  clickCentre(window_, control);
  EXPECT_TRUE(control->property("checked").toBool()) << "a click on the label turns it on";
  EXPECT_EQ(control->property("toggles").toInt(), 1);

  control->setProperty("enabled", false);
  EXPECT_LT(control->opacity(), 1.0) << "disabled, it is dimmed";
  // Aims at the track itself, the part most clearly meant for clicking, and the count must stay at
  // 1 as well as the state.
  clickCentre(window_, track);
  EXPECT_TRUE(control->property("checked").toBool()) << "disabled, a click changes nothing";
  EXPECT_EQ(control->property("toggles").toInt(), 1);

  // Enabled again because a disabled item cannot take active focus, which the ring and the Space
  // key below depend on.
  control->setProperty("enabled", true);
  QQuickItem* ring = child<QQuickItem>("switchFocusRing");
  ASSERT_NE(ring, nullptr);
  EXPECT_FALSE(ring->isVisible());
  // An item gets active focus only while its window is active, so the test stops here if the
  // window cannot be activated.
  window_.requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  // The earlier click may have left focus on the switch; dropping it makes the next step a real
  // change of focus.
  control->setFocus(false);
  EXPECT_FALSE(ring->isVisible());
  // The Tab reason marks this as focus from the keyboard, the case in which the ring is meant to
  // appear.
  control->forceActiveFocus(Qt::TabFocusReason);
  EXPECT_TRUE(ring->isVisible()) << "keyboard focus shows the ring";
  // The switch is still on from the click on its label, so one press of Space must leave it off.
  QTest::keyClick(&window_, Qt::Key_Space);
  EXPECT_FALSE(control->property("checked").toBool()) << "Space toggles it";
}

}  // namespace
}  // namespace orvin2
