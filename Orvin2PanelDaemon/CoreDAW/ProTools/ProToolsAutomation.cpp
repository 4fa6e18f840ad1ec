/*
 * Drives the export, import and organize jobs over one shared scripting client. Each job holds
 * jobMutex_ from start to end and goes through the same order: connect, put back the isolation
 * leftover, make its PlannedSessionCheck the running one, run, close. exportJob spells that order
 * out itself, while importAudio and organize pass runJob a lambda that builds the steps and the
 * run. Session news comes in through noteOpenSession and reaches the running job through
 * runningCheck_, which has a mutex of its own so that publishing need not wait for the job. The
 * same method can start a background put-back that competes with the jobs for jobMutex_.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsAutomation.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Orvin2Shared/CoreDAW/ImportPhasePlan.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ExportRecovery.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsExportRun.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsImportRun.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsImportSteps.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsOrganizeRun.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsRoutingPass.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/SessionCheckedImportSteps.h"
#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Text/Joined.h"

namespace orvin2 {

ProToolsAutomation::ProToolsAutomation(Dependencies dependencies) : dependencies_(std::move(dependencies)) {
  // Tests the member, since the move has already emptied the parameter's pointer. The workstation
  // drivers are not required here: jobContext() asks for them, so an object without them can still
  // export.
  if (!dependencies_.ptsl) throw std::invalid_argument("ProToolsAutomation needs a scripting client");
}

ExportOutcome ProToolsAutomation::exportJob(const ExportData& data, const ExportProgressFunction& progress,
                                            std::stop_token stop) {
  // Waiting for this lock does not watch `stop`; the cancellation check below catches a stop that
  // came during the wait, before anything is sent to the client.
  const std::lock_guard job(jobMutex_);
  varda::protools::PTSLClient& ptsl = *dependencies_.ptsl;
  // A job stopped before or while registering is a cancelled job, not a failed one.
  platform::checkCancellation(stop);
  // Registration has a try block of its own because the client is closed only once connect() has
  // succeeded; the handlers of the second block all close it.
  try {
    ptsl.connect(kCompanyName, kApplicationName, stop);
  } catch (const platform::CancellationError&) {
    throw;
  } catch (...) {
    // When a stop was requested, the client's error may be just its effect, so cancellation wins
    // over the "connect failed" text.
    platform::checkCancellation(stop);
    throw CoreError::automationFailed(std::string(kConnectFailedPrefix) +
                                      ExportRecovery::errorText(std::current_exception()));
  }

  // Must outlive the RunningCheck made inside the try block: that holder clears runningCheck_ when
  // the block is left, so no publication can reach a check that is gone.
  PlannedSessionCheck check(ptsl);
  try {
    putBackIsolationLeftover(stop);
    // The run plans the check on the session it reads at its set-up.
    const RunningCheck running = beginCheck(check, false, stop);
    ProToolsExportRun run(
        ProToolsExportRun::Collaborators{.ptsl = ptsl,
                                         .routeDiscovery = dependencies_.routeDiscovery,
                                         .bouncer = dependencies_.bouncer,
                                         .clock = dependencies_.clock,
                                         .trackVisibility = dependencies_.trackVisibility,
                                         .journal = dependencies_.isolationJournal,
                                         .sessionCheck = &check},
        data, progress, stop);
    ExportOutcome outcome = run.run();
    ptsl.close();
    return outcome;
  } catch (const platform::CancellationError&) {
    ptsl.close();
    throw;
  } catch (const CoreError&) {
    ptsl.close();
    throw;
  } catch (...) {
    const std::string cause = ExportRecovery::errorText(std::current_exception());
    ptsl.close();
    throw CoreError::automationFailed(std::string(kExportFailedPrefix) + cause);
  }
}

void ProToolsAutomation::putBackIsolationLeftover(std::stop_token stop) {
  IsolationJournal* journal = dependencies_.isolationJournal;
  if (!journal) return;
  std::string session;
  try {
    session = IsolationJournal::sessionIdentity(*dependencies_.ptsl, stop);
  } catch (const platform::CancellationError&) {
    throw;
  } catch (...) {
    // The run reads the session itself and says why it cannot; records stay as they are.
    Log::automation().error("isolation journal: the open session cannot be read: {}",
                            ExportRecovery::errorText(std::current_exception()));
    journal->setSession(std::string());
    return;
  }
  IsolationJournal::HideTracks hide;
  // Without a TrackVisibility the function stays empty, and the journal is handed that empty
  // function.
  if (TrackVisibility* visibility = dependencies_.trackVisibility) {
    hide = [visibility](const std::vector<std::string>& tracks, std::stop_token hideStop) {
      return visibility->setShown(tracks, false, hideStop);
    };
  }
  (void)journal->putBackLeftover(*dependencies_.ptsl, session, stop, hide);
  // The result of the put-back is dropped, so a stop requested while it ran is turned into
  // CancellationError here, before the job goes on to plan or change anything.
  platform::checkCancellation(stop);
}

// With a journal present, the cancelled and the failed read also begin a job, under an empty
// identity, so the endJob() in runJob has a begun job to end.
void ProToolsAutomation::beginImportJournal(std::stop_token stop) {
  ImportJournal* journal = dependencies_.importJournal;
  if (!journal) return;
  try {
    journal->beginJob(IsolationJournal::sessionIdentity(*dependencies_.ptsl, stop));
  } catch (const platform::CancellationError&) {
    journal->beginJob(std::string());
    throw;
  } catch (...) {
    Log::automation().error("import journal: the open session cannot be read, so this job's tracks are not recorded: {}",
                            ExportRecovery::errorText(std::current_exception()));
    journal->beginJob(std::string());
  }
}

ProToolsAutomation::RunningCheck::~RunningCheck() {
  // noteOpenSession holds this mutex while it calls notePublished, so a publication under way
  // finishes before the pointer is cleared and the check behind it can be destroyed.
  const std::lock_guard lock(automation->runningCheckMutex_);
  automation->runningCheck_ = nullptr;
}

// With `plan` false the check is registered unplanned, for a run that plans it on its own reading.
// A failed reading is logged and the check is registered all the same; a stop leaves before
// registration.
ProToolsAutomation::RunningCheck ProToolsAutomation::beginCheck(PlannedSessionCheck& check, bool plan,
                                                                std::stop_token stop) {
  if (plan) {
    try {
      check.plan(dependencies_.ptsl->sessionInfo(stop));
    } catch (const platform::CancellationError&) {
      throw;
    } catch (...) {
      Log::automation().error("session check: the open session cannot be read, so it is not checked again: {}",
                              ExportRecovery::errorText(std::current_exception()));
    }
  }
  // Taken only after the session has been read, so a slow reply from the client does not hold up
  // noteOpenSession. The holder is constructed directly in the caller's variable, so its
  // destructor runs once, at the end of the caller's scope, and not here where it would lock the
  // same mutex again.
  const std::lock_guard lock(runningCheckMutex_);
  runningCheck_ = &check;
  return RunningCheck{this};
}

void ProToolsAutomation::noteOpenSession(const std::optional<varda::protools::SessionInfo>& session) {
  {
    // This lock is released before openedMutex_ is taken; the two are never held together here.
    const std::lock_guard lock(runningCheckMutex_);
    if (runningCheck_) runningCheck_->notePublished(session);
  }
  IsolationJournal* journal = dependencies_.isolationJournal;
  if (!journal) return;
  const std::lock_guard lock(openedMutex_);
  if (!session) {
    lastOpened_.clear();  // the same session opened again is newly open
    return;
  }
  // Normalising works on the text alone, without touching the disk: "/S/x/../Song.ptx" and
  // "/S/Song.ptx" give the same identity, so a second publication in the other spelling does not
  // count as a new session.
  const std::string identity = session->path ? session->path->lexically_normal().string() : session->name;
  if (identity == lastOpened_) return;
  lastOpened_ = identity;
  // The identity is already remembered at this point, so publishing the same session again starts
  // nothing, even if records have appeared since. When a put-back does start, assigning the new
  // jthread asks the earlier one to stop and joins it first.
  if (journal->empty()) return;
  // Never on the publishing thread: that may be a job's own, opening its session.
  openedPutBack_ = std::jthread([this](std::stop_token stop) {
    // Tries the lock instead of waiting for it, so this thread never queues behind a job. Once
    // owned, it is held to the end of the put-back, and a job starting meanwhile waits in its own
    // lock.
    const std::unique_lock job(jobMutex_, std::try_to_lock);
    // A running job puts back at its start, and its own records are not leftovers.
    if (!job.owns_lock()) return;
    // An exception leaving a thread's function would end the process, so everything is caught
    // here, a stop included, and only logged.
    try {
      dependencies_.ptsl->connect(kCompanyName, kApplicationName, stop);
      putBackIsolationLeftover(stop);
    } catch (...) {
      Log::automation().notice("isolation journal: not put back on opening the session, so the record waits for "
                               "the next job: {}",
                               ExportRecovery::errorText(std::current_exception()));
    }
  });
}

// For an import planned on "A" with "B" now open, the check's sentence is followed by: What was
// done before it stays in “A”; nothing was done to “B”. With no session open, the text ends after
// “A” with a full stop.
std::string ProToolsAutomation::stoppedText(const PlannedSessionCheck::Switched& switched, bool isOrganize) {
  std::string text = switched.sentence(isOrganize ? kOrganizeJobName : kImportJobName) + std::string(kTracksStay) +
                     switched.planned() + "\u201d";
  if (!switched.open()) return text + ".";
  return text + std::string(kNothingDoneTo) + *switched.open() + "\u201d.";
}

ProToolsJobContext ProToolsAutomation::jobContext() const {
  const Dependencies& d = dependencies_;
  // Collects every absent driver before throwing, so one message names them all: without routing
  // and automator it reads "the helper started without output routing, accessibility, so it cannot
  // drive Pro Tools". The four tested pointers are dereferenced below; the gates and the import
  // journal are passed on as pointers and may be null.
  std::vector<std::string> missing;
  if (!d.windowOps) missing.emplace_back("window operations");
  if (!d.routing) missing.emplace_back("output routing");
  if (!d.automator) missing.emplace_back("accessibility");
  if (!d.defaults) missing.emplace_back("its own settings");
  if (!missing.empty()) {
    throw CoreError::automationFailed("the helper started without " + platform::joined(missing, ", ") +
                                      ", so it cannot drive Pro Tools");
  }
  return ProToolsJobContext{.ptsl = d.ptsl,
                            .windowOps = *d.windowOps,
                            .routing = *d.routing,
                            .routeDiscovery = d.routeDiscovery,
                            .automator = *d.automator,
                            .workstationGate = d.workstationGate,
                            .languageGate = d.languageGate,
                            .defaults = *d.defaults,
                            .clock = d.clock,
                            .importJournal = d.importJournal};
}

AutomationOutcome ProToolsAutomation::importAudio(const MultiTrackImportData& data,
                                                  const ImportProgressFunction& progress, std::stop_token stop) {
  return runJob(
      Entry{.companyName = kImportCompanyName, .isOrganize = false, .failedPrefix = kImportFailedPrefix}, data,
      progress,
      [&](const ProToolsJobContext& context, const ImportProgressReporter& reporter) {
        // `checked` wraps `steps` and refers to the check that runJob put into the context, so the
        // run must be given `checked`; handing it `steps` would bypass the session check.
        ProToolsImportSteps steps(context);
        SessionCheckedImportSteps checked(steps, *context.sessionCheck);
        return ProToolsImportRun(checked).runImport(data, reporter, stop);
      },
      stop);
}

AutomationOutcome ProToolsAutomation::organize(const MultiTrackImportData& data, const ImportProgressFunction& progress,
                                               std::stop_token stop) {
  return runJob(
      Entry{.companyName = kOrganizeCompanyName, .isOrganize = true, .failedPrefix = kOrganizeFailedPrefix}, data,
      progress,
      [&](const ProToolsJobContext& context, const ImportProgressReporter& reporter) {
        ProToolsImportSteps steps(context);
        SessionCheckedImportSteps checked(steps, *context.sessionCheck);
        return ProToolsOrganizeRun(context, checked).runOrganize(data, reporter, stop);
      },
      stop);
}

RoutingPassResult ProToolsAutomation::retryRouting(const std::vector<RouteAssignment>& assignments,
                                                   std::stop_token stop) {
  // Does not take jobMutex_, which lets it overlap a job. Its context comes straight from
  // jobContext(), without the sessionCheck that runJob adds.
  return ProToolsRoutingPass(jobContext()).retryRouting(assignments, stop);
}

AutomationOutcome ProToolsAutomation::runJob(const Entry& entry, const MultiTrackImportData& data,
                                             const ImportProgressFunction& progress, const Run& run,
                                             std::stop_token stop) {
  const std::lock_guard job(jobMutex_);
  varda::protools::PTSLClient& ptsl = *dependencies_.ptsl;
  PlannedSessionCheck check(ptsl);
  // Built before connecting and outside the try blocks, so a missing driver is reported in
  // jobContext()'s own words, with no registration to undo.
  ProToolsJobContext context = jobContext();
  context.sessionCheck = &check;
  const ImportProgressReporter reporter(importPhasePlan(data, entry.isOrganize), progress);
  // The helper has no window of its own; a user-facing build takes the front
  // back after a job.
  const auto returnFocus = [&] { context.automator.identity().returnFocusToThisApp(std::chrono::milliseconds{0}); };
  reporter.begin(ImportPhase::connecting, 0);

  platform::checkCancellation(stop);
  try {
    ptsl.connect(entry.companyName, kApplicationName, stop);
  } catch (const platform::CancellationError&) {
    returnFocus();
    throw;
  } catch (...) {
    const std::string cause = ExportRecovery::errorText(std::current_exception());
    returnFocus();
    platform::checkCancellation(stop);
    throw CoreError::automationFailed(std::string(kConnectFailedPrefix) + cause);
  }

  // The error is kept rather than handled in the catch, so ending the journal's job and closing
  // the client are written once for success and failure alike. By then the try block has been left
  // and the check is no longer the running one.
  std::exception_ptr failure;
  AutomationOutcome outcome;
  try {
    putBackIsolationLeftover(stop);
    beginImportJournal(stop);
    const RunningCheck running = beginCheck(check, true, stop);
    {
      // Optional because there may be no gate. The inner braces give the ticket back before the
      // run starts, leaving the gate free for gestures that acquire it themselves.
      std::optional<WorkstationGate::Ticket> ticket;
      if (context.workstationGate) ticket.emplace(context.workstationGate->acquire(stop));
      context.windowOps.closeColorPalette();
    }
    outcome = run(context, reporter);
  } catch (...) {
    failure = std::current_exception();
  }
  // The job has ended: what it made is the session's now, whatever the outcome.
  if (dependencies_.importJournal) dependencies_.importJournal->endJob();
  ptsl.close();
  if (!failure) {
    returnFocus();
    return outcome;
  }

  // Uses the saved pointer, since no exception is current outside the catch block.
  const std::string cause = ExportRecovery::errorText(failure);
  if (!entry.isOrganize) Log::automation().error("importAudio failed: {}", cause);
  returnFocus();
  try {
    // Thrown again only to sort it by type: cancellations and CoreErrors leave unchanged, a
    // session switch becomes invalidState with stoppedText(), and the rest get the job's prefix.
    std::rethrow_exception(failure);
  } catch (const platform::CancellationError&) {
    throw;
  } catch (const CoreError&) {
    throw;
  } catch (const PlannedSessionCheck::Switched& switched) {
    throw CoreError::invalidState(stoppedText(switched, entry.isOrganize));
  } catch (...) {
    throw CoreError::automationFailed(std::string(entry.failedPrefix) + cause);
  }
}

}  // namespace orvin2
