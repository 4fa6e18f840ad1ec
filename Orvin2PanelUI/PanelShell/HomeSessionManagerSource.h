// HomeSessionManagerSource: the panel graph's SessionManager as the home screen's loader sees it
// (HomeSessionSource): opening a session file, the open session and its refresh, its arrangement
// through the graph's session-info repository, and the load's failure and baseline.
//
// Made by the graph's container. It shares the ownership of the manager and the repository (the
// container's pointers share the ownership of everything those read), so a worker that holds this
// source may go on reading after the container is gone. Thread safety is the manager's and the
// repository's.
#pragma once

#include <memory>

#include "Orvin2PanelUI/Screens/Home/HomeSessionSource.h"

namespace varda::protools {
class SessionInfoRepository;
}

namespace orvin2 {

class SessionManager;

class HomeSessionManagerSource final : public HomeSessionSource {
 public:
  HomeSessionManagerSource(std::shared_ptr<SessionManager> manager,
                           std::shared_ptr<varda::protools::SessionInfoRepository> repository)
      : manager_(std::move(manager)), repository_(std::move(repository)) {}

  void openSession(const std::filesystem::path& sessionFile, std::stop_token stop) override;
  std::vector<varda::protools::SessionTrackImport> sessionArrangement(std::stop_token stop) override;
  void refreshSession(std::stop_token stop) override;
  std::optional<varda::protools::SessionInfo> currentSession() const override;
  void reportLoadFailure(std::exception_ptr error) override;
  void recordLoadedTracks(std::vector<std::string> trackNames, std::vector<StereoTrackPair> pairs) override;
  void recordLoadedEditorOrder(std::vector<std::string> trackNames) override;

 private:
  const std::shared_ptr<SessionManager> manager_;
  const std::shared_ptr<varda::protools::SessionInfoRepository> repository_;
};

}  // namespace orvin2
