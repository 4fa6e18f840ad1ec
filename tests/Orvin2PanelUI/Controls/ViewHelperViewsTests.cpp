// The view-helper kit's QML helpers in an offscreen window: the geometry readers report once laid
// out and on each change, never an unchanged value twice; the first-appearance handler runs once per
// view; the conditional wrappers leave a view exactly as it was when they do not apply.
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QRectF>
#include <QSizeF>
#include <QTest>
#include <QVariantList>

#include "tests/Orvin2PanelUI/Controls/ControlViewFixture.h"


namespace orvin2 {
namespace {

using testing::ControlViewTest;

// Drives the QML helpers from C++ and reads back what their handlers recorded. Each test places a
// QML snippet, changes items found by objectName, and checks properties on the placed root or the
// items themselves. The geometry and first-appearance tests call settle() before they check, so
// pending events have run and the reports are in. The wrapper test reads its results straight
// after the switch changes, without settling.
class ViewHelperViewTest : public ControlViewTest {
 protected:
  // Reads the list afresh on each call; a list kept from before a change does not grow with later
  // reports.
  QVariantList reports(const char* name) { return view_->property(name).toList(); }
  void settle() { QCoreApplication::processEvents(); }
};

TEST_F(ViewHelperViewTest, TheSizeReaderReportsEachNewSizeOnceInOrder) {
  place(R"(
import QtQuick
import Orvin2.Panel
Item {
    property var sizes: []
    Rectangle {
        objectName: "box"
        x: 10; y: 20; width: 100; height: 40
        ViewGeometry.onSizeRead: (size) => { sizes = sizes.concat([size]) }
    }
}
)");
  settle();
  // Stops the test here if the count is off, since the next line indexes the list.
  ASSERT_EQ(reports("sizes").size(), 1) << "reported once laid out";
  EXPECT_EQ(reports("sizes")[0].toSizeF(), QSizeF(100, 40));
  QQuickItem* box = child<QQuickItem>("box");
  ASSERT_NE(box, nullptr);
  // One real change, one repeat of the same width and one move, all before a single settle(): only
  // 120 by 40 may be added.
  box->setWidth(120);
  box->setWidth(120);
  box->setX(50);  // a move is no new size
  settle();
  ASSERT_EQ(reports("sizes").size(), 2);
  EXPECT_EQ(reports("sizes")[1].toSizeF(), QSizeF(120, 40));
}

TEST_F(ViewHelperViewTest, TheFrameReaderReportsInTheChosenSpaceAndFollowsItsAncestors) {
  struct Case {
    const char* space;  // the QML expression of the space; empty: the view's own
    QRectF first;
    QRectF afterTheParentMoved;
  };
  // In the window the frame starts at 10 + 0 + 5 = 15 and 20 + 7 = 27, and moving outer to x 5
  // makes that 20. In its own space and in outer's the numbers stay the same, because outer
  // carries the item along.
  const Case cases[] = {
      {"", QRectF(0, 0, 30, 10), QRectF(0, 0, 30, 10)},
      {"Window.contentItem", QRectF(15, 27, 30, 10), QRectF(20, 27, 30, 10)},
      {"outer", QRectF(5, 7, 30, 10), QRectF(5, 7, 30, 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.space);
    // The space is spliced in as QML source, so it can name the id outer; an empty one becomes
    // null.
    const QByteArray qml = QByteArray(R"(
import QtQuick
import Orvin2.Panel
Item {
    property var frames: []
    x: 10; y: 20
    Item {
        id: outer
        objectName: "outer"
        Item {
            x: 5; y: 7; width: 30; height: 10
            ViewGeometry.frameIn: )") + (c.space[0] != '\0' ? c.space : "null") + R"(
            ViewGeometry.onFrameRead: (frame) => { frames = frames.concat([frame]) }
        }
    }
}
)";
    place(qml.constData());
    settle();
    ASSERT_EQ(reports("frames").size(), 1);
    EXPECT_EQ(reports("frames")[0].toRectF(), c.first);
    // Only the ancestor moves; the observed item's own x stays 5, so the window case needs the
    // reader to follow its parents.
    child<QQuickItem>("outer")->setX(5);
    settle();
    const QVariantList frames = reports("frames");
    EXPECT_EQ(frames.last().toRectF(), c.afterTheParentMoved);
    // Equal first and later frames mean one report in all, different ones mean two.
    EXPECT_EQ(frames.size(), c.first == c.afterTheParentMoved ? 1 : 2) << "an unchanged frame is not reported again";
  }
}

TEST_F(ViewHelperViewTest, TheFirstAppearanceRunsOncePerViewInstance) {
  place(R"(
import QtQuick
import Orvin2.Panel
Item {
    property int runs: 0
    property alias shown: loader.active
    Item {
        objectName: "holder"
        Loader {
            id: loader
            sourceComponent: Item { FirstAppear.onAppeared: runs += 1 }
        }
    }
}
)");
  settle();
  EXPECT_EQ(view_->property("runs").toInt(), 1);
  QQuickItem* holder = child<QQuickItem>("holder");
  ASSERT_NE(holder, nullptr);
  holder->setVisible(false);
  settle();
  holder->setVisible(true);
  settle();
  EXPECT_EQ(view_->property("runs").toInt(), 1) << "hidden and shown again, the same view runs nothing";
  // Turning the Loader off drops its item and turning it on creates a new one. The counter lives
  // on the root, so it survives the swap.
  view_->setProperty("shown", false);
  view_->setProperty("shown", true);
  settle();
  EXPECT_EQ(view_->property("runs").toInt(), 2) << "a view made anew runs once more";

  // A view that starts hidden appears when it first shows.
  place(R"(
import QtQuick
import Orvin2.Panel
Item {
    property int runs: 0
    Item { objectName: "late"; visible: false; FirstAppear.onAppeared: runs += 1 }
}
)");
  settle();
  // From here view_ is the newly placed root, with its own counter starting at 0.
  EXPECT_EQ(view_->property("runs").toInt(), 0);
  child<QQuickItem>("late")->setVisible(true);
  settle();
  EXPECT_EQ(view_->property("runs").toInt(), 1);
}

TEST_F(ViewHelperViewTest, TheConditionalWrappersApplyOnlyWhileTheyHold) {
  struct Case {
    const char* what;
    // The brace opened here is left open on purpose: the shared QML below adds the transformation
    // and the content, then closes it.
    const char* wrapper;  // the wrapper's QML type and its switch
    // Both switch values are QML source, which is why the string keeps its own quotes inside the
    // C++ literal.
    const char* on;       // the switch's value that applies the transformation
    const char* off;      // ... and that leaves the view bare
  };
  const Case cases[] = {
      {"if", "ViewIf { objectName: \"wrapper\"; condition: false", "true", "false"},
      {"ifLet, null", "ViewIfLet { objectName: \"wrapper\"; value: null", "\"accent\"", "null"},
      {"ifLet, undefined", "ViewIfLet { objectName: \"wrapper\"; value: undefined", "\"accent\"", "undefined"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QByteArray qml = QByteArray(R"(
import QtQuick
import Orvin2.Panel
Item {
    )") + c.wrapper + R"(
        transformation: Component {
            Rectangle {
                property Item view
                property var value
                objectName: "frame"
                color: "red"
                implicitWidth: 60; implicitHeight: 30
            }
        }
        Rectangle { objectName: "content"; x: 3; y: 4; width: 40; height: 20; opacity: 0.5; color: "blue" }
    }
}
)";
    place(qml.constData());
    auto* wrapper = child<QQuickItem>("wrapper");
    auto* content = child<QQuickItem>("content");
    ASSERT_NE(wrapper, nullptr);
    ASSERT_NE(content, nullptr);
    // Run before the switch goes on and again after it goes off, so it also proves that unwrapping
    // gives the content back its parent, position, size and opacity.
    const auto bare = [&] {
      EXPECT_EQ(wrapper->property("wrapped").value<QQuickItem*>(), nullptr);
      EXPECT_EQ(content->parentItem(), wrapper);
      EXPECT_EQ(QRectF(content->position(), content->size()), QRectF(3, 4, 40, 20));
      EXPECT_DOUBLE_EQ(content->opacity(), 0.5);
      EXPECT_EQ(shown("frame"), nullptr);
    };
    bare();

    const char* property = std::string(c.what) == "if" ? "condition" : "value";
    const auto set = [&](const char* value) {
      // Lets the QML engine evaluate the value, so null and undefined arrive as QML itself
      // produces them and not as hand-built QVariants.
      QQmlComponent expression(&engine_);
      expression.setData(QByteArray("import QtQml\nQtObject { property var v: ") + value + " }", QUrl());
      std::unique_ptr<QObject> holder(expression.create());
      // ASSERT_NE returns without a value, so this lambda has to stay void, and a failure leaves
      // the lambda only.
      ASSERT_NE(holder, nullptr) << expression.errorString().toStdString();
      wrapper->setProperty(property, holder->property("v"));
    };
    set(c.on);
    // Read without settle(): the wrapper has to apply the transformation as soon as its property
    // is set.
    QQuickItem* frame = wrapper->property("wrapped").value<QQuickItem*>();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(content->parentItem(), frame) << "the transformation holds the view";
    EXPECT_EQ(frame->property("view").value<QQuickItem*>(), content);
    // Only ViewIfLet has a value to pass on to the transformation; ViewIf has just a condition.
    if (std::string(property) == "value") {
      EXPECT_EQ(frame->property("value").toString(), QStringLiteral("accent"));
    }
    // The wrapper takes its implicit width from the transformation's 60, not from the content's
    // width of 40.
    EXPECT_EQ(wrapper->implicitWidth(), 60);

    set(c.off);
    bare();
  }
}

}  // namespace
}  // namespace orvin2
