#include "Orvin2PanelDaemon/Daemon/SessionManagerPreparation.h"

#include "Orvin2Shared/CoreDAW/ImportPhasePlan.h"
#include "Orvin2Shared/CoreDAW/ImportProgressReporter.h"

namespace orvin2 {

std::vector<ImportPhase> SessionManagerPreparation::phasePlan(const MultiTrackImportData& data,
                                                              bool isOrganize) const {
  return importPhasePlan(data, isOrganize);
}

void SessionManagerPreparation::prepareDestination(const ImportDestination& destination,
                                                   const std::vector<ImportPhase>& plan,
                                                   const ImportProgressFunction& progress, std::stop_token stop) {
  manager_.prepareDestination(destination, ImportProgressReporter(plan, progress), std::move(stop));
}

void SessionManagerPreparation::openSession(const std::filesystem::path& session, std::stop_token stop) {
  manager_.openSession(session, std::move(stop));
}

AutomationOutcome SessionManagerPreparation::runOrganize(const MultiTrackImportData& data,
                                                         const std::optional<PlannedSession>& planned,
                                                         const ImportProgressFunction& progress,
                                                         std::stop_token stop) {
  return manager_.runOrganize(data, progress, planned, std::move(stop));
}

}  // namespace orvin2
