#include "Orvin2PanelUI/PanelShell/Orvin2PanelGraph.h"

#include "Orvin2PanelUI/Screens/Home/HomeScreenModel.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <utility>

#include "Orvin2PanelUI/Controls/Routing/ExportRefreshModel.h"
#include "Orvin2PanelUI/Controls/Routing/ImportRoutingModel.h"
#include "Orvin2PanelUI/CoreExtensions/PanelTheme.h"
#include "Orvin2PanelUI/CoreManagers/RecognitionManager.h"
#include "Orvin2PanelUI/PanelShell/PanelOnboardingRoot.h"
#include "Orvin2PanelUI/Screens/Export/ExportSessionScreen.h"
#include "Orvin2PanelUI/Screens/Export/PrintPreviewController.h"
#include "Orvin2PanelUI/Screens/Export/PrintsListScreen.h"
#include "Orvin2PanelUI/Screens/Import/ProToolsImportSessionViewModel.h"
#include "Orvin2PanelUI/CoreManagers/Settings/PanelSettingsStore.h"
#include "Orvin2PanelUI/CoreServices/StereoContent/StereoContentService.h"
#include "Orvin2PanelUI/Models/Queue/PanelQueue.h"
#include "Orvin2PanelUI/PanelCore/PanelNavigator.h"
#include "Orvin2PanelUI/Navigation/PanelLayoutWidth.h"
#include "Orvin2PanelUI/PanelCore/DaemonPermissions.h"
#include "Orvin2PanelUI/PanelCore/PanelDaemonPublisher.h"
#include "Orvin2PanelUI/PanelCore/PanelNavigation.h"
#include "Orvin2PanelUI/PanelShell/Orvin2Panel.h"
#include "Orvin2PanelUI/PanelShell/Orvin2PanelGraphParking.h"
#include "Orvin2PanelUI/PanelShell/Sheets/PanelPrintShortcuts.h"
#include "Orvin2Shared/CoreManagers/SessionManager.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Orvin2Shared/PanelWire/PanelAnalyticsRequest.h"
#include "Platform/Concurrency/SteadyClock.h"
#include "VardaAAXPanelKit/AAXPanelHost/PanelContext.h"

namespace orvin2 {

namespace {

// The graph's teardown runs on the main thread, whichever thread lets go of it last.
void DeleteGraphOnMainThread(Orvin2PanelGraph* graph) {
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr || QThread::currentThread() == application->thread()) {
    delete graph;
    return;
  }
  QMetaObject::invokeMethod(application, [graph] { delete graph; }, Qt::QueuedConnection);
}

}  // namespace

std::shared_ptr<Orvin2PanelGraph> Orvin2PanelGraph::build(Dependencies dependencies) {
  return std::shared_ptr<Orvin2PanelGraph>(new Orvin2PanelGraph(dependencies), &DeleteGraphOnMainThread);
}

Orvin2PanelGraph::Dependencies Orvin2PanelGraph::processDependencies(platform::Sleeper& clock) {
  return Dependencies{.container = {.daemon = PanelDaemonClient::configuration(Orvin2Panel::identity()),
                                    .clock = clock,
                                    .process = PanelProcessServices::shared(),
                                    .preferencesDomain = Orvin2Panel::identity().preferencesDomain()},
                      .parking = Orvin2PanelGraphParking::shared()};
}

std::shared_ptr<Orvin2PanelGraph> Orvin2PanelGraph::adoptParkedOrBuild() {
  return Orvin2PanelGraphParking::shared().adoptOrBuild(
      [] { return build(processDependencies(platform::SteadyClock::shared())); });
}

Orvin2PanelGraph::Orvin2PanelGraph(Dependencies& dependencies) : parking_(dependencies.parking) {
  Log::general().notice(kBuiltText);
  container_ = std::make_unique<AppContainer>(std::move(dependencies.container));
  // Makes sure the helper runs; nothing waits for the answer.
  container_->daemonClient()->report(PanelAnalyticsRequest::panelOpened());
}

Orvin2PanelGraph::~Orvin2PanelGraph() {
  QObject::disconnect(queueWatch_);
}

void Orvin2PanelGraph::panelDidClose() {
  if (PanelOnboardingRoot* onboarding = container_->onboardingRoot()) onboarding->leftScreen();
  if (closed_) return;
  parking_.park(shared_from_this());
}

void Orvin2PanelGraph::viewDidAppear(const varda::panelkit::PanelContext& context) {
  Log::general().info("PanelGraph body \u2014 instance {}, graph {}", context.instanceID, static_cast<const void*>(this));
  container_->daemonClient()->setLog(context.log);
  // The panel shown last owns the walkthrough.
  if (PanelOnboardingRoot* onboarding = container_->onboardingRoot()) onboarding->cameOnScreen();
}

void Orvin2PanelGraph::viewDidDisappear() {
  // A preview ends with its panel's view: the graph may stay for a while, but Pro Tools must not
  // play on behind a closed panel.
  container_->exportScreen().printsList().preview().closePanel({});
}

void Orvin2PanelGraph::closeForGood() {
  if (closed_) return;
  closed_ = true;
  container_->printShortcuts().close();
  if (SessionManager* sessions = container_->sessionManager()) sessions->stopWatching();
  PanelQueue& queue = container_->queue();
  container_->stopTakingFinishedJobs();
  if (queue.isProcessing()) {
    Log::general().notice(kClosedInFlightText);
    for (const QueueJob& job : queue.jobs()) {
      const auto status = queue.statuses().find(job.id);
      const bool finished = status != queue.statuses().end() &&
                            (status->second.is<QueueJobStatus::Completed>() ||
                             status->second.is<QueueJobStatus::Failed>() || status->second.is<QueueJobStatus::Cancelled>());
      if (!finished) unfinishedAtClose_.insert(job.id);
    }
    // Whoever let go of the graph, it stays until the run ends: its client must not cut the run.
    lingering_ = shared_from_this();
    queueWatch_ = QObject::connect(&queue, &QueueManaging::changed, this, [this] { stopHelperWhenIdle(); });
  } else {
    Log::general().notice(kClosedText);
    container_->daemonClient()->close();
  }
  emit closedForGoodChanged();
}

void Orvin2PanelGraph::stopHelperWhenIdle() {
  if (container_->queue().isProcessing() || lingering_ == nullptr) return;
  QObject::disconnect(queueWatch_);
  Log::general().notice(kClosedText);
  container_->daemonClient()->close();
  container_->process().finishedJobs()->leave(container_->queue().finishedAmong(unfinishedAtClose_));
  // Let go once this call has returned; the teardown then runs from the event loop.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [graph = std::move(lingering_)]() mutable { graph.reset(); },
      Qt::QueuedConnection);
}

void Orvin2PanelGraph::startHelper() { (void)container_->daemonClient()->ensureRunning(); }

bool Orvin2PanelGraph::hasAccessibilityPermission() const {
  return DaemonPermissions(container_->daemonClient()).hasAccessibilityPermission();
}

QString Orvin2PanelGraph::openAccessibilitySettings() const {
  // Shows the trust list's folder where the desktop can; otherwise the gate shows its path.
  const auto& workspace = container_->process().workspace();
  bool shown = false;
  DaemonPermissions(container_->daemonClient(),
                    workspace ? DaemonPermissions::trustListShower(
                                    [workspace = *workspace, &shown](const std::filesystem::path& folder) {
                                      shown = workspace.openFolder(folder);
                                      return shown;
                                    })
                              : DaemonPermissions::trustListLogger())
      .openAccessibilitySettings();
  if (shown) return {};
  const auto folder = DaemonPermissions::trustListFolder();
  return folder ? QString::fromStdString(folder->string()) : QString();
}

QObject* Orvin2PanelGraph::navigationObject() const { return &container_->navigation(); }
QObject* Orvin2PanelGraph::daemonObject() const { return &container_->daemon(); }
QObject* Orvin2PanelGraph::navigatorObject() const { return &container_->navigator(); }

QObject* Orvin2PanelGraph::queueObject() const { return &container_->queue(); }
QObject* Orvin2PanelGraph::settingsObject() const { return &container_->settings(); }
QObject* Orvin2PanelGraph::recognitionObject() const { return &container_->recognitionManager(); }
QObject* Orvin2PanelGraph::stereoContentObject() const { return &container_->stereoContentService(); }
QObject* Orvin2PanelGraph::themeObject() const { return &container_->theme(); }
QObject* Orvin2PanelGraph::workflowLayoutWidthObject() const { return &container_->workflowLayoutWidth(); }

QObject* Orvin2PanelGraph::exportScreenObject() const { return &container_->exportScreen(); }

QObject* Orvin2PanelGraph::printShortcutsObject() const { return &container_->printShortcuts(); }

QObject* Orvin2PanelGraph::importModelObject() const { return &container_->importModel(); }

QObject* Orvin2PanelGraph::homeObject() const { return &container_->homeScreen(); }
QObject* Orvin2PanelGraph::onboardingObject() const { return container_->onboardingRoot(); }
QObject* Orvin2PanelGraph::importRoutingObject() const { return &container_->importRouting(); }
QObject* Orvin2PanelGraph::editorTracksObject() const { return &container_->editorTracks(); }
QObject* Orvin2PanelGraph::exportRefreshObject() const { return &container_->exportRefresh(); }
QObject* Orvin2PanelGraph::accessObject() const { return &container_->process().access(); }
QObject* Orvin2PanelGraph::updatesObject() const { return &container_->process().updates(); }
QObject* Orvin2PanelGraph::notificationsObject() const { return &container_->process().notifications(); }
QObject* Orvin2PanelGraph::launchInterruptionsObject() const {
  return &container_->process().launchInterruptions();
}
QObject* Orvin2PanelGraph::keptAsideObject() const { return &container_->process().keptAside(); }

}  // namespace orvin2

// The panel declaration's graph factory lives with the graph, so the plug-in, which links the
// declaration for its identity only, needs none of the graph's code.
std::shared_ptr<orvin2::Orvin2PanelGraph> orvin2::Orvin2Panel::makeGraph() {
  return Orvin2PanelGraph::adoptParkedOrBuild();
}
