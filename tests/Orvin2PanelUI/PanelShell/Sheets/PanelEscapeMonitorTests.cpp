// The Escape monitor in a real offscreen window, driven by QTest key presses: a bare Escape meant for
// the screen clears the selection or asks home and never reaches the focused control; while busy it
// is swallowed; every press that is not for the screen reaches the focused control untouched, after
// one question of each kind.
#include <gmock/gmock.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Orvin2PanelUI/Controls/EscapeResponder.h"
#include "Orvin2PanelUI/PanelShell/Sheets/PanelEscapeMonitor.h"
#include "tests/Orvin2PanelUI/Models/Queue/QueueTestSupport.h"

namespace orvin2 {
namespace {

using testsupport::pumpUntil;

class RecordingResponder final : public QObject, public EscapeResponder {
 public:
  bool accepts = true;
  bool busy = false;
  bool selection = false;
  // Mutable because the questions are const in the interface, yet the tests need to know how often
  // they were asked.
  mutable int busyQuestions = 0;
  mutable int selectionQuestions = 0;
  int cleared = 0;
  int askedHome = 0;

  bool acceptsEscape() const override { return accepts; }
  bool isBusy() const override {
    ++busyQuestions;
    return busy;
  }
  bool hasSelection() const override {
    ++selectionQuestions;
    return selection;
  }
  // Only counts: `selection` stays as the test set it, so a test that wants the next Escape to
  // find nothing selected must turn it off itself.
  void clearSelection() override { ++cleared; }
  void askHome() override { ++askedHome; }
};

// A focused control that counts the Escape and A keys reaching it, a text field and a popup beside
// it (modifier keys are not counted).
constexpr const char* kScene = R"(
import QtQuick
import QtQuick.Controls
Item {
  width: 300; height: 200
  property int keys: 0
  function count(event) { if (event.key === Qt.Key_Escape || event.key === Qt.Key_A) keys++ }
  property alias recorder: recorder
  property alias text: text
  property alias popup: popup
  Item { id: recorder; focus: true; Keys.onPressed: (event) => count(event) }
  TextInput { id: text; y: 40; width: 100; height: 20; Keys.onPressed: (event) => count(event) }
  Popup { id: popup; focus: true; width: 60; height: 60; Item { focus: true; Keys.onPressed: (event) => count(event) } }
}
)";

// One window with the QML controls, the monitor and a recording responder. The constructor leaves
// it shown, active and with the recorder focused, so a test can press keys at once.
class EscapeScene {
 public:
  EscapeScene() {
    QQmlComponent component(&engine_);
    component.setData(kScene, QUrl());
    scene_.reset(qobject_cast<QQuickItem*>(component.create()));
    EXPECT_NE(scene_, nullptr) << component.errorString().toStdString();
    // This sets the visual parent only; `scene_` still owns the item.
    scene_->setParentItem(window.contentItem());
    monitor = new PanelEscapeMonitor(window.contentItem());
    monitor->setResponder(&responder);
    window.resize(300, 200);
    window.show();
    // The window has to be the focus window before the recorder takes active focus, since
    // otherwise presses would meet a window that is not active.
    activate(window);
    item("recorder")->forceActiveFocus();
  }
  ~EscapeScene() { scene_.reset(); }

  static void activate(QWindow& shown) {
    // Activation is only a request to the platform, so the focus change is awaited by running the
    // event loop.
    shown.requestActivate();
    EXPECT_TRUE(pumpUntil([&] { return QGuiApplication::focusWindow() == &shown; }));
  }

  // Looks up one of the root's aliases; an unknown name gives null. The popup has its own accessor
  // because a Popup is a QObject but not a QQuickItem, and this cast would return null for it.
  QQuickItem* item(const char* name) const { return scene_->property(name).value<QQuickItem*>(); }
  QObject* popup() const { return scene_->property("popup").value<QObject*>(); }
  int keysReachingControls() const { return scene_->property("keys").toInt(); }

  void press(Qt::Key key = Qt::Key_Escape, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The key goes to this window whichever window has the focus, which is what lets a case press
    // Escape while another window is active.
    QTest::keyClick(&window, key, modifiers);
  }

  // Members are destroyed in reverse order, so the responder outlives the window and the monitor
  // that was given its address, and the engine outlives the scene created with it.
  RecordingResponder responder;
  QQmlEngine engine_;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> scene_;
  PanelEscapeMonitor* monitor = nullptr;
};

TEST(PanelEscapeMonitorTest, AFirstEscapeClearsTheSelectionTheNextAsksHomeNeitherReachesTheControl) {
  EscapeScene scene;
  scene.responder.selection = true;
  scene.press();
  EXPECT_EQ(scene.responder.cleared, 1);
  EXPECT_EQ(scene.responder.askedHome, 0);

  scene.responder.selection = false;
  scene.press();
  EXPECT_EQ(scene.responder.cleared, 1);
  EXPECT_EQ(scene.responder.askedHome, 1);
  EXPECT_EQ(scene.keysReachingControls(), 0) << "both presses were swallowed";
}

TEST(PanelEscapeMonitorTest, EscapeWhileBusyIsSwallowedAndDoesNothing) {
  EscapeScene scene;
  scene.responder.busy = true;
  // With a selection present as well, the test shows that busy is decided first: nothing is
  // cleared.
  scene.responder.selection = true;
  scene.press();
  EXPECT_EQ(scene.responder.cleared + scene.responder.askedHome, 0);
  EXPECT_EQ(scene.keysReachingControls(), 0);
}

TEST(PanelEscapeMonitorTest, PressesNotMeantForTheScreenReachTheFocusedControlUntouched) {
  struct Case {
    std::string name;
    std::function<void(EscapeScene&)> arrange;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  };
  // Declared outside the loop because the cases capture them by reference; each round hides them
  // again so that the next scene starts without them.
  QWindow other;
  other.resize(100, 100);
  QWindow sheet;
  sheet.resize(100, 100);
  const std::vector<Case> cases{
      {"Shift", {}, Qt::ShiftModifier},
      {"Control", {}, Qt::ControlModifier},
      {"Alt", {}, Qt::AltModifier},
      {"Meta", {}, Qt::MetaModifier},
      {"the screen does not accept Escape", [](EscapeScene& s) { s.responder.accepts = false; }},
      {"the monitor is hidden", [](EscapeScene& s) { s.monitor->setVisible(false); }},
      {"an ancestor of the monitor is hidden",
       [](EscapeScene& s) {
         // The monitor's own visible flag is left alone here; an item's effective visibility also
         // follows its ancestors.
         auto* holder = new QQuickItem(s.window.contentItem());
         s.monitor->setParentItem(holder);
         holder->setVisible(false);
       }},
      {"a text field is being edited", [](EscapeScene& s) { s.item("text")->forceActiveFocus(); }},
      {"a popup holds the focus",
       [](EscapeScene& s) {
         QMetaObject::invokeMethod(s.popup(), "open");
         // `opened` turns true only once the popup is fully open, so the press cannot arrive
         // halfway. A failed ASSERT leaves this lambda only, and the case goes on.
         ASSERT_TRUE(pumpUntil([&] { return s.popup()->property("opened").toBool(); }));
       }},
      {"a sheet is attached to the window",
       [&](EscapeScene& s) {
         sheet.setTransientParent(&s.window);
         sheet.show();
         // Showing the sheet may move the focus, so the scene's window is made active again; the
         // attached sheet is then the one reason left for the monitor to stand aside.
         EscapeScene::activate(s.window);
       }},
      {"another window is the focus window",
       [&](EscapeScene& s) {
         other.show();
         EscapeScene::activate(other);
         (void)s;
       }},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    EscapeScene scene;
    if (each.arrange) each.arrange(scene);
    const int before = scene.keysReachingControls();
    scene.press(Qt::Key_Escape, each.modifiers);
    EXPECT_EQ(scene.responder.cleared + scene.responder.askedHome, 0);
    // When another window has the focus, only the responder's silence is checked, not whether the
    // control got the key.
    if (QGuiApplication::focusWindow() == &scene.window) {
      EXPECT_EQ(scene.keysReachingControls(), before + 1) << "the focused control got the key";
    }
    sheet.hide();
    other.hide();
  }
}

TEST(PanelEscapeMonitorTest, EscapeFromTheKeypadActsAndOtherKeysPassAfterOneQuestionOfEachKind) {
  EscapeScene scene;
  scene.press(Qt::Key_Escape, Qt::KeypadModifier);
  EXPECT_EQ(scene.responder.askedHome, 1);

  // The Escape above has already raised both counters, so they are cleared to count the next press
  // alone.
  scene.responder.busyQuestions = scene.responder.selectionQuestions = 0;
  scene.press(Qt::Key_A);
  // Even a key that is not Escape costs one question of each kind, and no more than one.
  EXPECT_EQ(scene.responder.busyQuestions, 1);
  EXPECT_EQ(scene.responder.selectionQuestions, 1);
  EXPECT_EQ(scene.keysReachingControls(), 1);
  EXPECT_EQ(scene.responder.askedHome, 1);
}

TEST(PanelEscapeMonitorTest, AMonitorTakenOutOfItsWindowStopsWatching) {
  EscapeScene scene;
  EXPECT_TRUE(scene.monitor->isWatching());
  // Without a parent item the monitor belongs to no window. The press then reaches the recorder,
  // and the responder is not even asked whether it is busy.
  scene.monitor->setParentItem(nullptr);
  EXPECT_FALSE(scene.monitor->isWatching());
  scene.press();
  EXPECT_EQ(scene.responder.askedHome, 0);
  EXPECT_EQ(scene.responder.busyQuestions, 0);
  EXPECT_EQ(scene.keysReachingControls(), 1);

  // Putting the monitor back resumes the watch without setting the responder again.
  scene.monitor->setParentItem(scene.window.contentItem());
  EXPECT_TRUE(scene.monitor->isWatching());
  scene.press();
  EXPECT_EQ(scene.responder.askedHome, 1);
}

}  // namespace
}  // namespace orvin2
