// The panel's session graph with its real container, each graph linked to a scripted helper of its
// own, on virtual time: what building reports, adopting within the parking period, a stale or
// displaced graph closing for good, a close that waits for the run in flight, every service slot of
// the sheets and screens filled, and the root's sheets over the graph.
#include <QCoreApplication>
#include <QThreadPool>
#include <QVariant>

#include <sndfile.h>
#include <stdlib.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "Orvin2PanelUI/CoreDAW/ProTools/ProToolsTemplateCatalog.h"
#include "Orvin2PanelUI/Models/Queue/PanelQueue.h"
#include "Orvin2PanelUI/PanelCore/PanelNavigation.h"
#include "Orvin2PanelUI/PanelCore/PanelNavigator.h"
#include "Orvin2PanelUI/PanelShell/Orvin2PanelGraph.h"
#include "Orvin2PanelUI/Onboarding/OnboardingCatalog.h"
#include "Orvin2PanelUI/Onboarding/PanelOnboarding.h"
#include "Orvin2PanelUI/PanelShell/PanelOnboardingRoot.h"
#include "Orvin2PanelUI/Screens/Settings/SettingsWindowModel.h"
#include "Orvin2PanelUI/Screens/Home/HomeScreenModel.h"
#include "Orvin2PanelUI/Screens/Home/HomeViewModel.h"
#include "Orvin2PanelUI/PanelShell/Orvin2PanelGraphParking.h"
#include "Orvin2PanelUI/PanelShell/PanelEditorEngine.h"
#include "Orvin2PanelUI/Screens/Import/ImportRun.h"
#include "Orvin2PanelUI/Screens/Import/ImportSessionSettingsScreen.h"
#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "OrvinEditorEngine/Views/MultiTrackEngineModel.h"
#include "Platform/AudioFile/AudioFileWriter.h"
#include "tests/Support/TemporaryFolder.h"
#include "Orvin2PanelUI/Screens/Export/ExportSessionService.h"
#include "VardaProToolsKit/Session/PTSLSessionInfoRepository.h"
#include "Orvin2PanelUI/PanelShell/SessionManagerObservers.h"
#include "Orvin2PanelUI/Screens/Export/ExportSessionScreen.h"
#include "Orvin2PanelUI/Screens/Import/ProToolsImportSessionViewModel.h"
#include "Orvin2Shared/CoreManagers/SessionManager.h"
#include "Orvin2PanelUI/PanelShell/Sheets/PanelSheets.h"
#include "Orvin2PanelUI/PanelShell/Sheets/PanelWorkflowSheet.h"
#include "Orvin2PanelUI/Controls/ControlClock.h"
#include "Orvin2PanelUI/PanelShell/Sheets/PanelSheetsHost.h"
#include "Orvin2PanelUI/CoreExtensions/PanelWorkers.h"
#include "Orvin2PanelUI/CoreManagers/Settings/SettingsManager.h"
#include "Orvin2PanelUI/PanelCore/DaemonRouteDiscovery.h"
#include "Orvin2PanelUI/PanelShell/ImportRunWiring.h"
#include "Orvin2PanelUI/PanelShell/PanelSheetsWiring.h"
#include "tests/Orvin2PanelUI/PanelShell/ServiceSlots.h"
#include "Orvin2Shared/PanelWire/PanelOutcomeFrame.h"
#include "Orvin2Shared/PanelWire/PanelShutdownRequest.h"
#include "Platform/Paths/Paths.h"
#include "VardaAAXPanelKit/AAXPanelClient/PanelClockTimers.h"
#include "Platform/Logging/LogCapture.h"
#include "tests/Orvin2PanelUI/PanelCore/DaemonLinkFixture.h"
#include "tests/Support/QtEventLoopDriver.h"
#include "StandIns/ProTools/ProToolsStandIn.h"
#include "VardaProToolsKit/Envelope/PTSLCommand.h"
// After the link fixture, whose helpers name the global test support.
#include "tests/Orvin2PanelUI/Models/Queue/QueueTestSupport.h"

namespace orvin2 {
namespace {

using namespace linktest;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using ::testsupport::emptySlots;
using ::testsupport::slotIndices;

// A helper for one graph: answers analytics reports, holds every run until the test ends it.
class GraphHelper {
 public:
  explicit GraphHelper(const varda::panelkit::PanelPaths& paths)
      : helper(paths.socketURL(), "0.8.0", [](const PanelFrame& frame) {
          std::vector<PanelFrame> answer;
          if (frame.opcode == Orvin2Wire::opcode(Orvin2Command::analytics)) {
            answer.push_back(PanelFrame(PanelOpcode::result, frame.requestId, {}));
          }
          return answer;
        }) {}

  std::size_t reports() const { return helper.receivedWith(Orvin2Wire::opcode(Orvin2Command::analytics)).size(); }
  std::size_t shutdowns() const { return helper.receivedWith(PanelOpcode::shutdown).size(); }
  std::vector<PanelFrame> runs() const { return helper.receivedWith(Orvin2Wire::opcode(Orvin2Command::runImport)); }

  ScriptedHelper helper;
};

class PanelGraphTest : public testing::Test {
 protected:
  PanelGraphTest() {
    ::setenv("PTSL_PORT", "1", 1);
    const fs::path runtime = platform::Paths::runtime();
    PanelWorkers workers;
    workers.onboarding = onboarding_;
    services_ = std::make_unique<PanelProcessServices>(
        PanelProcessServices::Sources{.workspace = platform::Workspace(runtime / "graph-workspace"),
                                      .defaultTemplate = {},
                                      .workers = std::move(workers)},
        clock_);
  }
  ~PanelGraphTest() override {
    graphs_.clear();
    for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
  }

  // A new graph with a helper of its own, as the parking builds it.
  std::shared_ptr<Orvin2PanelGraph> build() {
    const int serial = static_cast<int>(helpers_.size()) + 1;
    const varda::panelkit::PanelPaths paths("com.example.graph" + std::to_string(serial), "Orvin Extension.app",
                                            "orvin2-panel-daemon", "orvin2-graph.sock");
    helpers_.push_back(std::make_unique<GraphHelper>(paths));
    auto graph = Orvin2PanelGraph::build(Orvin2PanelGraph::Dependencies{
        .container = {.daemon = PanelDaemonClient::Configuration{.paths = paths,
                                                                 .product = Orvin2Wire::bundleIdentifier(),
                                                                 .logSubsystem = kLinkLogSubsystem,
                                                                 .additionalSourceBundles = {},
                                                                 .makeLauncher = {},
                                                                 .expectedPeerUser = ::geteuid(),
                                                                 .processIdentifier = ::getpid()},
                      .clock = clock_,
                      .process = *services_,
                      .preferencesDomain = "com.example.graph.views"},
        .parking = parking_});
    graphs_.push_back(graph);
    return graph;
  }
  Orvin2PanelGraphParking::Build builder() {
    return [this] { return build(); };
  }
  GraphHelper& helperOf(int serial) { return *helpers_.at(static_cast<std::size_t>(serial - 1)); }
  void drive(const std::function<bool()>& done) { ::testsupport::driveQtEventLoop(clock_, done); }
  bool connected(const std::shared_ptr<Orvin2PanelGraph>& graph) {
    return graph->container().daemonClient()->isConnected();
  }

  platform::VirtualClock clock_;
  QObject context_;
  Orvin2PanelGraphParking parking_{clock_, context_};
  std::shared_ptr<PanelOnboarding> onboarding_ = std::make_shared<PanelOnboarding>(
      std::make_shared<platform::Defaults>(platform::Defaults::inMemory("com.example.graph.onboarding")));
  std::unique_ptr<PanelProcessServices> services_;
  std::vector<std::unique_ptr<GraphHelper>> helpers_;
  // What the kit would hold; a test lets go of a graph by clearing this.
  std::vector<std::shared_ptr<Orvin2PanelGraph>> graphs_;
};

TEST_F(PanelGraphTest, AGraphAdoptedWithinTheParkingPeriodCarriesItsSessionOverAndAStaleOneClosesForGood) {
  platform::LogCapture log({.subsystem = "com.varda.Orvin2", .category = "general"});
  const auto first = parking_.adoptOrBuild(builder());
  drive([&] { return helperOf(1).reports() == 1 && connected(first); });
  first->container().queue().enqueue(testsupport::importKind(), "Import", "4 tracks");

  // The kit lets go; a new instance asks 4 s later and gets the same graph, jobs and connection.
  graphs_.clear();
  first->panelDidClose();
  EXPECT_EQ(parking_.parked(), first.get());
  clock_.advance(4s);
  const auto adopted = parking_.adoptOrBuild(builder());
  EXPECT_EQ(adopted, first);
  EXPECT_EQ(parking_.parked(), nullptr);
  EXPECT_EQ(adopted->container().queue().jobs().size(), 1u);
  EXPECT_TRUE(connected(adopted));
  EXPECT_EQ(helpers_.size(), 1u) << "nothing built";

  // Released again and asked for only 5 s later: the stale graph closes for good and a new one starts.
  adopted->panelDidClose();
  clock_.advance(5s);
  const auto fresh = parking_.adoptOrBuild(builder());
  EXPECT_NE(fresh, first);
  EXPECT_TRUE(first->isClosedForGood());
  drive([&] { return helperOf(1).shutdowns() == 1 && helperOf(2).reports() == 1; });
  EXPECT_FALSE(PanelCodec::decode<PanelShutdownRequest>(helperOf(1).helper.receivedWith(PanelOpcode::shutdown)[0].payload).force);
  EXPECT_EQ(helperOf(1).reports(), 1u) << "one open report per built graph";

  std::vector<std::string> lines;
  for (const std::string& message : log.messages()) {
    if (message.starts_with("PanelGraph")) lines.push_back(message);
  }
  EXPECT_THAT(lines, ElementsAre(Orvin2PanelGraph::kBuiltText, Orvin2PanelGraphParking::kReleasedText,
                                 Orvin2PanelGraphParking::kAdoptedText, Orvin2PanelGraphParking::kReleasedText,
                                 Orvin2PanelGraph::kClosedText, Orvin2PanelGraph::kBuiltText));
}

TEST_F(PanelGraphTest, AParkedGraphWhoseTimeRunsOutOrThatANewerOneDisplacesClosesForGood) {
  const auto first = parking_.adoptOrBuild(builder());
  const auto second = build();
  const auto third = build();
  drive([&] { return connected(first) && connected(second) && connected(third); });
  const std::weak_ptr<Orvin2PanelGraph> firstGone = first;
  graphs_.clear();

  // Unadopted for 5 s, the timer closes the first.
  first->panelDidClose();
  clock_.advance(4s);
  QCoreApplication::processEvents();
  EXPECT_EQ(helperOf(1).shutdowns(), 0u);
  clock_.advance(1s);
  drive([&] { return helperOf(1).shutdowns() == 1; });
  EXPECT_EQ(parking_.parked(), nullptr);

  // The second, parked, is displaced by the third 2 s later: it ends as one whose time ran out,
  // with a shutdown rather than a cut connection.
  second->panelDidClose();
  clock_.advance(2s);
  third->panelDidClose();
  EXPECT_EQ(parking_.parked(), third.get());
  EXPECT_TRUE(second->isClosedForGood());
  drive([&] { return helperOf(2).shutdowns() == 1; });
  EXPECT_EQ(helperOf(3).shutdowns(), 0u);
  // The second's own timer finds another graph in the slot and leaves it.
  clock_.advance(3s);
  QCoreApplication::processEvents();
  EXPECT_EQ(parking_.parked(), third.get());
  EXPECT_EQ(helperOf(3).shutdowns(), 0u);
}

TEST_F(PanelGraphTest, ClosingWithARunInFlightKeepsTheConnectionUntilTheRunEndsThenStopsTheHelper) {
  platform::LogCapture log({.subsystem = "com.varda.Orvin2", .category = "general"});
  auto graph = parking_.adoptOrBuild(builder());
  PanelQueue& queue = graph->container().queue();
  queue.enqueue(testsupport::importKind(), "Import", "4 tracks");
  queue.startEngine();
  drive([&] { return helperOf(1).runs().size() == 1 && queue.isProcessing(); });
  const std::weak_ptr<Orvin2PanelGraph> held = graph;

  graphs_.clear();
  graph->closeForGood();
  graph.reset();
  for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
  ASSERT_FALSE(held.expired()) << "the graph stays while its run is in flight";
  EXPECT_TRUE(held.lock()->isLingering());
  EXPECT_EQ(helperOf(1).shutdowns(), 0u);
  EXPECT_EQ(helperOf(1).helper.connectionsEnded(), 0) << "the run is not cut";
  EXPECT_THAT(log.messages(), Contains(std::string(Orvin2PanelGraph::kClosedInFlightText)));

  // The user opens the panel again meanwhile: a new graph, whose queue has nothing of the old one's.
  auto next = build();
  PanelQueue& nextQueue = next->container().queue();
  EXPECT_TRUE(nextQueue.jobs().empty());

  // The run ends: the helper is told to stop when idle, and the graph goes, leaving the job it saw
  // end to the new graph, which shows it on the processing screen.
  const PanelFrame run = helperOf(1).runs().front();
  AutomationOutcome outcome;
  outcome.requested = 4;
  outcome.applied = 4;
  helperOf(1).helper.push({PanelCodec::frame(PanelOpcode::result, run.requestId, PanelOutcomeFrame::from(outcome))});
  drive([&] { return helperOf(1).shutdowns() == 1 && held.expired(); });
  EXPECT_THAT(log.messages(), Contains(std::string(Orvin2PanelGraph::kClosedText)));
  ASSERT_EQ(nextQueue.jobs().size(), 1u);
  EXPECT_EQ(nextQueue.jobs()[0].title, "Import");
  EXPECT_EQ(nextQueue.jobs()[0].subtitle, "4 tracks");
  const auto* completed = nextQueue.statuses().at(nextQueue.jobs()[0].id).as<QueueJobStatus::Completed>();
  ASSERT_NE(completed, nullptr);
  EXPECT_EQ(completed->outcome, QueueJobOutcome{outcome});
  EXPECT_EQ(next->container().navigation().currentState(), AppState::processing);

  // A graph built after that finds nothing more to take.
  auto later = build();
  EXPECT_TRUE(later->container().queue().jobs().empty());
}

// The root's sheets over the panel's own graph use the graph's navigator and services, not a
// navigator of their own, and go before the graph does.
TEST_F(PanelGraphTest, TheRootsSheetsRunOnTheGraphsNavigatorAndServices) {
  auto graph = build();
  PanelSheetsHost host;
  host.setGraph(graph.get());
  ASSERT_NE(host.sheets(), nullptr);
  EXPECT_EQ(host.navigator(), &graph->container().navigator());
  EXPECT_EQ(host.navigation(), &graph->container().navigation());
  EXPECT_NE(host.importWorkspace(), nullptr) << "the commit goes into the graph's queue";
  EXPECT_EQ(graph->property("navigator").value<QObject*>(), &graph->container().navigator());

  // The root's timed controls (the toast) wait on the graph's clock, one per host, kept across
  // rebuilds.
  auto* clock = qobject_cast<ControlClock*>(host.property("controlClock").value<QObject*>());
  ASSERT_NE(clock, nullptr);
  EXPECT_EQ(&clock->timers().clock(), &clock_);
  host.setNavigation(&graph->container().navigation());
  EXPECT_EQ(host.property("controlClock").value<QObject*>(), clock);

  // The workspace's way home is the graph's navigator's.
  PanelNavigation& navigation = graph->container().navigation();
  host.chooseFromHomeScreen(QStringLiteral("import"));
  EXPECT_EQ(navigation.currentState(), AppState::import);
  host.workflow()->confirmLeave();
  EXPECT_EQ(navigation.currentState(), AppState::dashboard);

  // The graph gone, the sheets are gone too.
  graphs_.clear();
  graph.reset();
  for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
  EXPECT_EQ(host.sheets(), nullptr);
  EXPECT_EQ(host.navigator(), nullptr);
  EXPECT_EQ(host.property("controlClock").value<QObject*>(), nullptr) << "the steady clock from then on";
}

TEST_F(PanelGraphTest, TheExportScreenSharesTheSessionManagersNoticesWithEveryOtherUser) {
  auto graph = build();
  AppContainer& container = graph->container();
  ASSERT_NE(container.sessionManager(), nullptr);
  ASSERT_NE(container.sessionObservers(), nullptr);
  EXPECT_EQ(graph->property("exportScreen").value<QObject*>(), &container.exportScreen());

  std::atomic<int> first = 0;
  std::atomic<int> dropped = 0;
  auto firstHandle = container.sessionObservers()->subscribe([&] { ++first; });
  auto droppedHandle = container.sessionObservers()->subscribe([&] { ++dropped; });
  droppedHandle.reset();
  // The export model's view of the manager follows the same notices.
  ASSERT_NE(container.exportSessionService(), nullptr);
  ExportSessionService& exportSide = *container.exportSessionService();
  std::atomic<int> exported = 0;
  auto exportHandle = exportSide.observeCurrentSession([&] { ++exported; });
  container.sessionManager()->refreshSession();
  EXPECT_EQ(first, 1) << "the export side's subscription does not take the notices from others";
  EXPECT_EQ(exported, 1);
  EXPECT_EQ(dropped, 0) << "a dropped subscription hears nothing more";
  EXPECT_EQ(exportSide.currentSession(), std::nullopt) << "no Pro Tools answers here";
}

TEST_F(PanelGraphTest, TheImportModelIsTheGraphsAndStartsFreshForEachWorkspace) {
  auto graph = build();
  AppContainer& container = graph->container();
  EXPECT_EQ(graph->property("importModel").value<QObject*>(), &container.importModel());
  container.importModel().setSessionFileName("Earlier");
  container.navigator().chooseFromHomeScreen(AppState::import);
  EXPECT_EQ(container.importModel().sessionFileName(), "");
}

TEST_F(PanelGraphTest, HomeDropsSwitchToTheImportScreenAndLeavingCancelsTheLoad) {
  auto graph = build();
  AppContainer& container = graph->container();
  auto* home = qobject_cast<HomeScreenModel*>(graph->property("home").value<QObject*>());
  ASSERT_EQ(home, &container.homeScreen());
  home->takeFiles({QUrl::fromLocalFile("/nowhere/kick.wav")});
  EXPECT_EQ(container.navigation().currentState(), AppState::import);
  EXPECT_TRUE(container.homeLoader().isLoading());
  container.navigator().goHomeNow();  // leaving stops the load at its next check
  ::testsupport::driveQtEventLoop(clock_, [&] { return !container.homeLoader().isLoading(); }, std::chrono::seconds(1));
}

// Every slot the graph's container fills for the sheets and the import screens holds a service,
// read from the structs' own fields so that a slot declared later is checked too. Only what this
// process lacks (its recent sessions) stays empty. The import model lists the container's
// session template catalogue.
TEST_F(PanelGraphTest, EverySlotTheSheetsAndTheImportScreensDeclareIsFilledByTheGraph) {
  auto graph = build();
  const AppContainer& container = graph->container();

  const PanelSheets::Services sheets = sheetsServices(container);
  EXPECT_THAT(emptySlots(sheets), IsEmpty()) << "the root's sheets";
  const PanelWorkflowSheet::Services workflow = workflowSheetServices(container);
  EXPECT_THAT(emptySlots(workflow), IsEmpty()) << "the workflow window";
  const SettingsPanesHost::Dependencies panes = settingsPanesDependencies(container);
  EXPECT_THAT(emptySlots(panes), IsEmpty()) << "the settings panes";
  SettingsPanesHost panesHost(settingsPanesDependencies(container));
  const PanelSettingsSheet::Services settings = settingsSheetServices(container, panesHost);
  EXPECT_THAT(emptySlots(settings), IsEmpty()) << "the settings window";
  const ImportRun::Dependencies run = importRunDependencies(container);
  EXPECT_EQ(emptySlots(run), slotIndices(run, &run.recordRecent)) << "the import run";
  const ImportSessionSettingsScreen::Dependencies step = importSettingsScreenDependencies(container);
  EXPECT_THAT(emptySlots(step), IsEmpty()) << "the session settings step";
  EXPECT_EQ(container.importModel().sessionTemplateCatalog(),
            static_cast<const SessionTemplateCatalog*>(&container.sessionTemplates()))
      << "the import model lists the container's session templates";
  ASSERT_NE(container.onboardingRoot(), nullptr);
  EXPECT_THAT(emptySlots(container.onboardingRoot()->proTools()), IsEmpty()) << "the tour's Pro Tools";
}

// The graph joins the process's walkthrough: the panel shown last owns it; the toolbar's settings
// button moves a step that waits for the settings on, the next step opens them on its section, and
// each settings window opens there, reports the sections picked and restarts the walkthrough,
// which closes the window and brings the hub back home. Only the owner's helper hears of the tour.
TEST_F(PanelGraphTest, TheGraphJoinsTheWalkthroughThroughItsNavigatorAndItsSettings) {
  auto first = build();
  auto second = build();
  PanelOnboardingRoot* firstRoot = first->container().onboardingRoot();
  PanelOnboardingRoot* secondRoot = second->container().onboardingRoot();
  ASSERT_NE(firstRoot, nullptr);
  ASSERT_EQ(first->property("onboarding").value<QObject*>(), firstRoot);
  firstRoot->cameOnScreen();
  secondRoot->cameOnScreen();
  EXPECT_FALSE(firstRoot->owned());
  EXPECT_TRUE(secondRoot->owned());

  OnboardingState& state = onboarding_->state();
  const AppContainer& container = second->container();
  state.start(OnboardingCatalog::exportSettings());
  EXPECT_TRUE(secondRoot->engaged());
  EXPECT_FALSE(firstRoot->engaged());
  // The owner's helper hears that a tour started (after the panel's opening report).
  drive([&] { return helperOf(2).reports() >= 2; });
  EXPECT_LE(helperOf(1).reports(), 1u);
  container.navigator().pressSettings();
  ASSERT_NE(state.currentStep(), nullptr);
  EXPECT_EQ(state.currentStep()->id, "eset-2");
  EXPECT_TRUE(container.navigation().isPresentingSettings());
  EXPECT_FALSE(first->container().navigation().isPresentingSettings());

  SettingsPanesHost panesHost(settingsPanesDependencies(container));
  bool closed = false;
  auto window = settingsSheetServices(container, panesHost).makeWindow([&] { closed = true; });
  window->open();
  EXPECT_EQ(window->section(), "export");
  window->selectSection("export");
  EXPECT_EQ(state.currentStep()->id, "eset-3");
  EXPECT_TRUE(window->canRestartOnboarding());
  window->restartOnboarding();
  EXPECT_TRUE(closed);
  EXPECT_TRUE(state.hubVisible());
  EXPECT_FALSE(state.activeBlock());
  EXPECT_FALSE(container.navigation().isPresentingSettings());
  EXPECT_TRUE(secondRoot->hubVisible());

  // The panel that owned it leaves: nobody owns it, and its hooks are gone.
  secondRoot->leftScreen();
  EXPECT_FALSE(secondRoot->owned());
  state.start(OnboardingCatalog::importFlow(), {}, 5);
  EXPECT_EQ(container.navigation().currentState(), AppState::dashboard);
}

// An open settings window follows the walkthrough: a new step that names a section and waits only
// for Next shows that section; one that waits for the user to pick a section leaves the window where
// it is; following tells the walkthrough nothing; and a closed window follows no more.
TEST_F(PanelGraphTest, AnOpenSettingsWindowFollowsTheStepsToTheSectionsTheyName) {
  auto graph = build();
  graph->container().onboardingRoot()->cameOnScreen();
  OnboardingState& state = onboarding_->state();
  const AppContainer& container = graph->container();
  state.start(OnboardingCatalog::importSettings());
  ASSERT_EQ(state.currentStep()->id, "iset-1");  // "Open Settings": no section

  SettingsPanesHost panesHost(settingsPanesDependencies(container));
  auto window = settingsSheetServices(container, panesHost).makeWindow([] {});
  window->open();
  EXPECT_EQ(window->section(), "imports");
  window->selectSection("general");
  ASSERT_EQ(state.currentStep()->id, "iset-1") << "the user's pick moves no step that waits for none";

  state.next();
  ASSERT_EQ(state.currentStep()->id, "iset-3");  // Import categories, in Import & Organize
  EXPECT_EQ(window->section(), "imports");
  EXPECT_TRUE(window->builtSections().contains("imports"));
  window->selectSection("general");
  state.next();
  ASSERT_EQ(state.currentStep()->id, "iset-4");
  EXPECT_EQ(window->section(), "imports") << "each new step shows its section again";
  EXPECT_EQ(state.currentStep()->id, "iset-4") << "following a step tells the walkthrough nothing";

  state.start(OnboardingCatalog::exportSettings());
  window->selectSection("general");
  state.next();
  ASSERT_EQ(state.currentStep()->id, "eset-2");  // waits for the user to pick Export
  EXPECT_EQ(window->section(), "general");
  window->selectSection("export");
  ASSERT_EQ(state.currentStep()->id, "eset-3");
  EXPECT_EQ(window->section(), "export");

  window.reset();
  state.start(OnboardingCatalog::importSettings(), {}, 1);  // a step change with no window
  state.dismissOnboarding();
}

// A route picker opened on the session settings step counts for the walkthrough's routing step in
// the panel that owns the walk, and in no other.
TEST_F(PanelGraphTest, ARoutePickerOpenedCountsForTheRoutingStepInTheOwningPanelOnly) {
  auto first = build();
  auto second = build();
  first->container().onboardingRoot()->cameOnScreen();
  second->container().onboardingRoot()->cameOnScreen();
  OnboardingState& state = onboarding_->state();
  state.start(OnboardingCatalog::importFlow(), {}, 7);
  ASSERT_EQ(state.currentStep()->id, "import-4c");
  first->container().importSettingsScreen().routePickerOpened();
  EXPECT_EQ(state.stepProgress().snapshot().interactions, 0) << "the panel shown first does not own the walk";
  second->container().importSettingsScreen().routePickerOpened();
  EXPECT_EQ(state.stepProgress().snapshot().interactions, 1);
  state.dismissOnboarding();
}

// The import settings' normalising reaches the graph's editor (its stored value at once, a later
// write after it lands), and the workspace going away cancels the route read in flight.
TEST_F(PanelGraphTest, TheNormalisingReachesTheEditorAndClosingTheWorkspaceCancelsTheRouteRead) {
  auto graph = build();
  AppContainer& container = graph->container();
  const orvin::editor::MultiTrackEngine& editor = container.editor().engine();
  EXPECT_EQ(editor.normalizeTargetDBFS(), std::nullopt) << "normalising is off by default";

  ImportDefaults defaults = container.settingsManager().importDefaults();
  defaults.audioNormalize = {true, -14, NormalizeMode::peak, true};
  container.settingsManager().setImportDefaults(defaults);
  drive([&] { return editor.normalizeTargetDBFS().has_value(); });
  EXPECT_EQ(editor.normalizeTargetDBFS(), std::optional<float>(-14.0F));
  EXPECT_EQ(editor.waveformScaleTargetDBFS(), std::optional<float>(-14.0F));

  // The scripted helper never answers the routes request: the read stays in flight until cancelled.
  ProToolsImportSessionViewModel& model = container.importModel();
  container.navigation().setPresentingImportWizard(true);
  ASSERT_TRUE(model.loadRoutes(container.routeDiscovery()));
  ASSERT_TRUE(model.isDiscoveringRoutes());
  container.sheets().dismissWorkspace();
  EXPECT_FALSE(model.isDiscoveringRoutes());
}

// A panel closed while its route read waits for the helper's answer lets its client go: the
// request the helper still holds keeps neither the client nor the connection, which the helper
// sees closed. A panel window opened and closed all day must not keep a client per close.
TEST_F(PanelGraphTest, AGraphClosedWithARouteReadInFlightLetsItsClientGoAndHangsUp) {
  auto graph = build();
  AppContainer& container = graph->container();
  const std::weak_ptr<PanelDaemonClient> client = container.daemonClient();
  container.navigation().setPresentingImportWizard(true);
  ASSERT_TRUE(container.importModel().loadRoutes(container.routeDiscovery()));
  const auto asked = [&] {
    return !helperOf(1).helper.receivedWith(Orvin2Wire::opcode(Orvin2Command::discoverRoutes)).empty();
  };
  drive(asked);
  ASSERT_EQ(helperOf(1).helper.connectionsEnded(), 0);

  graphs_.clear();
  graph->closeForGood();
  graph.reset();
  drive([&] { return client.expired() && helperOf(1).helper.connectionsEnded() == 1; });
  EXPECT_TRUE(client.expired()) << "the route read in flight kept the panel's helper client";
  EXPECT_EQ(helperOf(1).helper.connectionsEnded(), 1);
  // The read on its worker ends too, answered as a lost connection.
  EXPECT_TRUE(orvin2::panelWorkers().waitForDone(20000));
}

// The host quitting with a parked panel whose route read waits for the helper's answer: the graph
// is discarded as the application goes, which then drops every call still posted to it. The
// client's answer to the read (a lost connection) resumes the read at once, so nothing is left
// waiting: the read's worker ends and, under the sanitizers, nothing of the client or its request
// stays behind.
TEST_F(PanelGraphTest, AGraphDiscardedWithTheApplicationLeavesNoRouteReadWaitingOnItsClient) {
  auto graph = parking_.adoptOrBuild(builder());
  AppContainer& container = graph->container();
  const std::weak_ptr<PanelDaemonClient> client = container.daemonClient();
  container.navigation().setPresentingImportWizard(true);
  ASSERT_TRUE(container.importModel().loadRoutes(container.routeDiscovery()));
  drive([&] { return !helperOf(1).helper.receivedWith(Orvin2Wire::opcode(Orvin2Command::discoverRoutes)).empty(); });

  graphs_.clear();
  parking_.park(std::move(graph));
  parking_.discard();
  QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
  EXPECT_TRUE(client.expired());
  EXPECT_TRUE(orvin2::panelWorkers().waitForDone(20000)) << "the route read went on waiting for its answer";
  drive([&] { return helperOf(1).helper.connectionsEnded() == 1; });
}

// The stored "Detect BPM" setting reaches the graph's editor: on by default, off after a write.
TEST_F(PanelGraphTest, TheStoredTempoDetectionSettingReachesTheEditor) {
  auto graph = build();
  AppContainer& container = graph->container();
  const orvin::editor::MultiTrackEngine& editor = container.editor().engine();
  EXPECT_TRUE(editor.isAutoTempoDetectionEnabled());
  container.settingsDefaults().set("Orvin2.settings.autoDetectBPM", false);
  drive([&] { return !editor.isAutoTempoDetectionEnabled(); });
}

// A one-second mono WAV of a quiet tone.
fs::path writeTone(const fs::path& file) {
  platform::AudioFileInfo format;
  format.sampleRate = 48'000;
  format.channels = 1;
  format.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  std::vector<float> samples(48'000);
  for (std::size_t k = 0; k < samples.size(); ++k) samples[k] = 0.25F * static_cast<float>((k / 40) % 2) - 0.125F;
  platform::AudioFileWriter writer(file, format);
  writer.write(samples.data(), samples.size());
  writer.close();
  return file;
}

TEST_F(PanelGraphTest, TheGraphsEditorFeedsTheWorkspaceItsRunAndItsSettingsStep) {
  auto graph = build();
  AppContainer& container = graph->container();
  orvin::editor::MultiTrackEngine& engine = container.editor().engine();
  EXPECT_EQ(container.engine(), &container.editor());

  // The workflow window hands the views the graph's run, settings step and editor.
  PanelSheetsHost host;
  host.setGraph(graph.get());
  ASSERT_NE(host.workflow(), nullptr);
  EXPECT_EQ(host.workflow()->property("run").value<QObject*>(), &container.importRun());
  EXPECT_EQ(host.workflow()->property("settingsScreen").value<QObject*>(), &container.importSettingsScreen());
  EXPECT_EQ(host.workflow()->property("engine").value<QObject*>(), &container.editor().model());

  // A new workspace starts the editor on the stored grid (a musical one by default).
  container.navigator().chooseFromHomeScreen(AppState::import);
  EXPECT_EQ(engine.gridMode(), orvin::editor::MultiTrackEngine::GridMode::musical);

  // Tracks landing in the editor reach the leave question and the settings step's rows.
  ::testsupport::TemporaryFolder folder("graph-editor");
  const fs::path kick = writeTone(folder.path() / "Kick.wav");
  orvin::editor::ClipPlacement clip;
  clip.id = platform::Uuid::random();
  clip.fileURL = kick;
  std::vector<orvin::editor::TrackPlacement> placements{{"Kick", {"Drums", 0xFFCC3300u}, {clip}}};
  bool added = false;
  auto adding = [&]() -> QCoro::Task<void> {
    auto landing = container.editor().model().addTracks(std::move(placements));
    co_await std::move(landing);
    added = true;
  };
  auto task = adding();
  ::testsupport::driveQtEventLoop(clock_, [&] { return added; }, std::chrono::milliseconds(50));
  ASSERT_EQ(engine.tracks().size(), 1u);
  EXPECT_EQ(container.importSettingsScreen().trackCount(), 1);
  host.workflow()->askHomeConfirmation();
  EXPECT_EQ(host.workflow()->leaveButtonTitle(), "Clear 1 Track and Leave");
  host.workflow()->confirmLeave();
  EXPECT_TRUE(engine.tracks().empty()) << "leaving empties the editor";
}

TEST_F(PanelGraphTest, ReopeningAQueuedImportRebuildsItsTracksAndRoutesThenTakesItOffTheQueue) {
  auto graph = build();
  AppContainer& container = graph->container();
  ::testsupport::TemporaryFolder folder("graph-reopen");
  ImportJobPayload payload;
  payload.data.name = "Session";
  Instrument kick;
  kick.name = "Kick";
  kick.oldName = "Kick";
  kick.type = "Drums";
  kick.filePath = writeTone(folder.path() / "Kick.wav").string();
  kick.outputRoute = RouteOutput{"Drum Bus", RouteOutputType::bus, std::nullopt};
  payload.data.tracks.push_back(kick);
  payload.data.spotLocation = "0:01.000";
  payload.data.importAt = ImportationType::spot;
  const QueueJob job = container.queue().enqueue(QueueJobKind{payload}, "Session", "1 track");

  auto reopening = container.navigator().resume(job);
  ::testsupport::driveQtEventLoop(clock_, [&] { return container.queue().jobs().empty(); }, std::chrono::milliseconds(50));
  EXPECT_EQ(container.navigation().currentState(), AppState::import);
  const auto& tracks = container.editor().engine().tracks();
  ASSERT_EQ(tracks.size(), 1u);
  EXPECT_EQ(tracks[0].name, "Kick");
  const auto& routes = container.importModel().selectedRoutes();
  ASSERT_EQ(routes.count(tracks[0].id), 1u);
  EXPECT_EQ(routes.at(tracks[0].id).name, "Drum Bus");
  EXPECT_EQ(container.importModel().spotPosition(), "0:01.000");
}

// The session of a queued organize cannot be opened (no Pro Tools answers): the job stays queued,
// and the reason is the session manager's own failure, written down with the job.
TEST_F(PanelGraphTest, ReopeningAnOrganizeWhoseSessionCannotBeOpenedKeepsItQueuedWithTheReason) {
  auto graph = build();
  AppContainer& container = graph->container();
  ImportJobPayload payload;
  payload.isOrganize = true;
  payload.sessionPath = "/sessions/Gone/Gone.ptx";
  payload.data.name = "Gone";
  Instrument kick;
  kick.oldName = "Kick";
  kick.name = "Kick In";
  payload.data.tracks.push_back(kick);
  const QueueJob job = container.queue().enqueue(QueueJobKind{payload}, "Gone", "1 track");
  platform::LogCapture log({.subsystem = "com.varda.Orvin2", .category = "queue"});

  auto reopening = container.navigator().resume(job);
  drive([&] { return !log.messages().empty(); });
  EXPECT_EQ(container.navigation().currentState(), AppState::organize);
  ASSERT_EQ(container.queue().jobs().size(), 1u) << "the job stays queued";
  EXPECT_EQ(container.queue().jobs()[0].id, job.id);
  const LoadPhase phase = container.sessionManager()->loadPhase();
  const SessionLoadFailure* failure = phase.failure();
  ASSERT_NE(failure, nullptr);
  EXPECT_THAT(log.messages(), ElementsAre("Reopening job " + job.id.text() + " failed: " + failure->message));
}

// Home's refresh reads the session on a worker through the graph's session manager and repository.
// A graph torn down while that read is held open in Pro Tools must not take those away from under
// it: the read is asked to stop and ends on its worker with the pieces it uses (the sanitizer build
// sees any use after free), and nothing waits for Pro Tools to answer.
TEST_F(PanelGraphTest, AGraphTornDownWhileHomesRefreshIsHeldOpenLeavesTheReadToEndSafely) {
  ::testsupport::TemporaryFolder sessions("graph-lifetime");
  standin::StandInOptions options;
  options.sessionFolder = sessions.path() / "Song";
  options.workspaceFolder = platform::Paths::runtime() / "graph-workspace";
  standin::ProToolsStandIn standIn(std::move(options));
  ::setenv("PTSL_PORT", std::to_string(standIn.port()).c_str(), 1);
  auto graph = build();
  SessionManager* manager = graph->container().sessionManager();
  ASSERT_NE(manager, nullptr);
  drive([&] { return manager->currentSession().has_value(); });  // the watch's first read is over

  auto gate = standIn.hold(varda::protools::PTSLCommand::getSessionName);
  graph->container().homeScreen().refreshStatus();
  ASSERT_TRUE(gate->waitUntilArrived());
  graphs_.clear();
  graph.reset();
  for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
  // The held read ends, asked to stop, without Pro Tools ever answering it.
  EXPECT_TRUE(orvin2::panelWorkers().waitForDone(20000)) << "the refresh went on waiting for Pro Tools";
  gate->release();
  orvin2::panelWorkers().waitForDone();
}

}  // namespace
}  // namespace orvin2
