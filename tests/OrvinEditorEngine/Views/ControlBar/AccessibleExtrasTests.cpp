// Accessible values and named actions as assistive tools read them, through Qt's accessibility
// interfaces: an item's value follows its extras, its named actions run, its press still presses,
// and its name, role and states stay those its Accessible attached property gives; an interface
// made before the extras came is replaced, and one made while they were there goes with them.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "tests/Support/QuickItems.h"

// The module's plug-in is imported once for the whole test binary, by TimecodeViewTests.cpp.

namespace orvin::editor {
namespace {

using testsupport::findQuickItem;

// Loads a small QML scene into a real window and reads it back through QAccessible, the way an
// assistive tool would. One rectangle starts with the extras attached and the other without, so
// each test can compare the two. The root's `on` property drives both the value and the selected
// state, while `presses` and `triggered` record which actions ran. The `extrasTarget` alias lets a
// test move the extras from one item to the other at run time.
constexpr const char* kItems = R"qml(
import QtQuick
import OrvinEditor.ControlBar
Item {
    id: root
    width: 200; height: 100
    property bool on: false
    property int presses: 0
    property var triggered: []
    property alias extrasTarget: extras.target
    Rectangle {
        id: star
        objectName: "star"
        x: 10; y: 20; width: 30; height: 30
        Accessible.role: Accessible.Button
        Accessible.name: "Favorite"
        Accessible.selected: root.on
        Accessible.onPressAction: root.presses += 1
        AccessibleExtras {
            id: extras
            target: star
            value: root.on ? "On" : "Off"
            actions: ["Remove from Recents"]
            onActionTriggered: (name) => root.triggered = root.triggered.concat([name])
        }
    }
    Rectangle {
        objectName: "plain"
        width: 10; height: 10
        Accessible.role: Accessible.Button
        Accessible.name: "Plain"
    }
}
)qml";

// Builds a fresh scene for each test. Members are destroyed in reverse order of declaration, so
// the root item goes before the window that shows it and the engine that created it; keep the
// engine first.
class AccessibleExtrasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QQmlComponent component(&engine);
    component.setData(kItems, QUrl());
    // The cast gives null both when the QML fails to load and when its root is not an item. The
    // assertion below then reports the component's error and keeps the test body from running.
    root.reset(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_NE(root, nullptr) << component.errorString().toStdString();
    window.resize(200, 100);
    // This sets only the visual parent, which the item needs to appear in the window; ownership
    // stays with the unique_ptr.
    root->setParentItem(window.contentItem());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  // Asks Qt again on every call instead of keeping a pointer, because an item's interface can be
  // replaced when the extras move. Qt owns the returned interface, so callers must not delete it.
  QAccessibleInterface* iface(const char* name) const {
    return QAccessible::queryAccessibleInterface(findQuickItem(root.get(), QString::fromLatin1(name)));
  }

  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> root;
};

TEST_F(AccessibleExtrasTest, TheValueFollowsTheItemAndTheAttachedNameRoleAndStatesStay) {
  QAccessibleInterface* star = iface("star");
  ASSERT_NE(star, nullptr);
  EXPECT_EQ(star->text(QAccessible::Name), "Favorite");
  EXPECT_EQ(star->role(), QAccessible::Button);
  EXPECT_EQ(star->text(QAccessible::Value), "Off");
  EXPECT_FALSE(star->state().selected);
  // The value is offered in two ways, as the Value text and through the value interface, and both
  // have to agree.
  ASSERT_NE(star->valueInterface(), nullptr);
  EXPECT_EQ(star->valueInterface()->currentValue().toString(), "Off");
  EXPECT_EQ(star->rect().size(), QSize(30, 30));
  // The root sits at the window's origin, so the star's own 10, 20 is also its position in the
  // window before mapping to the screen.
  EXPECT_EQ(star->rect().topLeft(), window.mapToGlobal(QPoint(10, 20)));
  EXPECT_EQ(star->parent()->object(), &window) << "the nearest accessible above: the window";

  // The interface obtained earlier is deliberately reused after the change: value and state must
  // be read live, not copied when the interface was made.
  root->setProperty("on", true);
  EXPECT_EQ(star->text(QAccessible::Value), "On");
  EXPECT_TRUE(star->state().selected);

  // An item without extras keeps Qt Quick's own interface, which has no value.
  QAccessibleInterface* plain = iface("plain");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->text(QAccessible::Name), "Plain");
  EXPECT_TRUE(plain->text(QAccessible::Value).isEmpty());
}

TEST_F(AccessibleExtrasTest, NamedActionsRunAndPressStillPresses) {
  QAccessibleActionInterface* actions = iface("star")->actionInterface();
  ASSERT_NE(actions, nullptr);
  // The press comes from the item's own Accessible handler and is listed ahead of the names from
  // the extras.
  EXPECT_EQ(actions->actionNames(), QStringList({QAccessibleActionInterface::pressAction(), "Remove from Recents"}));

  actions->doAction("Remove from Recents");
  EXPECT_EQ(root->property("triggered").toStringList(), QStringList({"Remove from Recents"}));
  EXPECT_EQ(root->property("presses").toInt(), 0) << "the named action is not a press";
  actions->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(root->property("presses").toInt(), 1);
  actions->doAction("Open");
  EXPECT_EQ(root->property("triggered").toStringList().size(), 1) << "a name not offered does nothing";

  // A disabled control answers no action.
  findQuickItem(root.get(), "star")->setEnabled(false);
  // The action interface fetched before the item was disabled is used again below, so the enabled
  // state has to be checked at the time of each call.
  EXPECT_TRUE(iface("star")->state().disabled);
  actions->doAction("Remove from Recents");
  actions->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(root->property("triggered").toStringList().size(), 1);
  EXPECT_EQ(root->property("presses").toInt(), 1);
}

TEST_F(AccessibleExtrasTest, AnInterfaceMadeBeforeTheExtrasIsReplacedAndTheExtrasTakeTheirsAway) {
  QQuickItem* plain = findQuickItem(root.get(), "plain");
  // This query is part of the setup as well as a check: it makes Qt create and cache an interface
  // for the plain item before the extras arrive. Without it, the replacement would not be
  // exercised.
  ASSERT_TRUE(iface("plain")->text(QAccessible::Value).isEmpty()) << "Qt Quick's own, made and kept";

  // Writing the alias retargets the extras. Their value is still bound to root.on, which is false,
  // so the plain item now reads "Off" while keeping its own name.
  root->setProperty("extrasTarget", QVariant::fromValue<QObject*>(plain));
  EXPECT_EQ(iface("plain")->text(QAccessible::Value), "Off");
  EXPECT_EQ(iface("plain")->text(QAccessible::Name), "Plain");
  EXPECT_TRUE(iface("star")->text(QAccessible::Value).isEmpty()) << "the star it left speaks as before";
  EXPECT_EQ(iface("star")->text(QAccessible::Name), "Favorite");
}

}  // namespace
}  // namespace orvin::editor
