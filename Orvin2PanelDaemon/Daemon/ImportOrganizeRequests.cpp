/*
 * Carries out one import or organize by calling the session preparation and the automation on the
 * caller's thread, then passes the result to the recorder and encodes it as the reply. Both
 * branches fill the same outcome, and a failure in either lands in one catch block that records it
 * and rethrows. The stop token is only handed on to the collaborators; nothing here polls it.
 */
#include "Orvin2PanelDaemon/Daemon/ImportOrganizeRequests.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <utility>

#include "Orvin2Shared/CoreDAW/ImportProgressReporter.h"
#include "Orvin2PanelDaemon/PanelWire/PanelProgressSink.h"
#include "Orvin2PanelDaemon/PanelWire/PanelWireConversion.h"
#include "Orvin2Shared/PanelWire/Orvin2RequestRefusal.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelRouterFailure.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCodec.h"

namespace orvin2 {

ImportOrganizeRequests::ImportOrganizeRequests(std::shared_ptr<SessionPreparation> sessions,
                                               std::shared_ptr<JobAutomation> automation,
                                               SessionProcessedRecorder recordReport, const platform::Clock& clock)
    : sessions_(std::move(sessions)),
      automation_(std::move(automation)),
      recordReport_(std::move(recordReport)),
      clock_(clock) {
  // Tests the member, because the parameter has already been moved from. A null automation or an
  // empty recorder is accepted and checked where it is used.
  if (!sessions_) throw std::invalid_argument("ImportOrganizeRequests needs the session preparation");
}

platform::Data ImportOrganizeRequests::run(Orvin2Command command, std::uint64_t, const PanelRunRequest& request,
                                           const varda::panelkit::PanelDaemonRouter::Progress& progress,
                                           std::stop_token stop) {
  const ImportJobPayload& payload = request.payload;
  const QueueJobKind kind{payload};
  const platform::Clock::TimePoint started = clock_.now();
  // Callers pass either an outcome or a failure and leave the other null. The elapsed time is
  // taken at the call, so it includes the session preparation.
  const auto record = [&](const QueueJobOutcome* outcome, std::exception_ptr failure) {
    if (recordReport_) recordReport_(kind, clock_.now() - started, outcome, std::move(failure));
  };
  const PanelProgressSink::ImportProgressFunction importProgress = PanelProgressSink::importSink(progress);

  try {
    AutomationOutcome outcome;
    if (payload.isOrganize) {
      // The session check comes before any open: a session the user opened since the job was
      // planned is left as it is.
      outcome = sessions_->runOrganize(payload.data, payload.plannedSession(), importProgress, stop);
    } else {
      const ImportProgressReporter reporter(sessions_->phasePlan(payload.data, /*isOrganize=*/false), importProgress);
      reporter.begin(ImportPhase::preparingSession, 0);
      // Takes the phases from the reporter instead of asking for a second plan.
      sessions_->prepareDestination(payload.destination, reporter.phases(), importProgress, stop);
      // Without the automation the destination is still made ready; the import itself is then
      // refused as a command this helper does not implement.
      if (!automation_) {
        const Orvin2RequestRefusal refusal = Orvin2RequestRefusal::unknownCommand(opcodeByte(command));
        // Thrown inside the try, so the refusal is recorded as a failed run before it reaches the
        // router.
        throw varda::panelkit::PanelRouterFailure(refusal.code, refusal.message);
      }
      outcome = automation_->importAudio(payload.data, importProgress, stop);
    }
    const QueueJobOutcome finished{outcome};
    record(&finished, nullptr);
    return varda::panelkit::PanelCodec::encode(PanelWireConversion::frame(outcome));
  } catch (...) {
    record(nullptr, std::current_exception());
    throw;
  }
}

}  // namespace orvin2
