// The print shortcuts as the panel's root view wires them, in an offscreen window over the real
// export screen (its model's collaborators faked, Kick selected in Pro Tools), the real runner and
// a real job queue: Ctrl+Alt+C on the export screen adds the print "Kick" to the list, and the same
// press does nothing on another screen, with the settings or the print editor over the panel, or
// while the queue runs a job. The relay is taken whenever the export screen shows with neither
// window over it, a running job included.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlPropertyMap>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Orvin2PanelUI/PanelCore/PanelNavigation.h"
#include "Orvin2PanelUI/PanelShell/Sheets/PanelPrintShortcuts.h"
#include "Orvin2PanelUI/Screens/Export/DefaultTemplatePrints.h"
#include "Orvin2PanelUI/Screens/Export/ExportSessionScreen.h"
#include "tests/Orvin2PanelUI/Screens/Export/ExportModelRig.h"
// After the rig, whose helpers name the global test support.
#include "tests/Orvin2PanelUI/Models/Queue/QueueTestSupport.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "tests/Support/QuickItems.h"

// The panel's QML module is imported once for the program, beside the root view's tests.

namespace orvin2 {
namespace {

using exporttest::Rig;

constexpr int kWait = 5000;
constexpr Qt::KeyboardModifiers kCtrlAlt = Qt::ControlModifier | Qt::AltModifier;

class PanelRootPrintShortcutsTest : public testsupport::QueueFixture {
 protected:
  PanelRootPrintShortcutsTest() {
    rig.sessions->publish(exporttest::session("Song"));
    rig.settings->importSettings.templateName = std::string(kDefaultTemplateName);
    rig.settings->categories = {exporttest::category("c1", "ACCAPPELLA"), exporttest::category("c2", "INSTRUMENTAL")};
    rig.ptsl->selectedTracks = {exporttest::track("Kick", "Song Drums")};
    ExportSessionScreen::Dependencies dependencies{.model = rig.model, .queue = queue};
    dependencies.modelDependencies = [this] { return rig.dependencies(); };
    dependencies.clock = &clock;
    screen = std::make_unique<ExportSessionScreen>(std::move(dependencies));

    PanelPrintShortcuts::Services services;
    services.createPrint = [this](SelectionPrintRequest request, PanelPrintShortcuts::AskName askName) {
      ++printsAsked;
      return rig.model.createPrintFromSelection(rig.ptsl, request.individualTracks, request.solo, request.wholeMix,
                                                std::move(askName));
    };
    services.isQueueProcessing = [this] { return queue.isProcessing(); };
    services.bindings = [] { return PrintShortcutBindings::defaults(); };
    services.showMessage = [](std::string) {};
    shortcuts = std::make_unique<PanelPrintShortcuts>(std::move(services));

    graph.insert("navigation", QVariant::fromValue<QObject*>(&navigation));
    graph.insert("queue", QVariant::fromValue<QObject*>(&queue));
    graph.insert("daemon", QVariant::fromValue<QObject*>(nullptr));
    graph.insert("exportScreen", QVariant::fromValue<QObject*>(screen.get()));
    graph.insert("printShortcuts", QVariant::fromValue<QObject*>(shortcuts.get()));
    panel.insert("graph", QVariant::fromValue<QObject*>(&graph));
    context = std::make_unique<QQmlContext>(engine.rootContext());
    context->setContextProperty("panel", &panel);
    QQmlComponent component(&engine);
    component.setData("import Orvin2.Panel\nPanelRootView { width: 900; height: 800 }", QUrl());
    root.reset(qobject_cast<QQuickItem*>(component.create(context.get())));
    EXPECT_NE(root, nullptr) << component.errorString().toStdString();
    window.resize(900, 800);
    root->setParentItem(window.contentItem());
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));

    navigation.setCurrentState(AppState::exportScreen);
    exporttest::driveUntil([&] { return rig.model.phase() == ProToolsExportSessionViewModel::Phase::ready; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return item("printRow:Accappella") != nullptr; }, kWait));
    activate();
  }
  ~PanelRootPrintShortcutsTest() override {
    root.reset();
    QCoreApplication::processEvents();
  }

  QQuickItem* item(const QString& name) const { return ::testsupport::findVisibleQuickItem(window.contentItem(), name); }
  QObject* monitor() const { return root->findChild<QObject*>("printShortcutMonitor"); }
  bool matchesKeys() const { return monitor()->property("matchesKeys").toBool(); }
  bool takesRelayed() const { return monitor()->property("acceptsRelayedShortcuts").toBool(); }
  void activate() {
    window.requestActivate();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == &window; }, kWait));
  }
  // Ctrl+Alt+C into the panel's window; true when it asked for a print.
  bool pressPrintsSomething() {
    const int before = printsAsked;
    QTest::keyClick(&window, Qt::Key_C, kCtrlAlt);
    testsupport::pumpUntil([&] { return !shortcuts->isBusy(); });
    return printsAsked > before;
  }
  QQuickWindow* editorWindow() const {
    for (QWindow* shown : QGuiApplication::topLevelWindows()) {
      if (shown->isVisible() && shown->objectName() == QLatin1String("PrintEditorWindow")) {
        return qobject_cast<QQuickWindow*>(shown);
      }
    }
    return nullptr;
  }

  Rig rig;
  platform::VirtualClock clock;
  std::unique_ptr<ExportSessionScreen> screen;
  int printsAsked = 0;
  std::unique_ptr<PanelPrintShortcuts> shortcuts;
  PanelNavigation navigation;
  QQmlPropertyMap graph;
  QQmlPropertyMap panel;
  QQmlEngine engine;
  std::unique_ptr<QQmlContext> context;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> root;
};

// Also right after a print's rename ended: the hidden name field gives the keys back.
TEST_F(PanelRootPrintShortcutsTest, CtrlAltCOnTheExportScreenAddsThePrintOfTheSelectedTrackAlsoAfterARename) {
  EXPECT_TRUE(matchesKeys());
  EXPECT_TRUE(takesRelayed());
  ASSERT_TRUE(pressPrintsSomething());
  EXPECT_TRUE(QTest::qWaitFor([&] { return item("printRow:Kick") != nullptr; }, kWait)) << "the new print is listed";

  for (const Qt::Key ending : {Qt::Key_Escape, Qt::Key_Return}) {
    SCOPED_TRACE(ending == Qt::Key_Escape ? "after Escape" : "after Return");
    QQuickItem* title = ::testsupport::findQuickItem(item("printRow:Full Mix"), QStringLiteral("nameTitle"));
    ASSERT_NE(title, nullptr);
    QTest::mouseDClick(&window, Qt::LeftButton, Qt::NoModifier, title->mapToScene(QPointF(10, title->height() / 2)).toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("nameField") != nullptr && item("nameField")->hasActiveFocus(); }, kWait));
    EXPECT_FALSE(pressPrintsSomething()) << "the field being edited takes the keys";
    QTest::keyClick(&window, ending);
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("nameField") == nullptr; }, kWait));
    EXPECT_TRUE(pressPrintsSomething()) << "the rename over, the panel takes its shortcuts again";
  }
}

TEST_F(PanelRootPrintShortcutsTest, NothingPrintsOnAnotherScreenUnderTheSettingsOrTheEditorOrWhileAJobRuns) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::function<void()> undo;
    bool takesRelayed;
  };
  const QueueJob job = queue.enqueue(testsupport::importKind(), "Running", "");
  const std::vector<Case> cases{
      {"the dashboard", [&] { navigation.setCurrentState(AppState::dashboard); },
       [&] { navigation.setCurrentState(AppState::exportScreen); }, false},
      {"the settings over the panel", [&] { navigation.setPresentingSettings(true); },
       [&] { navigation.setPresentingSettings(false); }, false},
      {"the print editor open",
       [&] {
         QQuickItem* create = item("CreateCustomPrintRow");
         ASSERT_NE(create, nullptr);
         QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier,
                           create->mapToScene(QPointF(create->width() / 2, create->height() / 2)).toPoint());
         ASSERT_TRUE(QTest::qWaitFor([&] { return editorWindow() != nullptr; }, kWait));
       },
       [&] {
         editorWindow()->close();
         ASSERT_TRUE(QTest::qWaitFor([&] { return editorWindow() == nullptr; }, kWait));
       },
       false},
      // Last: the job runs on to the end of the case.
      {"a job running in the queue",
       [&] {
         queue.startEngine(std::set{job.id});
         ASSERT_TRUE(testsupport::pumpUntil([&] { return runsJob(job); }));
       },
       {}, true},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    each.arrange();
    activate();
    EXPECT_FALSE(matchesKeys());
    EXPECT_EQ(takesRelayed(), each.takesRelayed);
    EXPECT_FALSE(pressPrintsSomething());
    if (each.undo) each.undo();
  }
  EXPECT_EQ(item("printRow:Kick"), nullptr);
}

}  // namespace
}  // namespace orvin2
