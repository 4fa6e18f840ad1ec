// The panel library of the screenshot bundle: the product's panel (its identity, helper, views and
// graph) with the states its screenshots need set up on each new graph from outside the product,
// before the views read it. The walkthrough's presenter holds its clips (their card shows, still),
// so that no picture depends on how far a clip has got (the hub's intro then keeps its own clock).
// Three settings of the harness, read here only:
//   ScreenshotQueueJobs::kVariable         the queue holds a job in every state (or, set to
//                                          "after-cancel", what a stopped run leaves) and the panel
//                                          starts on the processing screen (a held run on the
//                                          ScreenshotClock, run ahead until its row explains its
//                                          phase);
//   ScreenshotQueueJobs::kWaitingVariable  that many export jobs wait in the queue;
//   kWorkspaceWidthVariable                the workspace window is narrowed to that width (600 to
//                                          1280), so that its stacked layouts show;
//   ScreenshotOnboarding::kVariable        the walkthrough reaches a moment of its hub or a block's
//                                          end (the hub's on the ScreenshotClock).
#include <QTimer>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "Orvin2PanelUI/Onboarding/PanelOnboarding.h"
#include "Orvin2PanelUI/PanelCore/PanelNavigation.h"
#include "Orvin2PanelUI/PanelCore/PanelNavigator.h"
#include "Orvin2PanelUI/PanelShell/AppContainer.h"
#include "Orvin2PanelUI/PanelShell/Orvin2Panel.h"
#include "Orvin2PanelUI/PanelShell/Orvin2PanelGraph.h"
#include "Orvin2PanelUI/PanelShell/Sheets/PanelWorkflowSheet.h"
#include "VardaAAXPanelKit/AAXPanelBoundary/AAXPanelBoundary.h"
#include "VardaAAXPanelKit/AAXPanelHost/PanelExportRuntime.h"
#include "VardaAAXPanelKit/Shim/AAXPanelExport.h"
#include "tests/Orvin2PanelUI/ScreenshotBundle/ScreenshotClock.h"
#include "tests/Orvin2PanelUI/ScreenshotBundle/ScreenshotOnboarding.h"
#include "tests/Orvin2PanelUI/ScreenshotBundle/ScreenshotQueueJobs.h"

namespace orvin2 {
namespace {

constexpr const char* kWorkspaceWidthVariable = "ORVIN2_PANEL_SCREENSHOT_WORKSPACE_WIDTH";

// Sets up what the shot asks for on a graph the views have not read yet.
void prepareForTheShot(AppContainer& container) {
  if (PanelOnboarding* onboarding = container.onboarding()) {
    if (OnboardingPresenterOverlay* presenter = onboarding->presenterOverlay()) presenter->setHoldsClips(true);
  }
  ScreenshotQueueJobs::queueWaiting(container.queue());
  if (ScreenshotQueueJobs::hold(container.queue())) {
    QTimer::singleShot(0, &container.navigation(), [navigator = &container.navigator()] {
      navigator->chooseFromWorkflow(AppState::processing);
    });
    if (ScreenshotQueueJobs::holdsARun()) ScreenshotQueueJobs::explainRunningRow();
  }
  if (const char* width = std::getenv(kWorkspaceWidthVariable)) {
    container.workflowSheet().setWidth(std::atoi(width));
  }
  if (const std::optional<ScreenshotOnboarding::Request> onboarding = ScreenshotOnboarding::requested()) {
    ScreenshotOnboarding::prepare(container, *onboarding);
  }
}

// The product's graph, on the ScreenshotClock when the shot runs the hub's or a held run's time ahead.
std::shared_ptr<Orvin2PanelGraph> buildGraph() {
  const std::optional<ScreenshotOnboarding::Request> onboarding = ScreenshotOnboarding::requested();
  const bool hubAhead = onboarding && onboarding->kind == ScreenshotOnboarding::Request::Kind::hubTime;
  if (!hubAhead && !ScreenshotQueueJobs::holdsARun()) return Orvin2Panel::makeGraph();
  return Orvin2PanelGraph::build(Orvin2PanelGraph::processDependencies(ScreenshotClock::shared().sleeper()));
}

struct ScreenshotPanel : Orvin2Panel {
  static std::shared_ptr<Orvin2PanelGraph> makeGraph() {
    std::shared_ptr<Orvin2PanelGraph> graph = buildGraph();
    // A shot opens one panel in a fresh process: its graph is new, never an adopted one.
    if (graph) prepareForTheShot(graph->container());
    return graph;
  }
};

}  // namespace
}  // namespace orvin2

AAXPANEL_DEFINE_ENTRY_POINTS(orvin2::ScreenshotPanel)
