// ExportSessionManagerService: the panel graph's SessionManager as the export screen's model sees
// it (ExportSessionService): the open session, a refresh of it, its arrangement read through the
// graph's session-info repository, and the manager's notices through the graph's shared
// SessionManagerObservers, so the export screen never takes the manager's one observer from
// another user.
//
// Made by the graph's container. It shares the ownership of the manager, the repository and the
// observers (the container's pointers share the ownership of everything those read), so the export
// model's workers may go on reading through it after the container is gone. Thread safety is the
// manager's and the repository's.
#pragma once

#include <memory>

#include "Orvin2PanelUI/Screens/Export/ExportSessionService.h"

namespace varda::protools {
class SessionInfoRepository;
}

namespace orvin2 {

class SessionManager;
class SessionManagerObservers;

class ExportSessionManagerService final : public ExportSessionService {
 public:
  ExportSessionManagerService(std::shared_ptr<SessionManager> manager,
                              std::shared_ptr<varda::protools::SessionInfoRepository> repository,
                              std::shared_ptr<SessionManagerObservers> observers);

  std::optional<varda::protools::SessionInfo> currentSession() const override;
  // A cancelled refresh ends quietly: the service never fails.
  void refreshSession(std::stop_token stop) override;
  std::vector<varda::protools::SessionTrackImport> sessionArrangement(std::stop_token stop) override;
  std::shared_ptr<void> observeCurrentSession(std::function<void()> onPublished) override;

 private:
  const std::shared_ptr<SessionManager> manager_;
  const std::shared_ptr<varda::protools::SessionInfoRepository> repository_;
  const std::shared_ptr<SessionManagerObservers> observers_;
};

}  // namespace orvin2
