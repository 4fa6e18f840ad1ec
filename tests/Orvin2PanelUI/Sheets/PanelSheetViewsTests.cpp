// The sheets in the panel's own views, loaded from the panel's QML module into offscreen windows and
// driven by QTest: "Open Workspace" raises the workspace window; Escape there with nothing selected
// asks "Leave the editor?"; a commit queues its job, starts it and shows the queue screen, also while
// another job runs; and two panels of one process keep their own screens.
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

#include "Orvin2PanelUI/PanelCore/PanelNavigation.h"
#include "Orvin2PanelUI/PanelCore/PanelNavigator.h"
#include "Orvin2PanelUI/Sheets/PanelImportWorkspace.h"
#include "Orvin2PanelUI/Sheets/PanelSheets.h"
#include "Orvin2PanelUI/Sheets/PanelWorkflowSheet.h"
#include "Orvin2PanelUI/qml/PanelSheetsHost.h"
#include "tests/Orvin2PanelUI/Models/Queue/QueueTestSupport.h"

// The import inside the root view's source finds its types only if the plugin is linked in; with a
// static plugin nothing else here refers to it, so the linker could drop it without this macro.
Q_IMPORT_QML_PLUGIN(Orvin2PanelQmlPlugin)

namespace orvin2 {
namespace {

using testing::ElementsAre;
using testsupport::pumpUntil;

// Searches the top-level windows of the whole process, not those of one panel, and returns the
// first match. With two panels that both hold a sheet of this name the answer could belong to
// either. Null means no such window exists yet.
QWindow* windowNamed(const char* name) {
  for (QWindow* window : QGuiApplication::allWindows()) {
    if (window->objectName() == QLatin1String(name)) return window;
  }
  return nullptr;
}

// False for a missing window as well as for a hidden one, so a wait for a sheet to go away holds
// whether closing hides the window or destroys it.
bool isShown(const char* name) {
  QWindow* window = windowNamed(name);
  return window != nullptr && window->isVisible();
}

// Aims at the item's middle in scene coordinates: a 100 by 40 item at (10, 20) is clicked at (60,
// 40). It uses the item's own window, so buttons in a sheet work like those in the panel. The null
// assertion returns only from this helper; the calling test records the failure and goes on.
void click(QQuickItem* item) {
  ASSERT_NE(item, nullptr);
  const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
  QTest::mouseClick(item->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

// One panel: its graph's navigation (and, when given, queue) handed to a root view in its own
// offscreen window, as the host hands a panel its graph.
class PanelInWindow {
 public:
  // The maps and the context property are filled before the component is created, because bindings
  // in the root view read `panel.graph` while it is being built. Without a queue the graph still
  // has the key, holding a null object.
  explicit PanelInWindow(QQmlEngine& engine, PanelQueue* queue = nullptr) {
    graph_.insert("navigation", QVariant::fromValue<QObject*>(&navigation));
    graph_.insert("queue", QVariant::fromValue<QObject*>(queue));
    graph_.insert("daemon", QVariant::fromValue<QObject*>(nullptr));
    panel_.insert("graph", QVariant::fromValue<QObject*>(&graph_));
    context_ = std::make_unique<QQmlContext>(engine.rootContext());
    context_->setContextProperty("panel", &panel_);
    QQmlComponent component(&engine);
    component.setData("import Orvin2.Panel\nPanelRootView { width: 358; height: 780 }", QUrl());
    root_.reset(qobject_cast<QQuickItem*>(component.create(context_.get())));
    EXPECT_NE(root_, nullptr) << component.errorString().toStdString();
    window.resize(358, 780);
    // This sets only the visual parent, so the item shows in the window while `root_` keeps
    // ownership.
    root_->setParentItem(window.contentItem());
    window.show();
  }
  // Bindings in the tree read the context, the maps and the navigation, so the tree has to go
  // before them. The member order gives the same sequence; keep `root_` last if members are added.
  ~PanelInWindow() { root_.reset(); }

  // Reaches the host through the QML tree, so it is the one the loaded views use. It needs a root
  // view that loaded, since the lookups are dereferenced directly.
  PanelSheetsHost& host() const {
    auto* sheets = root_->findChild<QObject*>("rootSheets");
    return *qobject_cast<PanelSheetsHost*>(sheets->property("host").value<QObject*>());
  }
  PanelNavigator& navigator() const { return *host().navigator(); }
  QQuickItem* item(const char* name) const { return root_->findChild<QQuickItem*>(name); }
  // Reads the state as the view's model names it, in text, which a test can hold against the enum
  // in `navigation`: `AppState::exportScreen` shows as "export".
  QString shownState() const { return root_->property("model").value<QObject*>()->property("currentState").toString(); }

  PanelNavigation navigation;
  QQuickWindow window;

 private:
  QQmlPropertyMap graph_;
  QQmlPropertyMap panel_;
  std::unique_ptr<QQmlContext> context_;
  std::unique_ptr<QQuickItem> root_;
};

// The engine is a member while panels are locals of the test bodies, so each panel and its context
// are destroyed before the engine they were created with.
class PanelSheetViewsTest : public testsupport::QueueFixture {
 protected:
  QQmlEngine engine;
};

TEST_F(PanelSheetViewsTest, OpenWorkspaceRaisesTheWorkspaceWindowAgain) {
  PanelInWindow panel(engine, &queue);
  panel.navigator().chooseFromHomeScreen(AppState::import);
  ASSERT_TRUE(pumpUntil([] { return isShown("PanelWorkflowSheet"); }));
  QWindow* workspace = windowNamed("PanelWorkflowSheet");
  EXPECT_EQ(workspace->width(), 1280);
  EXPECT_EQ(workspace->height(), 760);
  EXPECT_EQ(workspace->transientParent(), &panel.window);

  workspace->close();
  ASSERT_TRUE(pumpUntil([] { return !isShown("PanelWorkflowSheet"); }));
  EXPECT_EQ(panel.navigation.currentState(), AppState::import) << "closing keeps the screen";
  // The button may not exist yet on the first passes, so the condition tests the pointer before
  // asking for visibility.
  ASSERT_TRUE(pumpUntil([&] { return panel.item("openWorkspaceButton") && panel.item("openWorkspaceButton")->isVisible(); }));

  click(panel.item("openWorkspaceButton"));
  EXPECT_TRUE(pumpUntil([] { return isShown("PanelWorkflowSheet"); }));
}

TEST_F(PanelSheetViewsTest, EscapeWithNothingSelectedAsksToLeaveTheEditorAndLeavingGoesHome) {
  PanelInWindow panel(engine, &queue);
  panel.navigator().chooseFromHomeScreen(AppState::organize);
  ASSERT_TRUE(pumpUntil([] { return isShown("PanelWorkflowSheet"); }));
  QWindow* workspace = windowNamed("PanelWorkflowSheet");
  // Key handling in QML depends on the window being active, so Escape is sent only after the
  // workspace has become the focus window.
  workspace->requestActivate();
  ASSERT_TRUE(pumpUntil([&] { return QGuiApplication::focusWindow() == workspace; }));

  QTest::keyClick(workspace, Qt::Key_Escape);
  QObject* confirmation = workspace->findChild<QObject*>("HomeExitConfirmation");
  ASSERT_NE(confirmation, nullptr);
  ASSERT_TRUE(pumpUntil([&] { return confirmation->property("opened").toBool(); }));
  EXPECT_EQ(confirmation->property("title").toString().toStdString(), "Leave the editor?");
  EXPECT_EQ(confirmation->property("leaveTitle").toString().toStdString(), "Leave");

  // Looked up from the workspace window, because `panel.item` searches only below the panel's root
  // view.
  click(workspace->findChild<QQuickItem*>("leaveButton"));
  EXPECT_TRUE(pumpUntil([&] { return panel.navigation.currentState() == AppState::dashboard; }));
  EXPECT_TRUE(pumpUntil([] { return !isShown("PanelWorkflowSheet"); }));
}

TEST_F(PanelSheetViewsTest, ACommitQueuesAndStartsItsJobAndShowsTheQueueAlsoWhileAnotherRuns) {
  PanelInWindow panel(engine, &queue);
  PanelImportWorkspace* workspace = panel.host().importWorkspace();
  ASSERT_NE(workspace, nullptr);
  ImportJobPayload payload;
  // This first job occupies the queue. The wait that follows makes sure the later commit really
  // meets a running job.
  const QueueJob running = workspace->runNow(payload, "Running", "");
  ASSERT_TRUE(pumpUntil([&] { return runsJob(running); }));

  panel.navigator().chooseFromHomeScreen(AppState::import);
  ASSERT_TRUE(pumpUntil([] { return isShown("PanelWorkflowSheet"); }));
  // The queue screen must appear and the sheet must close now, although the committed job can't
  // start until the first one gets its outcome.
  const QueueJob committed = workspace->commit(payload, "Committed", "2 tracks");
  EXPECT_TRUE(pumpUntil([&] { return panel.shownState() == "processing"; }));
  EXPECT_TRUE(pumpUntil([&] { return panel.item("ProcessingView") && panel.item("ProcessingView")->isVisible(); }));
  EXPECT_TRUE(pumpUntil([] { return !isShown("PanelWorkflowSheet"); }));

  // Ends the first job, which lets the queue start the committed one. The second outcome has to
  // wait until that job runs, or it would arrive with no job to end. The journal then shows each
  // job run once, in order.
  client.deliver(PanelRunEvent(testsupport::importOutcome()));
  ASSERT_TRUE(pumpUntil([&] { return runsJob(committed); }));
  client.deliver(PanelRunEvent(testsupport::importOutcome()));
  ASSERT_TRUE(awaitIdle());
  EXPECT_THAT(client.journal, ElementsAre("run Running", "run Committed"));
}

TEST_F(PanelSheetViewsTest, TwoPanelsOfOneProcessKeepTheirOwnScreens) {
  // Both panels share one engine, and each has its own context with its own `panel` property. A
  // state kept in the engine or in a QML singleton would show up here as `eight` leaving the
  // dashboard.
  PanelInWindow seven(engine);
  PanelInWindow eight(engine);
  seven.navigator().chooseFromHomeScreen(AppState::exportScreen);
  EXPECT_TRUE(pumpUntil([&] { return seven.shownState() == "export"; }));
  EXPECT_EQ(eight.shownState().toStdString(), "dashboard");
  EXPECT_EQ(eight.navigation.currentState(), AppState::dashboard);
  EXPECT_FALSE(isShown("PanelWorkflowSheet"));
}

}  // namespace
}  // namespace orvin2
