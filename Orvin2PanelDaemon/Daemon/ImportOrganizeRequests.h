// ImportOrganizeRequests: the helper's import and organize runs, behind the command router.
//
// The router has claimed the run slot, checked Accessibility trust, decoded the PanelRunRequest
// and matched its kind to the opcode before run() is called (RunRequestHandler). run() then:
//   import    plans the job's phases (SessionPreparation::phasePlan), begins preparingSession with
//             0 units on an ImportProgressReporter over that plan and the progress sink (one log
//             line, one phase journal line and the panel's first progress report; nothing when
//             the plan lacks the phase), prepares the destination session, then imports the
//             audio on the automation; the payload's sessionPath is not used. A helper without
//             the automation prepares the destination all the same and then refuses the import
//             as a command it does not implement (unknownCommand).
//   organize  opens the payload's sessionPath first when it has one, then runs the organize,
//             which deletes tracks only in that session.
// Progress leaves through the import progress sink (PanelProgressSink::importSink), in order, on
// the request's thread. On success it records the session-processed report with the outcome and
// answers the encoded PanelOutcomeFrame; on any failure (a cancellation included, and a reply that
// cannot be encoded) it records the report with the failure and rethrows it unchanged, for the
// router to translate. Nothing is undone after a failure.
//
// Threads: run() is called on the request's thread, one run at a time; the collaborators must
// outlive the handler.
#pragma once

#include <cstdint>
#include <memory>

#include "Orvin2PanelDaemon/Daemon/JobAutomation.h"
#include "Orvin2PanelDaemon/Daemon/RunRequestHandler.h"
#include "Orvin2PanelDaemon/Daemon/SessionPreparation.h"
#include "Orvin2PanelDaemon/Daemon/SessionProcessedRecorder.h"
#include "Platform/Concurrency/Clock.h"

namespace orvin2 {

class ImportOrganizeRequests final : public RunRequestHandler {
 public:
  // `clock` measures the report's duration and must outlive the handler. `automation` may be
  // null (see above). Throws std::invalid_argument without `sessions`.
  ImportOrganizeRequests(std::shared_ptr<SessionPreparation> sessions, std::shared_ptr<JobAutomation> automation,
                         SessionProcessedRecorder recordReport, const platform::Clock& clock);

  platform::Data run(Orvin2Command command, std::uint64_t requestId, const PanelRunRequest& request,
                     const varda::panelkit::PanelDaemonRouter::Progress& progress, std::stop_token stop) override;

 private:
  const std::shared_ptr<SessionPreparation> sessions_;
  const std::shared_ptr<JobAutomation> automation_;
  const SessionProcessedRecorder recordReport_;
  const platform::Clock& clock_;
};

}  // namespace orvin2
