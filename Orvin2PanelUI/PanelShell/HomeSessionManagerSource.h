// HomeSessionManagerSource: the panel graph's SessionManager as the home screen's loader sees it
// (HomeSessionSource): opening a session file, the open session and its refresh, its arrangement
// through the graph's session-info repository, and the load's failure and baseline.
//
// Made by the graph's container; the manager and repository are the container's and outlive it.
// Thread safety is the manager's and the repository's.
#pragma once

#include "Orvin2PanelUI/Screens/Home/HomeSessionSource.h"

namespace varda::protools {
class SessionInfoRepository;
}

namespace orvin2 {

class SessionManager;

class HomeSessionManagerSource final : public HomeSessionSource {
 public:
  HomeSessionManagerSource(SessionManager& manager, varda::protools::SessionInfoRepository& repository)
      : manager_(manager), repository_(repository) {}

  void openSession(const std::filesystem::path& sessionFile, std::stop_token stop) override;
  std::vector<varda::protools::SessionTrackImport> sessionArrangement(std::stop_token stop) override;
  void refreshSession(std::stop_token stop) override;
  std::optional<varda::protools::SessionInfo> currentSession() const override;
  void reportLoadFailure(std::exception_ptr error) override;
  void recordLoadedTracks(std::vector<std::string> trackNames, std::vector<StereoTrackPair> pairs) override;

 private:
  SessionManager& manager_;
  varda::protools::SessionInfoRepository& repository_;
};

}  // namespace orvin2
