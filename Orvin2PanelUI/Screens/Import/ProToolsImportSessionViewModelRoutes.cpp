// ProToolsImportSessionViewModel: the route catalogue: reading the session's outputs, buses and
// routing folders through the helper, dropping reads that went stale, and the destinations the
// route pickers list.
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include "Orvin2PanelUI/CoreExtensions/PanelWorkers.h"
#include "Orvin2PanelUI/Screens/Import/ProToolsImportSessionViewModel.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Orvin2Shared/Models/Routes/DAWRouteDiscovery.h"
#include "Platform/Text/Joined.h"

namespace orvin2 {

namespace {

// Runs the read on the panel's worker pool so the caller's thread is not held up. The task owns a
// share of the discovery, which keeps it alive until the read ends.
QFuture<RoutingCatalogue> readCatalogue(std::shared_ptr<DAWRouteDiscovery> discovery, std::stop_token stop) {
  return QtConcurrent::run(&panelWorkers(), [discovery = std::move(discovery), stop] {
    // A missing discovery gives the same empty catalogue as a failed read, so the awaiting code
    // has one case to handle.
    if (!discovery) return RoutingCatalogue{};
    try {
      return discovery->readRoutingCatalogue(stop);
    } catch (...) {
      return RoutingCatalogue{};
    }
  });
}

std::vector<std::string> scrubbedNames(const std::vector<RouteOutput>& routes) {
  std::vector<std::string> names;
  for (const auto& route : routes) names.push_back(RouteOutput::scrubbedName(route.name));
  return names;
}

}  // namespace

void ProToolsImportSessionViewModel::publishAvailableRoutes(std::vector<RouteOutput> routes) {
  // The derived values are recomputed just when the assignment reports a change, so publishing an
  // equal list costs no refresh.
  if (assign(availableRoutes_, std::move(routes), &ProToolsImportSessionViewModel::availableRoutesChanged)) refreshDerived();
}

void ProToolsImportSessionViewModel::publishDiscoveredFolders(RouteFolders folders) {
  if (assign(discoveredFolders_, std::move(folders), &ProToolsImportSessionViewModel::discoveredFoldersChanged)) {
    refreshDerived();
  }
}

void ProToolsImportSessionViewModel::publishDiscovering(bool discovering) {
  assign(isDiscoveringRoutes_, discovering, &ProToolsImportSessionViewModel::isDiscoveringRoutesChanged);
}

// Returns true when a read was started, not when routes arrived; those are published later. A
// catalogue that already has routes or a read in progress makes the call do nothing.
bool ProToolsImportSessionViewModel::loadRoutes(std::shared_ptr<DAWRouteDiscovery> discovery) {
  if (!availableRoutes_.empty() || isDiscoveringRoutes_) return false;
  if (templateIsTheWholeCatalogue()) {
    Log::general().notice(
        "route catalogue: {} route(s) and {} folder(s) from the loaded template \u2014 Pro Tools not read",
        plannedSessionRoutes_.size(), templateFolders_.size());
    return false;
  }
  cancelRouteDiscovery();
  // Numbers this read so that its result can be recognised as stale. If the counter is 4, the
  // cancel above makes it 5 and this read becomes 6; a later cancel makes it 7, and the result of
  // read 6 is then ignored.
  const std::uint64_t generation = ++discoveryGeneration_;
  publishDiscovering(true);
  discoveryStop_.emplace();
  const std::stop_token stop = discoveryStop_->get_token();
  // The lambda captures nothing because it is a temporary that is gone while the coroutine is
  // still suspended. Parameters are copied into the coroutine's frame and stay valid across the
  // wait.
  [](QPointer<ProToolsImportSessionViewModel> self, QFuture<RoutingCatalogue> reading, std::uint64_t generation,
     std::stop_token stop) -> QCoro::Task<void> {
    const RoutingCatalogue catalogue = co_await reading;
    // The pointer is tested first, as the view model may have been destroyed during the read. A
    // stale read leaves without touching the discovering flag, which may by now belong to a newer
    // one.
    if (!self || self->discoveryGeneration_ != generation) co_return;
    self->publishDiscovering(false);
    if (stop.stop_requested()) co_return;
    // An empty result is published here too, unlike in rescanRoutes, which keeps what it had.
    self->publishAvailableRoutes(catalogue.routes);
    self->publishDiscoveredFolders(catalogue.folderInputs);
    self->logCatalogue("route catalogue", catalogue, false);
  }(QPointer<ProToolsImportSessionViewModel>(this), readCatalogue(std::move(discovery), stop), generation, stop);
  return true;
}

// Reads again even if routes are already known, and resolves to true when the new read found
// routes. A read in progress is left to finish and the call yields false.
QCoro::Task<bool> ProToolsImportSessionViewModel::rescanRoutes(std::shared_ptr<DAWRouteDiscovery> discovery) {
  if (isDiscoveringRoutes_) co_return false;
  cancelRouteDiscovery();
  const std::uint64_t generation = ++discoveryGeneration_;
  publishDiscovering(true);
  discoveryStop_.emplace();
  const std::stop_token stop = discoveryStop_->get_token();
  QPointer<ProToolsImportSessionViewModel> self(this);
  const RoutingCatalogue catalogue = co_await readCatalogue(std::move(discovery), stop);
  // self must be tested before discoveryGeneration_, because that is a member access through this,
  // which may be gone after the wait.
  if (!self || discoveryGeneration_ != generation) co_return false;
  publishDiscovering(false);
  if (stop.stop_requested()) co_return false;
  // Routes and folders are judged separately: a rescan with folders but no routes replaces the
  // folders, keeps the old routes and returns false.
  if (!catalogue.routes.empty()) publishAvailableRoutes(catalogue.routes);
  if (!catalogue.folderInputs.empty()) publishDiscoveredFolders(catalogue.folderInputs);
  logCatalogue("route rescan", catalogue, true);
  co_return !catalogue.routes.empty();
}

void ProToolsImportSessionViewModel::logCatalogue(const char* prefix, const RoutingCatalogue& catalogue, bool rescan) const {
  const std::string suffix = rescan && catalogue.routes.empty() ? " \u2014 empty, previous catalogue kept" : "";
  Log::general().notice("{}: {} I/O path(s); {} routing folder(s){}", prefix, catalogue.routes.size(),
                        catalogue.folderInputs.size(), suffix);
  Log::general().notice("{} paths: [{}]", prefix, platform::joined(scrubbedNames(catalogue.routes), " | "));
  // A rescan logs the counts and paths but leaves out the folder list.
  if (rescan) return;
  std::vector<std::string> folders;
  for (const auto& [name, input] : catalogue.folderInputs) folders.push_back(name + "\u2192" + input);
  // Sorted so that two logs of the same folders can be compared line by line.
  std::sort(folders.begin(), folders.end());
  Log::general().notice("{} folders: [{}]", prefix, platform::joined(folders, " | "));
}

// Asking the read to stop depends on the reader's cooperation, so the generation is raised as well
// and a result that still arrives is ignored. The flag is cleared here because the abandoned read
// will not do it.
void ProToolsImportSessionViewModel::cancelRouteDiscovery() {
  if (discoveryStop_) discoveryStop_->request_stop();
  discoveryStop_.reset();
  ++discoveryGeneration_;
  publishDiscovering(false);
}

std::vector<RouteOutput> ProToolsImportSessionViewModel::effectiveRoutes() const {
  if (templatePopulatesDestination()) return routesWithPlanned(plannedSessionRoutes_, availableRoutes_);
  return availableRoutes_;
}

// Planned template routes are offered just when the destination will hold the template's
// structure; otherwise the list is what was read from the session.
std::vector<RouteOutput> ProToolsImportSessionViewModel::offeredRoutes() const {
  return destinationWillHoldTemplateStructure() ? effectiveRoutes() : availableRoutes_;
}

// Works on a copy, so the template's folders do not end up in discoveredFolders_. Both conditions
// must hold before they are added.
RouteFolders ProToolsImportSessionViewModel::offerableFolders() const {
  RouteFolders folders = discoveredFolders_;
  if (destinationWillHoldTemplateStructure() && templatePopulatesDestination()) {
    for (const auto& entry : templateFolders_) folders.insert(entry);
  }
  return folders;
}

// Passes folder names without their inputs, together with the offered routes, so the pickers draw
// on the same catalogue that prefill and isRouteMissing use.
std::vector<RouteOutput> ProToolsImportSessionViewModel::routeDestinations() const {
  std::vector<std::string> names;
  for (const auto& [name, input] : offerableFolders()) names.push_back(name);
  return orvin2::routeDestinations(names, offeredRoutes());
}

}  // namespace orvin2
