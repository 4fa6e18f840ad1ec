// SessionManagerPreparation: the session work of the helper's import, organize and export runs
// (SessionPreparation), done by the helper's one session manager.
//
// The plan of a job is importPhasePlan of its data; the destination's waits report through an
// ImportProgressReporter over the job's plan and progress function; opening a session and the
// organize entry are the manager's own.
//
// Threads: as SessionPreparation says. The session manager must outlive this object.
#pragma once

#include "Orvin2Shared/CoreManagers/SessionManager.h"
#include "Orvin2PanelDaemon/Daemon/SessionPreparation.h"

namespace orvin2 {

class SessionManagerPreparation final : public SessionPreparation {
 public:
  explicit SessionManagerPreparation(SessionManager& manager) : manager_(manager) {}

  std::vector<ImportPhase> phasePlan(const MultiTrackImportData& data, bool isOrganize) const override;
  void prepareDestination(const ImportDestination& destination, const std::vector<ImportPhase>& plan,
                          const ImportProgressFunction& progress, std::stop_token stop) override;
  void openSession(const std::filesystem::path& session, std::stop_token stop) override;
  AutomationOutcome runOrganize(const MultiTrackImportData& data,
                                const std::optional<PlannedSession>& planned,
                                const ImportProgressFunction& progress, std::stop_token stop) override;

 private:
  SessionManager& manager_;
};

}  // namespace orvin2
