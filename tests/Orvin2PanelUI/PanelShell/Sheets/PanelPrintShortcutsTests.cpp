// The print shortcuts in a real offscreen window, driven by QTest key presses: the monitor performs
// a bound combination once through the runner and keeps it (and its repeats) from the focused
// control, lets every press that is not for the panel through, and the runner asks the export model
// for each action's print, drops shortcuts while busy or while the queue processes, asks a name in
// the real "Name your print" sheet and says when nothing is selected.
#include <gmock/gmock.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPromise>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <qcoro/qcorofuture.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2PanelUI/PanelShell/Sheets/PanelPrintShortcutMonitor.h"
#include "Orvin2PanelUI/PanelShell/Sheets/PanelPrintShortcuts.h"
#include "OrvinEditorEngine/Views/TimelineKeyEvent.h"
#include "tests/Orvin2PanelUI/Models/Queue/QueueTestSupport.h"
#include "tests/Support/QuickItems.h"

// The panel's QML module is imported once for the program, beside the sheets' view tests.

namespace orvin2 {
namespace {

using testsupport::pumpUntil;

// The export model's part: records each request and answers with `outcome`; with `asksName` it asks
// for a name as several selected tracks would, and while `held` it waits until released.
struct FakeSelectionPrints {
  // Filled before create() can suspend, so a test may count requests while a run is still held.
  std::vector<SelectionPrintRequest> requests;
  ShortcutPrintOutcome outcome = ShortcutPrintOutcome::created("Kick", 1);
  bool asksName = false;
  std::vector<std::optional<std::string>> names;
  // Null means create() answers without waiting. While set, a request stays open until release().
  std::shared_ptr<QPromise<void>> held;

  // Both parameters are taken by value, so they live in the coroutine's frame and survive the
  // suspensions below.
  QCoro::Task<ShortcutPrintOutcome> create(SelectionPrintRequest request, PanelPrintShortcuts::AskName askName) {
    requests.push_back(request);
    if (held) {
      // The future is kept in a local because release() drops the promise. The coroutine then
      // resumes on its own handle and does not touch `held` again.
      QFuture<void> released = held->future();
      co_await released;
    }
    if (!asksName) co_return outcome;
    QCoro::Task<std::optional<std::string>> asking = askName();
    const std::optional<std::string> name = co_await asking;
    names.push_back(name);
    // No value means the user cancelled. An empty string is still a name and goes on to created().
    if (!name) co_return ShortcutPrintOutcome::cancelled();
    co_return ShortcutPrintOutcome::created(*name, 2);
  }
  // Call this before the shortcut is performed, because create() looks at `held` once, on entry. A
  // later hold() does not stop a request that has passed that check.
  void hold() {
    held = std::make_shared<QPromise<void>>();
    held->start();
  }
  // Needs an earlier hold(), since `held` is dereferenced. The promise is finished before it is
  // dropped: destroying an unfinished QPromise would cancel the future instead of completing it.
  // After the reset, later requests are answered without waiting.
  void release() {
    held->finish();
    held.reset();
  }
};

// Connects PanelPrintShortcuts to plain fields that a test can set and read. The callbacks capture
// `this`, so a Runner has to stay at the address where it was built.
struct Runner {
  Runner() {
    PanelPrintShortcuts::Services services;
    services.createPrint = [this](SelectionPrintRequest request, PanelPrintShortcuts::AskName askName) {
      return prints.create(request, std::move(askName));
    };
    // Reads the field at each call, as the bindings callback does, so a test can change either one
    // after construction and the next shortcut sees it.
    services.isQueueProcessing = [this] { return queueProcessing; };
    services.bindings = [this] { return bindings; };
    services.showMessage = [this](std::string message) { messages.push_back(std::move(message)); };
    shortcuts = std::make_unique<PanelPrintShortcuts>(std::move(services));
  }
  // Also true when no run was started, so a test that expects no print has to check `requests` as
  // well.
  bool settled() const { return !shortcuts->isBusy(); }

  FakeSelectionPrints prints;
  bool queueProcessing = false;
  PrintShortcutBindings bindings = PrintShortcutBindings::defaults();
  std::vector<std::string> messages;
  // Declared last, so it is destroyed first, while the fields its callbacks refer to still exist.
  std::unique_ptr<PanelPrintShortcuts> shortcuts;
};

// A focused control that counts the C, V and F keys reaching it, and a text field beside it.
constexpr const char* kShortcutScene = R"(
import QtQuick
Item {
  width: 300; height: 200
  property int keys: 0
  function count(event) { if (event.key === Qt.Key_C || event.key === Qt.Key_V || event.key === Qt.Key_F) keys++ }
  property alias recorder: recorder
  property alias text: text
  Item { id: recorder; focus: true; Keys.onPressed: (event) => count(event) }
  TextInput { id: text; y: 40; width: 100; height: 20; Keys.onPressed: (event) => count(event) }
}
)";

// Puts the monitor and the QML scene into one active window, with the focus on `recorder`. A press
// sent to the window is then either taken for a shortcut or counted in `keys`.
class ShortcutScene {
 public:
  ShortcutScene() {
    QQmlComponent component(&engine);
    component.setData(kShortcutScene, QUrl());
    scene.reset(qobject_cast<QQuickItem*>(component.create()));
    EXPECT_NE(scene, nullptr) << component.errorString().toStdString();
    // Sets the visual parent, which makes the item part of the window. Ownership stays with
    // `scene`.
    scene->setParentItem(window.contentItem());
    monitor = new PanelPrintShortcutMonitor(window.contentItem());
    monitor->setShortcuts(runner.shortcuts.get());
    monitor->setMatchesKeys(true);
    window.resize(300, 200);
    window.show();
    activate(window);
    // Comes after the window is active, so that the recorder has the real keyboard focus when the
    // first press arrives.
    item("recorder")->forceActiveFocus();
  }
  // Deletes the items while the engine that made them and the window that shows them are still
  // alive.
  ~ShortcutScene() { scene.reset(); }

  // Static because the name sheet and the attached sheet case need it for windows of their own. A
  // failure is recorded but does not stop the caller.
  static void activate(QWindow& shown) {
    shown.requestActivate();
    EXPECT_TRUE(pumpUntil([&] { return QGuiApplication::focusWindow() == &shown; }));
  }
  // Reads the root's alias properties, so it finds `recorder` and `text`. Another name gives null.
  QQuickItem* item(const char* name) const { return scene->property(name).value<QQuickItem*>(); }
  int keysReachingControls() const { return scene->property("keys").toInt(); }
  // sendEvent delivers the press before it returns, so keysReachingControls() can be read on the
  // next line. No release follows, which lets a test send repeats of a key that is still down.
  void press(Qt::Key key, Qt::KeyboardModifiers modifiers, bool repeat = false) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), repeat);
    QGuiApplication::sendEvent(&window, &event);
  }

  // Declared first and so destroyed last: the monitor was given a raw pointer to this runner's
  // shortcuts.
  Runner runner;
  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> scene;
  PanelPrintShortcutMonitor* monitor = nullptr;
};

constexpr Qt::KeyboardModifiers kCtrlAlt = Qt::ControlModifier | Qt::AltModifier;
constexpr Qt::KeyboardModifiers kMetaAlt = Qt::MetaModifier | Qt::AltModifier;

TEST(PanelPrintShortcutsTest, EachDefaultCombinationAsksTheModelForItsPrintAndNeverReachesTheControl) {
  // The two masks below share 0x0800, as the two modifier sets share Alt. What remains is 0x0100
  // with Ctrl and 0x1000 with Meta, which gives 0x0900 and 0x1800.
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    KeyCombination combination;
    SelectionPrintRequest request;
  };
  // Ctrl is Command, Alt Option, Meta Control.
  const std::vector<Case> cases{
      {"Ctrl+Alt+C: selection by solo", Qt::Key_C, kCtrlAlt, {8, 0x0900}, {false, true, false}},
      {"Meta+Alt+C: selection by mute", Qt::Key_C, kMetaAlt, {8, 0x1800}, {false, false, false}},
      {"Ctrl+Alt+V: each track on its own", Qt::Key_V, kCtrlAlt, {9, 0x0900}, {true, true, false}},
      {"Meta+Alt+F: the whole mix", Qt::Key_F, kMetaAlt, {3, 0x1800}, {false, true, true}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    // The translation is checked on its own before the window is involved, so a wrong key code
    // shows up here and not as a missing request below.
    const QKeyEvent event(QEvent::KeyPress, each.key, each.modifiers);
    const auto data = orvin::editor::timelineKeyEventData(event);
    ASSERT_TRUE(data.keyCode.has_value());
    EXPECT_EQ(KeyCombination::from(*data.keyCode, data.modifiers), each.combination);

    // A new scene for each case starts with no requests and a key count of zero, so the exact
    // checks below cover one press.
    ShortcutScene scene;
    scene.press(each.key, each.modifiers);
    ASSERT_TRUE(pumpUntil([&] { return scene.runner.settled(); }));
    EXPECT_THAT(scene.runner.prints.requests, ::testing::ElementsAre(each.request));
    EXPECT_EQ(scene.keysReachingControls(), 0);
    EXPECT_TRUE(scene.runner.messages.empty()) << "a made print shows in the list, not in the toast";
  }
}

TEST(PanelPrintShortcutsTest, AHeldCombinationPerformsOnceAndItsRepeatsAreSwallowed) {
  ShortcutScene scene;
  // Holding the print keeps the first run open, so both repeats arrive while the runner is busy.
  scene.runner.prints.hold();
  scene.press(Qt::Key_C, kCtrlAlt);
  scene.press(Qt::Key_C, kCtrlAlt, true);
  scene.press(Qt::Key_C, kCtrlAlt, true);
  scene.runner.prints.release();
  ASSERT_TRUE(pumpUntil([&] { return scene.runner.settled(); }));
  EXPECT_EQ(scene.runner.prints.requests.size(), 1u);
  EXPECT_EQ(scene.keysReachingControls(), 0) << "nor did the repeats reach the control";
}

TEST(PanelPrintShortcutsTest, PressesNotMeantForThePanelReachTheFocusedControlAndPrintNothing) {
  struct Case {
    // A case that leaves `modifiers` out presses the bound Ctrl+Alt+C. Its arrangement is then the
    // one thing that can keep the press from printing.
    std::string name;
    std::function<void(ShortcutScene&)> arrange;
    Qt::KeyboardModifiers modifiers = kCtrlAlt;
  };
  // Outlives the scenes of the loop, because the last case captures it by reference and attaches
  // it to that scene's window.
  QWindow sheet;
  sheet.resize(100, 100);
  const std::vector<Case> cases{
      {"Shift added", {}, kCtrlAlt | Qt::ShiftModifier},
      {"Alt alone", {}, Qt::AltModifier},
      {"matching is off", [](ShortcutScene& s) { s.monitor->setMatchesKeys(false); }},
      {"the shortcut was cleared",
       [](ShortcutScene& s) { s.runner.bindings = s.runner.bindings.clearing(PrintShortcutAction::soloSelection); }},
      {"the monitor is hidden", [](ShortcutScene& s) { s.monitor->setVisible(false); }},
      {"a text field is being edited", [](ShortcutScene& s) { s.item("text")->forceActiveFocus(); }},
      {"a sheet is attached to the window",
       [&](ShortcutScene& s) {
         sheet.setTransientParent(&s.window);
         sheet.show();
         // Makes the main window active again after the sheet was shown, so the press is tested
         // with a sheet attached and not with the focus gone.
         ShortcutScene::activate(s.window);
       }},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    ShortcutScene scene;
    // The first two cases have no arrangement, and calling an empty std::function would throw.
    if (each.arrange) each.arrange(scene);
    scene.press(Qt::Key_C, each.modifiers);
    EXPECT_EQ(scene.keysReachingControls(), 1) << "the focused control got the key";
    // This holds at once when nothing was started. The empty request list on the next line is what
    // shows that no print was made.
    EXPECT_TRUE(pumpUntil([&] { return scene.runner.settled(); }));
    EXPECT_TRUE(scene.runner.prints.requests.empty());
    // Does nothing in the cases that did not show the sheet.
    sheet.hide();
  }
}

TEST(PanelPrintShortcutsTest, AShortcutWhileARunIsUnderWayOrTheQueueProcessesIsDropped) {
  Runner runner;
  runner.queueProcessing = true;
  runner.shortcuts->perform(PrintShortcutAction::soloSelection);
  // Checked without pumping events: perform() has already turned the shortcut down when it
  // returns.
  EXPECT_FALSE(runner.shortcuts->isBusy());
  EXPECT_TRUE(runner.prints.requests.empty());

  runner.queueProcessing = false;
  // Keeps the solo run open so that the full mix shortcut below meets a busy runner.
  runner.prints.hold();
  runner.shortcuts->perform(PrintShortcutAction::soloSelection);
  EXPECT_TRUE(runner.shortcuts->isBusy());
  runner.shortcuts->perform(PrintShortcutAction::fullMix);
  runner.prints.release();
  ASSERT_TRUE(pumpUntil([&] { return runner.settled(); }));
  // The one request is from the solo run. The full mix was not kept for later, or it would have
  // followed the release.
  EXPECT_EQ(runner.prints.requests.size(), 1u);
  EXPECT_TRUE(runner.messages.empty()) << "a dropped shortcut shows nothing";
}

TEST(PanelPrintShortcutsTest, NothingSelectedAndAnUnreadableSelectionSaySoInTheToast) {
  struct Case {
    ShortcutPrintOutcome outcome;
    std::vector<std::string> messages;
  };
  const std::vector<Case> cases{
      {ShortcutPrintOutcome::nothingSelected(), {"Select the tracks to print in Pro Tools first."}},
      {ShortcutPrintOutcome::failed(std::string(kSelectionReadFailed)), {std::string(kSelectionReadFailed)}},
      {ShortcutPrintOutcome::created("Kick", 1), {}},
  };
  for (const Case& each : cases) {
    Runner runner;
    runner.prints.outcome = each.outcome;
    runner.shortcuts->perform(PrintShortcutAction::muteSelection);
    ASSERT_TRUE(pumpUntil([&] { return runner.settled(); }));
    EXPECT_EQ(runner.messages, each.messages);
  }
}

// The real sheet over a runner whose model asks for a name (several tracks selected).
class NameSheetTest : public ::testing::Test {
 protected:
  // Asking for a name shows the sheet and the end of the question hides it, both through the
  // isAskingNameChanged connection made here.
  NameSheetTest() {
    runner.prints.asksName = true;
    QQmlComponent component(&engine);
    component.setData("import Orvin2.Panel\nPanelShortcutNameSheet {}\n", QUrl());
    sheet.reset(qobject_cast<QQuickWindow*>(component.create()));
    EXPECT_NE(sheet, nullptr) << component.errorString().toStdString();
    sheet->setProperty("shortcuts", QVariant::fromValue<QObject*>(runner.shortcuts.get()));
    // The sheet is the context object, so Qt drops the connection when the sheet is destroyed,
    // which happens before the runner goes.
    QObject::connect(runner.shortcuts.get(), &PanelPrintShortcuts::isAskingNameChanged, sheet.get(),
                     [this] { sheet->setVisible(runner.shortcuts->isAskingName()); });
  }
  void ask() {
    runner.shortcuts->perform(PrintShortcutAction::soloSelection);
    // Holds without pumping because perform() runs through create() to askName() before it
    // returns. An ASSERT in this helper leaves ask(), not the test that called it.
    ASSERT_TRUE(runner.shortcuts->isAskingName());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    ShortcutScene::activate(*sheet);
    field = ::testsupport::findQuickItem(sheet->contentItem(), QStringLiteral("printNameField"));
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return field->hasActiveFocus(); })) << "typing goes straight into the field";
    EXPECT_EQ(field->property("text").toString(), "");
  }
  // Sends one key click per char, so it suits plain ASCII text.
  void type(const char* text) {
    for (const char* c = text; *c != '\0'; ++c) QTest::keyClick(sheet.get(), *c);
  }
  // Returns the names gathered since the fixture was built, so a test that asks twice expects both
  // answers in order.
  std::vector<std::optional<std::string>> finish() {
    EXPECT_TRUE(pumpUntil([&] { return runner.settled(); }));
    EXPECT_FALSE(runner.shortcuts->isAskingName());
    EXPECT_TRUE(pumpUntil([&] { return !sheet->isVisible(); }));
    EXPECT_TRUE(runner.messages.empty()) << "naming ends without a message";
    return runner.prints.names;
  }

  Runner runner;
  QQmlEngine engine;
  std::unique_ptr<QQuickWindow> sheet;
  QQuickItem* field = nullptr;
};

TEST_F(NameSheetTest, ReturnCreatesWithTheNameTrimmedAndTheNextAskStartsEmpty) {
  ask();
  type("  Drum Bus  ");
  QTest::keyClick(sheet.get(), Qt::Key_Return);
  EXPECT_THAT(finish(), ::testing::ElementsAre(std::optional<std::string>("Drum Bus")));

  ask();
  // Three blanks trim to an empty string, which reaches the model as a name with a value.
  type("   ");
  QTest::keyClick(sheet.get(), Qt::Key_Return);
  EXPECT_THAT(finish(), ::testing::ElementsAre(std::optional<std::string>("Drum Bus"), std::optional<std::string>("")))
      << "blanks alone make an empty name, not a cancel";
}

TEST_F(NameSheetTest, EscapeCancelsAndTheGraphsCloseAnswersAPendingRequestWithNone) {
  ask();
  type("Drums");
  QTest::keyClick(sheet.get(), Qt::Key_Escape);
  EXPECT_THAT(finish(), ::testing::ElementsAre(std::nullopt));

  ask();
  // Closing while the sheet waits gives the pending question no name, so create() ends as
  // cancelled and the run settles without a key press.
  runner.shortcuts->close();
  EXPECT_THAT(finish(), ::testing::ElementsAre(std::nullopt, std::nullopt));
  EXPECT_EQ(runner.prints.requests.size(), 2u);
}

}  // namespace
}  // namespace orvin2
