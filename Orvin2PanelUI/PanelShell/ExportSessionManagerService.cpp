/*
 * Joins three shared objects behind one service: the manager supplies and refreshes the session,
 * the repository reads the arrangement, and the observers carry the change notices. No result is
 * cached here, so a caller reads the current session again after a refresh.
 */
#include "Orvin2PanelUI/PanelShell/ExportSessionManagerService.h"

#include <utility>

#include "Orvin2PanelUI/PanelShell/SessionManagerObservers.h"
#include "Orvin2Shared/CoreManagers/SessionManager.h"
#include "Platform/Concurrency/CancellationError.h"
#include "VardaProToolsKit/Protocols/SessionInfoRepository.h"

namespace orvin2 {

// No method checks its pointer before use, so all three must be non-null.
ExportSessionManagerService::ExportSessionManagerService(
    std::shared_ptr<SessionManager> manager, std::shared_ptr<varda::protools::SessionInfoRepository> repository,
    std::shared_ptr<SessionManagerObservers> observers)
    : manager_(std::move(manager)), repository_(std::move(repository)), observers_(std::move(observers)) {}

std::optional<varda::protools::SessionInfo> ExportSessionManagerService::currentSession() const {
  return manager_->currentSession();
}

void ExportSessionManagerService::refreshSession(std::stop_token stop) {
  try {
    manager_->refreshSession(std::move(stop));
  } catch (const platform::CancellationError&) {
    // The caller stopped waiting; the session stays as last published.
  }
}

std::vector<varda::protools::SessionTrackImport> ExportSessionManagerService::sessionArrangement(
    std::stop_token stop) {
  // Unlike the refresh above, nothing is caught here: an exception thrown by the repository, a
  // cancellation included, reaches the caller.
  return repository_->sessionArrangement(std::move(stop));
}

std::shared_ptr<void> ExportSessionManagerService::observeCurrentSession(std::function<void()> onPublished) {
  return observers_->subscribe(std::move(onPublished));
}

}  // namespace orvin2
