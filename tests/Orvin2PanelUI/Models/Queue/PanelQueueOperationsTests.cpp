// The queue's operations and summaries: overall progress and headline, reordering, removal,
// clearing, the routing retry and its guards, and the reveal of an export's folder.
#include <gmock/gmock.h>

#include <filesystem>

#include "tests/Orvin2PanelUI/Models/Queue/QueueTestSupport.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;

using testsupport::exportKind;
using testsupport::exportOutcome;
using testsupport::exportProgress;
using testsupport::importKind;
using testsupport::importOutcome;
using testsupport::importProgress;
using testsupport::pumpUntil;
using testing::ElementsAre;
using testing::ElementsAreArray;

using OperationsScript = testsupport::ScriptedJobRunning::RunScript;

// Drives a queue through scripted helper events and checks what it then reports: statuses,
// headline, summary, journal and revealed folders. A test enqueues jobs, gives the client its
// scripts, starts the engine for chosen job ids and pumps until the awaited status appears or the
// engine is idle. A script that ends in an outcome or a failure finishes its job; one that stops
// earlier leaves the job running until the test delivers the closing event by hand. Scripts
// therefore have to be in place before the engine starts.
class PanelQueueOperationsTest : public testsupport::QueueFixture {
 protected:
  // Runs `job` alone to the end of `script`.
  void runAlone(const QueueJob& job, OperationsScript script) {
    // The script is queued before the engine starts, because the run takes its events from there.
    // Starting with a single id keeps other waiting jobs out of the run.
    client.scripts.push_back(std::move(script));
    queue.startEngine(std::set{job.id});
    // A fatal assertion in a helper only leaves the helper. The calling test carries on, so a run
    // that never settles also shows up in the caller's own expectations.
    ASSERT_TRUE(awaitIdle());
  }
};

TEST_F(PanelQueueOperationsTest, ProgressAndHeadlineFollowTheJobs) {
  // An empty queue reports zero progress, not a division by its zero jobs.
  EXPECT_EQ(queue.overallProgress(), 0.0);
  EXPECT_EQ(queue.headline(), "Nothing processing");

  const QueueJob done = queue.enqueue(exportKind(), "Done", "");
  runAlone(done, OperationsScript{{PanelExportEvent(exportOutcome())}});
  EXPECT_EQ(queue.headline(), "1 session complete.");
  EXPECT_EQ(queue.overallProgress(), 1.0);

  const QueueJob half = queue.enqueue(exportKind(), "Half", "");
  queue.enqueue(importKind(), "Queued 1", "");
  queue.enqueue(importKind(), "Queued 2", "");
  // The script stops at one of two bounces with no outcome, so the job holds at a fraction of 0.5
  // and the figures for a running queue can be read without a race.
  client.scripts = {OperationsScript{{PanelExportEvent(exportProgress(1, 2))}}};
  queue.startEngine(std::set{half.id});
  ASSERT_TRUE(pumpUntil([&] {
    const auto* running = statusOf(half).as<QueueJobStatus::Running>();
    return running != nullptr && running->progress.fraction == 0.5;
  }));
  // Progress is the mean over all four jobs: the finished one gives 1, the running one 0.5 and the
  // two queued ones 0, so 1.5 / 4 = 0.375.
  EXPECT_EQ(queue.overallProgress(), 0.375);
  // The first number counts finished jobs, not the position of the running one: one is done while
  // the second runs.
  EXPECT_EQ(queue.headline(), "Processing 1 of 4\u2026");
  // The failure ends the only job this run was started for, so the engine goes idle although two
  // imports are still queued.
  client.deliver(PanelExportEvent(PanelRunFailure{"renderFailed", "The bounce failed."}));
  ASSERT_TRUE(awaitIdle());
  // The run has ended with a job still queued: nothing runs, and the headline says so.
  EXPECT_EQ(queue.headline(), "Nothing running \u00b7 2 sessions waiting");
  // Removing a queued job also takes it out of the headline's total, which is why the next run
  // counts three jobs and not four.
  queue.remove(queue.pendingJobs()[0].id);
  EXPECT_EQ(queue.headline(), "Nothing running \u00b7 1 session waiting");
  const QueueJob last = queue.pendingJobs()[0];
  client.scripts = {OperationsScript{{PanelRunEvent(importProgress(1, "Importing"))}}};
  queue.startEngine(std::set{last.id});
  ASSERT_TRUE(pumpUntil([&] { return statusOf(last).is<QueueJobStatus::Running>(); }));
  // The failed job counts as finished here, so one completed and one failed job give 2 while the
  // third runs.
  EXPECT_EQ(queue.headline(), "Processing 2 of 3\u2026");
  client.deliver(PanelRunEvent(importOutcome()));
  ASSERT_TRUE(awaitIdle());
  EXPECT_EQ(queue.headline(), "Completed with issues: 2 of 3 sessions complete.")
      << "a failed job is finished, but not complete";
}

// Once every job has finished the headline says how they ended: a job that ran to its end without
// delivering anything failed ("0 files rendered \u00b7 1 failed" is no success), and one that
// delivered part of its work leaves the headline "Completed with issues".
TEST_F(PanelQueueOperationsTest, TheHeadlineCountsAJobThatDeliveredNothingAsFailed) {
  // One bounce was requested and its only result carries an error, so nothing was delivered even
  // though the run itself reached its end.
  ExportOutcome nothingRendered;
  nothingRendered.requestedBounces = 1;
  nothingRendered.results.push_back({platform::Uuid::random(), "Mix", "WAV 48k", "", std::string("disk full")});
  // Starts from the successful outcome and adds a second, failed bounce; the requested count is
  // raised to 2 to match the two results.
  ExportOutcome halfRendered = exportOutcome();
  halfRendered.requestedBounces = 2;
  halfRendered.results.push_back({platform::Uuid::random(), "Mix", "MP3", "", std::string("disk full")});

  const QueueJob failed = queue.enqueue(exportKind(), "Nothing", "");
  runAlone(failed, OperationsScript{{PanelExportEvent(nothingRendered)}});
  const auto* status = statusOf(failed).as<QueueJobStatus::Failed>();
  ASSERT_NE(status, nullptr) << "a job that delivered nothing is failed";
  EXPECT_EQ(status->message, "Nothing was delivered \u00b7 0 files rendered \u00b7 1 failed");
  // The failed status keeps the outcome as a partial result, so the card can still list the bounce
  // that went wrong.
  ASSERT_TRUE(status->partial.has_value());
  EXPECT_EQ(status->partial->items().size(), 1u) << "its failed bounce stays on the card";
  EXPECT_EQ(queue.headline(), "1 session failed.");
  // The completion summary speaks of the latest run, the headline of the whole queue. They agree
  // here only because the queue holds a single job.
  EXPECT_EQ(queue.completionSummary(), "0 of 1 complete \u00b7 1 failed");

  const QueueJob partial = queue.enqueue(exportKind(), "Half", "");
  runAlone(partial, OperationsScript{{PanelExportEvent(halfRendered)}});
  EXPECT_TRUE(statusOf(partial).is<QueueJobStatus::Completed>());
  // The partly delivered job has the status Completed but is not counted as complete: one failed
  // and one with issues give 0 of 2.
  EXPECT_EQ(queue.headline(), "Completed with issues: 0 of 2 sessions complete.");

  const QueueJob whole = queue.enqueue(exportKind(), "Whole", "");
  runAlone(whole, OperationsScript{{PanelExportEvent(exportOutcome())}});
  EXPECT_EQ(queue.headline(), "Completed with issues: 1 of 3 sessions complete.");
  const QueueJob second = queue.enqueue(importKind(), "Skipped", "");
  // Both requested files were skipped, so the import delivered nothing and is treated like the
  // export whose only bounce failed.
  AutomationOutcome skippedAll;
  skippedAll.requested = 2;
  skippedAll.skipped = {"Kick.wav", "Snare.wav"};
  runAlone(second, OperationsScript{{PanelRunEvent(skippedAll)}});
  EXPECT_TRUE(statusOf(second).is<QueueJobStatus::Failed>()) << "an import that imported nothing failed";
  EXPECT_EQ(queue.headline(), "Completed with issues: 1 of 4 sessions complete.");
}

TEST_F(PanelQueueOperationsTest, MoveReordersLikeAListDrag) {
  struct Case {
    std::set<std::size_t> from;
    // The target is an insertion point counted in the list before anything is taken out. Moving
    // offset 0 to 2 puts A in front of C and gives B, A, C, D; a target of 4 is the end of the
    // list. Several moved jobs land together in their old relative order: offsets 1 and 3 to 1
    // give A, B, D, C.
    std::size_t to;
    std::vector<std::string> expected;
  };
  const std::vector<Case> table{
      {{0}, 2, {"B", "A", "C", "D"}},
      {{3}, 0, {"D", "A", "B", "C"}},
      {{1, 3}, 1, {"A", "B", "D", "C"}},
      {{0, 1}, 4, {"C", "D", "A", "B"}},
      {{2}, 1, {"A", "C", "B", "D"}},   // up one: {i} to i − 1
      {{1}, 3, {"A", "C", "B", "D"}},   // down one: {i} to i + 2
      {{1}, 1, {"A", "B", "C", "D"}},   // onto itself
      {{7}, 0, {"A", "B", "C", "D"}},   // an offset outside the list moves nothing
  };
  for (const Case& row : table) {
    // Each row gets its own queue, so an order left by one move cannot leak into the next. The
    // engine is never started, so all four jobs are still queued when they are moved.
    PanelQueue fresh(client, clock, workspace_);
    for (const char* title : {"A", "B", "C", "D"}) fresh.enqueue(importKind(), title, "");
    fresh.move(row.from, row.to);
    std::vector<std::string> order;
    for (const QueueJob& job : fresh.jobs()) order.push_back(job.title);
    EXPECT_EQ(order, row.expected) << "to " << row.to;
  }
}

TEST_F(PanelQueueOperationsTest, OnlyQueuedJobsAreRemovedAndClearingTakesOnlyFinishedOnes) {
  const QueueJob completed = queue.enqueue(importKind(), "Completed", "");
  const QueueJob failed = queue.enqueue(importKind(), "Failed", "");
  const QueueJob cancelled = queue.enqueue(importKind(), "Cancelled", "");
  const QueueJob running = queue.enqueue(importKind(), "Running", "");
  const QueueJob queued = queue.enqueue(importKind(), "Queued", "");
  // Three scripts serve four started jobs, in queue order. The fourth job finds none and stays
  // running until its outcome is delivered at the end. The failure code "cancelled" ends its job
  // as cancelled, not as failed.
  client.scripts = {OperationsScript{{PanelRunEvent(importOutcome())}},
                    OperationsScript{{PanelRunEvent(PanelRunFailure{"importFailed", "The import failed."})}},
                    OperationsScript{{PanelRunEvent(PanelRunFailure{"cancelled", "The request was cancelled."})}}};
  queue.startEngine(std::set{completed.id, failed.id, cancelled.id, running.id});
  ASSERT_TRUE(pumpUntil([&] { return runsJob(running); }));

  // None of these three calls may change anything: a running job, a finished job and an unknown id
  // are all ignored, so the five jobs remain.
  queue.remove(running.id);
  queue.remove(completed.id);
  queue.remove(platform::Uuid::random());
  EXPECT_EQ(queue.jobs().size(), 5u);

  // Completed, failed and cancelled jobs all count as finished and go. Their statuses must go with
  // them, or the status map would keep entries for jobs that no longer exist.
  queue.clearFinished();
  EXPECT_THAT(titles(), ElementsAre("Running", "Queued"));
  EXPECT_EQ(queue.statuses().size(), 2u);

  // A set is filtered job by job: the queued one is removed while the running and the unknown id
  // are passed over, and neither blocks the removal.
  queue.remove(std::set{queued.id, running.id, platform::Uuid::random()});
  EXPECT_THAT(titles(), ElementsAre("Running"));
  EXPECT_FALSE(queue.statuses().contains(queued.id));

  client.deliver(PanelRunEvent(importOutcome()));
  ASSERT_TRUE(awaitIdle());
  // Four jobs ran: the first and the last completed, one failed and one was cancelled. The
  // cancelled job is in the total of 4 but not among the failed.
  EXPECT_EQ(queue.completionSummary(), "2 of 4 complete \u00B7 1 failed \u00B7 cancelled")
      << "clearing does not touch the run's tallies";
}

// The retry's detail counts the failed assignments; what the helper still cannot route stays in the
// outcome, and the job can be retried again.
TEST_F(PanelQueueOperationsTest, ARoutingRetryShowsItsCountAndEndsCompletedWithTheStillFailing) {
  const std::vector<RouteAssignment> failed{{"Kick", "Drums"}};
  const QueueJob imported = queue.enqueue(importKind(), "Imported", "");
  runAlone(imported, OperationsScript{{PanelRunEvent(importOutcome(failed))}});

  queue.retryRouting(imported.id);
  // Read without pumping first: the retry sets the running status inside the call itself, so the
  // card and the headline change at once.
  EXPECT_EQ(statusOf(imported), QueueJobStatus::running(JobProgress{0, "Retrying routing (1 track)\u2026", {}}));
  EXPECT_EQ(queue.headline(), "Processing 0 of 1\u2026");
  queue.retryRouting(imported.id);  // one retry at a time
  // During a retry the job counts as running, so it can be neither removed nor cleared. The wait
  // below needs its status to be still there.
  queue.remove(imported.id);
  queue.clearFinished();
  // The status was already Completed before the retry. Waiting for it works only because the call
  // switched it to running first.
  ASSERT_TRUE(pumpUntil([&] { return statusOf(imported).is<QueueJobStatus::Completed>(); }));
  EXPECT_THAT(client.journal, ElementsAre("run Imported", "retry 1 in 300 s", "retry answered"));
  EXPECT_EQ(statusOf(imported), QueueJobStatus::completed(QueueJobOutcome{importOutcome(failed)}))
      << "the helper could route nothing: every assignment still fails";

  // With a clean answer the second retry empties the list of failed assignments, and the outcome
  // stored with the job is updated to match.
  client.retryAnswer = RoutingPassResult::clean();
  queue.retryRouting(imported.id);
  ASSERT_TRUE(pumpUntil([&] { return statusOf(imported).is<QueueJobStatus::Completed>(); }));
  const AutomationOutcome* outcome = statusOf(imported).as<QueueJobStatus::Completed>()->outcome.importOutcome();
  ASSERT_NE(outcome, nullptr);
  EXPECT_TRUE(outcome->failedRouteAssignments.empty());
  EXPECT_EQ(outcome->routedTrackCount, 4);
}

TEST_F(PanelQueueOperationsTest, ARetryIsRefusedWithoutFailedAssignmentsForAnExportAndWhileTheEngineRuns) {
  const QueueJob clean = queue.enqueue(importKind(), "Clean", "");
  runAlone(clean, OperationsScript{{PanelRunEvent(importOutcome())}});
  const QueueJob exported = queue.enqueue(exportKind(), "Export", "");
  runAlone(exported, OperationsScript{{PanelExportEvent(exportOutcome())}});
  // This job has a failed assignment and could be retried on an idle queue; here the running
  // engine is what holds the retry back.
  const QueueJob routed = queue.enqueue(importKind(), "Routed", "");
  runAlone(routed, OperationsScript{{PanelRunEvent(importOutcome({{"Kick", "Drums"}}))}});
  // No script is left for this job, so it keeps the engine busy until its outcome is delivered
  // below.
  const QueueJob busy = queue.enqueue(importKind(), "Busy", "");
  queue.startEngine(std::set{busy.id});
  ASSERT_TRUE(pumpUntil([&] { return runsJob(busy); }));

  const auto before = queue.statuses();
  for (const QueueJob& job : {clean, exported, routed}) queue.retryRouting(job.id);
  queue.retryRouting(platform::Uuid::random());
  // The whole status map is compared, so a refused retry may not alter any job, the running one
  // included.
  EXPECT_EQ(queue.statuses(), before);
  client.deliver(PanelRunEvent(importOutcome()));
  ASSERT_TRUE(awaitIdle());
  // The journal holds the four runs and no retry, so no refused call reached the client.
  EXPECT_THAT(client.journal, ElementsAre("run Clean", "export Export", "run Routed", "run Busy"));
}

TEST_F(PanelQueueOperationsTest, RevealShowsAnExportsFolderThroughTheWorkspace) {
  const fs::path custom = folder_.path() / "Deliveries";
  const fs::path session = folder_.path() / "Cue" / "Cue.ptx";
  // Only folders that exist are shown, so both expected ones are created on disk. The session file
  // itself is not needed, as only its parent folder is used.
  fs::create_directories(custom);
  fs::create_directories(session.parent_path() / "Bounced Files");

  QueueJobKind toCustom = exportKind();
  std::get<ExportJobPayload>(toCustom.payload).exportData.location = ExportLocation{};
  std::get<ExportJobPayload>(toCustom.payload).exportData.location->isSessionFolder = false;
  std::get<ExportJobPayload>(toCustom.payload).exportData.location->customDirectory = custom.string();
  // Only the session path is set here, so the folder is derived from it: Bounced Files beside
  // Cue.ptx.
  QueueJobKind beside = exportKind();
  std::get<ExportJobPayload>(beside.payload).sessionPath = session.string();
  QueueJobKind missing = exportKind();
  std::get<ExportJobPayload>(missing.payload).exportData.location = ExportLocation{};
  std::get<ExportJobPayload>(missing.payload).exportData.location->isSessionFolder = false;
  std::get<ExportJobPayload>(missing.payload).exportData.location->customDirectory = (folder_.path() / "gone").string();

  // The jobs are revealed while still queued: the folder comes from the job's settings, not from a
  // finished outcome.
  queue.reveal(queue.enqueue(toCustom, "Custom", "").id);
  queue.reveal(queue.enqueue(beside, "Beside", "").id);
  queue.reveal(queue.enqueue(missing, "Missing", "").id);  // not a folder: not shown
  queue.reveal(queue.enqueue(exportKind(), "Nowhere", "").id);
  queue.reveal(queue.enqueue(importKind(), "Import", "").id);
  queue.reveal(platform::Uuid::random());
  // Six calls show two folders, in call order. The missing folder, the export without a location,
  // the import and the unknown id are passed over silently.
  EXPECT_THAT(revealed, ElementsAre(custom, session.parent_path() / "Bounced Files"));
}

}  // namespace
}  // namespace orvin2
