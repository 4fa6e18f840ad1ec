// ProToolsAutomation: the helper's one object that drives Pro Tools for jobs: the import and
// organize jobs and the routing retry on the session open in Pro Tools, and the export job.
//
// importAudio and organize are twins: each makes the job's phase reporter (importPhasePlan of the
// job) and begins `connecting`, registers the shared scripting client (import: company "Varda-Co",
// organize: "Varda!", application "Orvin" for both), closes a Color Palette window left open by an
// earlier job, runs the job (ProToolsImportRun over ProToolsImportSteps, or ProToolsOrganizeRun)
// and closes the client on every way out after a successful registration. Errors leave in the
// job's form:
//   - a failed registration: CoreError::automationFailed "PTSL connect failed: <cause>"; nothing
//     else happens (no palette window closed, no run, no close);
//   - a cancellation: platform::CancellationError, unchanged;
//   - a CoreError of the run (the route preflight's refusal of missing routes, say): unchanged;
//   - anything else: CoreError::automationFailed "import failed: <cause>" or
//     "organize failed: <cause>".
// A failed import logs "importAudio failed: <cause>" once; a failed organize logs nothing more.
// Each job makes its step drivers over a ProToolsJobContext of the collaborators below and drops
// them at its end: nothing of a job outlives it.
//
// retryRouting is the routing pass alone (ProToolsRoutingPass::retryRouting): no registration, no
// focus step; it never fails.
//
// Every job, right after registering, puts back what a run that did not end left in the isolation
// journal for the open session (see IsolationJournal.h). The import and organize jobs then begin
// their record in the import journal (ImportJournal.h) in the open session, and end it on every
// way out once begun.
//
// exportJob registers the shared scripting client (company "Varda!", application "Orvin"), runs
// the export (ProToolsExportRun: set-up, session facts, then every print in every format, one
// bounce at a time through ProToolsIsolatedBouncing) and closes the client on every way out after
// a successful registration. Errors leave in the job's form:
//   - a failed registration: CoreError::automationFailed "PTSL connect failed: <cause>";
//   - a cancellation (before or during the run): platform::CancellationError, unchanged;
//   - a CoreError of the run (any case): unchanged;
//   - anything else (a failed session-info or track-list read): CoreError::automationFailed
//     "export failed: <cause>".
// The cause is ExportRecovery::errorText of the error. Failures inside the run that do not end it
// (a print that cannot be bounced, a bounce that fails, a session fact that cannot be read) show in
// the outcome instead.
//
// Every job plans on the session open when it starts (after the put-back) and checks it again
// before every step that changes it (PlannedSessionCheck: the export run's isolations, bounces and
// put-backs; each step of an import or organize run, and each group an import brings in). A job
// that finds another session open, or none, stops there and fails with CoreError::invalidState: the
// check's sentence, then what became of the work (the export's delivered files; an import's tracks
// made before the switch); nothing reaches the other session. noteOpenSession() passes the
// helper's session watching on to the running job's check, and when another session is opened while
// no job runs and the isolation journal holds records, puts back what it holds for that session on
// a thread of its own (a session a stopped export left isolated is the user's again as soon as it is
// open, not only at the next job's start). A job waits for that put-back to end before it starts.
//
// Threads: every entry blocks the calling request's thread until the run is done and calls
// `progress` synchronously on it. One job at a time (the router's run slot); a routing retry may
// run beside a job, its gestures kept apart by the workstation gate. The collaborators
// must outlive the object.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include "Orvin2PanelDaemon/CoreAutomation/AXUIAutomator.h"
#include "Orvin2PanelDaemon/CoreAutomation/ProToolsLanguageGate.h"
#include "Orvin2PanelDaemon/CoreAutomation/WorkstationGate.h"
#include "Orvin2Shared/CoreDAW/DAWAutomation.h"
#include "Orvin2PanelDaemon/CoreDAW/DAWRouting.h"
#include "Orvin2PanelDaemon/CoreDAW/DAWWindowOps.h"
#include "Orvin2Shared/CoreDAW/ImportProgressReporter.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/IsolationJournal.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsIsolatedBouncing.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsJobContext.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/PlannedSessionCheck.h"
#include "Orvin2Shared/Models/Import/ImportProgress.h"
#include "Orvin2Shared/Models/Import/MultiTrackImportData.h"
#include "Orvin2Shared/Models/Jobs/AutomationOutcome.h"
#include "Orvin2Shared/Models/Jobs/RouteAssignment.h"
#include "Orvin2Shared/Models/Jobs/RoutingPassResult.h"
#include "Platform/Defaults/Defaults.h"
#include "Orvin2Shared/Models/Export/ExportData.h"
#include "Orvin2Shared/Models/Jobs/ExportOutcome.h"
#include "Orvin2Shared/Models/Jobs/ExportProgress.h"
#include "Orvin2Shared/Models/Routes/DAWRouteDiscovery.h"
#include "Platform/Concurrency/Clock.h"
#include "VardaProToolsKit/Protocols/PTSLClient.h"

namespace orvin2 {

class ProToolsAutomation final : public DAWAutomation {
 public:
  // The names the export job registers with.
  static constexpr const char* kCompanyName = "Varda!";
  static constexpr const char* kApplicationName = "Orvin";
  static constexpr std::string_view kConnectFailedPrefix = "PTSL connect failed: ";
  static constexpr std::string_view kExportFailedPrefix = "export failed: ";
  // The names the import and organize jobs register with (the application name is kApplicationName).
  static constexpr const char* kImportCompanyName = "Varda-Co";
  static constexpr const char* kOrganizeCompanyName = "Varda!";
  static constexpr std::string_view kImportFailedPrefix = "import failed: ";
  static constexpr std::string_view kOrganizeFailedPrefix = "organize failed: ";
  // A job's name in the check's sentence, and what an import or organize stopped by a switch says
  // after it: kTracksStay "<planned>" then PlannedSessionCheck's closing quote and, when another
  // session is open, kNothingDoneTo "<open>" and "”.".
  static constexpr std::string_view kImportJobName = "the import";
  static constexpr std::string_view kOrganizeJobName = "the organize";
  static constexpr std::string_view kTracksStay = " What was done before it stays in \u201c";
  static constexpr std::string_view kNothingDoneTo = "; nothing was done to \u201c";

  using ExportProgressFunction = std::function<void(const ExportProgress&)>;

  struct Dependencies {
    // The scripting client the export shares with routing; registered by every job.
    std::shared_ptr<varda::protools::PTSLClient> ptsl;
    // The Edit window's outputs and track I/O, and the I/O Setup catalogue for the default source.
    DAWRouteDiscovery& routeDiscovery;
    // Every bounce of the run.
    ProToolsIsolatedBouncing& bouncer;
    // Times the solo-routing read for its log line, and the steps of the import and organize jobs.
    const platform::Clock& clock;
    // The workstation drivers of the import and organize jobs and the routing retry (what every
    // job's ProToolsJobContext holds besides the above). A helper without accessibility has none
    // and exports only; the other jobs then fail with CoreError::automationFailed.
    DAWWindowOps* windowOps = nullptr;
    DAWRouting* routing = nullptr;
    AXUIAutomator* automator = nullptr;
    platform::Defaults* defaults = nullptr;
    // As ProToolsJobContext says.
    WorkstationGate* workstationGate = nullptr;
    ProToolsLanguageGate* languageGate = nullptr;
    // Where the bounces record the user's solo and mute; every job first puts back what a run that
    // did not end left there for the open session. None: nothing is recorded.
    IsolationJournal* isolationJournal = nullptr;
    // Shows and hides tracks through the Edit window's Tracks list: for the export's solo-routing
    // read, and to hide again what a run that did not end left shown. None: hidden tracks stay
    // unread.
    TrackVisibility* trackVisibility = nullptr;
    // Where the import and organize jobs write down the tracks they create, for a later import to
    // find what a run that did not end left (ProToolsImportLeftovers). None: nothing is.
    ImportJournal* importJournal = nullptr;
  };

  using ImportProgressFunction = std::function<void(const ImportProgress&)>;

  explicit ProToolsAutomation(Dependencies dependencies);

  // Exports every print of `data` in every format from the open session (see the type comment).
  ExportOutcome exportJob(const ExportData& data, const ExportProgressFunction& progress, std::stop_token stop);

  // Imports `data` into the open session (see the type comment); `progress` hears every phase from
  // `connecting` on, on the calling thread.
  AutomationOutcome importAudio(const MultiTrackImportData& data, const ImportProgressFunction& progress,
                                std::stop_token stop);
  // Organizes the open session's tracks as `data` says (see the type comment).
  AutomationOutcome organize(const MultiTrackImportData& data, const ImportProgressFunction& progress,
                             std::stop_token stop) override;
  // Routes `assignments` again; what still failed. Never throws.
  RoutingPassResult retryRouting(const std::vector<RouteAssignment>& assignments, std::stop_token stop);

  // The collaborators of one job. Throws CoreError::automationFailed when the object was built
  // without the workstation drivers.
  ProToolsJobContext jobContext() const;

  // The helper's session watching published `session` (none: no session open); the running job's
  // check hears of it, and a session newly open gets its journal record back (see the type
  // comment). Safe from any thread.
  void noteOpenSession(const std::optional<varda::protools::SessionInfo>& session);

  // The failure of an import (or organize) stopped by `switched`.
  static std::string stoppedText(const PlannedSessionCheck::Switched& switched, bool isOrganize);

 private:
  // What sets the import and the organize entries apart.
  struct Entry {
    const char* companyName;
    bool isOrganize;
    std::string_view failedPrefix;
  };
  using Run = std::function<AutomationOutcome(const ProToolsJobContext&, const ImportProgressReporter&)>;
  AutomationOutcome runJob(const Entry& entry, const MultiTrackImportData& data, const ImportProgressFunction& progress,
                           const Run& run, std::stop_token stop);

  // Right after the registration: the open session becomes the journal's, and its leftover record
  // is put back. A stop ends it with CancellationError; nothing else does.
  void putBackIsolationLeftover(std::stop_token stop);
  // The import journal's record of the job begins in the open session; a stop ends it with
  // CancellationError, nothing else does (a session that cannot be read records nothing).
  void beginImportJournal(std::stop_token stop);
  // Plans `check` on the open session (a session that cannot be read is logged, and the check
  // then passes every step) and makes it the running one until the returned holder goes.
  struct RunningCheck {
    ProToolsAutomation* automation;
    ~RunningCheck();
  };
  [[nodiscard]] RunningCheck beginCheck(PlannedSessionCheck& check, bool plan, std::stop_token stop);

  Dependencies dependencies_;
  std::mutex runningCheckMutex_;
  PlannedSessionCheck* runningCheck_ = nullptr;
  // Held by every job for its whole run, and by the put-back on a session newly open.
  std::mutex jobMutex_;
  // The last session the watching published (path, else name), and the put-back it started.
  std::mutex openedMutex_;
  std::string lastOpened_;
  std::jthread openedPutBack_;
};

}  // namespace orvin2
