/*
 * Shows one set of sheets and a navigator, either borrowed from a panel graph's container or built
 * here over a bare navigation. Each setter that sees a change ends in rebuild(), which drops the
 * old set, settles the control clock, fills the new set one of the two ways and then emits
 * navigationChanged(). The raw pointers are what the getters return in both cases, while the
 * own... pointers hold objects only when the host built them.
 */
#include "Orvin2PanelUI/PanelShell/Sheets/PanelSheetsHost.h"

#include "Orvin2PanelUI/Controls/ControlClock.h"
#include "Orvin2PanelUI/Models/Queue/PanelQueue.h"
#include "Orvin2PanelUI/PanelCore/PanelNavigation.h"
#include "Orvin2PanelUI/PanelCore/PanelNavigator.h"
#include "Orvin2PanelUI/PanelShell/AppContainer.h"
#include "Orvin2PanelUI/PanelShell/Orvin2PanelGraph.h"
#include "Orvin2PanelUI/PanelShell/Sheets/PanelImportWorkspace.h"
#include "Orvin2PanelUI/PanelShell/Sheets/PanelSettingsSheet.h"
#include "Orvin2PanelUI/PanelShell/Sheets/PanelSheets.h"
#include "Orvin2PanelUI/PanelShell/Sheets/PanelWorkflowSheet.h"

namespace orvin2 {

PanelSheetsHost::PanelSheetsHost(QObject* parent) : QObject(parent) {}

PanelSheetsHost::~PanelSheetsHost() {
  clear();
  useClock(nullptr);
}

QObject* PanelSheetsHost::graph() const { return graph_; }

void PanelSheetsHost::setGraph(QObject* graph) {
  if (graph == graph_) return;
  // Without this, the end of a graph handed earlier would clear what the host shows for the new
  // one.
  disconnect(graphGone_);
  graph_ = graph;
  // What the host shows is the graph's: it lets go as the graph goes.
  if (graph != nullptr) {
    // graph_ is a QPointer and reads null by the time destroyed() is emitted. The handler only
    // lets go and does not rebuild, so a navigation handed separately is taken up at the next
    // rebuild().
    graphGone_ = connect(graph, &QObject::destroyed, this, [this] {
      clear();
      useClock(nullptr);
      emit navigationChanged();
    });
  }
  rebuild();
}

QObject* PanelSheetsHost::navigation() const {
  // A panel graph's own navigation wins over a handed one; a graph of another type fails the cast
  // and falls through to navigation_.
  if (auto* panelGraph = qobject_cast<Orvin2PanelGraph*>(graph_.data())) return &panelGraph->container().navigation();
  return navigation_;
}

void PanelSheetsHost::setNavigation(QObject* navigation) {
  // An object of another type casts to null here, so handing one has the same effect as handing
  // null.
  auto* typed = qobject_cast<PanelNavigation*>(navigation);
  if (typed == navigation_) return;
  navigation_ = typed;
  rebuild();
}

QObject* PanelSheetsHost::queue() const {
  if (auto* panelGraph = qobject_cast<Orvin2PanelGraph*>(graph_.data())) return &panelGraph->container().queue();
  return queue_;
}

void PanelSheetsHost::setQueue(QObject* queue) {
  auto* typed = qobject_cast<PanelQueue*>(queue);
  if (typed == queue_) return;
  queue_ = typed;
  rebuild();
}

void PanelSheetsHost::chooseFromHomeScreen(const QString& state) {
  if (!navigator_) return;
  // Only the keys of these three states are compared, so the name of some other state moves
  // nothing.
  for (const AppState choice : {AppState::organize, AppState::exportScreen, AppState::import}) {
    if (state.toStdString() == codingKey(choice)) navigator_->chooseFromHomeScreen(choice);
  }
}

QObject* PanelSheetsHost::sheetsObject() const { return sheets_; }
QObject* PanelSheetsHost::workflowObject() const { return workflow_; }
QObject* PanelSheetsHost::settingsObject() const { return settings_; }
QObject* PanelSheetsHost::navigatorObject() const { return navigator_; }
QObject* PanelSheetsHost::controlClockObject() const { return controlClock_.get(); }

void PanelSheetsHost::useClock(platform::Sleeper* sleeper) {
  // The same sleeper keeps the same ControlClock, so a rebuild() caused by a new queue does not
  // replace the clock under the controls that wait on it.
  if (sleeper == clockSleeper_) return;
  controlClock_.reset();
  clockSleeper_ = sleeper;
  if (sleeper != nullptr) controlClock_ = std::make_unique<ControlClock>(*sleeper);
}

void PanelSheetsHost::clear() {
  navigator_ = nullptr;
  sheets_ = nullptr;
  workflow_ = nullptr;
  settings_ = nullptr;
  importWorkspace_ = nullptr;
  // Dependents first: the commit holds the navigator and the sheets.
  ownImportWorkspace_.reset();
  ownSettings_.reset();
  // The workflow's way home holds the navigator as a raw pointer, so the workflow goes before the
  // navigator.
  ownWorkflow_.reset();
  ownSheets_.reset();
  ownNavigator_.reset();
}

void PanelSheetsHost::rebuild() {
  clear();
  auto* panelGraph = qobject_cast<Orvin2PanelGraph*>(graph_.data());
  useClock(panelGraph != nullptr ? &panelGraph->container().clock() : nullptr);
  if (panelGraph != nullptr) {
    buildOverGraph(*panelGraph);
  } else if (navigation_ != nullptr) {
    buildOverNavigation();
  }
  // This signal notifies for every property of the host, so it comes once the whole set is in
  // place. It is also emitted when there is neither a panel graph nor a navigation and all the
  // sheets are null.
  emit navigationChanged();
}

// Only borrows: the own... pointers stay empty, and the destroyed() handler in setGraph() drops
// these addresses when the graph goes.
void PanelSheetsHost::buildOverGraph(Orvin2PanelGraph& graph) {
  AppContainer& container = graph.container();
  navigator_ = &container.navigator();
  sheets_ = &container.sheets();
  workflow_ = &container.workflowSheet();
  settings_ = &container.settingsSheet();
  importWorkspace_ = &container.importWorkspace();
}

// The navigator comes first because the workflow's way home and the import workspace both need it.
// Apart from the queue, which may be null, the services stay empty.
void PanelSheetsHost::buildOverNavigation() {
  PanelNavigator::Services services;
  services.queue = queue_;
  ownNavigator_ = std::make_unique<PanelNavigator>(*navigation_, std::move(services));
  navigator_ = ownNavigator_.get();
  ownSheets_ = std::make_unique<PanelSheets>(*navigation_, PanelSheets::Services{});
  sheets_ = ownSheets_.get();
  PanelWorkflowSheet::Services workflowServices;
  workflowServices.queue = queue_;
  // Captures the navigator's address itself, not the host, so the sheet stays tied to the
  // navigator it was built with.
  ownWorkflow_ = std::make_unique<PanelWorkflowSheet>(*navigation_, std::move(workflowServices),
                                                      [navigator = navigator_] { navigator->leaveToHome(); });
  workflow_ = ownWorkflow_.get();
  ownSettings_ = std::make_unique<PanelSettingsSheet>(*navigation_, PanelSettingsSheet::Services{});
  settings_ = ownSettings_.get();
  // The commit takes the queue by reference, so without one importWorkspace_ stays null. A queue
  // handed later goes through rebuild() and makes the whole set anew, navigator included.
  if (queue_ != nullptr) {
    ownImportWorkspace_ = std::make_unique<PanelImportWorkspace>(*queue_, *navigator_, *sheets_);
    importWorkspace_ = ownImportWorkspace_.get();
  }
}

}  // namespace orvin2
