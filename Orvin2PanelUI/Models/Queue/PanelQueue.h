// PanelQueue: the panel's job queue, the one place where import, organize and export jobs wait and
// run, one at a time, through the helper.
//
// The import wizard and the export screen enqueue a job and start the engine restricted to it; the
// processing screen starts it for every queued job and acts on the queue through QueueManaging. The
// engine makes sure the helper runs, streams each job's run (PanelJobRunning) and turns its events
// into the job's status: progress while it runs, then completed with the outcome, failed with a
// message for the user, or cancelled when the helper acknowledged a cancellation (or when it was
// cancelled while the helper was still starting for it: it is then never sent). When the engine
// stops it publishes a one-line summary of its run (QueueRules::summary). A job the helper refuses
// because another panel's job holds its one run slot has not failed: it shows as waiting
// (kWaitingForOtherWindowDetail) and is sent again as soon as the helper says the slot is free;
// cancelling it meanwhile ends it cancelled, nothing sent. One queue exists per panel
// graph; its jobs live in memory only and nothing of it is written to disk.
//
// A job that ran on in the helper after the panel that started it had closed is handed to the next
// queue whose client claims it (PanelJobRunning::onFinishedElsewhere): it joins the queue as a
// finished job, with the status its outcome gives as a run's would, and, while no engine runs, the
// summary of those jobs stands as the completion summary; finishedElsewhereJoined() tells the
// graph, which shows them.
//
// The engine is one coroutine on the GUI thread. It suspends only while it waits for a routing
// retry to end, for the helper to start and for the next event of a job's run; every operation runs
// between those suspensions and so sees a consistent state. Two things keep the workstation driven
// by one thing at a time: the engine waits for a routing retry in progress before it takes a job,
// and no retry starts while the engine runs. A job run at once while the engine runs is added to the
// running engine's restriction and runs after the current job; one run at once while the engine is
// stopping (after cancel()) starts a new run once it has stopped.
//
// Lives on the Qt GUI thread; every member is called there. The client and the clock must outlive
// the queue. A queue destroyed while its engine or a retry waits drops what arrives afterwards; a run
// in flight is left to the helper (no cancel is sent).
#pragma once

#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Orvin2PanelUI/Models/Queue/QueueManaging.h"
#include "Orvin2PanelUI/Models/Queue/PanelJobRunning.h"
#include "Orvin2Shared/Models/Jobs/QueueJobKind.h"
#include "Platform/Concurrency/Clock.h"
#include "Platform/Workspace/Workspace.h"
#include "VardaAAXPanelKit/AAXPanelClient/PanelClientPromise.h"

namespace orvin2 {

class PanelQueue final : public QueueManaging {
  Q_OBJECT
  Q_PROPERTY(bool isProcessing READ isProcessing NOTIFY changed)
  Q_PROPERTY(bool isStartingHelper READ isStartingHelper NOTIFY changed)
  Q_PROPERTY(double overallProgress READ overallProgress NOTIFY changed)
  Q_PROPERTY(QString headline READ headlineText NOTIFY changed)
  Q_PROPERTY(QString completionSummary READ completionSummaryText NOTIFY changed)

 public:
  // The jobs an engine run may take: those whose identifiers are in the set, or every job (none).
  using Restriction = std::optional<std::set<platform::Uuid>>;

  // A running job's detail until its first progress.
  static constexpr std::string_view kStartingDetail = "Starting\u2026";
  // A running job's detail while the helper's one run slot is held by another panel's job: the job
  // is sent again as soon as the helper says the slot is free.
  static constexpr std::string_view kWaitingForOtherWindowDetail =
      "Waiting for the job in another Orvin 2 window to finish";
  // A run whose stream ended without a result or a failure.
  static constexpr std::string_view kLostContactMessage = "Lost contact with the Orvin 2 helper.";
  // The failure code with which the helper acknowledges a cancelled run.
  static constexpr std::string_view kCancelledCode = "cancelled";
  static constexpr std::string_view kStartingHelperHeadline = "Starting the Orvin 2 helper\u2026";
  static constexpr std::string_view kNothingProcessingHeadline = "Nothing processing";
  // The headline's opening while jobs wait and none runs, followed by how many wait.
  static constexpr std::string_view kNothingRunningHeadline = "Nothing running";
  // The headline once every job finished and some failed or left part of their work undone.
  static constexpr std::string_view kWithIssuesHeadline = "Completed with issues";
  // A job that ran to its end with none of its units delivered fails with this, then its summary.
  static constexpr std::string_view kNothingDeliveredMessage = "Nothing was delivered";
  // How long a routing retry may take the helper.
  static constexpr double kRoutingRetryTimeoutSeconds = 300;

  // `clock` dates new jobs; `workspace` shows export folders (Workspace::openFolder).
  PanelQueue(PanelJobRunning& client, const platform::Clock& clock, platform::Workspace workspace,
             QObject* parent = nullptr);
  ~PanelQueue() override;

  PanelQueue(const PanelQueue&) = delete;
  PanelQueue& operator=(const PanelQueue&) = delete;

  // Appends a new job (fresh identifier, dated now) with the status queued and returns it. Does not
  // start the engine.
  QueueJob enqueue(QueueJobKind kind, std::string title, std::string subtitle);
  // Starts an engine run over the queued jobs `restriction` allows, when one of them is queued;
  // the run begins on the next turn of the event loop. While the engine runs, the restriction is
  // added to the running engine's, which then also takes those jobs after the current one.
  void startEngine(Restriction restriction = std::nullopt);
  // The queued jobs (no status counts as queued), in queue order.
  std::vector<QueueJob> pendingJobs() const;
  // The first job in queue order that is queued and allowed by `restriction`.
  std::optional<QueueJob> nextQueuedJob(const Restriction& restriction) const;
  // Removes the completed, failed and cancelled jobs; queued and running ones stay, in order. The
  // completion summary stays.
  void clearFinished();
  // Holds the queued job `id` out of every engine run until it is released: a job being reopened
  // into its screen must not run while the user edits its copy. It stays queued and shown. A
  // release offers it to the runs again (an engine still running may take it); removing the job
  // ends its hold. Holds count: a job held twice is offered again only after two releases, so the
  // end of one hold never lets the queue start a job another still holds. Harmless for a job the
  // queue does not hold.
  void holdOut(const platform::Uuid& id);
  void release(const platform::Uuid& id);
  bool isHeldOut(const platform::Uuid& id) const { return heldOut_.contains(id); }

  // Shows the job `id` in `status` as it stands, without a run: the screenshots hold cards in fixed
  // states this way; a job held running makes the queue report a run in progress. Nothing for a job
  // the queue does not hold; never call it while the engine runs.
  void holdStatus(const platform::Uuid& id, QueueJobStatus status);

  // The engine waits for the helper before a job.
  bool isStartingHelper() const { return isStartingHelper_; }
  // The job the engine runs now; none between jobs and when idle.
  const std::optional<platform::Uuid>& activeJobID() const { return activeJobID_; }

  // QueueManaging
  const std::vector<QueueJob>& jobs() const override { return jobs_; }
  const std::unordered_map<platform::Uuid, QueueJobStatus>& statuses() const override { return statuses_; }
  bool isProcessing() const override { return isProcessing_; }
  const std::optional<std::string>& completionSummary() const override { return completionSummary_; }
  bool completionIsClean() const override { return completionIsClean_; }
  double overallProgress() const override;
  std::string headline() const override;
  void cancel() override;
  void cancelRunning(const platform::Uuid& id) override;
  void remove(const platform::Uuid& id) override;
  void remove(const std::set<platform::Uuid>& ids) override;
  void move(const std::set<std::size_t>& fromOffsets, std::size_t toOffset) override;
  void retryRouting(const platform::Uuid& id) override;
  void reveal(const platform::Uuid& id) override;
  void acknowledgeCompletion() override;

 signals:
  // Jobs that ended after their panel closed have just joined the queue, finished.
  void finishedElsewhereJoined();

 private:
  // completedWithIssues: ran to its end, but its outcome is not complete (a failed file, say).
  // slotTaken: refused because another panel's run holds the helper's run slot; the job is not
  // finished and waits for its turn (never the result of drain()).
  enum class Terminal { completed, completedWithIssues, failed, cancelled, slotTaken };

  // The engine run in progress.
  struct EngineRun {
    Restriction restriction;
    // Stopped before it took a job: it takes none.
    bool cancelled = false;
  };
  // What the engine counts for its summary.
  struct Tally {
    std::int64_t ran = 0;
    std::int64_t succeeded = 0;
    std::int64_t failed = 0;
    std::int64_t withIssues = 0;
    bool cancelled = false;
  };
  struct Unit {};

  QString headlineText() const { return QString::fromStdString(headline()); }
  QString completionSummaryText() const { return QString::fromStdString(completionSummary_.value_or(std::string())); }

  QCoro::Task<void> runEngine();
  void finishEngine(const Tally& tally);
  // Runs the job to its end, waiting for the helper's run slot as often as another panel holds it.
  QCoro::Task<Terminal> drain(QueueJob job);
  QCoro::Task<Terminal> runOnce(QueueJob job);
  // Reads one run's stream to its end; `checklist` names an export's rows.
  template <class Event>
  QCoro::Task<Terminal> drainStream(platform::Uuid id, varda::panelkit::PanelClientChannel<Event> stream,
                                    std::vector<std::string> checklist);
  Terminal finish(const platform::Uuid& id, const PanelRunFailure& failure);
  // The status a run's outcome gives its job, and how the job counts.
  static std::pair<QueueJobStatus, Terminal> ended(QueueJobOutcome outcome);

 public:
  // Adds jobs that ended elsewhere (another panel's queue, or the helper after their panel
  // closed) as finished jobs, as the client's claim does.
  void adoptFinishedElsewhere(std::vector<PanelJobRunning::FinishedElsewhere> jobs);
  // The jobs among `ids` that have finished, as another queue adopts them.
  std::vector<PanelJobRunning::FinishedElsewhere> finishedAmong(const std::set<platform::Uuid>& ids) const;

 private:
  QCoro::Task<void> runRoutingRetry(platform::Uuid id, AutomationOutcome outcome);

  const QueueJobStatus* statusOf(const platform::Uuid& id) const;
  // The checklist the job's run has reached (QueueJobStatus::reached); none when it is not running.
  std::vector<QueueJobItem> reachedBy(const platform::Uuid& id) const;
  bool isQueued(const platform::Uuid& id) const;
  bool contains(const platform::Uuid& id) const;
  void setStatus(const platform::Uuid& id, QueueJobStatus status);
  void publish() { emit changed(); }

  PanelJobRunning& client_;
  const platform::Clock& clock_;
  const platform::Workspace workspace_;

  std::vector<QueueJob> jobs_;
  // Jobs no engine run may take (see holdOut).
  std::map<platform::Uuid, int> heldOut_;
  std::unordered_map<platform::Uuid, QueueJobStatus> statuses_;
  bool isProcessing_ = false;
  std::optional<std::string> completionSummary_;
  bool completionIsClean_ = false;
  bool isStartingHelper_ = false;

  std::optional<EngineRun> engine_;
  std::optional<platform::Uuid> activeJobID_;
  bool stopAfterCurrentJob_ = false;
  // The active job was cancelled while the helper was still starting for it: it has no run to
  // cancel, so it ends cancelled once the start is over, without being sent.
  bool cancelWhileStarting_ = false;
  // The active job's cancellation was asked for: a refusal for the run slot then ends it cancelled
  // instead of making it wait.
  bool activeCancelAsked_ = false;
  // The helper's last refusal for its run slot, which stands when nothing can tell when it is free.
  PanelRunFailure slotRefusal_;
  // Jobs run at once while the engine was stopping: the next engine run takes them.
  std::optional<Restriction> startAfterStop_;
  // Set while a routing retry runs; resolved when it has ended.
  std::optional<varda::panelkit::PanelClientPromise<Unit>> retryFinished_;
};

}  // namespace orvin2
