// The sheets in the panel's own views, loaded from the panel's QML module into offscreen windows and
// driven by QTest: "Open Workspace" raises the workspace window and its editor's timeline has the
// keys; Escape there with nothing selected asks "Leave the editor?", on either step, and the question
// answers Return and Escape itself; a commit queues its job, starts
// it and shows the queue screen, also while another job runs; and two panels of one process keep
// their own screens.
#include <gmock/gmock.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlPropertyMap>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>
#include <string>
#include <vector>

#include "Orvin2PanelUI/PanelCore/PanelNavigation.h"
#include "Orvin2PanelUI/PanelCore/PanelNavigator.h"
#include "Orvin2PanelUI/PanelShell/Sheets/PanelImportWorkspace.h"
#include "Orvin2PanelUI/PanelShell/Sheets/PanelSheets.h"
#include "Orvin2PanelUI/PanelShell/Sheets/PanelWorkflowSheet.h"
#include "Orvin2PanelUI/PanelShell/Sheets/PanelSheetsHost.h"
#include "Platform/Defaults/Defaults.h"
#include "tests/Orvin2PanelUI/Models/Queue/QueueTestSupport.h"
#include "tests/Support/QuickItems.h"

// Pulls the statically linked module into the program. Without it, `import Orvin2.Panel` would not
// resolve in the QML snippets of these tests.
Q_IMPORT_QML_PLUGIN(Orvin2PanelQmlPlugin)

namespace orvin2 {
namespace {

using testing::ElementsAre;
using testsupport::pumpUntil;

// Returns the first window with this name, visible or not, and null when there is none. With two
// panels open the name is shared, so it cannot tell their windows apart.
QWindow* windowNamed(const char* name) {
  for (QWindow* window : QGuiApplication::allWindows()) {
    if (window->objectName() == QLatin1String(name)) return window;
  }
  return nullptr;
}

// Looks past hidden windows of the same name. False therefore means that each window with this
// name is hidden, or that none exists.
bool isShown(const char* name) {
  for (QWindow* window : QGuiApplication::allWindows()) {
    if (window->objectName() == QLatin1String(name) && window->isVisible()) return true;
  }
  return false;
}

// The item named `name` in the tree under `root` (positioners' and repeaters' items included).
QQuickItem* findItem(QQuickItem* root, const char* name) {
  // An explicit stack walks the visual tree, starting with `root` itself, which must not be null.
  // childItems() is used because an item's visual parent need not be its QObject parent.
  std::vector<QQuickItem*> pending{root};
  while (!pending.empty()) {
    QQuickItem* item = pending.back();
    pending.pop_back();
    if (item->objectName() == QLatin1String(name)) return item;
    for (QQuickItem* child : item->childItems()) pending.push_back(child);
  }
  return nullptr;
}

// Lays a window's items out now: positioners and layouts place their children when the window
// polishes, which otherwise waits for the next frame.
void settle(QQuickWindow* window) { (void)window->grabWindow(); }

// An ASSERT here leaves click() alone, so the caller goes on and notices through its own next
// check.
void click(QQuickItem* item) {
  ASSERT_NE(item, nullptr);
  // A screen sliding in is still on its way under the pointer: click it where it comes to rest.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ::testsupport::motionsAtRest(item->window()->contentItem()); }));
  // Lays the items out before the centre is computed, because a position read earlier could still
  // change.
  settle(item->window());
  // The centre is taken in the item's own coordinates and then mapped to the window: an item 100
  // wide and 24 high is clicked at its own (50, 12).
  const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
  QTest::mouseClick(item->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

// One panel: its graph's navigation (and, when given, queue) handed to a root view in its own
// offscreen window, as the host hands a panel its graph.
class PanelInWindow {
 public:
  // The graph and the context are filled before the component is created, because the view's
  // bindings read `panel` while it is being built.
  explicit PanelInWindow(QQmlEngine& engine, PanelQueue* queue = nullptr) {
    graph_.insert("navigation", QVariant::fromValue<QObject*>(&navigation));
    // Without a queue the key is still inserted, so QML reads null here and not undefined.
    graph_.insert("queue", QVariant::fromValue<QObject*>(queue));
    graph_.insert("daemon", QVariant::fromValue<QObject*>(nullptr));
    panel_.insert("graph", QVariant::fromValue<QObject*>(&graph_));
    context_ = std::make_unique<QQmlContext>(engine.rootContext());
    context_->setContextProperty("panel", &panel_);
    QQmlComponent component(&engine);
    component.setData("import Orvin2.Panel\nPanelRootView { width: 358; height: 780 }", QUrl());
    // Created in this panel's own context, which lets two panels share an engine and still see
    // different graphs.
    root_.reset(qobject_cast<QQuickItem*>(component.create(context_.get())));
    EXPECT_NE(root_, nullptr) << component.errorString().toStdString();
    window.resize(358, 780);
    root_->setParentItem(window.contentItem());
    window.show();
  }
  // The view goes first, while the context, the property maps and the navigation it is bound to
  // still exist.
  ~PanelInWindow() { root_.reset(); }

  // Neither lookup is checked for null, so this needs a root view that has loaded.
  PanelSheetsHost& host() const {
    auto* sheets = root_->findChild<QObject*>("rootSheets");
    return *qobject_cast<PanelSheetsHost*>(sheets->property("host").value<QObject*>());
  }
  PanelNavigator& navigator() const { return *host().navigator(); }
  // Null until the view has created the item, which is why tests poll this for screens that appear
  // later.
  QQuickItem* item(const char* name) const { return findItem(root_.get(), name); }
  // Reads the state from the view's own model and not from `navigation`, so a test can tell
  // whether the view has followed a change.
  QString shownState() const { return root_->property("model").value<QObject*>()->property("currentState").toString(); }

  // Declared before the maps and the view that point to it, so it is destroyed after them.
  PanelNavigation navigation;
  QQuickWindow window;

 private:
  QQmlPropertyMap graph_;
  QQmlPropertyMap panel_;
  std::unique_ptr<QQmlContext> context_;
  std::unique_ptr<QQuickItem> root_;
};

class PanelSheetViewsTest : public testsupport::QueueFixture {
 protected:
  // Each test gets its own engine. The panels are locals of the test and are gone before it is
  // destroyed, while the queue belongs to the base fixture and outlasts it.
  QQmlEngine engine;
};

TEST_F(PanelSheetViewsTest, OpenWorkspaceRaisesTheWorkspaceWindowAgain) {
  PanelInWindow panel(engine, &queue);
  ASSERT_TRUE(pumpUntil([&] { return panel.item("chooseImport") != nullptr; }));
  click(panel.item("chooseImport"));
  ASSERT_TRUE(pumpUntil([] { return isShown("PanelWorkflowSheet"); }));
  QWindow* workspace = windowNamed("PanelWorkflowSheet");
  EXPECT_EQ(workspace->title().toStdString(), "Import Audio");
  EXPECT_EQ(workspace->width(), 1280);
  EXPECT_EQ(workspace->height(), 760);
  EXPECT_EQ(workspace->transientParent(), &panel.window);

  // The window has to be active before the close shortcut is sent to it.
  workspace->requestActivate();
  ASSERT_TRUE(pumpUntil([&] { return QGuiApplication::focusWindow() == workspace; }));
  QTest::keySequence(workspace, QKeySequence::Close);
  ASSERT_TRUE(pumpUntil([] { return !isShown("PanelWorkflowSheet"); }));
  EXPECT_EQ(panel.navigation.currentState(), AppState::import) << "closing keeps the screen";
  // The item is looked up anew at each poll, because it may be missing at first and may then exist
  // before it is visible.
  ASSERT_TRUE(pumpUntil([&] { return panel.item("openWorkspaceButton") && panel.item("openWorkspaceButton")->isVisible(); }));

  click(panel.item("openWorkspaceButton"));
  EXPECT_TRUE(pumpUntil([] { return isShown("PanelWorkflowSheet"); }));
}

// The editor's timeline has the keys as soon as the workspace shows the editor, without a click into
// it; a return from the session settings step, and the window opened again after a close, focus it
// once more.
TEST_F(PanelSheetViewsTest, TheWorkspaceGivesTheEditorsTimelineTheKeyboardFocusEachTimeItShowsTheEditor) {
  PanelInWindow panel(engine, &queue);
  panel.navigator().chooseFromHomeScreen(AppState::import);
  ASSERT_TRUE(pumpUntil([] { return isShown("PanelWorkflowSheet"); }));
  auto* workspace = qobject_cast<QQuickWindow*>(windowNamed("PanelWorkflowSheet"));
  ASSERT_NE(workspace, nullptr);
  workspace->requestActivate();
  ASSERT_TRUE(pumpUntil([&] { return QGuiApplication::focusWindow() == workspace; }));
  const auto timelineFocused = [&] {
    // activeFocusItem() is null when nothing has the focus, which counts as not focused. The class
    // is matched by its name through the meta-object.
    const QQuickItem* focused = workspace->activeFocusItem();
    return focused != nullptr && focused->inherits("orvin::editor::MultiTrackLayoutItem");
  };
  EXPECT_TRUE(pumpUntil(timelineFocused));

  // Takes the focus off the timeline before the step changes. If it is back after the return, the
  // workspace gave it again and it was not simply left there.
  workspace->activeFocusItem()->setFocus(false);
  panel.navigation.setImportSubScreen(ImportScreens::sessionSettings);
  testsupport::pumpIdle();
  // A condition that must stay false cannot be waited for with pumpUntil, so it is read once after
  // pumpIdle().
  EXPECT_FALSE(timelineFocused());
  panel.navigation.setImportSubScreen(ImportScreens::editor);
  EXPECT_TRUE(pumpUntil(timelineFocused));

  // Closed with the focus elsewhere and opened again from the panel.
  workspace->activeFocusItem()->setFocus(false);
  QTest::keySequence(workspace, QKeySequence::Close);
  ASSERT_TRUE(pumpUntil([] { return !isShown("PanelWorkflowSheet"); }));
  ASSERT_TRUE(pumpUntil([&] { return panel.item("openWorkspaceButton") && panel.item("openWorkspaceButton")->isVisible(); }));
  click(panel.item("openWorkspaceButton"));
  ASSERT_TRUE(pumpUntil([] { return isShown("PanelWorkflowSheet"); }));
  // Uses the pointer from before the close, so this relies on closing to hide the window and on
  // reopening to show the same object.
  workspace->requestActivate();
  ASSERT_TRUE(pumpUntil([&] { return QGuiApplication::focusWindow() == workspace; }));
  EXPECT_TRUE(pumpUntil(timelineFocused)) << "reopened";
}

TEST_F(PanelSheetViewsTest, EscapeWithNothingSelectedAsksToLeaveTheEditorAndLeavingGoesHome) {
  PanelInWindow panel(engine, &queue);
  panel.navigator().chooseFromHomeScreen(AppState::organize);
  ASSERT_TRUE(pumpUntil([] { return isShown("PanelWorkflowSheet"); }));
  QWindow* workspace = windowNamed("PanelWorkflowSheet");
  workspace->requestActivate();
  ASSERT_TRUE(pumpUntil([&] { return QGuiApplication::focusWindow() == workspace; }));

  QTest::keyClick(workspace, Qt::Key_Escape);
  QObject* confirmation = workspace->findChild<QObject*>("HomeExitConfirmation");
  ASSERT_NE(confirmation, nullptr);
  // Finding the object is not enough, since the confirmation exists while closed too. Its `opened`
  // property tells whether it is asking.
  ASSERT_TRUE(pumpUntil([&] { return confirmation->property("opened").toBool(); }));
  EXPECT_EQ(confirmation->property("title").toString().toStdString(), "Leave the editor?");
  EXPECT_EQ(confirmation->property("leaveTitle").toString().toStdString(), "Leave");

  click(workspace->findChild<QQuickItem*>("leaveButton"));
  // Leaving has two effects, the return to the dashboard and the closed workspace, and each is
  // waited for on its own.
  EXPECT_TRUE(pumpUntil([&] { return panel.navigation.currentState() == AppState::dashboard; }));
  EXPECT_TRUE(pumpUntil([] { return !isShown("PanelWorkflowSheet"); }));
}

// On the session settings step too, Escape asks to leave (the bar's Back has no key in this window),
// on the panel's own dialog card; the question then holds the keys over the workspace behind it:
// Escape keeps editing, on the same step, and Return leaves.
TEST_F(PanelSheetViewsTest, TheLeaveQuestionOnTheSettingsStepAnswersEscapeAndReturnItself) {
  PanelInWindow panel(engine, &queue);
  panel.navigator().chooseFromHomeScreen(AppState::organize);
  ASSERT_TRUE(pumpUntil([] { return isShown("PanelWorkflowSheet"); }));
  QWindow* workspace = windowNamed("PanelWorkflowSheet");
  workspace->requestActivate();
  ASSERT_TRUE(pumpUntil([&] { return QGuiApplication::focusWindow() == workspace; }));
  // Moves the open workspace to the settings step directly, so the Escape below is pressed there
  // and not in the editor.
  panel.navigation.setImportSubScreen(ImportScreens::sessionSettings);
  QObject* question = workspace->findChild<QObject*>("HomeExitConfirmation");
  ASSERT_NE(question, nullptr);
  const auto asks = [&] { return question->property("opened").toBool(); };

  QTest::keyClick(workspace, Qt::Key_Escape);
  ASSERT_TRUE(pumpUntil(asks));
  // The question appears on top of the step. Escape has not moved the workspace back to the
  // editor.
  EXPECT_EQ(panel.navigation.importSubScreen(), ImportScreens::sessionSettings);
  EXPECT_EQ(question->property("width").toDouble(), 260) << "the panel's dialog card";
  auto* leave = workspace->findChild<QQuickItem*>("leaveButton");
  ASSERT_NE(leave, nullptr);
  EXPECT_EQ(leave->property("text").toString().toStdString(), "Leave");

  // This Escape goes to the open question and closes it. Had it reached the workspace behind, the
  // question would not be answered.
  QTest::keyClick(workspace, Qt::Key_Escape);
  ASSERT_TRUE(pumpUntil([&] { return !asks(); }));
  EXPECT_EQ(panel.navigation.currentState(), AppState::organize) << "Keep Editing";
  EXPECT_EQ(panel.navigation.importSubScreen(), ImportScreens::sessionSettings) << "the step behind stays";

  // Asks a third time, which also shows that the workspace has the keys again once the question is
  // closed.
  QTest::keyClick(workspace, Qt::Key_Escape);
  ASSERT_TRUE(pumpUntil(asks));
  QTest::keyClick(workspace, Qt::Key_Return);
  EXPECT_TRUE(pumpUntil([&] { return panel.navigation.currentState() == AppState::dashboard; }));
  EXPECT_TRUE(pumpUntil([] { return !isShown("PanelWorkflowSheet"); }));
}

TEST_F(PanelSheetViewsTest, ACommitQueuesAndStartsItsJobAndShowsTheQueueAlsoWhileAnotherRuns) {
  PanelInWindow panel(engine, &queue);
  PanelImportWorkspace* workspace = panel.host().importWorkspace();
  ASSERT_NE(workspace, nullptr);
  ImportJobPayload payload;
  // Starts a job that stays running until the client delivers an outcome, so the commit below has
  // to queue behind it.
  const QueueJob running = workspace->runNow(payload, "Running", "");
  ASSERT_TRUE(pumpUntil([&] { return runsJob(running); }));

  panel.navigator().chooseFromHomeScreen(AppState::import);
  ASSERT_TRUE(pumpUntil([] { return isShown("PanelWorkflowSheet"); }));
  const QueueJob committed = workspace->commit(payload, "Committed", "2 tracks");
  // The first job is still running here, so the queue screen appears because of the commit and
  // does not wait for the committed job to start.
  EXPECT_TRUE(pumpUntil([&] { return panel.shownState() == "processing"; }));
  EXPECT_TRUE(pumpUntil([&] { return panel.item("ProcessingView") && panel.item("ProcessingView")->isVisible(); }));
  EXPECT_TRUE(pumpUntil([] { return !isShown("PanelWorkflowSheet"); }));

  // Ends the first job. The test then waits until the committed one runs before it delivers again,
  // so that each outcome meets its own job.
  client.deliver(PanelRunEvent(testsupport::importOutcome()));
  ASSERT_TRUE(pumpUntil([&] { return runsJob(committed); }));
  client.deliver(PanelRunEvent(testsupport::importOutcome()));
  ASSERT_TRUE(awaitIdle());
  // The journal must match exactly, so each job was started once and in the order it was queued.
  EXPECT_THAT(client.journal, ElementsAre("run Running", "run Committed"));
}

TEST_F(PanelSheetViewsTest, TheToastShowsAHundredAndTwentyPointsAboveTheBottom) {
  PanelInWindow panel(engine, &queue);
  panel.host().sheets()->setCommitMessage("Committed 2 tracks");
  QQuickItem* toast = nullptr;
  // The assignment inside the condition keeps the item found by the last poll, and the null check
  // guards the isVisible() call.
  ASSERT_TRUE(pumpUntil([&] { return (toast = panel.item("CommitToast")) != nullptr && toast->isVisible(); }));
  settle(&panel.window);
  // It rises from the bottom edge as it fades in, and comes to rest there.
  QRectF shown;
  // Waits for both the place and the full opacity. The bottom edge comes to rest at 780 - 120 =
  // 660, and `shown` keeps the last rectangle measured for the checks below.
  EXPECT_TRUE(QTest::qWaitFor([&] {
    shown = toast->mapRectToScene(QRectF(0, 0, toast->width(), toast->height()));
    return shown.bottom() == 780 - 120 && toast->opacity() == 1;
  }));
  EXPECT_DOUBLE_EQ(shown.bottom(), 780 - 120);
  // Half of the panel's width of 358 is 179. One point of tolerance allows for rounding.
  EXPECT_NEAR(shown.center().x(), 358 / 2.0, 1) << "centred";
}

TEST_F(PanelSheetViewsTest, SettingsShowFromThePanelOrOverTheWorkspaceWhileItIsUp) {
  PanelInWindow panel(engine, &queue);
  click(panel.item("settingsButton"));
  EXPECT_TRUE(panel.navigation.isPresentingSettings());
  ASSERT_TRUE(pumpUntil([] { return isShown("PanelSettingsSheet"); }));
  QWindow* settings = nullptr;
  // Takes the visible window of this name, because windowNamed() could return a hidden one.
  for (QWindow* window : QGuiApplication::allWindows()) {
    if (window->objectName() == QLatin1String("PanelSettingsSheet") && window->isVisible()) settings = window;
  }
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->size(), QSize(880, 620));
  EXPECT_EQ(settings->minimumSize(), QSize(820, 560)) << "the user may make it smaller, down to here";
  EXPECT_EQ(settings->maximumWidth(), 950);
  // The width has a real upper limit but the height does not, so a bound far above the window's
  // 620 is enough.
  EXPECT_GT(settings->maximumHeight(), 2000) << "any height";
  EXPECT_EQ(settings->transientParent(), &panel.window);
  click(settings->findChild<QQuickItem*>("settingsDoneButton"));
  EXPECT_TRUE(pumpUntil([] { return !isShown("PanelSettingsSheet"); }));
  EXPECT_FALSE(panel.navigation.isPresentingSettings());

  panel.navigator().chooseFromHomeScreen(AppState::import);
  ASSERT_TRUE(pumpUntil([] { return isShown("PanelWorkflowSheet"); }));
  // Set through the navigation and not by a click, while the workspace is up. The same flag now
  // has to choose the other parent window.
  panel.navigation.setPresentingSettings(true);
  ASSERT_TRUE(pumpUntil([] { return isShown("PanelSettingsSheet"); }));
  int shown = 0;
  for (QWindow* window : QGuiApplication::allWindows()) {
    if (window->objectName() != QLatin1String("PanelSettingsSheet") || !window->isVisible()) continue;
    ++shown;
    EXPECT_EQ(window->transientParent(), windowNamed("PanelWorkflowSheet")) << "over the workspace";
  }
  // Exactly one settings window is visible, so the panel does not show a second one beneath the
  // workspace.
  EXPECT_EQ(shown, 1);
}

TEST_F(PanelSheetViewsTest, TheImportConfirmationConfirmsOnReturnCancelsOnEscapeAndGrowsOnlyInHeight) {
  QQmlComponent component(&engine);
  component.setData(R"(
import QtQuick
import Orvin2.Panel
PanelImportConfirmation {
  property int confirms: 0
  property int cancels: 0
  title: "Import into Pro Tools?"
  primaryTitle: "Import"
  onConfirmed: confirms++
  onCancelled: cancels++
})", QUrl());
  std::unique_ptr<QQuickItem> card(qobject_cast<QQuickItem*>(component.create()));
  ASSERT_NE(card, nullptr) << component.errorString().toStdString();
  QQuickWindow window;
  window.resize(300, 400);
  card->setParentItem(window.contentItem());
  window.show();
  window.requestActivate();
  ASSERT_TRUE(pumpUntil([&] { return QGuiApplication::focusWindow() == &window; }));
  // The card handles Return and Escape itself, so it needs the focus inside the active window.
  card->forceActiveFocus();

  card->setProperty("message", "One line.");
  settle(&window);
  // The height for one line is the base that the wrapped message is compared with. Each new
  // message is laid out before the card is measured.
  const qreal shortHeight = card->height();
  card->setProperty("message", QString("A long explanation of what the import will do. ").repeated(8));
  settle(&window);
  EXPECT_GT(card->height(), shortHeight) << "a long message wraps";
  EXPECT_EQ(card->width(), 260);

  QTest::keyClick(&window, Qt::Key_Return);
  // Sent right after Return with the card still open. One count for each signal shows that neither
  // key triggers the other.
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_EQ(card->property("confirms").toInt(), 1);
  EXPECT_EQ(card->property("cancels").toInt(), 1);
  EXPECT_TRUE(card->isVisible()) << "the caller closes it";

  // Read before `dark` is switched off, so the first comparison also shows that the card starts
  // out dark.
  const QColor dark = card->property("color").value<QColor>();
  card->setProperty("dark", false);
  EXPECT_EQ(dark, QColor::fromRgbF(18 / 255.0F, 18 / 255.0F, 18 / 255.0F));
  EXPECT_EQ(card->property("color").value<QColor>(), QColor::fromRgbF(245 / 255.0F, 245 / 255.0F, 245 / 255.0F));
  // The card was declared before the window and would otherwise be destroyed after it. Deleting it
  // here takes it out of a window that still exists.
  card.reset();
}

TEST_F(PanelSheetViewsTest, SettingsMenuRowsMarkCheckedItemsAndSubmenusAndPlaceTheirTitles) {
  QQmlComponent component(&engine);
  component.setData(R"(
import QtQuick
import QtQuick.Controls
import Orvin2.Panel
Menu {
  property var rows: [itemAt(0), itemAt(1), itemAt(2), itemAt(3)]
  delegate: SettingsMenuItem {}
  Action { text: "Peak" }
  Action { text: "RMS"; checkable: true; checked: true }
  Action { text: "Folder"; icon.source: "qrc:/qt-project.org/imports/Orvin2/Panel/Controls/icons/gearshape.svg" }
  Menu { title: "More" }
})", QUrl());
  std::unique_ptr<QObject> holder(component.create());
  ASSERT_NE(holder, nullptr) << component.errorString().toStdString();
  QQuickWindow window;
  window.resize(400, 300);
  window.show();
  // A popup needs an item inside a window as its parent before it can open, so this comes before
  // the call to open().
  holder->setProperty("parent", QVariant::fromValue(window.contentItem()));
  QMetaObject::invokeMethod(holder.get(), "open");
  // The rows are inspected with the menu open, because an item inside a closed popup reports
  // itself as not visible.
  ASSERT_TRUE(pumpUntil([&] { return holder->property("opened").toBool(); }));
  const QVariantList rows = holder->property("rows").toList();
  struct Expected {
    bool check;
    bool arrow;
    double titleStart;
  };
  // In menu order: Peak, RMS, Folder, More. The check mark and the submenu arrow leave the title
  // at 26, while the icon of Folder moves it by 20 to 46.
  const std::vector<Expected> expected{{false, false, 26}, {true, false, 26}, {false, false, 46}, {false, true, 26}};
  for (std::size_t index = 0; index < expected.size(); ++index) {
    auto* row = rows.at(static_cast<int>(index)).value<QQuickItem*>();
    ASSERT_NE(row, nullptr);
    SCOPED_TRACE(row->property("text").toString().toStdString());
    EXPECT_GE(row->implicitWidth(), 120);
    EXPECT_EQ(row->implicitHeight(), 24);
    EXPECT_EQ(row->property("indicator").value<QQuickItem*>()->isVisible(), expected[index].check);
    EXPECT_EQ(row->property("arrow").value<QQuickItem*>()->property("visible").toBool(), expected[index].arrow);
    EXPECT_EQ(row->property("contentItem").value<QQuickItem*>()->property("leftPadding").toDouble(),
              expected[index].titleStart);
  }
  // Deletes the menu while the window it is parented to still exists, since the window was
  // declared later and would go first.
  holder.reset();
}

TEST_F(PanelSheetViewsTest, TwoPanelsOfOneProcessKeepTheirOwnScreens) {
  PanelInWindow seven(engine);
  // Both panels share the engine and the process but have a navigation each. Neither is given a
  // queue.
  PanelInWindow eight(engine);
  seven.navigator().chooseFromHomeScreen(AppState::exportScreen);
  // Waiting for the first panel to follow makes the next check meaningful: by then a shared state
  // would have shown in the second panel too.
  EXPECT_TRUE(pumpUntil([&] { return seven.shownState() == "export"; }));
  EXPECT_EQ(eight.shownState().toStdString(), "dashboard");
  EXPECT_EQ(eight.navigation.currentState(), AppState::dashboard);
  // Looks at the windows of both panels, so choosing the export screen opened no workspace for
  // either.
  EXPECT_FALSE(isShown("PanelWorkflowSheet"));
}

TEST_F(PanelSheetViewsTest, ASettingWrittenInOnePanelShowsInTheOther) {
  // Settings outlast a test run, so a stored value is removed first and both panels begin with the
  // default of true.
  platform::Defaults("com.varda-co.orvin2").remove("Orvin2.settings.linkedBPM");
  PanelInWindow seven(engine);
  PanelInWindow eight(engine);
  seven.navigator().chooseFromHomeScreen(AppState::import);
  eight.navigator().chooseFromHomeScreen(AppState::import);
  // Both workspaces have the same object name, so the panel window they belong to tells them
  // apart. The window may be hidden, which is why the callers check isVisible().
  const auto workspaceOf = [](const PanelInWindow& panel) -> QWindow* {
    for (QWindow* window : QGuiApplication::allWindows()) {
      if (window->objectName() == QLatin1String("PanelWorkflowSheet") && window->transientParent() == &panel.window) {
        return window;
      }
    }
    return nullptr;
  };
  ASSERT_TRUE(pumpUntil([&] { return workspaceOf(seven) && workspaceOf(seven)->isVisible(); }));
  ASSERT_TRUE(pumpUntil([&] { return workspaceOf(eight) && workspaceOf(eight)->isVisible(); }));
  // Finds the setting's object again at each use, within the given panel's own workspace.
  const auto linkedBPM = [&](const PanelInWindow& panel) { return workspaceOf(panel)->findChild<QObject*>("linkedBPM"); };
  // Confirms the default in the second panel before the write, so the false it shows later must
  // have come from the first.
  EXPECT_EQ(linkedBPM(eight)->property("value"), QVariant(true));

  linkedBPM(seven)->setProperty("value", false);
  // The change is waited for and not read at once, because the second panel learns of it through
  // the settings and not from this call.
  EXPECT_TRUE(pumpUntil([&] { return linkedBPM(eight)->property("value") == QVariant(false); }));
}

}  // namespace
}  // namespace orvin2
