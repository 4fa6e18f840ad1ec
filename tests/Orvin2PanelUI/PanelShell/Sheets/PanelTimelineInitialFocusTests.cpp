// The editor timeline's first focus in a real offscreen window: the timeline takes the focus once
// the focus item is in the window, the timeline's keys then reach it, a field the user clicks into
// afterwards keeps the focus however often the owner asks again, several asks before the attempt
// runs make one attempt, a timeline that comes later is focused on the next ask, and leaving the
// window and coming back focuses it again.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

#include "Orvin2PanelUI/PanelShell/Sheets/PanelTimelineInitialFocus.h"
#include "tests/Orvin2PanelUI/Models/Queue/QueueTestSupport.h"

namespace orvin2 {
namespace {

using testsupport::pumpUntil;

// A control holding the focus, a text field, and the editor's timeline inside a loader (off until
// a case lets the timeline come).
constexpr const char* kTimelineScene = R"(
import QtQuick
import QtQuick.Controls
import OrvinEditor.Timeline
Item {
  width: 400; height: 300
  property alias control: control
  property alias field: field
  property alias timelineLoader: timelineLoader
  property alias question: question
  property alias answer: answer
  Popup { id: question; modal: true; focus: true; Item { id: answer; width: 10; height: 10; focus: true } }
  Item { id: control; width: 10; height: 10; focus: true }
  TextInput { id: field; y: 20; width: 100; height: 20 }
  Item {
    y: 60; width: 400; height: 240
    Loader { id: timelineLoader; anchors.fill: parent; sourceComponent: MultiTrackLayoutItem { objectName: "timeline" } }
  }
}
)";

class TimelineFocusScene {
 public:
  explicit TimelineFocusScene(bool withTimeline) {
    QQmlComponent component(&engine);
    component.setData(kTimelineScene, QUrl());
    scene.reset(qobject_cast<QQuickItem*>(component.create()));
    EXPECT_NE(scene, nullptr) << component.errorString().toStdString();
    item("timelineLoader")->setProperty("active", withTimeline);
    scene->setParentItem(window.contentItem());
    window.resize(400, 300);
    window.show();
    window.requestActivate();
    EXPECT_TRUE(pumpUntil([&] { return QGuiApplication::focusWindow() == &window; }));
    EXPECT_TRUE(item("control")->hasActiveFocus());
  }
  ~TimelineFocusScene() {
    focus.reset();
    scene.reset();
  }

  QQuickItem* item(const char* name) const { return scene->property(name).value<QQuickItem*>(); }
  QQuickItem* focused() const { return window.activeFocusItem(); }
  QString focusedName() const { return focused() ? focused()->objectName() : QString(); }
  void place() { focus = std::make_unique<PanelTimelineInitialFocus>(window.contentItem()); }
  // Lets every queued attempt run.
  static void settle() {
    for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
  }

  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> scene;
  std::unique_ptr<PanelTimelineInitialFocus> focus;
};

TEST(PanelTimelineInitialFocusTest, TheTimelineTakesTheFocusOnceAndAFieldClickedAfterwardsKeepsIt) {
  TimelineFocusScene scene(true);
  scene.place();
  ASSERT_TRUE(pumpUntil([&] { return scene.focusedName() == "timeline"; }));
  EXPECT_TRUE(scene.focus->didFocus());
  EXPECT_EQ(scene.focus->attempts(), 1);

  scene.item("field")->forceActiveFocus();
  for (int ask = 0; ask < 3; ++ask) scene.focus->focusTimelineWhenReady();
  TimelineFocusScene::settle();
  EXPECT_EQ(scene.focused(), scene.item("field")) << "later asks leave the user's focus alone";
  EXPECT_EQ(scene.focus->attempts(), 1);

  // Out of the window and back in, as when the editor step is left and shown again.
  scene.focus->setParentItem(nullptr);
  EXPECT_FALSE(scene.focus->didFocus());
  scene.focus->setParentItem(scene.window.contentItem());
  EXPECT_TRUE(pumpUntil([&] { return scene.focusedName() == "timeline"; }));
  EXPECT_EQ(scene.focus->attempts(), 2);
}

TEST(PanelTimelineInitialFocusTest, ATimelineThatComesLaterIsFocusedOnTheNextAskAndAsksMakeOneAttemptAtATime) {
  TimelineFocusScene scene(false);
  scene.place();
  for (int ask = 0; ask < 3; ++ask) scene.focus->focusTimelineWhenReady();
  TimelineFocusScene::settle();
  EXPECT_EQ(scene.focus->attempts(), 1) << "one attempt was queued however often it was asked";
  EXPECT_FALSE(scene.focus->didFocus()) << "no timeline yet";
  EXPECT_EQ(scene.focused(), scene.item("control"));

  scene.item("timelineLoader")->setProperty("active", true);
  TimelineFocusScene::settle();
  EXPECT_EQ(scene.focused(), scene.item("control")) << "nothing looks again before the owner asks";
  scene.focus->focusTimelineWhenReady();
  EXPECT_TRUE(pumpUntil([&] { return scene.focusedName() == "timeline"; }));
  EXPECT_TRUE(scene.focus->didFocus());
}

// "Leave the editor?" asked before the first attempt ran keeps the keys: Return answers it.
TEST(PanelTimelineInitialFocusTest, AnOpenPopUpKeepsTheFocusAndTheNextAskAfterItClosedFocusesTheTimeline) {
  TimelineFocusScene scene(true);
  QObject* question = scene.scene->property("question").value<QObject*>();
  ASSERT_NE(question, nullptr);
  QMetaObject::invokeMethod(question, "open");
  ASSERT_TRUE(pumpUntil([&] { return scene.item("answer")->hasActiveFocus(); }));
  scene.place();
  TimelineFocusScene::settle();
  EXPECT_TRUE(scene.item("answer")->hasActiveFocus()) << "the timeline took the pop-up's keys";
  EXPECT_FALSE(scene.focus->didFocus());

  QMetaObject::invokeMethod(question, "close");
  ASSERT_TRUE(pumpUntil([&] { return !question->property("visible").toBool(); }));
  scene.focus->focusTimelineWhenReady();
  EXPECT_TRUE(pumpUntil([&] { return scene.focusedName() == "timeline"; }));
}

TEST(PanelTimelineInitialFocusTest, AnItemOutsideAnyWindowQueuesNothing) {
  PanelTimelineInitialFocus loose;
  loose.focusTimelineWhenReady();
  TimelineFocusScene::settle();
  EXPECT_EQ(loose.attempts(), 0);
  EXPECT_FALSE(loose.didFocus());
}

}  // namespace
}  // namespace orvin2
