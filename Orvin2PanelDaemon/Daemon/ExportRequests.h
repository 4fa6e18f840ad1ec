// ExportRequests: the helper's export runs, behind the command router.
//
// The router has claimed the run slot and decoded the PanelExportRequest before run() is called
// (ExportRequestHandler). run() opens the payload's sessionPath when it has one (otherwise the
// export works on the session open in Pro Tools), runs the export on the automation with the
// export progress sink (PanelProgressSink::exportSink), records the session-processed report and
// answers the encoded PanelExportOutcomeFrame. Failures, cancellations and undecodable replies are
// recorded and rethrown unchanged, as ImportOrganizeRequests does.
//
// Threads: run() is called on the request's thread, one run at a time; the collaborators must
// outlive the handler.
#pragma once

#include <memory>

#include "Orvin2PanelDaemon/Daemon/ExportRequestHandler.h"
#include "Orvin2PanelDaemon/Daemon/JobAutomation.h"
#include "Orvin2PanelDaemon/Daemon/SessionPreparation.h"
#include "Orvin2PanelDaemon/Daemon/SessionProcessedRecorder.h"
#include "Platform/Concurrency/Clock.h"

namespace orvin2 {

class ExportRequests final : public ExportRequestHandler {
 public:
  // Throws std::invalid_argument without `sessions` or `automation`.
  ExportRequests(std::shared_ptr<SessionPreparation> sessions, std::shared_ptr<JobAutomation> automation,
                 SessionProcessedRecorder recordReport, const platform::Clock& clock);

  platform::Data run(std::uint64_t requestId, const PanelExportRequest& request,
                     const varda::panelkit::PanelDaemonRouter::Progress& progress, std::stop_token stop) override;

 private:
  const std::shared_ptr<SessionPreparation> sessions_;
  const std::shared_ptr<JobAutomation> automation_;
  const SessionProcessedRecorder recordReport_;
  const platform::Clock& clock_;
};

}  // namespace orvin2
