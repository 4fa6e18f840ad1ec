/*
 * Forwards the home loader's steps to the session manager and its arrangement reads to the
 * repository, with no state beyond the two pointers. Errors are treated differently by step:
 * opening a session and reading the arrangement let exceptions through to the caller, while a
 * refresh absorbs them.
 */
#include "Orvin2PanelUI/PanelShell/HomeSessionManagerSource.h"

#include "Orvin2Shared/CoreManagers/SessionManager.h"
#include "Platform/Concurrency/CancellationError.h"
#include "VardaProToolsKit/Protocols/SessionInfoRepository.h"

namespace orvin2 {

void HomeSessionManagerSource::openSession(const std::filesystem::path& sessionFile, std::stop_token stop) {
  manager_->openSession(sessionFile, std::move(stop));
}

std::vector<varda::protools::SessionTrackImport> HomeSessionManagerSource::sessionArrangement(std::stop_token stop) {
  return repository_->sessionArrangement(std::move(stop));
}

void HomeSessionManagerSource::refreshSession(std::stop_token stop) {
  // The refresh returns nothing and absorbs both kinds of exception, so a caller can't tell
  // success from failure by the call itself and has to look at currentSession() afterwards.
  try {
    manager_->refreshSession(std::move(stop));
  } catch (const platform::CancellationError&) {
    // The session stays as last published.
  } catch (const std::exception&) {
    // The manager keeps or clears its session itself; the screen shows whatever it then holds.
  }
}

std::optional<varda::protools::SessionInfo> HomeSessionManagerSource::currentSession() const {
  return manager_->currentSession();
}

void HomeSessionManagerSource::reportLoadFailure(std::exception_ptr error) { manager_->reportLoadFailure(error); }

void HomeSessionManagerSource::recordLoadedTracks(std::vector<std::string> trackNames,
                                                  std::vector<StereoTrackPair> pairs) {
  manager_->recordLoadedTracks(std::move(trackNames), std::move(pairs));
}

void HomeSessionManagerSource::recordLoadedEditorOrder(std::vector<std::string> trackNames) {
  manager_->recordLoadedEditorOrder(std::move(trackNames));
}

}  // namespace orvin2
