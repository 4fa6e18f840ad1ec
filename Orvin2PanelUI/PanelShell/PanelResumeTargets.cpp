/*
 * Hands a reopened job's saved state back to the panel: tracks go to the editor, choices to the
 * import and export models, and a session path to the home loader. Adding tracks and opening a
 * session are coroutines that must be awaited before their effect is relied on; the other writes
 * forward straight to their target and return. The class holds references to its targets and keeps
 * no state of its own between calls.
 */
#include "Orvin2PanelUI/PanelShell/PanelResumeTargets.h"

#include <memory>
#include <utility>

#include "Orvin2PanelUI/PanelShell/PanelEditorEngine.h"
#include "Orvin2PanelUI/Screens/Export/ProToolsExportSessionViewModel.h"
#include "Orvin2PanelUI/Screens/Home/HomeViewModel.h"
#include "Orvin2PanelUI/Screens/Import/ProToolsImportSessionViewModel.h"
#include "Orvin2Shared/CoreManagers/SessionManager.h"
#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "OrvinEditorEngine/Views/MultiTrackEngineModel.h"
#include "Platform/Concurrency/CancellationError.h"
#include "VardaAAXPanelKit/AAXPanelClient/PanelClientPromise.h"

namespace orvin2 {

std::vector<ResumedEditorTrack> PanelResumeTargets::editorTracks() const {
  std::vector<ResumedEditorTrack> tracks;
  for (const orvin::editor::Track& track : deps_.editor.engine().tracks()) {
    tracks.push_back(ResumedEditorTrack{track.id, track.name, track.sourceName});
  }
  return tracks;
}

QCoro::Task<void> PanelResumeTargets::addTracks(std::vector<orvin::editor::TrackPlacement> placements) {
  auto adding = deps_.editor.model().addTracks(std::move(placements));
  co_await std::move(adding);
}

void PanelResumeTargets::renameTrack(const platform::Uuid& id, const std::string& name) {
  deps_.editor.engine().renameTrack(id, name);
}

QCoro::Task<std::optional<std::string>> PanelResumeTargets::openSession(platform::FileUrl session, AppState screen) {
  // The open runs in the loader's one slot like every other load; it ends superseded when another
  // load is asked for meanwhile.
  varda::panelkit::PanelClientPromise<bool> ended;
  HomeViewModel* loader = &deps_.loader;
  // The load runs inside the loader's task while this coroutine waits outside it, so the promise
  // carries the outcome across. Both sides hold a copy, and resolving one must wake the other. The
  // path is captured by value too, so the load does not lean on this call's parameter.
  loader->runExclusively([loader, ended, path = session.path(), screen](std::stop_token stop) mutable -> QCoro::Task<void> {
    auto loading = loader->setSession(path, screen, stop);
    co_await std::move(loading);
    ended.resolve(stop.stop_requested());
  });
  auto waiting = ended.wait();
  const bool superseded = co_await waiting;
  // A replaced load throws instead of returning text, so a caller can tell three endings apart: an
  // exception when superseded, a message when no session opened, and nullopt on success.
  if (superseded) throw platform::CancellationError();
  if (deps_.sessions == nullptr) co_return std::string(kUnopenedText);
  // The phase stays in a named local because the failure is read through a pointer taken from it.
  const LoadPhase phase = deps_.sessions->loadPhase();
  if (const SessionLoadFailure* failure = phase.failure()) co_return failure->message;
  co_return std::nullopt;
}

void PanelResumeTargets::setImportType(ImportationType type) { deps_.importModel.setImportType(type); }

void PanelResumeTargets::setPlaceTracksType(PlaceTracksType type) { deps_.importModel.setPlaceTracksType(type); }

void PanelResumeTargets::setSpotPosition(const std::string& text) { deps_.importModel.setSpotPosition(text); }

void PanelResumeTargets::setSessionFileName(const std::string& name) { deps_.importModel.setSessionFileName(name); }

void PanelResumeTargets::restorePlacementAnchor(const std::optional<std::string>& name) {
  deps_.importModel.restorePlacementAnchor(name);
}

void PanelResumeTargets::selectRoute(const platform::Uuid& trackID, const RouteOutput& route) {
  deps_.importModel.setSelectedRoute(trackID, route);
}

void PanelResumeTargets::restoreExport(const ExportData& data) { deps_.exportModel.restore(data); }

}  // namespace orvin2
