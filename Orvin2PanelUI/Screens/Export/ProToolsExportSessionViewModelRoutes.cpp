// ProToolsExportSessionViewModel: the route catalogue and the session's mix sources.
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <chrono>

#include "Orvin2PanelUI/CoreExtensions/PanelWorkers.h"
#include "Orvin2PanelUI/Screens/Export/ExportNameRules.h"
#include "Orvin2PanelUI/Screens/Export/ProToolsExportSessionViewModel.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Orvin2Shared/Models/Routes/DAWRouteDiscovery.h"
#include "Orvin2Shared/Models/Session/SessionIdentity.h"

namespace orvin2 {

namespace {

bool catalogueCameFrom(const std::optional<varda::protools::SessionInfo>& catalogue,
                       const std::optional<varda::protools::SessionInfo>& loaded) {
  if (!catalogue || !loaded) return catalogue.has_value() == loaded.has_value();
  return isSameSession(*catalogue, *loaded);
}

}  // namespace

QCoro::Task<void> ProToolsExportSessionViewModel::loadRoutes() {
  // A catalogue read from another session would resolve this session's prints against the wrong
  // routes, so it is read again when the loaded session is not the one it came from.
  if (routes_.empty() || !catalogueCameFrom(routesSession_, loadedSession_)) {
    QCoro::Task<void> discovering = discoverRouteCatalogue();
    co_await discovering;
  }
}

QCoro::Task<void> ProToolsExportSessionViewModel::discoverRouteCatalogue() {
  if (!deps_ || routesLoading_) co_return;
  publishRoutesLoading(true);
  QPointer<ProToolsExportSessionViewModel> self(this);
  const auto previousCount = routes_.size();
  const auto readFrom = loadedSession_;
  const auto started = std::chrono::steady_clock::now();

  std::vector<std::string> closedFolders;
  for (const auto& track : sessionTracks_) {
    if (isFolderTrack(track) && !track.isOpen) closedFolders.push_back(track.name);
  }
  QCoro::Task<void> opening = setFoldersOpen(closedFolders, true);
  co_await opening;
  if (!self) co_return;

  auto discovery = deps_->routeDiscovery;
  auto ptsl = deps_->ptsl;
  RoutingCatalogue catalogue;
  TrackIOByName io;
  auto catalogueRead = std::chrono::steady_clock::now();
  if (discovery) {
    // The model's end stops the reads, so no worker outlives it waiting on the helper.
    const std::stop_token stop = sessionReadStop_.get_token();
    QFuture<RoutingCatalogue> cataloguing =
        QtConcurrent::run(&panelWorkers(), [discovery, stop] { return discovery->readRoutingCatalogue(stop); });
    catalogue = co_await cataloguing;
    catalogueRead = std::chrono::steady_clock::now();
    if (self) {
      QFuture<TrackIOByName> reading =
          QtConcurrent::run(&panelWorkers(), [discovery, stop] { return discovery->trackIOReading(stop).value; });
      io = co_await reading;
    }
  }
  // The folders go back to how the user left them whatever the read returned, even when the model
  // went away meanwhile.
  if (!self) {
    if (ptsl && !closedFolders.empty()) {
      (void)QtConcurrent::run(&panelWorkers(), [ptsl, closedFolders] {
        try {
          ptsl->connect(std::string(kCompanyName), std::string(kApplicationName));
          ptsl->setTrackOpenState(closedFolders, false);
          ptsl->close();
        } catch (...) {
        }
      });
    }
    co_return;
  }
  QCoro::Task<void> closing = setFoldersOpen(closedFolders, false);
  co_await closing;
  if (!self) co_return;
  const auto done = std::chrono::steady_clock::now();
  Log::general().notice(
      "Export routing read: catalogue + folder inputs {}, track outputs {}, {} closed folder(s) opened and closed again",
      elapsedText(catalogueRead - started), elapsedText(done - catalogueRead), closedFolders.size());

  TrackOutputs outputs;
  for (const auto& [track, trackIO] : io) {
    if (trackIO.output) outputs[track] = *trackIO.output;
  }
  // An empty reading of the session read before keeps what that read gave (the helper may not
  // have answered); a reading of another session replaces all of it, empty or not, so nothing of
  // the previous session's folders, outputs or routes resolves this one's prints.
  const bool sameSession = routesSession_.has_value() && catalogueCameFrom(routesSession_, readFrom);
  if (!sameSession) {
    const bool hadMixSources = !folderInputs_.empty() || !trackOutputs_.empty();
    folderInputs_ = catalogue.folderInputs;
    trackOutputs_ = outputs;
    trackIO_ = io;
    if (hadMixSources || !folderInputs_.empty() || !trackOutputs_.empty()) rebuildPrints();
  } else {
    if (!catalogue.folderInputs.empty()) folderInputs_ = catalogue.folderInputs;
    if (!outputs.empty()) trackOutputs_ = outputs;
    if (!io.empty()) trackIO_ = io;
    if (!catalogue.folderInputs.empty() || !outputs.empty()) rebuildPrints();
  }

  const auto readCount = catalogue.routes.size();
  if (!catalogue.routes.empty()) {
    publishRoutes(std::move(catalogue.routes));
    routesSession_ = readFrom;
  } else if (previousCount == 0 || !sameSession) {
    publishRoutes({});
    routesSession_ = readFrom;
  }
  reconcileDefaultMixSourceWithSession();
  if (previousCount > 0) {
    Log::general().notice("export I/O refresh: {} path(s) read, {}", readCount,
                          readCount > 0 ? "adopted" : "empty \u2014 previous catalogue kept");
  }
  publishRoutesLoading(false);
}

std::optional<RouteOutput> ProToolsExportSessionViewModel::draftFollowedMixSource() const {
  if (editorMode_.editing && editorMode_.editing->inheritedSource) return editorMode_.editing->inheritedSource;
  return settings_.mixSource;
}

void ProToolsExportSessionViewModel::setProjectMixSource(const std::optional<RouteOutput>& source) {
  publishMixSource(MixSourceState{source, true, false, std::nullopt, std::nullopt});
}

void ProToolsExportSessionViewModel::setMixSource(const std::optional<RouteOutput>& source, const platform::Uuid& printID) {
  for (const auto& print : prints_) {
    if (print.id != printID) continue;
    Print changed = print;
    changed.routeOutput = source;
    replaceInBuckets(print, changed);
    return;
  }
}

void ProToolsExportSessionViewModel::reconcileDefaultMixSourceWithSession() {
  auto state = mixSource_;
  state.mixSource = settings_.mixSource;
  publishMixSource(reconciledMixSource(std::move(state), routes_));
}

}  // namespace orvin2
