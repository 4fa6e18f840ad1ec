/*
 * Runs one export from start to encoded reply, timing it and reporting the result to the optional
 * recorder. An exception from opening the session, exporting or encoding is recorded and then
 * rethrown.
 */
#include "Orvin2PanelDaemon/Daemon/ExportRequests.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "Orvin2PanelDaemon/PanelWire/PanelProgressSink.h"
#include "Orvin2PanelDaemon/PanelWire/PanelWireConversion.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCodec.h"

namespace orvin2 {

ExportRequests::ExportRequests(std::shared_ptr<SessionPreparation> sessions, std::shared_ptr<JobAutomation> automation,
                               SessionProcessedRecorder recordReport, const platform::Clock& clock)
    : sessions_(std::move(sessions)),
      automation_(std::move(automation)),
      recordReport_(std::move(recordReport)),
      clock_(clock) {
  // Tests the members, since the parameters have already been moved from.
  if (!sessions_ || !automation_) {
    throw std::invalid_argument("ExportRequests needs the session preparation and the automation");
  }
}

platform::Data ExportRequests::run(std::uint64_t, const PanelExportRequest& request,
                                   const varda::panelkit::PanelDaemonRouter::Progress& progress,
                                   std::stop_token stop) {
  const ExportJobPayload& payload = request.payload;
  const QueueJobKind kind{payload};
  // Taken before the session is opened, so the reported duration includes the opening.
  const platform::Clock::TimePoint started = clock_.now();
  // Callers pass either an outcome or a failure, with the other one null. The outcome pointer
  // refers to a local of run().
  const auto record = [&](const QueueJobOutcome* outcome, std::exception_ptr failure) {
    if (recordReport_) recordReport_(kind, clock_.now() - started, outcome, std::move(failure));
  };

  try {
    // Has to come before the export, which works on whichever session is open.
    if (payload.sessionPath) sessions_->openSession(std::filesystem::path(*payload.sessionPath), stop);
    const ExportOutcome outcome =
        automation_->exportJob(payload.exportData, PanelProgressSink::exportSink(progress), stop);
    const QueueJobOutcome finished{outcome};
    record(&finished, nullptr);
    return varda::panelkit::PanelCodec::encode(PanelWireConversion::frame(outcome));
  } catch (...) {
    record(nullptr, std::current_exception());
    throw;
  }
}

}  // namespace orvin2
