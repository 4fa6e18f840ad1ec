// The queue's engine: jobs run one at a time through the helper and end completed, failed or
// cancelled; the summary of the run; restrictions, helper starts, cancellation, and the two ways the
// engine keeps the workstation driven by one thing at a time (a job run at once joins the running
// engine; a routing retry in progress is waited for).
#include <gmock/gmock.h>

#include <memory>

#include "tests/Orvin2PanelUI/Models/Queue/QueueTestSupport.h"

namespace orvin2 {
namespace {

using testsupport::exportKind;
using testsupport::exportOutcome;
using testsupport::exportProgress;
using testsupport::importKind;
using testsupport::importOutcome;
using testsupport::importProgress;
using testsupport::pumpIdle;
using testsupport::pumpUntil;
using testing::ElementsAre;
using testing::IsEmpty;
using testsupport::ScriptedJobRunning;

using EngineScript = testsupport::ScriptedJobRunning::RunScript;

class PanelQueueEngineTest : public testsupport::QueueFixture {};

using State = QueueJobItem::State;
using Line = std::pair<std::string, State>;

// A status's checklist as it shows: each line's name and state.
std::vector<Line> lines(const QueueJobStatus& status) {
  // Reduces the items to comparable pairs, so that one EXPECT_EQ checks names, states and order
  // together.
  std::vector<Line> shown;
  for (const QueueJobItem& item : status.items()) shown.emplace_back(item.name, item.state);
  return shown;
}

// What the test runs' import plans read once stopped in their first step: nothing done.
const std::vector<Line> kNothingDone{
    {"Preparing session", State::pending}, {"Importing tracks", State::pending}, {"Routing tracks", State::pending}};

// One run takes in the four ways a job ends here, so the summary, the headline and the order of
// calls to the helper are checked against a mix of results.
TEST_F(PanelQueueEngineTest, AQueueOfFourJobsEndsCompletedCompletedFailedAndCancelled) {
  // The client uses one script per run, in queue order. The third drops the connection after its
  // first event; the fourth holds no outcome, so its run stays open until the test cancels it.
  client.scripts = {
      EngineScript{{PanelRunEvent(importProgress(0, "Preparing")), PanelRunEvent(importProgress(1, "Importing")),
                    PanelRunEvent(importProgress(2, "Routing")), PanelRunEvent(importOutcome())}},
      EngineScript{{PanelExportEvent(exportProgress(0, 1)), PanelExportEvent(exportOutcome())}},
      EngineScript{{PanelRunEvent(importProgress(0, "Preparing"))}, /*dropConnectionAfter=*/true},
      EngineScript{{PanelRunEvent(importProgress(0, "Preparing"))}},  // runs until cancelled
  };
  const QueueJob import = queue.enqueue(importKind(), "Import", "4 tracks");
  const QueueJob exported = queue.enqueue(exportKind(), "Export", "1 print");
  const QueueJob dropped = queue.enqueue(importKind(), "Dropped", "");
  const QueueJob cancelled = queue.enqueue(importKind(/*isOrganize=*/true), "Cancelled", "");
  std::vector<std::string> importDetails;
  // Records each new progress text of the first job. Comparing with the last entry drops repeats,
  // since a change of another part of the queue can emit the same text again; a job that is not
  // running is skipped.
  QObject::connect(&queue, &QueueManaging::changed, [&] {
    const auto found = queue.statuses().find(import.id);
    if (found == queue.statuses().end()) return;
    const auto* running = found->second.as<QueueJobStatus::Running>();
    if (running != nullptr && (importDetails.empty() || importDetails.back() != running->progress.detail)) {
      importDetails.push_back(running->progress.detail);
    }
  });

  queue.startEngine();
  EXPECT_TRUE(queue.isProcessing());
  EXPECT_EQ(statusOf(import), QueueJobStatus::queued()) << "the engine starts on the next turn of the event loop";
  // Waits for both the run being active and its first progress having arrived, so that the cancel
  // below hits a job in its first step and the checklist is known.
  ASSERT_TRUE(pumpUntil([&] {
    const auto* running = statusOf(cancelled).as<QueueJobStatus::Running>();
    return runsJob(cancelled) && running != nullptr && running->progress.detail == "Preparing";
  }));
  // At this point three jobs have ended, one of them by failing, and the fourth is still running.
  EXPECT_EQ(queue.headline(), "Processing 3 of 4\u2026");
  queue.cancelRunning(cancelled.id);
  ASSERT_TRUE(awaitIdle());

  // "Starting…" is the queue's own text, shown before the helper's first event; the other three
  // come from the script.
  EXPECT_THAT(importDetails, ElementsAre("Starting\u2026", "Preparing", "Importing", "Routing"));
  EXPECT_EQ(statusOf(import), QueueJobStatus::completed(QueueJobOutcome{importOutcome()}));
  EXPECT_EQ(statusOf(exported), QueueJobStatus::completed(QueueJobOutcome{exportOutcome()}));
  ASSERT_TRUE(statusOf(dropped).is<QueueJobStatus::Failed>());
  EXPECT_EQ(statusOf(dropped).as<QueueJobStatus::Failed>()->message, ScriptedJobRunning::kDisconnectedMessage)
      << "a dropped connection fails the job with the client's message";
  // The step in progress when the connection dropped goes back to pending, as it was not finished.
  // The same holds for the cancelled job below.
  EXPECT_EQ(lines(statusOf(dropped)), kNothingDone);
  ASSERT_TRUE(statusOf(cancelled).is<QueueJobStatus::Cancelled>());
  EXPECT_EQ(lines(statusOf(cancelled)), kNothingDone);
  EXPECT_EQ(queue.completionSummary(), "2 of 4 complete \u00B7 1 failed \u00B7 cancelled");
  EXPECT_EQ(queue.headline(), "Completed with issues: 2 of 4 sessions complete.");
  // Progress counts jobs that have ended in whatever way, so it reaches 1.0 although two of the
  // four did not succeed.
  EXPECT_EQ(queue.overallProgress(), 1.0);
  EXPECT_FALSE(queue.activeJobID().has_value());
  // The helper is asked to start once per job, not once per run of the engine.
  EXPECT_EQ(client.helperStarts, 4);
  // The order shows the jobs did not overlap: each call for a job comes after the previous run
  // ended. The closed connection belongs to Dropped, and the next job still runs after it.
  EXPECT_THAT(client.journal, ElementsAre("run Import", "export Export", "run Dropped", "connection closed",
                                          "organize Cancelled", "cancel"));
  ASSERT_EQ(client.exportRequests.size(), 1u);
  EXPECT_EQ(client.exportRequests[0].subtitle, "1 print");
  EXPECT_EQ(client.importRequests[0].subtitle, "4 tracks");

  // The summary outlives the run until it is acknowledged.
  queue.acknowledgeCompletion();
  EXPECT_FALSE(queue.completionSummary().has_value());
}

// An export that ran to its end with a file that failed is not a success: neither the summary nor
// the headline says it is complete.
TEST_F(PanelQueueEngineTest, AnExportWithAFailedFileIsNeverSummedUpAsComplete) {
  // Two files were asked for and one carries an error text; the result without one succeeded.
  ExportOutcome outcome;
  outcome.requestedBounces = 2;
  outcome.results = {ExportOutcome::BounceResult{platform::Uuid::random(), "Mix", "WAV", "Mix", std::nullopt},
                     ExportOutcome::BounceResult{platform::Uuid::random(), "Stems", "WAV", "Stems",
                                                 std::string("the disk is full")}};
  client.scripts = {EngineScript{{PanelExportEvent(outcome)}}};
  const QueueJob job = queue.enqueue(exportKind({"Mix", "Stems"}), "Export", "");
  queue.startEngine();
  ASSERT_TRUE(awaitIdle());

  // The job's status is Completed because the run reached its end. The failed file shows in the
  // summary and in completionIsClean(), so code that wants to know about success must not rely on
  // the status alone.
  EXPECT_TRUE(statusOf(job).is<QueueJobStatus::Completed>());
  EXPECT_EQ(queue.completionSummary(), "0 of 1 complete \u00B7 1 with issues");
  EXPECT_FALSE(queue.completionIsClean());
  // With a total of one the headline uses the singular "session"; the four-job run above has the
  // plural.
  EXPECT_EQ(queue.headline(), std::string(PanelQueue::kWithIssuesHeadline) + ": 0 of 1 session complete.");

  client.scripts = {EngineScript{{PanelExportEvent(exportOutcome())}}};
  const QueueJob whole = queue.enqueue(exportKind({"Mix"}), "Again", "");
  // The second run is summed up by itself: 1 of 1 and clean, although the earlier export is still
  // in the queue with its failed file.
  queue.startEngine(std::set{whole.id});
  ASSERT_TRUE(awaitIdle());
  EXPECT_EQ(queue.completionSummary(), "1 of 1 complete");
  EXPECT_TRUE(queue.completionIsClean());
}

TEST_F(PanelQueueEngineTest, ExportProgressIsMappedAgainstThePrintChecklist) {
  // The script ends without an outcome, which leaves the job running while its progress is
  // examined.
  client.scripts = {EngineScript{{PanelExportEvent(exportProgress(1, 4))}}};
  const QueueJob job = queue.enqueue(exportKind({"Mix", "Stems"}), "Export", "");
  queue.startEngine();
  // The items are empty while the helper starts, so the test waits for the checklist and not
  // merely for the running state.
  ASSERT_TRUE(pumpUntil([&] {
    const auto* running = statusOf(job).as<QueueJobStatus::Running>();
    return running != nullptr && !running->progress.items.empty();
  }));
  const JobProgress& progress = statusOf(job).as<QueueJobStatus::Running>()->progress;
  // One of four units done gives 0.25. The checklist has a line per print, not per unit: Mix is
  // being rendered and Stems has not begun.
  EXPECT_EQ(progress.fraction, 0.25);
  EXPECT_EQ(progress.detail, "Rendering Mix \u2014 WAV");
  ASSERT_EQ(progress.items.size(), 2u);
  EXPECT_EQ(progress.items[0].name, "Mix");
  EXPECT_EQ(progress.items[0].state, QueueJobItem::State::running);
  EXPECT_EQ(progress.items[1].state, QueueJobItem::State::pending);
  // Delivers the missing end by hand, so the engine is idle before the fixture is torn down.
  client.deliver(PanelExportEvent(exportOutcome()));
  EXPECT_TRUE(awaitIdle());
}

// A job run at once from a screen while the engine runs joins the running engine's restriction and
// runs after the current job, not only at some later, unrelated run.
TEST_F(PanelQueueEngineTest, AJobRunAtOnceWhileTheEngineRunsRunsAfterTheCurrentJob) {
  // No script is set for First, so its run stays open until the test delivers an outcome.
  const QueueJob first = queue.enqueue(importKind(), "First", "");
  const QueueJob waiting = queue.enqueue(importKind(), "Waiting", "");
  queue.startEngine(std::set{first.id});
  ASSERT_TRUE(pumpUntil([&] { return runsJob(first); }));

  // Set after First has begun, so this script goes to the job that is run at once.
  client.scripts = {EngineScript{{PanelRunEvent(importOutcome())}}};
  const QueueJob atOnce = queue.enqueue(importKind(), "At once", "");
  // The start comes before First's outcome is delivered; the engine is still busy and has to take
  // the new id into its restriction. Were the two swapped, the engine could already have stopped.
  queue.startEngine(std::set{atOnce.id});
  client.deliver(PanelRunEvent(importOutcome()));
  ASSERT_TRUE(awaitIdle());

  EXPECT_TRUE(statusOf(first).is<QueueJobStatus::Completed>());
  EXPECT_TRUE(statusOf(atOnce).is<QueueJobStatus::Completed>());
  EXPECT_EQ(statusOf(waiting), QueueJobStatus::queued()) << "outside both restrictions";
  // Both jobs belong to one run of the engine and are counted together; Waiting is not part of the
  // total.
  EXPECT_EQ(queue.completionSummary(), "2 of 2 complete");
  EXPECT_THAT(client.journal, ElementsAre("run First", "run At once"));
}

// Job A comes first in the queue but is outside the restriction, so the engine passes over it and
// leaves it queued.
TEST_F(PanelQueueEngineTest, ARestrictedRunTakesOnlyItsJobsAndAStartWithNothingToTakeChangesNothing) {
  client.scripts = {EngineScript{{PanelRunEvent(importOutcome())}}};
  const QueueJob a = queue.enqueue(importKind(), "A", "");
  const QueueJob b = queue.enqueue(importKind(), "B", "");
  queue.startEngine(std::set{b.id});
  ASSERT_TRUE(awaitIdle());
  EXPECT_EQ(statusOf(a), QueueJobStatus::queued());
  EXPECT_TRUE(statusOf(b).is<QueueJobStatus::Completed>());
  EXPECT_EQ(queue.completionSummary(), "1 of 1 complete");
  EXPECT_EQ(queue.pendingJobs().size(), 1u);

  // Neither id names a queued job: B has completed and the random one is unknown. The start is
  // then dropped at once, without an engine that would replace the summary with an empty one.
  queue.startEngine(std::set{b.id});
  queue.startEngine(std::set{platform::Uuid::random()});
  EXPECT_FALSE(queue.isProcessing());
  EXPECT_EQ(queue.completionSummary(), "1 of 1 complete") << "the previous summary stays";
}

TEST_F(PanelQueueEngineTest, AHelperThatCannotBeStartedFailsTheJobAndTheNextJobTriesAgain) {
  // One answer for the first start; with none left, the second start succeeds. The failed start
  // uses up no script, so the single one serves the second job.
  client.startAnswers = {"The Orvin 2 helper could not be started."};
  client.scripts = {EngineScript{{PanelRunEvent(importOutcome())}}};
  const QueueJob first = queue.enqueue(importKind(), "First", "");
  const QueueJob second = queue.enqueue(importKind(), "Second", "");
  queue.startEngine();
  ASSERT_TRUE(awaitIdle());
  // The start's message becomes the job's failure text word for word, and the engine goes on
  // instead of giving up on the rest.
  EXPECT_EQ(statusOf(first), QueueJobStatus::failed("The Orvin 2 helper could not be started."));
  EXPECT_TRUE(statusOf(second).is<QueueJobStatus::Completed>());
  EXPECT_EQ(client.helperStarts, 2);
  EXPECT_EQ(queue.completionSummary(), "1 of 2 complete \u00B7 1 failed");
}

// The stream closes after a progress event with neither outcome nor failure. The queue then
// supplies its own lost contact message, whereas a dropped connection above passes on the
// client's.
TEST_F(PanelQueueEngineTest, AStreamThatEndsWithoutAnAnswerFailsTheJob) {
  EngineScript silent;
  silent.events = {PanelRunEvent(importProgress(0, "Preparing"))};
  silent.endWithoutAnswer = true;
  client.scripts = {silent};
  const QueueJob lost = queue.enqueue(importKind(), "Lost", "");
  queue.startEngine();
  ASSERT_TRUE(awaitIdle());
  ASSERT_TRUE(statusOf(lost).is<QueueJobStatus::Failed>());
  EXPECT_EQ(statusOf(lost).as<QueueJobStatus::Failed>()->message, "Lost contact with the Orvin 2 helper.");
  EXPECT_EQ(lines(statusOf(lost)), kNothingDone);
  EXPECT_EQ(queue.completionSummary(), "0 of 1 complete \u00B7 1 failed");
}

TEST_F(PanelQueueEngineTest, CancellingBeforeTheFirstJobRunsNothing) {
  const QueueJob job = queue.enqueue(importKind(), "Job", "");
  queue.startEngine();
  // The engine takes its first job on the next turn of the event loop, so a cancel in the same
  // turn arrives before it. The job stays queued rather than cancelled, and no helper is started.
  queue.cancel();
  ASSERT_TRUE(awaitIdle());
  EXPECT_EQ(statusOf(job), QueueJobStatus::queued());
  EXPECT_EQ(queue.completionSummary(), "Cancelled \u2014 nothing ran.");
  EXPECT_EQ(queue.headline(), "Nothing running \u00b7 1 session waiting");
  EXPECT_EQ(client.helperStarts, 0);
}

// Both cancels are first tried where they must do nothing: cancel() without an engine, and
// cancelRunning() with the id of a job that is still waiting.
TEST_F(PanelQueueEngineTest, CancelStopsAfterTheRunningJobWhichTheHelperCancels) {
  const QueueJob running = queue.enqueue(importKind(), "Running", "");
  const QueueJob next = queue.enqueue(importKind(), "Next", "");
  queue.cancel();  // no engine: nothing
  EXPECT_EQ(client.cancelsSent, 0);
  queue.startEngine();
  ASSERT_TRUE(pumpUntil([&] { return runsJob(running); }));
  queue.cancelRunning(next.id);  // not the running job: nothing
  EXPECT_EQ(client.cancelsSent, 0);

  // Stopped in its second step: the first stays done, the one it was on and the rest never ran.
  client.deliver(PanelRunEvent(importProgress(1, "Importing")));
  // Event delivery needs turns of the event loop to reach the status, so the test waits for the
  // second step before cancelling.
  ASSERT_TRUE(pumpUntil([&] {
    const auto* progress = statusOf(running).as<QueueJobStatus::Running>();
    return progress != nullptr && progress->progress.detail == "Importing";
  }));

  queue.cancel();
  ASSERT_TRUE(awaitIdle());
  // One cancel() sends one cancel to the helper; the job is marked cancelled and the engine takes
  // no further job.
  EXPECT_EQ(client.cancelsSent, 1);
  ASSERT_TRUE(statusOf(running).is<QueueJobStatus::Cancelled>());
  EXPECT_EQ(lines(statusOf(running)), (std::vector<Line>{{"Preparing session", State::done},
                                                          {"Importing tracks", State::pending},
                                                          {"Routing tracks", State::pending}}));
  EXPECT_EQ(statusOf(next), QueueJobStatus::queued());
  // The total covers the jobs this run took. Next was not reached, so it reads 0 of 1 and not 0 of
  // 2.
  EXPECT_EQ(queue.completionSummary(), "0 of 1 complete \u00B7 cancelled");
  EXPECT_EQ(queue.headline(), "Nothing running \u00b7 1 session waiting") << "the run is over, one job waits";
}

// While the helper still starts there is no run to cancel yet: a cancel asked for then ends the job
// cancelled once the start is over, and its run is never sent. cancel() also stops the engine;
// cancelRunning() lets it go on with the next job.
TEST_F(PanelQueueEngineTest, ACancelWhileTheHelperStartsEndsTheJobCancelledAndSendsNothing) {
  struct Case {
    const char* operation;
    bool stopsTheEngine;
    std::string summary;
  };
  const Case cases[] = {
      {"cancel", true, "0 of 1 complete \u00B7 cancelled"},
      {"cancelRunning", false, "1 of 2 complete \u00B7 cancelled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    // A client and queue of its own for each case, so counts and journal start from nothing. The
    // client is declared first and so outlives the queue that uses it.
    ScriptedJobRunning scripted;
    PanelQueue subject(scripted, clock, workspace_);
    // One script is enough: First's run is not sent, so the script is left for Second, which runs
    // in the cancelRunning case alone.
    scripted.scripts = {EngineScript{{PanelRunEvent(importOutcome())}}};
    // Keeps the start unanswered, which holds the job in the stretch between being taken and being
    // sent.
    scripted.holdHelperStarts();
    const QueueJob first = subject.enqueue(importKind(), "First", "");
    const QueueJob second = subject.enqueue(importKind(), "Second", "");
    subject.startEngine();
    ASSERT_TRUE(pumpUntil([&] { return subject.isStartingHelper(); }));
    EXPECT_EQ(subject.headline(), "Starting the Orvin 2 helper\u2026");
    // The job already counts as running during the start, with progress 0 and no checklist, which
    // is why cancelRunning() accepts its id.
    EXPECT_EQ(subject.statuses().at(first.id), QueueJobStatus::running(JobProgress{0, "Starting\u2026", {}}));

    if (c.stopsTheEngine) {
      subject.cancel();
    } else {
      subject.cancelRunning(first.id);
    }
    // The cancel is requested first and the start answered afterwards; the queue has to remember
    // the request and check it before sending the run.
    scripted.releaseHelperStarts();
    ASSERT_TRUE(pumpUntil([&] { return !subject.isProcessing(); }));
    EXPECT_EQ(subject.statuses().at(first.id), QueueJobStatus::cancelled());
    // No run was active, so there was nothing for the helper to cancel; the job ends cancelled by
    // the queue's own decision.
    EXPECT_EQ(scripted.cancelsSent, 0);
    if (c.stopsTheEngine) {
      EXPECT_THAT(scripted.journal, IsEmpty()) << "nothing reached the workstation";
      EXPECT_EQ(subject.statuses().at(second.id), QueueJobStatus::queued());
    } else {
      EXPECT_THAT(scripted.journal, ElementsAre("run Second")) << "only the next job ran";
      EXPECT_TRUE(subject.statuses().at(second.id).is<QueueJobStatus::Completed>());
    }
    // A job cancelled during the start counts as taken. With cancel() that makes 0 of 1, as Second
    // stays queued; with cancelRunning() Second completes and makes 1 of 2.
    EXPECT_EQ(subject.completionSummary(), c.summary);
    EXPECT_FALSE(subject.isStartingHelper());
  }
}

// The helper refuses a run because another panel's job holds its one run slot: the job has not
// failed. It shows as waiting for the other window, is sent again once the helper says the slot is
// free and ends as its run does; cancelled while it waits (by either cancel), it ends cancelled and
// nothing more is sent. A connection lost while it waits fails it as a lost contact, and a helper
// that never says when its slot is free leaves the refusal standing.
TEST_F(PanelQueueEngineTest, AJobRefusedForTheRunSlotWaitsItsTurnAndCanBeCancelledWhileItWaits) {
  const PanelRunFailure slotTaken{"busy", "a run is already executing (request 4)"};
  // Waiting for the slot is not a state of its own: it is Running with progress 0, a special
  // detail text and no checklist.
  const QueueJobStatus waiting =
      QueueJobStatus::running(JobProgress{0, std::string(PanelQueue::kWaitingForOtherWindowDetail), {}});
  enum class Then { slotFreed, cancel, cancelRunning, connectionLost, neverTold };
  struct Case {
    const char* name;
    Then then;
    QueueJobStatus ends;
    std::vector<std::string> journal;
    std::string summary;
  };
  // The journal tells the endings apart: a freed slot leads to a second "export Mix", a cancel
  // withdraws the wait, and the other two send nothing more. Without word of the slot, the
  // refusal's own message becomes the failure text.
  const Case cases[] = {
      {"the slot is freed", Then::slotFreed, QueueJobStatus::completed(QueueJobOutcome{exportOutcome()}),
       {"export Mix", "wait for the run slot", "export Mix"}, "1 of 1 complete"},
      {"cancel", Then::cancel, QueueJobStatus::cancelled(),
       {"export Mix", "wait for the run slot", "cancel the wait"}, "0 of 1 complete \u00B7 cancelled"},
      {"cancelRunning", Then::cancelRunning, QueueJobStatus::cancelled(),
       {"export Mix", "wait for the run slot", "cancel the wait"}, "0 of 1 complete \u00B7 cancelled"},
      {"connection lost", Then::connectionLost, QueueJobStatus::failed(std::string(PanelQueue::kLostContactMessage)),
       {"export Mix", "wait for the run slot", "connection closed"}, "0 of 1 complete \u00B7 1 failed"},
      {"a helper that never tells", Then::neverTold, QueueJobStatus::failed(slotTaken.message),
       {"export Mix", "wait for the run slot"}, "0 of 1 complete \u00B7 1 failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedJobRunning scripted;
    PanelQueue subject(scripted, clock, workspace_);
    // The first script refuses the run and the second completes it. The second is used only if the
    // job is sent again, which is the case when the slot is freed.
    scripted.scripts = {EngineScript{{PanelExportEvent(slotTaken)}}, EngineScript{{PanelExportEvent(exportOutcome())}}};
    scripted.tellsWhenTheSlotIsFree = c.then != Then::neverTold;
    const QueueJob job = subject.enqueue(exportKind(), "Mix", "");
    subject.startEngine(std::set{job.id});
    // This case ends without any action by the test, so it is checked here and skips the steps
    // below, which need a job that is still waiting.
    if (c.then == Then::neverTold) {
      ASSERT_TRUE(pumpUntil([&] { return !subject.isProcessing(); }));
      EXPECT_EQ(subject.statuses().at(job.id), c.ends);
      EXPECT_EQ(scripted.journal, c.journal);
      continue;
    }
    ASSERT_TRUE(pumpUntil([&] { return scripted.isWaitingForRunSlot(); }));
    EXPECT_EQ(subject.statuses().at(job.id), waiting);
    EXPECT_TRUE(subject.isProcessing());
    // Gives the queue time to send again too early; the request count then shows that it waits to
    // be told instead of repeating the request.
    pumpIdle();
    EXPECT_EQ(scripted.exportRequests.size(), 1u) << "nothing is sent while the slot is taken";

    switch (c.then) {
      case Then::slotFreed: scripted.freeRunSlot(); break;
      case Then::cancel: subject.cancel(); break;
      case Then::cancelRunning: subject.cancelRunning(job.id); break;
      case Then::connectionLost: scripted.dropConnection(); break;
      // Cannot be reached, as this case left the loop above; it is listed so the switch names
      // every value of the enum.
      case Then::neverTold: break;
    }
    ASSERT_TRUE(pumpUntil([&] { return !subject.isProcessing(); }));
    EXPECT_EQ(subject.statuses().at(job.id), c.ends);
    EXPECT_EQ(scripted.journal, c.journal);
    // Cancelling a wait is a separate call from cancelling a run. No run of this job was active,
    // so the count of run cancels stays 0 in all these cases.
    EXPECT_EQ(scripted.cancelsSent, 0);
    EXPECT_EQ(subject.completionSummary(), c.summary);
  }
}

// A job run at once while a cancelled engine finishes its last job starts once that engine stopped.
TEST_F(PanelQueueEngineTest, AJobRunAtOnceWhileTheEngineStopsRunsOnceItHasStopped) {
  const QueueJob stopping = queue.enqueue(importKind(), "Stopping", "");
  queue.startEngine();
  ASSERT_TRUE(pumpUntil([&] { return runsJob(stopping); }));
  // The engine is now stopping but still has its last job. The start below cannot join it and must
  // be kept until it has stopped.
  queue.cancel();
  // Stopping has begun its run without a script, so this one is used by At once.
  client.scripts = {EngineScript{{PanelRunEvent(importOutcome())}}};
  const QueueJob atOnce = queue.enqueue(importKind(), "At once", "");
  queue.startEngine(std::set{atOnce.id});
  ASSERT_TRUE(pumpUntil([&] { return statusOf(atOnce).is<QueueJobStatus::Completed>() && !queue.isProcessing(); }));
  EXPECT_EQ(statusOf(stopping), QueueJobStatus::cancelled());
  // The later job got a run of its own: the summary counts it alone and no longer mentions the
  // cancelled job.
  EXPECT_EQ(queue.completionSummary(), "1 of 1 complete");
}

// A routing retry and a job would drive the workstation at once: the engine waits for the retry.
TEST_F(PanelQueueEngineTest, TheEngineWaitsForARoutingRetryInProgressBeforeTakingAJob) {
  const std::vector<RouteAssignment> failed{{"Kick", "Drums"}, {"Bass", "Bass Bus"}};
  // The first import completes but leaves two routes failed, which gives the retry something to
  // work on; the second script is for Next.
  client.scripts = {EngineScript{{PanelRunEvent(importOutcome(failed))}},
                    EngineScript{{PanelRunEvent(importOutcome())}}};
  const QueueJob imported = queue.enqueue(importKind(), "Imported", "");
  queue.startEngine();
  ASSERT_TRUE(awaitIdle());

  client.holdRetries();
  // The retry's answer is prepared in advance: Kick to Drums still fails, while Bass to Bass Bus
  // no longer appears and so counts as routed.
  client.retryAnswer = RoutingPassResult{{"Drums"}, {failed[0]}};
  queue.retryRouting(imported.id);
  // During the retry the completed job goes back to Running, with the number of failed routes in
  // its text.
  EXPECT_EQ(statusOf(imported), QueueJobStatus::running(JobProgress{0, "Retrying routing (2 tracks)\u2026", {}}));
  const QueueJob next = queue.enqueue(importKind(), "Next", "");
  queue.startEngine(std::set{next.id});
  // Lets the engine have its turns. It counts as processing while it waits, but it must not take
  // Next until the retry is released.
  pumpIdle();
  EXPECT_TRUE(queue.isProcessing());
  EXPECT_EQ(statusOf(next), QueueJobStatus::queued()) << "taken while the retry drives the workstation";

  client.releaseRetries();
  ASSERT_TRUE(awaitIdle());
  EXPECT_TRUE(statusOf(next).is<QueueJobStatus::Completed>());
  // The order is the proof: "run Next" comes after "retry answered", not just after the retry was
  // sent.
  EXPECT_THAT(client.journal, ElementsAre("run Imported", "retry 2 in 300 s", "retry answered", "run Next"));
  // The retry is merged into the earlier outcome: the two failure lists are replaced by what still
  // fails, and the routed count grows by the difference, 2 failed before less 1 now. The rest of
  // the import's result stays.
  AutomationOutcome expected = importOutcome(failed);
  expected.routingFailures = {"Drums"};
  expected.failedRouteAssignments = {failed[0]};
  expected.routedTrackCount += 1;
  EXPECT_EQ(statusOf(imported), QueueJobStatus::completed(QueueJobOutcome{expected}));
}

// The graph that owns the queue may close while a run or a retry is in flight: what arrives
// afterwards finds no queue and is dropped, and nothing is sent to the helper on its behalf.
TEST(PanelQueueLifetimeTest, AQueueGoneWhileARunAndARetryAreInFlightDropsWhatArrivesLater) {
  // Clock, client and workspace are declared before the queues and outlive them, so late events
  // still have a client to come from after a queue is gone.
  platform::VirtualClock clock;
  testsupport::ScriptedJobRunning client;
  ::testsupport::TemporaryFolder folder;
  const platform::Workspace workspace(folder.path() / "workspace");

  // Held by pointer so that the test chooses the moment of destruction, in the middle of a run.
  auto running = std::make_unique<PanelQueue>(client, clock, workspace);
  running->enqueue(importKind(), "Job", "");
  running->startEngine();
  ASSERT_TRUE(pumpUntil([&] { return client.hasActiveRun(); }));
  running.reset();
  // Both a progress event and the final outcome arrive after the queue's end. A callback that
  // still used the queue would touch freed memory here.
  client.deliver(PanelRunEvent(importProgress(1, "Importing")));
  client.deliver(PanelRunEvent(importOutcome()));
  pumpIdle();

  auto retrying = std::make_unique<PanelQueue>(client, clock, workspace);
  const QueueJob imported = retrying->enqueue(importKind(), "Imported", "");
  client.scripts = {EngineScript{{PanelRunEvent(importOutcome({{"Kick", "Drums"}}))}}};
  retrying->startEngine();
  ASSERT_TRUE(pumpUntil([&] { return !retrying->isProcessing(); }));
  client.holdRetries();
  retrying->retryRouting(imported.id);
  // Waits until the retry has reached the client; destroying the queue earlier would test a retry
  // that was not yet sent.
  ASSERT_TRUE(pumpUntil([&] { return client.journal.back() == "retry 1 in 300 s"; }));
  retrying.reset();
  client.releaseRetries();
  pumpIdle();

  // Destroying a queue does not cancel the work in flight. "retry answered" is the client's own
  // entry on release, and nothing follows it, so the answer caused no further call.
  EXPECT_EQ(client.cancelsSent, 0);
  EXPECT_THAT(client.journal, ElementsAre("run Job", "run Imported", "retry 1 in 300 s", "retry answered"));
}

}  // namespace
}  // namespace orvin2
