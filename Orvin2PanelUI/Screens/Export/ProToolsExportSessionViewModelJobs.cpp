// ProToolsExportSessionViewModel: the export job of the selected prints, its commit, and a queued
// job's settings and prints brought back.
#include "Orvin2PanelUI/Screens/Export/ExportSessionService.h"
#include "Orvin2PanelUI/Screens/Export/MixSourceWarnings.h"
#include "Orvin2PanelUI/Screens/Export/ProToolsExportSessionViewModel.h"
#include "Orvin2Shared/CoreUtils/Log.h"

namespace orvin2 {

std::optional<ExportData> ProToolsExportSessionViewModel::buildExportData() const {
  auto chosen = selectedPrintsRenumbered(prints_, selectedPrintIDs_);
  if (chosen.empty()) return std::nullopt;
  return makeExportData(chosen, settings_, sessionTracks_);
}

std::optional<ExportJob> ProToolsExportSessionViewModel::makeExportJob() const {
  if (!deps_) return std::nullopt;
  const auto session = deps_->sessionManager ? deps_->sessionManager->currentSession() : std::nullopt;
  return orvin2::makeExportJob(prints_, selectedPrintIDs_, settings_, sessionTracks_, session);
}

bool ProToolsExportSessionViewModel::printSelection() {
  // The prints were read from one session and the job would be named after another: the commit
  // waits until the user reloads (printDisabledReason says why).
  if (printDisabledReason()) return false;
  const auto job = makeExportJob();
  if (!job || !deps_->commit.runNow) return false;
  deps_->commit.runNow(job->payload, job->title, job->subtitle);
  return true;
}

void ProToolsExportSessionViewModel::processAll() {
  if (!deps_) return;
  if (auto notice = sessionChangeNotice()) {
    Log::general().notice("Export commit held: {}", *notice);
    return;
  }
  if (isReadingSession()) {
    Log::general().notice("Export commit held: {}", kReadingTheSession);
    return;
  }
  const auto job = makeExportJob();
  if (!job) return;
  const auto& submit = deps_->commit.runAll ? deps_->commit.runAll : deps_->commit.runNow;
  if (submit) submit(job->payload, job->title, job->subtitle);
}

void ProToolsExportSessionViewModel::restore(const ExportData& data) {
  const auto folder = deps_ && deps_->defaultDestinationFolder ? deps_->defaultDestinationFolder() : std::nullopt;
  setSettings(settingsDraft(data, folder));
  sessionPrints_ = restoredSessionPrints(data);
  // The job's prints, not yet the session's own: the next load joins them to what it keeps.
  sessionPrintsFile_.reset();
  auto state = mixSource_;
  state.mixSource = settings_.mixSource;
  state.isUserChosen = isExplicitStoredRoute(data.routeOutput);
  state.isSessionDefault = false;
  publishMixSource(state);
  formatsAsSeeded_.reset();
  reconcileDefaultMixSourceWithSession();
  rebuildPrints();
}

}  // namespace orvin2
