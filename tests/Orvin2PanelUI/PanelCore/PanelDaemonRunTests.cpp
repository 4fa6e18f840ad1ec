// The daemon client's job runs: the stream each run returns, from the helper's progress to its one
// outcome or failure, and the runs the client refuses itself.
#include <atomic>

#include "Orvin2PanelUI/Models/Queue/PanelQueue.h"
#include "Orvin2PanelUI/PanelCore/PanelDaemonClient.h"
#include "Orvin2Shared/PanelWire/PanelExportOutcomeFrame.h"
#include "Orvin2Shared/PanelWire/PanelExportProgressFrame.h"
#include "Orvin2Shared/PanelWire/PanelFinishedJob.h"
#include "Orvin2Shared/PanelWire/PanelFinishedJobsClaim.h"
#include "Orvin2Shared/PanelWire/PanelOutcomeFrame.h"
#include "Orvin2Shared/PanelWire/PanelProgressFrame.h"
#include "Orvin2Shared/PanelWire/PanelRunRequest.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelRouterFailure.h"
#include "tests/Orvin2PanelUI/PanelCore/DaemonLinkFixture.h"
#include "tests/Support/OneShotGate.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2::linktest {
namespace {

using ::testing::ElementsAre;

PanelFrame importProgressFrame(std::uint64_t id, std::string detail) {
  PanelProgressFrame progress;
  progress.phases = {"importing"};
  progress.detail = std::move(detail);
  progress.unitsDone = 1;
  progress.unitsTotal = 2;
  return PanelCodec::frame(PanelOpcode::progress, id, progress.panelProgress());
}

// What the consumer saw, one word per event.
std::vector<std::string> describe(const std::vector<PanelRunEvent>& events) {
  std::vector<std::string> words;
  for (const PanelRunEvent& event : events) {
    if (const auto* progress = std::get_if<ImportProgress>(&event)) words.push_back("progress " + progress->detail);
    if (std::holds_alternative<AutomationOutcome>(event)) words.push_back("result");
    if (const auto* failure = std::get_if<PanelRunFailure>(&event)) words.push_back(failure->code + ": " + failure->message);
  }
  return words;
}

TEST_F(DaemonLinkTest, AnImportRunStreamsItsProgressThenTheWholeOutcome) {
  AutomationOutcome outcome;
  outcome.requested = 5;
  outcome.applied = 4;
  outcome.warnings = {"one warning"};
  outcome.routedTrackCount = 3;
  outcome.failedRouteAssignments = {{"Kick", "Bus 9"}};
  outcome.notApplied = {"colour"};
  ScriptedHelper helper(socket(), "0.8.0", [&](const PanelFrame& frame) {
    return std::vector<PanelFrame>{importProgressFrame(frame.requestId, "first"),
                                   importProgressFrame(frame.requestId, "second"),
                                   PanelCodec::frame(PanelOpcode::result, frame.requestId, PanelOutcomeFrame::from(outcome)),
                                   importProgressFrame(frame.requestId, "after the end")};
  });
  makeClient();
  connect();
  auto events = drain(client_->run(PanelRunRequest{}, false));
  drive([&] { return events->done; });
  settle();
  EXPECT_THAT(describe(*events->value), ElementsAre("progress first", "progress second", "result"));
  // The routing counts and unapplied settings come from the helper's outcome, not zeroes.
  EXPECT_EQ(std::get<AutomationOutcome>(events->value->back()), outcome);
  EXPECT_FALSE(client_->hasActiveRun());
  EXPECT_THAT(notes_, ::testing::Contains("run 2 sent (import)"));
}

TEST_F(DaemonLinkTest, AnOrganizeRunTravelsUnderItsOwnOpcodeWhateverThePayloadSays) {
  ScriptedHelper helper(socket(), "0.8.0");
  makeClient();
  connect();
  PanelRunRequest request;
  request.payload.isOrganize = false;
  auto events = drain(client_->run(request, true));
  drive([&] { return helper.receivedWith(Orvin2Wire::opcode(Orvin2Command::runOrganize)).size() == 1; });
  EXPECT_THAT(notes_, ::testing::Contains("run 2 sent (organize)"));
}

TEST_F(DaemonLinkTest, TheHelpersErrorEndsTheRunWithItsCodeOrTheUnknownFailure) {
  ScriptedHelper helper(socket(), "0.8.0", [](const PanelFrame& frame) {
    if (frame.opcode == Orvin2Wire::opcode(Orvin2Command::runImport)) {
      return std::vector<PanelFrame>{PanelCodec::errorFrame(frame.requestId, "noSession", "Open a session first.")};
    }
    // An error whose body does not decode.
    return std::vector<PanelFrame>{PanelFrame(PanelOpcode::error, frame.requestId, {1, 2, 3})};
  });
  makeClient();
  connect();
  auto failed = drain(client_->run(PanelRunRequest{}, false));
  drive([&] { return failed->done; });
  EXPECT_THAT(describe(*failed->value), ElementsAre("noSession: Open a session first."));
  auto unknown = drain(client_->run(PanelRunRequest{}, true));
  drive([&] { return unknown->done; });
  EXPECT_THAT(describe(*unknown->value), ElementsAre("unknown: The Orvin 2 helper reported a failure."));
  EXPECT_EQ(client_->lastDaemonError(), std::nullopt) << "a run's error is the run's";
}

TEST_F(DaemonLinkTest, ALostConnectionDeliversTheBufferedProgressThenTheDisconnectedFailure) {
  ScriptedHelper helper(socket(), "0.8.0", [](const PanelFrame& frame) {
    return std::vector<PanelFrame>{importProgressFrame(frame.requestId, "one")};
  });
  makeClient();
  connect();
  auto events = drain(client_->run(PanelRunRequest{}, false));
  drive([&] { return helper.receivedWith(Orvin2Wire::opcode(Orvin2Command::runImport)).size() == 1; });
  settle();
  helper.hangUp();
  drive([&] { return events->done; });
  EXPECT_THAT(describe(*events->value),
              ElementsAre("progress one", "disconnected: the Orvin 2 helper connection closed"));
  EXPECT_FALSE(client_->hasActiveRun());
}

TEST_F(DaemonLinkTest, RunsTheClientRefusesEndAtOnceWithOneFailure) {
  makeClient();
  // No socket: refused before any id is taken.
  const auto idBefore = client_->nextRequestId();
  auto notConnected = drain(client_->run(PanelRunRequest{}, false));
  drive([&] { return notConnected->done; });
  EXPECT_THAT(describe(*notConnected->value),
              ElementsAre("notConnected: The Orvin 2 helper isn't running. Reopen the panel to start it."));
  EXPECT_EQ(client_->nextRequestId(), idBefore);

  ScriptedHelper helper(socket(), "0.8.0");
  connect();
  auto first = drain(client_->run(PanelRunRequest{}, false));
  auto second = drain(client_->run(PanelRunRequest{}, false));
  drive([&] { return second->done; });
  EXPECT_THAT(describe(*second->value), ElementsAre("busy: A run is already in progress."));
  EXPECT_TRUE(client_->hasActiveRun()) << "the first run goes on";
  EXPECT_FALSE(first->done);
}

TEST_F(DaemonLinkTest, AnExportNeedsAHelperOfAtLeastTwoPointOh) {
  struct Case {
    std::string build;
    bool busy;
    std::string expected;
  };
  const auto tooOld = [](const std::string& build) {
    return "unsupported: The installed Orvin 2 helper (" + build +
           ") is too old to export. Quit Pro Tools and reopen it to let the panel install the current helper.";
  };
  const Case cases[] = {
      {"0.1.9", false, tooOld("0.1.9")},
      {"", false, tooOld("unknown")},
      {"0.1.9", true, tooOld("0.1.9")},  // the build test comes before the busy test
      {"0.2", false, "result"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.build);
    paths_ = varda::panelkit::PanelPaths("com.example.link" + std::to_string(++serial()), "Orvin Extension.app",
                                         "orvin2-panel-daemon", "orvin2-link.sock");
    ScriptedHelper helper(socket(), c.build, [](const PanelFrame& frame) -> std::vector<PanelFrame> {
      if (frame.opcode != Orvin2Wire::opcode(Orvin2Command::runExport)) return {};
      PanelExportProgressFrame progress;
      progress.totalBounces = 2;
      progress.currentPrintName = "Mix";
      PanelExportOutcomeFrame outcome;
      outcome.requestedBounces = 2;
      return {PanelCodec::frame(PanelOpcode::progress, frame.requestId, progress.panelProgress()),
              PanelCodec::frame(PanelOpcode::result, frame.requestId, outcome)};
    });
    makeClient();
    connect();
    if (c.busy) (void)client_->run(PanelRunRequest{}, false);
    auto events = drain(client_->runExport(PanelExportRequest{}));
    drive([&] { return events->done; });
    const PanelExportEvent& last = events->value->back();
    if (const auto* failure = std::get_if<PanelRunFailure>(&last)) {
      EXPECT_EQ(failure->code + ": " + failure->message, c.expected);
      EXPECT_EQ(events->value->size(), 1u);
    } else {
      EXPECT_EQ(c.expected, "result");
      ASSERT_EQ(events->value->size(), 2u);
      EXPECT_EQ(std::get<ExportProgress>(events->value->front()).currentPrintName, "Mix");
      EXPECT_EQ(std::get<ExportOutcome>(last).requestedBounces, 2);
    }
    client_.reset();
  }
}

TEST_F(DaemonLinkTest, ACancelledRunEndsWithTheHelpersCancelledFailureAndFreesTheSlot) {
  testsupport::OneShotGate neverOpened;
  std::atomic<bool> started{false};
  KitHelper::Commands commands;
  commands[Orvin2Wire::opcode(Orvin2Command::runImport)] = [&](const varda::panelkit::PanelDaemonRequest& request) {
    started = true;
    neverOpened.wait(request.stop);
    return platform::Data{};
  };
  KitHelper helper(paths_, "0.8.0", commands);
  makeClient();
  client_->cancelRun();  // nothing to cancel
  connect();
  auto events = drain(client_->run(PanelRunRequest{}, false));
  drive([&] { return started.load(); });
  client_->cancelRun();
  drive([&] { return events->done; });
  EXPECT_THAT(describe(*events->value), ElementsAre("cancelled: The request was cancelled."));
  EXPECT_THAT(notes_, ::testing::Contains(::testing::StartsWith("cancel ")));
  EXPECT_FALSE(client_->hasActiveRun());
  client_.reset();
}

// A run refused for the helper's run slot waits for the state that says the slot is free: the
// client asks for the state once (the one it holds may be older than the refusal) and then waits
// for the helper's next publication, asking nothing more; a cancel ends the wait without sending
// anything, a lost connection ends it at once, and without a connection there is nothing to wait for.
TEST_F(DaemonLinkTest, AWaitForTheRunSlotEndsOnTheStateThatSaysItIsFreeOrOnACancelOrALostConnection) {
  using Wait = PanelJobRunning::RunSlotWait;
  const PanelOpcode readState = Orvin2Wire::opcode(Orvin2Command::readState);
  ScriptedHelper helper(
      socket(), "2.0.0",
      [&](const PanelFrame& frame) -> std::vector<PanelFrame> {
        if (frame.opcode != readState) return {};
        return {PanelCodec::frame(PanelOpcode::result, frame.requestId,
                                  PanelDaemonState{.isBusy = true, .currentRequestId = 4})};
      },
      PanelCapabilities(15));
  makeClient();
  connect();
  drive([&] { return client_->isBusy() && !client_->isReadingState(); });
  const std::size_t readsBefore = helper.receivedWith(readState).size();

  auto freed = collect(client_->waitForFreeRunSlot());
  drive([&] { return helper.receivedWith(readState).size() == readsBefore + 1 && !client_->isReadingState(); });
  EXPECT_FALSE(freed->done) << "the slot is taken: it waits";
  EXPECT_TRUE(client_->isWaitingForRunSlot());
  helper.push({PanelCodec::frame(PanelOpcode::state, 0, PanelDaemonState{})});
  drive([&] { return freed->done; });
  EXPECT_EQ(freed->value, Wait::free);
  EXPECT_EQ(helper.receivedWith(readState).size(), readsBefore + 1) << "asked once, never polled";

  auto cancelled = collect(client_->waitForFreeRunSlot());
  drive([&] { return client_->isBusy() && !client_->isReadingState(); });
  client_->cancelRun();
  drive([&] { return cancelled->done; });
  EXPECT_EQ(cancelled->value, Wait::cancelled);
  EXPECT_THAT(helper.receivedWith(PanelOpcode::cancel), ::testing::IsEmpty()) << "nothing was sent to cancel";

  auto lost = collect(client_->waitForFreeRunSlot());
  drive([&] { return client_->isBusy() && !client_->isReadingState(); });
  helper.hangUp();
  drive([&] { return lost->done; });
  EXPECT_EQ(lost->value, Wait::lost);
  auto notConnected = collect(client_->waitForFreeRunSlot());
  drive([&] { return notConnected->done; });
  EXPECT_EQ(notConnected->value, Wait::lost);
  EXPECT_FALSE(client_->isWaitingForRunSlot());
}

// A helper that publishes no state would never say the slot is free: the client does not wait.
TEST_F(DaemonLinkTest, AHelperThatPublishesNoStateIsNeverWaitedForItsRunSlot) {
  ScriptedHelper helper(socket(), "2.0.0");
  makeClient();
  connect();
  auto waited = collect(client_->waitForFreeRunSlot());
  drive([&] { return waited->done; });
  EXPECT_EQ(waited->value, PanelJobRunning::RunSlotWait::unknown);
  EXPECT_TRUE(helper.receivedWith(Orvin2Wire::opcode(Orvin2Command::readState)).empty());
}

// Jobs that ran on after their panel closed: the state the next panel reads counts them, its client
// claims them once and its queue shows each finished, the export with its files and the import with
// the helper's failure, under the titles their panel gave them.
TEST_F(DaemonLinkTest, JobsThatEndedAfterTheirPanelClosedJoinTheNextPanelsQueueFinished) {
  ExportOutcome exported;
  exported.requestedBounces = 2;
  exported.results = {{platform::Uuid::random(), "Keys", "WAV 48k", "Keys.wav", std::nullopt},
                      {platform::Uuid::random(), "Bass", "WAV 48k", "Bass.wav", std::nullopt}};
  PanelExportRequest exportRequest;
  exportRequest.payload.sessionName = "Song";
  exportRequest.title = "Song";
  exportRequest.subtitle = "2 prints";
  PanelRunRequest importRequest;
  importRequest.title = "Drums";
  const PanelFinishedJobsReply kept{{
      {.command = Orvin2Wire::opcode(Orvin2Command::runExport).rawValue,
       .request = PanelCodec::encode(exportRequest),
       .result = PanelCodec::encode(PanelExportOutcomeFrame::from(exported)),
       .endedAt = platform::Date{1}},
      {.command = Orvin2Wire::opcode(Orvin2Command::runImport).rawValue,
       .request = PanelCodec::encode(importRequest),
       .errorCode = "runFailed",
       .errorMessage = "Pro Tools quit during the import",
       .endedAt = platform::Date{2}},
  }};
  const PanelOpcode claim = Orvin2Wire::opcode(Orvin2Command::claimFinishedJobs);
  ScriptedHelper helper(socket(), "0.8.0", [&](const PanelFrame& frame) -> std::vector<PanelFrame> {
    if (frame.opcode != claim) return {};
    return {PanelCodec::frame(PanelOpcode::result, frame.requestId, kept)};
  });
  makeClient();
  ::testsupport::TemporaryFolder folder;
  PanelQueue queue(*client_, clock_, platform::Workspace(folder.path() / "workspace"));
  int joined = 0;
  QObject::connect(&queue, &PanelQueue::finishedElsewhereJoined, [&] { ++joined; });
  connect();
  helper.push({PanelCodec::frame(PanelOpcode::state, 0, PanelDaemonState{.finishedJobs = 2})});
  drive([&] { return queue.jobs().size() == 2; });

  const QueueJob& exportJob = queue.jobs()[0];
  EXPECT_EQ(exportJob.title, "Song");
  EXPECT_EQ(exportJob.subtitle, "2 prints");
  ASSERT_NE(exportJob.kind.exportPayload(), nullptr);
  const auto* completed = queue.statuses().at(exportJob.id).as<QueueJobStatus::Completed>();
  ASSERT_NE(completed, nullptr);
  ASSERT_NE(completed->outcome.exportOutcome(), nullptr);
  EXPECT_EQ(completed->outcome.exportOutcome()->successMessage(), "2 files rendered");
  const QueueJob& importJob = queue.jobs()[1];
  EXPECT_EQ(importJob.title, "Drums");
  const auto* failed = queue.statuses().at(importJob.id).as<QueueJobStatus::Failed>();
  ASSERT_NE(failed, nullptr);
  EXPECT_EQ(failed->message, "Pro Tools quit during the import");
  EXPECT_FALSE(queue.isProcessing());
  ASSERT_TRUE(queue.completionSummary().has_value());
  EXPECT_FALSE(queue.completionIsClean());
  EXPECT_EQ(joined, 1) << "the graph is told once, to show them";

  // Claimed once: a later state that counts none asks for nothing more.
  helper.push({PanelCodec::frame(PanelOpcode::state, 0, PanelDaemonState{})});
  settle();
  EXPECT_EQ(helper.receivedWith(claim).size(), 1u);
  EXPECT_EQ(queue.jobs().size(), 2u);
}

// A claim the helper leaves unanswered past its wait (a helper too busy to answer in time) is made
// again, so the jobs it keeps still reach the queue.
TEST_F(DaemonLinkTest, AClaimLeftUnansweredIsMadeAgain) {
  PanelRunRequest request;
  request.title = "Drums";
  const PanelFinishedJobsReply kept{{PanelFinishedJob{.command = Orvin2Wire::opcode(Orvin2Command::runImport).rawValue,
                                                      .request = PanelCodec::encode(request),
                                                      .errorCode = "runFailed",
                                                      .errorMessage = "Pro Tools quit during the import",
                                                      .endedAt = platform::Date{1}}}};
  const PanelOpcode claim = Orvin2Wire::opcode(Orvin2Command::claimFinishedJobs);
  std::atomic<int> claims{0};
  ScriptedHelper helper(socket(), "0.8.0", [&](const PanelFrame& frame) -> std::vector<PanelFrame> {
    if (frame.opcode != claim) return {};
    if (++claims == 1) return {};  // the first claim is never answered
    return {PanelCodec::frame(PanelOpcode::result, frame.requestId, kept)};
  });
  makeClient();
  ::testsupport::TemporaryFolder folder;
  PanelQueue queue(*client_, clock_, platform::Workspace(folder.path() / "workspace"));
  connect();
  helper.push({PanelCodec::frame(PanelOpcode::state, 0, PanelDaemonState{.finishedJobs = 1})});
  drive([&] { return claims == 1; });
  clock_.advance(PanelDaemonClient::kStateReadTimeout);  // the claim's wait runs out
  drive([&] { return queue.jobs().size() == 1; });
  EXPECT_EQ(claims, 2);
  EXPECT_EQ(queue.jobs()[0].title, "Drums");
}

// A helper that keeps each job until a panel says it has it: the client says so with the jobs' ids
// once its queue holds them, and a job offered again (the helper never heard the confirmation) is
// confirmed again but never shown twice.
TEST_F(DaemonLinkTest, FinishedJobsAreConfirmedOnceTheQueueHoldsThemAndNeverShownTwice) {
  PanelRunRequest request;
  request.title = "Drums";
  const auto job = [&](std::string id) {
    return PanelFinishedJob{.id = std::move(id),
                            .command = Orvin2Wire::opcode(Orvin2Command::runImport).rawValue,
                            .request = PanelCodec::encode(request),
                            .errorCode = "runFailed",
                            .errorMessage = "Pro Tools quit during the import",
                            .endedAt = platform::Date{1}};
  };
  const PanelOpcode claim = Orvin2Wire::opcode(Orvin2Command::claimFinishedJobs);
  std::mutex offeredMutex;
  std::vector<PanelFinishedJob> offered{job("A")};
  ScriptedHelper helper(socket(), "0.8.0", [&](const PanelFrame& frame) -> std::vector<PanelFrame> {
    if (frame.opcode != claim) return {};
    std::lock_guard lock(offeredMutex);
    return {PanelCodec::frame(PanelOpcode::result, frame.requestId, PanelFinishedJobsReply{offered})};
  });
  makeClient();
  ::testsupport::TemporaryFolder folder;
  PanelQueue queue(*client_, clock_, platform::Workspace(folder.path() / "workspace"));
  connect();
  const auto claims = [&] {
    std::vector<PanelFinishedJobsClaim> bodies;
    for (const PanelFrame& frame : helper.receivedWith(claim)) {
      bodies.push_back(PanelCodec::decode<PanelFinishedJobsClaim>(frame.payload));
    }
    return bodies;
  };
  helper.push({PanelCodec::frame(PanelOpcode::state, 0, PanelDaemonState{.finishedJobs = 1})});
  drive([&] { return claims().size() == 2; });
  EXPECT_EQ(claims(), (std::vector<PanelFinishedJobsClaim>{{}, {{"A"}}})) << "shown first, then confirmed";
  EXPECT_EQ(queue.jobs().size(), 1u);

  // Offered again beside a new one: only the new one joins the queue, and both are confirmed.
  {
    std::lock_guard lock(offeredMutex);
    offered = {job("A"), job("B")};
  }
  helper.push({PanelCodec::frame(PanelOpcode::state, 0, PanelDaemonState{.finishedJobs = 2})});
  drive([&] { return claims().size() == 4; });
  EXPECT_EQ(claims().back(), (PanelFinishedJobsClaim{{"A", "B"}}));
  settle();
  EXPECT_EQ(queue.jobs().size(), 2u);
}

}  // namespace
}  // namespace orvin2::linktest
