/*
 * Keeps the list of jobs with a status for each, and runs them one at a time through the helper's
 * client. Starting posts an engine coroutine that picks the next queued job, makes sure the helper
 * is up, sends the job, waits if another panel holds the run slot, and turns the event stream into
 * a final status. When no job is left or a stop was asked, the engine sums up its tally and may
 * start again. The coroutines check a QPointer after waiting, because the queue may be gone by
 * then. Routing retries run outside the engine, which waits for them.
 */
#include "Orvin2PanelUI/Models/Queue/PanelQueue.h"

#include <QMetaObject>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <utility>

#include "Orvin2PanelUI/Models/Queue/QueueJobPlan.h"
#include "Orvin2PanelUI/Models/Queue/QueueRules.h"
#include "Orvin2Shared/Models/Jobs/JobProgressMapping.h"
#include "Orvin2Shared/PanelWire/Orvin2RequestRefusal.h"

namespace orvin2 {
namespace {

bool isFinished(const QueueJobStatus& status) {
  return status.is<QueueJobStatus::Completed>() || status.is<QueueJobStatus::Failed>() ||
         status.is<QueueJobStatus::Cancelled>();
}

// No restriction allows every job, while an empty set allows none.
bool allows(const PanelQueue::Restriction& restriction, const platform::Uuid& id) {
  return !restriction || restriction->contains(id);
}

// Widens `into` by `more`: every job either allows (no restriction allows every job).
void widen(PanelQueue::Restriction& into, const PanelQueue::Restriction& more) {
  // No restriction is already the widest. {A} widened by {B} becomes {A, B}; widened by no
  // restriction it becomes none.
  if (!into) return;
  if (!more) {
    into.reset();
    return;
  }
  into->insert(more->begin(), more->end());
}

platform::Date dateOf(platform::Clock::WallTime time) {
  return platform::Date::fromUnixTime(std::chrono::duration<double>(time.time_since_epoch()).count());
}

// The outcome's one-line summary ("0 files rendered \u00b7 1 failed").
std::string outcomeSummary(const QueueJobOutcome& outcome) {
  // An outcome without an export part must have an import part, which is dereferenced next.
  if (const ExportOutcome* exported = outcome.exportOutcome()) return exported->successMessage();
  return outcome.importOutcome()->successMessage();
}

QueueJobStatus runningWithDetail(std::string detail) { return QueueJobStatus::running(JobProgress{0, std::move(detail), {}}); }

std::string retryDetail(std::size_t count) {
  return "Retrying routing (" + std::to_string(count) + (count == 1 ? " track)\u2026" : " tracks)\u2026");
}

}  // namespace

PanelQueue::PanelQueue(PanelJobRunning& client, const platform::Clock& clock, platform::Workspace workspace,
                       QObject* parent)
    : QueueManaging(parent), client_(client), clock_(clock), workspace_(std::move(workspace)) {
  // The observer captures this queue, so the destructor must replace it with an empty one. The
  // client therefore has to outlive the queue.
  client_.onFinishedElsewhere([this](std::vector<PanelJobRunning::FinishedElsewhere> jobs) {
    adoptFinishedElsewhere(std::move(jobs));
  });
}

PanelQueue::~PanelQueue() { client_.onFinishedElsewhere({}); }

// Adds jobs that ended under another panel as already finished ones. Statuses are written straight
// into the map, so the whole batch is published once at the end.
void PanelQueue::adoptFinishedElsewhere(std::vector<PanelJobRunning::FinishedElsewhere> jobs) {
  Tally tally;
  for (PanelJobRunning::FinishedElsewhere& finished : jobs) {
    QueueJob job = QueueJob::enqueued(std::move(finished.title), std::move(finished.subtitle),
                                      std::move(finished.kind), dateOf(clock_.systemNow()));
    ++tally.ran;
    if (auto* failure = std::get_if<PanelRunFailure>(&finished.ending)) {
      // A cancelled run arrives as a failure with the cancel code; it becomes a cancelled status
      // and is not counted among the failures.
      statuses_[job.id] = failure->code == kCancelledCode ? QueueJobStatus::cancelled()
                                                          : QueueJobStatus::failed(failure->message);
      if (failure->code == kCancelledCode) {
        tally.cancelled = true;
      } else {
        ++tally.failed;
      }
    } else {
      QueueJobOutcome outcome = std::holds_alternative<ExportOutcome>(finished.ending)
                                    ? QueueJobOutcome{std::get<ExportOutcome>(std::move(finished.ending))}
                                    : QueueJobOutcome{std::get<AutomationOutcome>(std::move(finished.ending))};
      // Uses the same judgement as the queue's own runs, so an outcome that delivered nothing is
      // shown as failed here too.
      auto [status, terminal] = ended(std::move(outcome));
      statuses_[job.id] = std::move(status);
      if (terminal == Terminal::completed) ++tally.succeeded;
      if (terminal == Terminal::completedWithIssues) ++tally.withIssues;
      if (terminal == Terminal::failed) ++tally.failed;
    }
    jobs_.push_back(std::move(job));
  }
  // An empty batch changes nothing and tells nobody.
  if (tally.ran == 0) return;
  // A run of this queue's own sums itself up when it ends; until then its summary is the one shown.
  if (!isProcessing_) {
    completionSummary_ =
        QueueRules::summary(tally.ran, tally.succeeded, tally.failed, tally.cancelled, tally.withIssues);
    completionIsClean_ = tally.succeeded == tally.ran;
  }
  publish();
  emit finishedElsewhereJoined();
}

// --- jobs ---------------------------------------------------------------------------------------

QueueJob PanelQueue::enqueue(QueueJobKind kind, std::string title, std::string subtitle) {
  // Adding a job does not start a run. An engine already at work looks through the list again
  // after each job, so it takes this one too if its restriction allows it.
  QueueJob job = QueueJob::enqueued(std::move(title), std::move(subtitle), std::move(kind), dateOf(clock_.systemNow()));
  jobs_.push_back(job);
  statuses_.insert_or_assign(job.id, QueueJobStatus::queued());
  publish();
  return job;
}

std::vector<QueueJob> PanelQueue::pendingJobs() const {
  std::vector<QueueJob> pending;
  // Jobs held out are still listed here; they are passed over only when the engine chooses its
  // next job.
  std::ranges::copy_if(jobs_, std::back_inserter(pending), [this](const QueueJob& job) { return isQueued(job.id); });
  return pending;
}

// Takes the first match in list order, so moving jobs changes what runs next. The job is returned
// by value, which lets the engine keep it across waits while the list changes.
std::optional<QueueJob> PanelQueue::nextQueuedJob(const Restriction& restriction) const {
  for (const QueueJob& job : jobs_) {
    if (isQueued(job.id) && allows(restriction, job.id) && !isHeldOut(job.id)) return job;
  }
  return std::nullopt;
}

// The pointer refers into the status map: writing a new status for the id changes what it points
// to, and erasing the id ends its life.
const QueueJobStatus* PanelQueue::statusOf(const platform::Uuid& id) const {
  const auto found = statuses_.find(id);
  return found == statuses_.end() ? nullptr : &found->second;
}

bool PanelQueue::isQueued(const platform::Uuid& id) const {
  const QueueJobStatus* status = statusOf(id);
  // A job without a status counts as queued. So does an id the queue does not know, which is why
  // the remove functions also ask contains().
  return status == nullptr || status->is<QueueJobStatus::Queued>();
}

bool PanelQueue::contains(const platform::Uuid& id) const {
  return std::ranges::any_of(jobs_, [&](const QueueJob& job) { return job.id == id; });
}

void PanelQueue::holdStatus(const platform::Uuid& id, QueueJobStatus status) {
  // Ignored during an engine run, so a held status cannot overwrite what the run reports.
  if (engine_ || !contains(id)) return;
  // A job held running shows the run it would be part of: the progress, and "Stop" for the run.
  if (status.is<QueueJobStatus::Running>()) isProcessing_ = true;
  setStatus(id, std::move(status));
}

void PanelQueue::setStatus(const platform::Uuid& id, QueueJobStatus status) {
  // Publishes on each call, so flags changed just before it reach the observers together with the
  // status.
  statuses_.insert_or_assign(id, std::move(status));
  publish();
}

// --- engine -------------------------------------------------------------------------------------

void PanelQueue::startEngine(Restriction restriction) {
  // With nothing to run, the last summary stays as it is. Held-out jobs do not count as something
  // to run.
  if (!nextQueuedJob(restriction)) return;
  if (engine_) {
    // startAfterStop_ is an optional around an optional: the outer one says that a restart is
    // wanted, the inner one which jobs it may take.
    if (stopAfterCurrentJob_ || engine_->cancelled) {
      // The engine is stopping and takes no further job: start again once it has stopped.
      if (startAfterStop_) {
        widen(*startAfterStop_, restriction);
      } else {
        startAfterStop_ = std::move(restriction);
      }
    } else {
      // The running engine reads its restriction anew before each job, so the added jobs join the
      // current run.
      widen(engine_->restriction, restriction);
    }
    return;
  }
  isProcessing_ = true;
  completionSummary_.reset();
  stopAfterCurrentJob_ = false;
  // Set before the engine's first turn, so that a second start, a cancel or a routing retry in
  // between already sees a run.
  engine_ = EngineRun{std::move(restriction)};
  publish();
  // On the next turn of the event loop, and not at all once the queue is gone.
  QMetaObject::invokeMethod(this, [this] { runEngine(); }, Qt::QueuedConnection);
}

// Works through the queued jobs until none is left or a stop is asked, counting how each ended.
// The status itself is written by the code that learns the ending; this loop keeps the tally and
// the active job.
QCoro::Task<void> PanelQueue::runEngine() {
  const QPointer<PanelQueue> self(this);
  Tally tally;
  while (true) {
    // A routing retry drives the workstation too: let it end before the next job does.
    while (retryFinished_) {
      // A copy of the handle, because the retry takes the member away and clears it before it
      // resolves.
      const auto finished = *retryFinished_;
      co_await finished.wait();
      if (!self) co_return;
    }
    const std::optional<QueueJob> job = nextQueuedJob(engine_->restriction);
    // Looked at before the stop flags, so a stop that comes when no job is left does not mark the
    // run as cancelled.
    if (!job) break;
    if (stopAfterCurrentJob_ || engine_->cancelled) {
      tally.cancelled = true;
      break;
    }
    activeJobID_ = job->id;
    // Cleared for each job, so a cancel meant for the previous one does not end this one.
    activeCancelAsked_ = false;
    ++tally.ran;
    // Tells cancel() and cancelRunning() that no run has been sent yet, so they leave a flag
    // instead of calling the client.
    isStartingHelper_ = true;
    setStatus(job->id, runningWithDetail(std::string(kStartingDetail)));

    co_await client_.ensureRunning();
    if (!self) co_return;
    isStartingHelper_ = false;
    // Reads and clears the flag in one step, so it applies to this job alone.
    if (std::exchange(cancelWhileStarting_, false)) {
      // Cancelled before its run was sent: it ends here, and the workstation is never asked.
      tally.cancelled = true;
      activeJobID_.reset();
      setStatus(job->id, QueueJobStatus::cancelled());
      // cancel() also asked the engine to stop; cancelRunning() did not, and then the next job
      // follows.
      if (stopAfterCurrentJob_) break;
      continue;
    }
    // Checked after the cancel flag, so a job cancelled during a failed helper start ends as
    // cancelled, not failed.
    if (const std::optional<std::string> message = client_.unavailableMessage()) {
      ++tally.failed;
      activeJobID_.reset();
      setStatus(job->id, QueueJobStatus::failed(*message));
      continue;  // the next job tries to start the helper again
    }
    // The starting flag was cleared without a status change, so the headline needs this notice of
    // its own.
    publish();

    const Terminal terminal = co_await drain(*job);
    if (!self) co_return;
    activeJobID_.reset();
    if (terminal == Terminal::completed) ++tally.succeeded;
    if (terminal == Terminal::completedWithIssues) ++tally.withIssues;
    if (terminal == Terminal::failed) ++tally.failed;
    if (terminal == Terminal::cancelled) tally.cancelled = true;
    // Leaves at once after a stop, without marking the tally as cancelled: if the job finished
    // before the cancel took effect, its own ending stands.
    if (stopAfterCurrentJob_) break;
  }
  finishEngine(tally);
}

// Sums up the run, clears its state and carries out a restart asked for while it was stopping.
void PanelQueue::finishEngine(const Tally& tally) {
  completionSummary_ = QueueRules::summary(tally.ran, tally.succeeded, tally.failed, tally.cancelled, tally.withIssues);
  // Clean needs at least one job and every one fully complete; a run stopped before its first job
  // is not clean.
  completionIsClean_ = tally.ran > 0 && tally.succeeded == tally.ran && tally.failed == 0 && tally.withIssues == 0 &&
                       !tally.cancelled;
  isProcessing_ = false;
  isStartingHelper_ = false;
  cancelWhileStarting_ = false;
  activeJobID_.reset();
  // Must come before the restart below, since startEngine() with an engine still set would only
  // note the request again.
  engine_.reset();
  publish();
  // The request is taken out before it is used, so one request gives one restart. If none of its
  // jobs is queued any more, the summary just made stays.
  if (std::optional<Restriction> restart = std::exchange(startAfterStop_, std::nullopt)) startEngine(std::move(*restart));
}

// Sends the job again and again until it ends in something other than a taken slot. The job is a
// parameter by value, so this coroutine has its own copy while the list changes.
QCoro::Task<PanelQueue::Terminal> PanelQueue::drain(QueueJob job) {
  const QPointer<PanelQueue> self(this);
  while (true) {
    const Terminal terminal = co_await runOnce(job);
    // The value no longer matters here: the engine checks for the queue itself before using it.
    if (!self) co_return Terminal::failed;
    if (terminal != Terminal::slotTaken) co_return terminal;
    // The cancel may have come while the refused request was on its way; without this check the
    // job would go on to wait for the slot.
    if (activeCancelAsked_) {
      setStatus(job.id, QueueJobStatus::cancelled());
      co_return Terminal::cancelled;
    }
    // Another panel's job holds the helper's one run slot: this one waits its turn, then is sent again.
    setStatus(job.id, runningWithDetail(std::string(kWaitingForOtherWindowDetail)));
    const PanelJobRunning::RunSlotWait wait = co_await client_.waitForFreeRunSlot();
    if (!self) co_return Terminal::failed;
    // The second test catches a cancel that was asked although the wait ended for another reason,
    // such as the slot becoming free.
    if (wait == PanelJobRunning::RunSlotWait::cancelled || activeCancelAsked_) {
      setStatus(job.id, QueueJobStatus::cancelled());
      co_return Terminal::cancelled;
    }
    if (wait == PanelJobRunning::RunSlotWait::lost) {
      setStatus(job.id, QueueJobStatus::failed(std::string(kLostContactMessage)));
      co_return Terminal::failed;
    }
    // Nobody can say when the slot is free, so the job ends with the refusal that drainStream()
    // stored.
    if (wait == PanelJobRunning::RunSlotWait::unknown) co_return finish(job.id, slotRefusal_);
    setStatus(job.id, runningWithDetail(std::string(kStartingDetail)));
  }
}

// Sends the job once, as an export or as an import, and reads its stream to the end. A job without
// an export payload must have an import payload.
QCoro::Task<PanelQueue::Terminal> PanelQueue::runOnce(QueueJob job) {
  // Arguments of the stream readers are named values: GCC 12 destroys some temporaries of a
  // co_await expression twice.
  if (const ExportJobPayload* payload = job.kind.exportPayload()) {
    // The names are worked out from the payload up front, because they are needed again for each
    // progress report of the export.
    std::vector<std::string> checklist = JobProgressMapping::checklistNames(payload->exportData);
    PanelExportStream stream = client_.runExport(PanelExportRequest{*payload, job.title, job.subtitle});
    const Terminal terminal = co_await drainStream(job.id, stream, checklist);
    co_return terminal;
  }
  const ImportJobPayload& payload = *job.kind.importPayload();
  PanelRunStream stream = client_.run(PanelRunRequest{payload, job.title, job.subtitle}, payload.isOrganize);
  const std::vector<std::string> noChecklist;
  const Terminal terminal = co_await drainStream(job.id, stream, noChecklist);
  co_return terminal;
}

namespace {

// Two overloads with the same parameters let drainStream() serve both streams; the import form has
// no use for the checklist.
JobProgress mappedProgress(const ImportProgress& progress, const std::vector<std::string>&) {
  return JobProgressMapping::jobProgress(progress);
}

JobProgress mappedProgress(const ExportProgress& progress, const std::vector<std::string>& checklist) {
  return JobProgressMapping::jobProgress(progress, checklist);
}

}  // namespace

// Reads one run's events until it ends. The event variant must hold progress at index 0 and the
// outcome at index 1, with PanelRunFailure as a further alternative.
template <class Event>
QCoro::Task<PanelQueue::Terminal> PanelQueue::drainStream(platform::Uuid id, varda::panelkit::PanelClientChannel<Event> stream,
                                                          std::vector<std::string> checklist) {
  const QPointer<PanelQueue> self(this);
  while (std::optional<Event> event = co_await stream.next()) {
    if (!self) co_return Terminal::failed;
    if (const auto* progress = std::get_if<0>(&*event)) {
      // Only a job still running takes progress; a late report never revives a finished one.
      const QueueJobStatus* status = statusOf(id);
      if (status != nullptr && status->is<QueueJobStatus::Running>()) {
        setStatus(id, QueueJobStatus::running(mappedProgress(*progress, checklist)));
      }
      continue;
    }
    if (const auto* failure = std::get_if<PanelRunFailure>(&*event)) {
      // The helper refused the run because another panel's run holds its slot: nothing ran.
      if (failure->code == Orvin2RequestRefusal::kBusyCode) {
        // Kept for drain(), which shows it if waiting turns out to be impossible. The job's status
        // is left as running, since the job may still be sent again.
        slotRefusal_ = *failure;
        co_return Terminal::slotTaken;
      }
      co_return finish(id, *failure);
    }
    auto [status, terminal] = ended(QueueJobOutcome{std::get<1>(std::move(*event))});
    setStatus(id, std::move(status));
    co_return terminal;
  }
  // Reached when the stream ends with neither a result nor a failure, which is treated as lost
  // contact.
  if (!self) co_return Terminal::failed;
  // The steps reached are read from the present status while the new one is being built, before
  // setStatus() replaces it.
  setStatus(id, QueueJobStatus::failed(std::string(kLostContactMessage), std::nullopt, reachedBy(id)));
  co_return Terminal::failed;
}

// The counterpart of adoptFinishedElsewhere(): packs finished jobs in the form that function
// takes. They come in list order, and ids that are unknown or not finished are left out.
std::vector<PanelJobRunning::FinishedElsewhere> PanelQueue::finishedAmong(const std::set<platform::Uuid>& ids) const {
  std::vector<PanelJobRunning::FinishedElsewhere> finished;
  for (const QueueJob& job : jobs_) {
    const QueueJobStatus* status = statusOf(job.id);
    if (!ids.contains(job.id) || status == nullptr || !isFinished(*status)) continue;
    PanelJobRunning::FinishedElsewhere handed{job.kind, job.title, job.subtitle, PanelRunFailure{}};
    // The return type is written out because the two returns have different types.
    const auto outcomeOf = [](const QueueJobOutcome& outcome)
        -> std::variant<ExportOutcome, AutomationOutcome, PanelRunFailure> {
      if (const ExportOutcome* exported = outcome.exportOutcome()) return *exported;
      return *outcome.importOutcome();
    };
    if (const auto* completed = status->as<QueueJobStatus::Completed>()) {
      handed.ending = outcomeOf(completed->outcome);
    } else if (const auto* failed = status->as<QueueJobStatus::Failed>()) {
      // An outcome that delivered nothing fails again when adopted; any other failure keeps its words.
      handed.ending = failed->partial ? outcomeOf(*failed->partial)
                                      : std::variant<ExportOutcome, AutomationOutcome, PanelRunFailure>(
                                            PanelRunFailure{"runFailed", failed->message});
    } else {
      // The cancel code is what makes the adopting queue show the job as cancelled rather than
      // failed.
      handed.ending = PanelRunFailure{std::string(kCancelledCode), ""};
    }
    finished.push_back(std::move(handed));
  }
  return finished;
}

// Decides between completed, completed with issues and failed, and returns the status with the
// matching tally entry. It writes nothing itself, so engine runs and adopted jobs can share it.
std::pair<QueueJobStatus, PanelQueue::Terminal> PanelQueue::ended(QueueJobOutcome outcome) {
  if (outcome.deliveredNothing()) {
    // Ran to its end without one unit delivered: a failure, whatever the helper called it.
    std::string message = std::string(kNothingDeliveredMessage) + " \u00b7 " + outcomeSummary(outcome);
    // The message is built first, because the outcome is moved into the status here.
    return {QueueJobStatus::failed(std::move(message), std::move(outcome)), Terminal::failed};
  }
  // Read before the move in the next statement empties the outcome.
  const bool whole = outcome.isComplete();
  return {QueueJobStatus::completed(std::move(outcome)), whole ? Terminal::completed : Terminal::completedWithIssues};
}

// A run that ends without an outcome keeps the steps it got through, so its card shows them done.
PanelQueue::Terminal PanelQueue::finish(const platform::Uuid& id, const PanelRunFailure& failure) {
  // The code, not the message, tells a cancel from a failure.
  if (failure.code == kCancelledCode) {
    setStatus(id, QueueJobStatus::cancelled(reachedBy(id)));
    return Terminal::cancelled;
  }
  // A dropped connection fails the job with the client's words for it, as any other failure.
  setStatus(id, QueueJobStatus::failed(failure.message, std::nullopt, reachedBy(id)));
  return Terminal::failed;
}

std::vector<QueueJobItem> PanelQueue::reachedBy(const platform::Uuid& id) const {
  const QueueJobStatus* status = statusOf(id);
  // Must be asked before a new status is set, since the steps live in the old one.
  return status == nullptr ? std::vector<QueueJobItem>{} : status->reached();
}

// --- summaries ----------------------------------------------------------------------------------

double PanelQueue::overallProgress() const {
  // Avoids dividing by zero for an empty list.
  if (jobs_.empty()) return 0;
  double done = 0;
  for (const QueueJob& job : jobs_) {
    const QueueJobStatus* status = statusOf(job.id);
    if (status == nullptr) continue;
    // Failed and cancelled jobs count as done as well. With four jobs, one finished and one
    // running at 0.5, the result is 1.5 / 4 = 0.375.
    if (isFinished(*status)) {
      done += 1;
    } else if (const auto* running = status->as<QueueJobStatus::Running>()) {
      done += running->progress.fraction;
    }
  }
  return done / static_cast<double>(jobs_.size());
}

std::string PanelQueue::headline() const {
  // Comes first, because during a helper start the job already has a running status and would
  // otherwise read as processing.
  if (isStartingHelper_) return std::string(kStartingHelperHeadline);
  if (jobs_.empty()) return std::string(kNothingProcessingHeadline);
  const auto finished = std::ranges::count_if(jobs_, [this](const QueueJob& job) {
    const QueueJobStatus* status = statusOf(job.id);
    return status != nullptr && isFinished(*status);
  });
  const std::string total = std::to_string(jobs_.size());
  const auto sessions = [&](std::string_view count) {
    return std::string(count) + (jobs_.size() == 1 ? " session" : " sessions");
  };
  // Past this test every job has a finished status, which is why the counts below dereference
  // statusOf() directly.
  if (static_cast<std::size_t>(finished) == jobs_.size()) {
    const auto failed = std::ranges::count_if(jobs_, [this](const QueueJob& job) {
      return statusOf(job.id)->is<QueueJobStatus::Failed>();
    });
    const auto withIssues = std::ranges::count_if(jobs_, [this](const QueueJob& job) {
      const auto* completed = statusOf(job.id)->as<QueueJobStatus::Completed>();
      return completed != nullptr && !completed->outcome.isComplete();
    });
    if (failed == 0 && withIssues == 0) {
      return jobs_.size() == 1 ? std::string("1 session complete.") : "All " + sessions(total) + " complete.";
    }
    if (static_cast<std::size_t>(failed) == jobs_.size()) {
      return (jobs_.size() == 1 ? std::string("1 session") : "All " + sessions(total)) + " failed.";
    }
    // Counts only jobs whose outcome is whole. Three jobs with one complete, one failed and one
    // completed with issues give "1 of 3 sessions complete."
    const auto complete = std::ranges::count_if(jobs_, [this](const QueueJob& job) {
      const auto* completed = statusOf(job.id)->as<QueueJobStatus::Completed>();
      return completed != nullptr && completed->outcome.isComplete();
    });
    return std::string(kWithIssuesHeadline) + ": " + std::to_string(complete) + " of " + sessions(total) + " complete.";
  }
  // The status check covers a routing retry, which sets a job running without an engine.
  const bool running = isProcessing_ || std::ranges::any_of(jobs_, [this](const QueueJob& job) {
    const QueueJobStatus* status = statusOf(job.id);
    return status != nullptr && status->is<QueueJobStatus::Running>();
  });
  // The first number is the jobs finished so far, so the first of three jobs shows "Processing 0
  // of 3".
  if (running) return "Processing " + std::to_string(finished) + " of " + total + "\u2026";
  // Jobs wait, but no run takes them (a run was stopped, or they were queued without one).
  const std::size_t waiting = jobs_.size() - static_cast<std::size_t>(finished);
  return std::string(kNothingRunningHeadline) + " \u00b7 " + std::to_string(waiting) +
         (waiting == 1 ? " session waiting" : " sessions waiting");
}

// --- operations ---------------------------------------------------------------------------------

void PanelQueue::cancel() {
  // Without an engine there is nothing to stop; a routing retry is not ended by this.
  if (!engine_) return;
  // Set in all the cases below, so no further job starts whichever way the active one ends.
  stopAfterCurrentJob_ = true;
  if (activeJobID_ && isStartingHelper_) {
    // No run yet: the job ends cancelled once the helper start is over, before anything is sent.
    cancelWhileStarting_ = true;
  } else if (activeJobID_) {
    // The job ends as the helper decides (or at once while it waits for the run slot); the engine
    // then stops.
    activeCancelAsked_ = true;
    // The flag is set before this call, so drain() finds it whenever the client ends the run or
    // the wait.
    client_.cancelRun();
  } else {
    // No job is active: the engine has not had its first turn yet, or it is waiting for a routing
    // retry.
    engine_->cancelled = true;
  }
}

void PanelQueue::cancelRunning(const platform::Uuid& id) {
  // Cancels this one job and leaves the stop flag alone, so the engine goes on to the next job.
  if (activeJobID_ != id) return;
  const QueueJobStatus* status = statusOf(id);
  if (status == nullptr || !status->is<QueueJobStatus::Running>()) return;
  if (isStartingHelper_) {
    cancelWhileStarting_ = true;
  } else {
    activeCancelAsked_ = true;
    client_.cancelRun();
  }
}

void PanelQueue::holdOut(const platform::Uuid& id) {
  // Holds are counted: a job held out twice needs two releases before the engine may take it.
  if (contains(id)) ++heldOut_[id];
}

void PanelQueue::release(const platform::Uuid& id) {
  const auto held = heldOut_.find(id);
  // The entry goes when the last hold does. Releasing does not start a run, and an id without a
  // hold is ignored.
  if (held != heldOut_.end() && --held->second <= 0) heldOut_.erase(held);
}

void PanelQueue::remove(const platform::Uuid& id) {
  // Only jobs still queued can be removed; running and finished ones stay.
  if (!isQueued(id) || !contains(id)) return;
  std::erase_if(jobs_, [&](const QueueJob& job) { return job.id == id; });
  statuses_.erase(id);
  heldOut_.erase(id);
  publish();
}

void PanelQueue::remove(const std::set<platform::Uuid>& ids) {
  // Gathered first, so the list is changed and published once for the whole set, or not at all
  // when nothing qualifies.
  std::set<platform::Uuid> removable;
  for (const platform::Uuid& id : ids) {
    if (isQueued(id) && contains(id)) removable.insert(id);
  }
  if (removable.empty()) return;
  std::erase_if(jobs_, [&](const QueueJob& job) { return removable.contains(job.id); });
  for (const platform::Uuid& id : removable) {
    statuses_.erase(id);
    heldOut_.erase(id);
  }
  publish();
}

// Moves the jobs at these offsets, in their present order, to just before `toOffset`, which counts
// in the list as it was. Moving {0, 2} of A B C D to 3 gives B A C D.
void PanelQueue::move(const std::set<std::size_t>& fromOffsets, std::size_t toOffset) {
  // Offsets outside the list name no job and are left out.
  std::vector<QueueJob> moved;
  std::vector<QueueJob> remaining;
  std::size_t before = 0;
  for (std::size_t offset = 0; offset < jobs_.size(); ++offset) {
    if (fromOffsets.contains(offset)) {
      moved.push_back(jobs_[offset]);
      if (offset < toOffset) ++before;
    } else {
      remaining.push_back(jobs_[offset]);
    }
  }
  if (moved.empty()) return;
  // Taking jobs out shifts the target left by those that stood before it: 3 - 2 = 1 in that
  // example. A target past the end is cut to the end.
  const std::size_t at = std::min(toOffset - std::min(before, toOffset), remaining.size());
  remaining.insert(remaining.begin() + static_cast<std::ptrdiff_t>(at), moved.begin(), moved.end());
  jobs_ = std::move(remaining);
  publish();
}

void PanelQueue::clearFinished() {
  // Ids are collected before the list is touched, because the test needs statuses that are erased
  // below.
  std::set<platform::Uuid> finished;
  for (const QueueJob& job : jobs_) {
    const QueueJobStatus* status = statusOf(job.id);
    if (status != nullptr && isFinished(*status)) finished.insert(job.id);
  }
  if (finished.empty()) return;
  std::erase_if(jobs_, [&](const QueueJob& job) { return finished.contains(job.id); });
  for (const platform::Uuid& id : finished) statuses_.erase(id);
  publish();
}

void PanelQueue::retryRouting(const platform::Uuid& id) {
  // One at a time: neither during an engine run nor while another retry is going on.
  if (engine_ || retryFinished_) return;
  const QueueJobStatus* status = statusOf(id);
  const auto* completed = status == nullptr ? nullptr : status->as<QueueJobStatus::Completed>();
  const AutomationOutcome* outcome = completed == nullptr ? nullptr : completed->outcome.importOutcome();
  // Only a completed import with failed routes can be retried.
  if (outcome == nullptr || outcome->failedRouteAssignments.empty()) return;
  // A copy is needed, because `outcome` points into the status that setStatus() replaces below.
  AutomationOutcome before = *outcome;
  // Set before the retry is posted, so an engine started in the meantime waits for it.
  retryFinished_.emplace();
  setStatus(id, runningWithDetail(retryDetail(before.failedRouteAssignments.size())));
  QMetaObject::invokeMethod(
      this, [this, id, before = std::move(before)]() mutable { runRoutingRetry(id, std::move(before)); },
      Qt::QueuedConnection);
}

QCoro::Task<void> PanelQueue::runRoutingRetry(platform::Uuid id, AutomationOutcome outcome) {
  const QPointer<PanelQueue> self(this);
  // A retry that could not reach the helper also gives a result, so the job goes back to completed
  // and does not stay running.
  const RoutingPassResult result = co_await client_.retryRouting(outcome.failedRouteAssignments, kRoutingRetryTimeoutSeconds);
  if (!self) co_return;
  // Without this check, setStatus() would add a status for a job no longer in the list.
  if (contains(id)) {
    setStatus(id, QueueJobStatus::completed(
                      QueueJobOutcome{outcome.afterRoutingRetry(result.failedBuses, result.failedAssignments)}));
  }
  // Taken out and cleared before it is resolved, because the engine tests the member again when it
  // wakes and would otherwise wait once more.
  auto finished = std::move(*retryFinished_);
  retryFinished_.reset();
  publish();
  finished.resolve(Unit{});
}

void PanelQueue::reveal(const platform::Uuid& id) {
  const auto job = std::ranges::find_if(jobs_, [&](const QueueJob& candidate) { return candidate.id == id; });
  if (job == jobs_.end()) return;
  // Does nothing for a job that has no output folder.
  if (const std::optional<platform::FileUrl> folder = QueueJobPlan::outputDirectory(*job)) workspace_.openFolder(folder->path());
}

void PanelQueue::acknowledgeCompletion() {
  // Nothing is published when there is no summary to dismiss.
  if (!completionSummary_) return;
  completionSummary_.reset();
  publish();
}

}  // namespace orvin2
