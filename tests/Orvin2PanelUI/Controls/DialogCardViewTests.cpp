// The dialog card in a window: Return and Escape on every dialog shape run the right action (or
// none) and close the card; a click runs its button; an empty message takes no room; an open card
// dims the window behind it and keeps its clicks.
#include <gtest/gtest.h>

#include <QColor>
#include <QJSValue>
#include <QQmlContext>
#include <QVariantList>

#include <string>

#include "tests/Orvin2PanelUI/Controls/ControlViewFixture.h"
#include "tests/Orvin2PanelUI/Controls/DialogShapes.h"

namespace orvin2 {
namespace {

// Feeds dialog shapes to a card built from QML text and reads back what key presses and mouse
// clicks in the window did to it. The buttons cross from C++ as a list of maps, the host item
// gives each an action that pushes its label onto ran, and that list tells the tests which button
// ran. A view has to be placed before the card can be reached, and input waits until the card
// reports that it has opened.
constexpr const char* kHost = R"qml(
import QtQuick
import Orvin2.Panel
Item {
    width: 400; height: 300
    property var buttons: []
    property var ran: []
    property alias card: card
    function buttonsOf(list) {
        return list.map(b => ({ label: b.label, role: b.role, isDefault: b.isDefault,
                                action: () => { ran.push(b.label) } }))
    }
    OrvinDialogCard { id: card; title: "Delete 3 prints?"; message: ""; buttons: parent.buttons }
}
)qml";

// Standard leaves the switch and shares the final return, so a value outside the enumerators would
// also come out as "standard".
QString roleName(OrvinDialogButton::Role role) {
  switch (role) {
    case OrvinDialogButton::Role::cancel: return QStringLiteral("cancel");
    case OrvinDialogButton::Role::destructive: return QStringLiteral("destructive");
    case OrvinDialogButton::Role::standard: break;
  }
  return QStringLiteral("standard");
}

class DialogCardViewTest : public testing::ControlViewTest {
 protected:
  // Needs a placed view whose root item exposes the card under the property name card, as both QML
  // texts here do with an alias.
  QObject* card() const { return view_->property("card").value<QObject*>(); }

  // Presents the card with the shape's buttons, presses `key`, and returns the labels whose actions
  // ran (as "a,b").
  std::string press(const testing::DialogShape& shape, Qt::Key key) {
    QVariantList buttons;
    for (const OrvinDialogButton& button : shape.buttons) {
      buttons.append(QVariantMap{{"label", QString::fromStdString(button.label)},
                                 {"role", roleName(button.role)},
                                 {"isDefault", button.isDefault}});
    }
    QVariant made;
    // The actions are JavaScript functions, so the QML side has to add them. A QML function
    // without type annotations takes and returns QVariant, hence that type in both argument
    // macros.
    QMetaObject::invokeMethod(view_.get(), "buttonsOf", Q_RETURN_ARG(QVariant, made),
                              Q_ARG(QVariant, buttons));
    // One view serves every shape and both keys, so the list is emptied before each press;
    // otherwise Escape on the delete confirmation would report "Delete,Cancel" after Return had
    // run Delete.
    view_->setProperty("ran", QVariantList{});
    view_->setProperty("buttons", made);
    card()->setProperty("isPresented", true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return card()->property("opened").toBool(); }));
    QTest::keyClick(&window_, key);
    // Joining all labels lets a key that runs two actions show up as "a,b" and fail the comparison
    // with a single label; no action gives an empty string.
    std::string ran;
    for (const QVariant& label : view_->property("ran").toList()) {
      ran += (ran.empty() ? "" : ",") + label.toString().toStdString();
    }
    return ran;
  }
};

TEST_F(DialogCardViewTest, ReturnAndEscapeOnEveryShape) {
  place(kHost);
  for (const testing::DialogShape& shape : testing::dialogShapes()) {
    SCOPED_TRACE(shape.what);
    EXPECT_EQ(press(shape, Qt::Key_Return), shape.onReturn.value_or(""));
    // With only cancel buttons, for instance, no button answers Return: nothing runs and the card
    // has to stay presented.
    EXPECT_EQ(card()->property("isPresented").toBool(), !shape.onReturn.has_value())
        << "Return closes the card only through a default button";
    // Closes the card where Return left it open and changes nothing where Return closed it.
    // Waiting until it is invisible makes the Escape half start from a fully closed card.
    card()->setProperty("isPresented", false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !card()->property("visible").toBool(); }));

    // For the shape without a cancel button the expected text is empty, yet the card must still
    // close.
    EXPECT_EQ(press(shape, Qt::Key_Escape), shape.onEscape.value_or(""));
    EXPECT_FALSE(card()->property("isPresented").toBool()) << "Escape always closes";
    EXPECT_EQ(card()->property("hasInvisibleEscape").toBool(), shape.invisibleEscape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !card()->property("visible").toBool(); }));
  }
}

TEST_F(DialogCardViewTest, AClickRunsItsButtonThenCloses) {
  place(kHost);
  const testing::DialogShape shape = testing::dialogShapes().front();
  // Shift is there only to get the card presented through press; the exact list compared at the
  // end also shows that it ran nothing.
  press(shape, Qt::Key_Shift);
  QQuickItem* message = shown("dialogMessage");
  ASSERT_NE(message, nullptr);
  EXPECT_FALSE(message->isVisible()) << "an empty message takes no room";
  QQuickItem* cancel = shown("dialogButton:Cancel");
  ASSERT_NE(cancel, nullptr);
  // The click is given in window coordinates, so the button's centre is mapped from its own
  // coordinates to the scene.
  const QPointF centre = cancel->mapToScene(QPointF(cancel->width() / 2, cancel->height() / 2));
  QTest::mouseClick(&window_, Qt::LeftButton, {}, centre.toPoint());
  QStringList ran;
  for (const QVariant& label : view_->property("ran").toList()) ran.append(label.toString());
  EXPECT_EQ(ran, QStringList{QStringLiteral("Cancel")});
  EXPECT_FALSE(card()->property("isPresented").toBool());
}

// Behind an open card the window is dimmed, and a click on the dimmed part reaches nothing behind it
// and leaves the card open.
TEST_F(DialogCardViewTest, AnOpenCardDimsTheWindowAndTakesTheClicksBehindIt) {
  // This host has a white background to measure the dimming against and a full-size mouse area
  // that counts the clicks reaching it.
  place(R"qml(
import QtQuick
import Orvin2.Panel
Rectangle {
    width: 400; height: 300
    color: "white"
    property int behindClicks: 0
    property alias card: card
    MouseArea { anchors.fill: parent; onClicked: parent.behindClicks += 1 }
    OrvinDialogCard { id: card; title: "Delete 3 prints?"; buttons: [{ label: "Cancel", role: "cancel" }] }
}
)qml");
  const QPoint outside(12, 12);
  // Measured before opening as the baseline: white has lightness 255, so a later value under 200
  // means that over a fifth of the light is gone.
  EXPECT_GT(QColor(grab().pixel(outside)).lightness(), 250);
  card()->setProperty("isPresented", true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return card()->property("opened").toBool(); }));
  QQuickItem* scrim = shown("dialogScrim");
  ASSERT_NE(scrim, nullptr);
  EXPECT_TRUE(scrim->isVisible());
  EXPECT_LT(QColor(grab().pixel(outside)).lightness(), 200) << "the window behind is dimmed";

  QTest::mouseClick(&window_, Qt::LeftButton, {}, outside);
  EXPECT_EQ(view_->property("behindClicks").toInt(), 0) << "the click stops at the backdrop";
  EXPECT_TRUE(card()->property("isPresented").toBool());

  // The same click at the same point must count once the card is gone, which shows that the
  // earlier zero came from the card and not from a click that missed the mouse area.
  card()->setProperty("isPresented", false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !card()->property("visible").toBool(); }));
  QTest::mouseClick(&window_, Qt::LeftButton, {}, outside);
  EXPECT_EQ(view_->property("behindClicks").toInt(), 1) << "closed, the window takes clicks again";
}

}  // namespace
}  // namespace orvin2
