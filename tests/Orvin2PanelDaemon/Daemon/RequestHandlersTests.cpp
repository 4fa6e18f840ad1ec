// The request handlers behind the command router, with fake workers: the order of the work, the
// progress reports the panel receives, the replies, the session-processed reports, and the
// refusals of commands whose workers are missing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Orvin2Shared/CoreUtils/AppSupportLocation.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Orvin2PanelDaemon/Daemon/DaemonServiceRequests.h"
#include "Orvin2PanelDaemon/Daemon/ExportRequests.h"
#include "Orvin2PanelDaemon/Daemon/ImportOrganizeRequests.h"
#include "Orvin2Shared/PanelWire/Orvin2Wire.h"
#include "Orvin2Shared/PanelWire/PanelClassifyReply.h"
#include "Orvin2Shared/PanelWire/PanelExportOutcomeFrame.h"
#include "Orvin2Shared/PanelWire/PanelExportProgressFrame.h"
#include "Orvin2Shared/PanelWire/PanelOutcomeFrame.h"
#include "Orvin2Shared/PanelWire/PanelProgressFrame.h"
#include "Orvin2Shared/PanelWire/PanelRoutesReply.h"
#include "Orvin2Shared/PanelWire/PanelRoutingPassReply.h"
#include "Orvin2Shared/PanelWire/PanelTemplateProgressFrame.h"
#include "Orvin2Shared/PanelWire/PanelTemplateReply.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Logging/LogCapture.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelRouterFailure.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelRouterFailure.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCodec.h"
#include "tests/Orvin2PanelDaemon/Daemon/DaemonWorkerFakes.h"
#include "tests/Orvin2PanelDaemon/Support/DaemonTestSupport.h"

namespace orvin2 {
namespace {

using namespace std::chrono_literals;
using daemontest::CallJournal;
using daemontest::FakeAutomation;
using daemontest::FakeSessions;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using varda::panelkit::PanelCodec;
using varda::panelkit::PanelProgress;
using varda::panelkit::PanelRouterFailure;

// One session-processed report as the handlers made it.
struct Report {
  // Tells which handler made the report: the tests ask it for importPayload(), exportPayload() or
  // isOrganize(), and it is filled in for failed runs as well as completed ones.
  QueueJobKind kind;
  // Measured on the clock handed to the handlers. With the virtual clock it moves when a test
  // advances it, so an exact comparison such as 3s holds.
  std::chrono::steady_clock::duration elapsed;
  // Empty when the handler passed a null outcome, which is what the tests expect of a run that
  // threw.
  std::optional<QueueJobOutcome> outcome;
  // Null for a run that completed. Check it before giving it to isCancellation or failureText,
  // since both rethrow it.
  std::exception_ptr failure;
};

// Rethrows the stored failure to learn its type, as an exception_ptr offers no other way to look
// inside. The pointer must not be null, because std::rethrow_exception requires a real exception.
bool isCancellation(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const platform::CancellationError&) {
    return true;
  } catch (...) {
    return false;
  }
}

// Gives the what() text of a stored failure. The pointer must hold an exception; one that does not
// derive from std::exception escapes from here into the calling test.
std::string failureText(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    return error.what();
  }
}

// Handlers over fake workers in temporary Application Support and runtime folders.
class RequestHandlersTest : public ::testing::Test {
 protected:
  // Points XDG_DATA_HOME into the temporary folder before any handler is built, so the phase
  // journal is written and looked up there and a test can also check that it is absent.
  RequestHandlersTest() {
    environment_.set("XDG_DATA_HOME", (folder_.path() / "data").string());
    // The result the fake import gives unless a test replaces it. The three numbers differ from
    // zero and from each other in meaning: 3 asked for, 2 done and "Snare" left out, so a reply
    // with fields swapped or dropped shows up.
    automation_->importOutcome = AutomationOutcome{.requested = 3, .applied = 2, .skipped = {"Snare"}};
  }

  // Builds a new handler on each call, but over the same fakes, recorder and clock. The journal,
  // reports_ and progress_ therefore keep growing when a test runs twice, and later expectations
  // must include the earlier calls.
  ImportOrganizeRequests runs() {
    return ImportOrganizeRequests(sessions_, automation_, recorder(), clock_);
  }
  ExportRequests exports() { return ExportRequests(sessions_, automation_, recorder(), clock_); }

  // The callback through which the handlers report a finished run. It captures this, so it must
  // not outlive the fixture.
  SessionProcessedRecorder recorder() {
    return [this](const QueueJobKind& kind, std::chrono::steady_clock::duration elapsed, const QueueJobOutcome* outcome,
                  std::exception_ptr failure) {
      // Copies the outcome out of the pointer, so the test can read it after the run has returned
      // without relying on the handler's object; a null pointer becomes an empty optional.
      reports_.push_back(Report{kind, elapsed, outcome ? std::optional(*outcome) : std::nullopt, failure});
    };
  }

  // Stands in for the panel's end of the progress channel. Reports are kept still encoded, as
  // import and export runs put different frame types into the detail.
  varda::panelkit::PanelDaemonRouter::Progress progress() {
    return [this](const PanelProgress& report) { progress_.push_back(report); };
  }

  // Decodes the detail of each collected report as an import frame, in the order received. It
  // suits import and organize runs; an export's details hold PanelExportProgressFrame and are
  // decoded in the export test itself.
  std::vector<PanelProgressFrame> importFrames() const {
    std::vector<PanelProgressFrame> frames;
    for (const PanelProgress& report : progress_) {
      frames.push_back(PanelCodec::decode<PanelProgressFrame>(report.detail));
    }
    return frames;
  }

  // Builds the payload shared by both kinds of run. The isOrganize flag is set separately from the
  // command given to run(), so a test has to keep the two in agreement.
  static PanelRunRequest runRequest(bool isOrganize, std::optional<std::string> sessionPath = std::nullopt) {
    PanelRunRequest request;
    request.payload.isOrganize = isOrganize;
    request.payload.sessionPath = std::move(sessionPath);
    return request;
  }

  // Declared before environment_, and members are destroyed in reverse order, so the folder
  // outlives the environment object that points into it.
  daemontest::ScopedTemporaryFolder folder_;
  daemontest::ScopedEnvironment environment_;
  platform::VirtualClock clock_;
  // Must stay above the two fakes, whose initialisers take it. Sharing one journal puts the calls
  // to both workers into a single list, which is how the tests can check the order between them.
  std::shared_ptr<CallJournal> journal_ = std::make_shared<CallJournal>();
  std::shared_ptr<FakeSessions> sessions_ = std::make_shared<FakeSessions>(journal_);
  std::shared_ptr<FakeAutomation> automation_ = std::make_shared<FakeAutomation>(journal_);
  std::vector<Report> reports_;
  std::vector<PanelProgress> progress_;
};

TEST_F(RequestHandlersTest, AnImportBeginsPreparingTheSessionThenPreparesItThenImports) {
  // The phase indexes start at 1 because phase 0, preparing the session, is announced by the
  // handler and not by the import.
  automation_->importProgress = {ImportProgress{.phases = sessions_->plan, .phaseIndex = 1, .detail = "Connecting"},
                                 ImportProgress{.phases = sessions_->plan, .phaseIndex = 2, .detail = "Importing"}};
  // The failure hook is used here without throwing: it runs during the import and moves the clock,
  // so the run appears to take three seconds and still succeeds.
  automation_->importFailure = [this] { clock_.advance(3s); };

  const platform::Data reply =
      runs().run(Orvin2Command::runImport, 7, runRequest(false, "/ignored.ptx"), progress(), {});

  // The plan has to come first, since the handler takes its opening phase from it and passes the
  // same plan on to the destination step.
  EXPECT_THAT(journal_->calls(), ElementsAre("phasePlan(import)", "prepareDestination", "importAudio"))
      << "an import does not open the payload's session";
  EXPECT_EQ(sessions_->planGiven, sessions_->plan) << "the destination reports against the same plan";

  const std::vector<PanelProgressFrame> frames = importFrames();
  // Four frames from three sources: one from the handler, then "Opening" from the fake
  // destination, then the two scripted by the import. Their order shows that reports are passed on
  // as they come.
  ASSERT_EQ(frames.size(), 4u);
  // The whole frame is compared so that the wire names of the phases are fixed too. Both unit
  // counts are 0 because this phase has no units to count.
  EXPECT_EQ(frames[0], (PanelProgressFrame{.phases = {"preparingSession", "connecting", "importingTracks"},
                                           .phaseIndex = 0,
                                           .detail = "Preparing session\u2026",
                                           .unitsDone = 0,
                                           .unitsTotal = 0}));
  EXPECT_EQ(frames[1].detail, "Opening");
  EXPECT_EQ(frames[2].detail, "Connecting");
  EXPECT_EQ(frames[3].detail, "Importing");

  // The reply is decoded with the same codec the panel uses, so these checks cover the encoding as
  // well as the values 3, 2 and "Snare" set in the fixture.
  const auto outcome = PanelCodec::decode<PanelOutcomeFrame>(reply);
  EXPECT_EQ(outcome.requested, 3);
  EXPECT_EQ(outcome.applied, 2);
  EXPECT_THAT(outcome.skipped, ElementsAre("Snare"));

  ASSERT_EQ(reports_.size(), 1u);
  // Asserted before the payload-dependent checks: an import and an organize share one payload type
  // and are told apart by isOrganize().
  ASSERT_NE(reports_[0].kind.importPayload(), nullptr);
  EXPECT_FALSE(reports_[0].kind.isOrganize());
  ASSERT_TRUE(reports_[0].outcome.has_value());
  EXPECT_EQ(*reports_[0].outcome->importOutcome(), automation_->importOutcome);
  EXPECT_FALSE(reports_[0].failure);
  // Equals the 3s the hook added, which shows that the time is taken around the import and read
  // from the injected clock.
  EXPECT_EQ(reports_[0].elapsed, 3s);
}

TEST_F(RequestHandlersTest, BeginningAPhaseLogsItAndWritesThePhaseJournal) {
  // Must exist before the run starts, because the message is logged while the run is under way.
  // The subsystem and category have to match those of the logger for anything to be captured.
  platform::LogCapture capture({.subsystem = std::string(Log::kSubsystem), .category = "general"});
  (void)runs().run(Orvin2Command::runImport, 7, runRequest(false), progress(), {});

  // The log counts phases from one, while the frame counts from zero: phaseIndex 0 of a
  // three-phase plan is written as "1/3".
  EXPECT_THAT(capture.messages(), ::testing::Contains("import phase 'preparingSession' started (1/3)"));
  // Opened after the run has returned, then read whole. If the file were missing the stream would
  // yield an empty string and the check below would fail.
  std::ifstream journal(AppSupportLocation::logsDirectory() / "import-phase.txt");
  const std::string line((std::istreambuf_iterator<char>(journal)), std::istreambuf_iterator<char>());
  // Matched as a part of the line, since something precedes the first separator that this test
  // leaves open.
  EXPECT_THAT(line, HasSubstr(" | preparingSession | Preparing session\u2026"));
}

TEST_F(RequestHandlersTest, APlanWithoutPreparingTheSessionBeginsNothing) {
  platform::LogCapture capture({.subsystem = std::string(Log::kSubsystem), .category = "general"});
  // Set before the run, as the handler asks the fake for its plan at the start. Without
  // preparingSession there is no phase for the handler to announce, although the destination is
  // still prepared.
  sessions_->plan = {ImportPhase::connecting, ImportPhase::importingTracks};

  (void)runs().run(Orvin2Command::runImport, 7, runRequest(false), progress(), {});

  const std::vector<PanelProgressFrame> frames = importFrames();
  ASSERT_EQ(frames.size(), 1u) << "only the destination's own report";
  EXPECT_EQ(frames[0].detail, "Opening");
  // No phase begun means none of its three traces: no frame of the handler's own, no log message
  // and no journal file.
  EXPECT_TRUE(capture.messages().empty());
  EXPECT_FALSE(std::filesystem::exists(AppSupportLocation::logsDirectory() / "import-phase.txt"));
}

TEST_F(RequestHandlersTest, AnOrganizeHandsTheSessionItNamesToTheOrganizeWithoutOpeningItFirst) {
  // Scripts the sessions worker, not the automation: an organize is carried out by the sessions
  // fake from start to end. The counts of 5 differ from the fixture's import outcome of 3, so the
  // reply shows which worker answered.
  sessions_->organizeOutcome = AutomationOutcome{.requested = 5, .applied = 5};
  sessions_->organizeProgress = {ImportProgress{.phases = sessions_->plan, .phaseIndex = 1, .detail = "Organizing"}};

  const platform::Data reply = runs().run(Orvin2Command::runOrganize, 8, runRequest(true), progress(), {});
  // With no path in the request the journal entry has no argument; the run further down, which
  // names a session, records the path in parentheses.
  EXPECT_THAT(journal_->calls(), ElementsAre("runOrganize")) << "no plan of the handler's own, no open";
  // The one frame is the organize's own, passed on unchanged. An import would have put a preparing
  // frame in front of it.
  ASSERT_EQ(importFrames().size(), 1u);
  EXPECT_EQ(importFrames()[0].detail, "Organizing");
  EXPECT_EQ(PanelCodec::decode<PanelOutcomeFrame>(reply).requested, 5);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_TRUE(reports_[0].kind.isOrganize());

  (void)runs().run(Orvin2Command::runOrganize, 9, runRequest(true, "/Sessions/Song.ptx"), progress(), {});
  // The organize checks the open session against the job's before it opens anything.
  EXPECT_THAT(journal_->calls(), ElementsAre("runOrganize", "runOrganize(/Sessions/Song.ptx)"));
}

TEST_F(RequestHandlersTest, AFailedStepEndsTheRunWithItsErrorAndAFailedReport) {
  // The hook throws from inside the organize, so the error has to pass through the handler on its
  // way to the test.
  sessions_->organizeFailure = [] { throw CoreError::invalidState("no session at /Sessions/Gone.ptx"); };

  try {
    (void)runs().run(Orvin2Command::runOrganize, 8, runRequest(true, "/Sessions/Gone.ptx"), progress(), {});
    // Reached if run() returns normally. Another exception type would not be caught below and
    // would fail the test by itself.
    FAIL() << "the run succeeded";
  } catch (const CoreError& error) {
    EXPECT_EQ(error.localizedDescription(), "no session at /Sessions/Gone.ptx");
  }
  EXPECT_THAT(journal_->calls(), ElementsAre("runOrganize(/Sessions/Gone.ptx)"));
  // The report exists although run() threw, so it is made before the error leaves the handler. A
  // failed run is still reported exactly once.
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_FALSE(reports_[0].outcome.has_value());
  // Checked as a part of what(), while localizedDescription() above must match in full: what() is
  // left free to add words around the message.
  EXPECT_THAT(failureText(reports_[0].failure), HasSubstr("no session at /Sessions/Gone.ptx"));
}

TEST_F(RequestHandlersTest, ACancelledRunPassesTheCancellationUpAndReportsIt) {
  automation_->importFailure = [] { throw platform::CancellationError(); };
  // The exact type matters: the caller must still see a CancellationError, not a general error
  // wrapped around it, to tell a cancelled run from a failed one.
  EXPECT_THROW((void)runs().run(Orvin2Command::runImport, 7, runRequest(false), progress(), {}),
               platform::CancellationError);
  ASSERT_EQ(reports_.size(), 1u);
  // The recorder gets the same kind of exception, from which the analytics code derives
  // "cancelled" instead of "failed".
  EXPECT_TRUE(isCancellation(reports_[0].failure));
}

TEST_F(RequestHandlersTest, AnExportOpensItsSessionWhenItNamesOneAndAnswersTheOutcome) {
  // Two bounces are requested but one result is listed, so a requestedBounces of 2 in the reply
  // cannot come from counting the results.
  automation_->exportOutcome = ExportOutcome{.requestedBounces = 2,
                                             .results = {ExportOutcome::BounceResult{
                                                 .printName = "Mix", .formatLabel = "WAV", .fileName = "Mix.wav"}},
                                             .warnings = {"slow disk"}};
  // The two reports differ in completedBounces, 0 and then 1. That number must appear as completed
  // on the outer progress report, where it can be read without decoding the detail.
  automation_->exportProgress = {ExportProgress{.totalBounces = 2, .completedBounces = 0, .currentPrintName = "Mix"},
                                 ExportProgress{.totalBounces = 2, .completedBounces = 1, .currentPrintName = "Mix"}};
  PanelExportRequest request;
  request.payload.sessionPath = "/Sessions/Song.ptx";

  const platform::Data reply = exports().run(11, request, progress(), {});

  // Opening comes before the job, as the export works on whichever session is open; in the other
  // order it would bounce the previous one.
  EXPECT_THAT(journal_->calls(), ElementsAre("openSession(/Sessions/Song.ptx)", "exportJob"));
  ASSERT_EQ(progress_.size(), 2u);
  // The unsigned completed field comes from completedBounces. The name of the current print
  // travels in the encoded detail, checked two lines down.
  EXPECT_EQ(progress_[0].completed, 0u);
  EXPECT_EQ(progress_[1].completed, 1u);
  EXPECT_EQ(PanelCodec::decode<PanelExportProgressFrame>(progress_[1].detail).currentPrintName, "Mix");
  const auto outcome = PanelCodec::decode<PanelExportOutcomeFrame>(reply);
  EXPECT_EQ(outcome.requestedBounces, 2);
  ASSERT_EQ(reports_.size(), 1u);
  // Asserted non-null before use: kind and outcome can each hold an import or an export, and the
  // accessor for the one not held gives null.
  ASSERT_NE(reports_[0].kind.exportPayload(), nullptr);
  ASSERT_NE(reports_[0].outcome->exportOutcome(), nullptr);
  EXPECT_EQ(reports_[0].outcome->exportOutcome()->warnings, std::vector<std::string>{"slow disk"});

  (void)exports().run(12, PanelExportRequest{}, progress(), {});
  EXPECT_THAT(journal_->calls(), ElementsAre("openSession(/Sessions/Song.ptx)", "exportJob", "exportJob"))
      << "without a session path the open session is exported";
}

TEST_F(RequestHandlersTest, AFailedExportIsReportedAndPassedUp) {
  automation_->exportFailure = [] { throw CoreError::automationFailed("the bounce dialog did not open"); };
  // The error leaves the handler as a CoreError, and the recorder is still called. The request
  // names no session, so the failure comes from the export itself and not from opening.
  EXPECT_THROW((void)exports().run(11, PanelExportRequest{}, progress(), {}), CoreError);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_FALSE(reports_[0].outcome.has_value());
  // The kind still carries the export payload, so a failed run can be reported with its formats
  // and print count even though there is no outcome.
  EXPECT_NE(reports_[0].kind.exportPayload(), nullptr);
}

// Until the import exists the destination is still made ready, and the import is then refused as
// the router refuses a command it does not implement; the run is reported as failed.
TEST_F(RequestHandlersTest, WithoutTheAutomationAnImportPreparesItsDestinationThenIsRefusedAsUnknown) {
  // A null automation is accepted here and matters once an import gets as far as needing it, which
  // is why this is a run-time refusal and not a constructor error.
  ImportOrganizeRequests runsWithoutAutomation(sessions_, nullptr, recorder(), clock_);
  try {
    (void)runsWithoutAutomation.run(Orvin2Command::runImport, 7, runRequest(false), progress(), {});
    FAIL() << "the import succeeded";
  } catch (const varda::panelkit::PanelRouterFailure& failure) {
    EXPECT_EQ(failure.code(), "unknownCommand");
    // The text names the refused command by its number, so the wording and the number are both
    // part of what the panel may see.
    EXPECT_STREQ(failure.what(), "this helper does not implement command 3");
  }
  // No importAudio entry: the refusal comes after the destination step and before any import work.
  EXPECT_THAT(journal_->calls(), ElementsAre("phasePlan(import)", "prepareDestination"));
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_FALSE(reports_[0].outcome.has_value());
}

// Fixes which workers may be left out. The sessions worker is required for runs and the automation
// is optional there, while an export without automation is refused at construction.
TEST(RequestHandlersConstructionTest, RunsNeedTheSessionsAndExportsBothWorkers) {
  platform::VirtualClock clock;
  auto journal = std::make_shared<CallJournal>();
  EXPECT_THROW(ImportOrganizeRequests(nullptr, std::make_shared<FakeAutomation>(journal), {}, clock),
               std::invalid_argument);
  // The empty recorder is accepted too, so these cases depend on the workers alone.
  EXPECT_NO_THROW(ImportOrganizeRequests(std::make_shared<FakeSessions>(journal), nullptr, {}, clock));
  EXPECT_THROW(ExportRequests(std::make_shared<FakeSessions>(journal), nullptr, {}, clock), std::invalid_argument);
}

// ---- Service requests ----

class FakeRouteDiscovery final : public DAWRouteDiscovery {
 public:
  // Each of the four readings returns different names, so a scope that was sent to the wrong
  // reading gives a visibly wrong list.
  std::vector<RouteOutput> discoverRoutes(std::stop_token) override { return {RouteOutput{.name = "Drums"}}; }
  RouteDiscoveryReading<std::vector<RouteOutput>> discoverAllRoutes(std::stop_token) override {
    return {.value = {RouteOutput{.name = "Out 1-2"}, RouteOutput{.name = "Bus 3"}}};
  }
  // Listed as Vocals, Drums, Bass on purpose for the routes test, which expects the reply in
  // alphabetical order by folder.
  RouteDiscoveryReading<FolderInputs> routingFolderInputsReading(std::stop_token) override {
    return {.value = {{"Vocals", "Vox Bus"}, {"Drums", "Drum Bus"}, {"Bass", "Bass Bus"}}};
  }
  // Each track lacks one side, Snare its output and Kick its input. This covers both ways an
  // absent value has to be turned into an empty string on the wire.
  RouteDiscoveryReading<TrackIOByName> trackIOReading(std::stop_token) override {
    return {.value = {{"Snare", TrackIO{.input = "In 2", .output = std::nullopt}},
                      {"Kick", TrackIO{.input = std::nullopt, .output = "Drum Bus"}}}};
  }
};

class FakeTemplateReader final : public SessionTemplateReading {
 public:
  // Decides the result of both kinds of read, by returning an outcome or throwing. It must be set
  // before a read, since calling an empty std::function throws std::bad_function_call.
  std::function<SessionTemplateReadOutcome()> read;
  // "current", or the file and policy a file read was asked for ("/T/Band.ptxt cache").
  std::vector<std::string> asked;
  // Notes the request and reports a phase before it calls the hook, so a read that is made to fail
  // has already been recorded and has sent progress.
  SessionTemplateReadOutcome readCurrentSession(const Progress& progress, std::stop_token) override {
    asked.push_back("current");
    progress(SessionTemplateReadPhase::readingTracks);
    return read();
  }
  // Reports readingCache where the open-session read reports readingTracks, so the two kinds of
  // read can also be told apart by their progress.
  SessionTemplateReadOutcome readTemplate(const platform::FileUrl& at, TemplateCachePolicy policy,
                                          const Progress& progress, std::stop_token) override {
    asked.push_back(at.path().string() + (policy == TemplateCachePolicy::cacheIfAvailable ? " cache" : " fresh"));
    progress(SessionTemplateReadPhase::readingCache);
    return read();
  }
};

// Takes one scope through the service and back through the codec, so the routes test compares what
// the panel would decode.
PanelRoutesReply routesFor(DaemonServiceRequests& requests, PanelRouteScope scope) {
  return PanelCodec::decode<PanelRoutesReply>(requests.discoverRoutes(scope, {}));
}

TEST(DaemonServiceRequestsTest, EveryServiceWithoutItsWorkerIsAnUnknownCommand) {
  DaemonServiceRequests requests(DaemonServiceRequests::Slots{});
  EXPECT_FALSE(requests.servesAnything());
  // Returns the refusal's text and checks its code on the way. A call that goes through is marked
  // as a failure and gives an empty string, which then also fails the comparison with the expected
  // text.
  const auto refusal = [](const std::function<void()>& call) {
    try {
      call();
    } catch (const PanelRouterFailure& failure) {
      EXPECT_EQ(failure.code(), "unknownCommand");
      return failure.message();
    }
    ADD_FAILURE() << "not refused";
    return std::string();
  };
  // Five calls, one for each slot, and each text carries its own command number, so a service that
  // refused in another's name would be noticed.
  EXPECT_EQ(refusal([&] { (void)requests.discoverRoutes(PanelRouteScope::all, {}); }),
            "this helper does not implement command 7");
  EXPECT_EQ(refusal([&] { (void)requests.readTemplate(1, {}, {}, {}); }),
            "this helper does not implement command 10");
  EXPECT_EQ(refusal([&] { (void)requests.classify(PanelClassifyRequest{.path = "/a.wav"}, {}); }),
            "this helper does not implement command 12");
  EXPECT_EQ(refusal([&] { (void)requests.retryRouting(PanelRetryRoutingRequest{}, {}); }),
            "this helper does not implement command 13");
  EXPECT_EQ(refusal([&] { (void)requests.account(PanelAccountRequest{}, {}); }),
            "this helper does not implement command 14");
}

// Each slot serves exactly its own command, so the router can refuse the others before any gate.
TEST(DaemonServiceRequestsTest, EachFilledSlotServesItsOwnCommandOnly) {
  // Pairs one filled slot with the one command it should make available; the other slots in the
  // set stay empty.
  struct Case {
    const char* slot;
    DaemonServiceRequests::Slots slots;
    Orvin2Command served;
  };
  const Case cases[] = {
      {"routes", {.routes = std::make_shared<FakeRouteDiscovery>()}, Orvin2Command::discoverRoutes},
      {"templates", {.templates = std::make_shared<FakeTemplateReader>()}, Orvin2Command::readTemplate},
      {"classify", {.classify = [](const std::filesystem::path&, std::stop_token) { return AudioClassification{}; }},
       Orvin2Command::classify},
      {"automation", {.automation = std::make_shared<FakeAutomation>(std::make_shared<CallJournal>())},
       Orvin2Command::retryRouting},
      {"account", {.account = [](const PanelAccountRequest&, std::stop_token) { return PanelAccountReply{}; }},
       Orvin2Command::account},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    const DaemonServiceRequests requests(c.slots);
    // Walks the whole command enumeration, so commands that belong to other handlers, such as
    // runImport, are checked to be unserved as well. A command added to the enumeration is covered
    // without touching this loop.
    for (const auto& entry : platform::casesOf<Orvin2Command>()) {
      EXPECT_EQ(requests.serves(entry.value), entry.value == c.served) << entry.rawValue;
    }
  }
}

TEST(DaemonServiceRequestsTest, RoutesAnswerTheScopeAskedForWithTheOtherListsEmpty) {
  DaemonServiceRequests requests({.routes = std::make_shared<FakeRouteDiscovery>()});
  EXPECT_TRUE(requests.servesAnything());

  // The assigned scope goes to discoverRoutes and gives one route; the all scope goes to
  // discoverAllRoutes and gives two. The scope is echoed in the reply so that the panel can match
  // it to its question.
  const PanelRoutesReply assigned = routesFor(requests, PanelRouteScope::assigned);
  EXPECT_EQ(assigned.scope, PanelRouteScope::assigned);
  ASSERT_EQ(assigned.routes.size(), 1u);
  EXPECT_EQ(assigned.routes[0].name, "Drums");

  const PanelRoutesReply all = routesFor(requests, PanelRouteScope::all);
  EXPECT_EQ(all.scope, PanelRouteScope::all);
  ASSERT_EQ(all.routes.size(), 2u);
  EXPECT_EQ(all.routes[0].name, "Out 1-2");
  EXPECT_TRUE(all.folderInputs.empty());
  EXPECT_TRUE(all.trackOutputs.empty());

  const PanelRoutesReply folders = routesFor(requests, PanelRouteScope::folderInputs);
  EXPECT_TRUE(folders.routes.empty());
  EXPECT_TRUE(folders.trackOutputs.empty());
  // Sorted by folder, although the fake supplied Vocals first. A fixed order keeps the reply the
  // same for the same routing.
  EXPECT_THAT(folders.folderInputs, ElementsAre(PanelFolderInput{"Bass", "Bass Bus"},
                                                PanelFolderInput{"Drums", "Drum Bus"},
                                                PanelFolderInput{"Vocals", "Vox Bus"}));

  const PanelRoutesReply tracks = routesFor(requests, PanelRouteScope::trackOutputs);
  EXPECT_TRUE(tracks.routes.empty());
  EXPECT_TRUE(tracks.folderInputs.empty());
  // Sorted by track, Kick before Snare. A missing output or input arrives as an empty string, as
  // the wire entry has no separate form for absent.
  EXPECT_THAT(tracks.trackOutputs, ElementsAre(PanelTrackOutput{.track = "Kick", .output = "Drum Bus", .input = ""},
                                               PanelTrackOutput{.track = "Snare", .output = "", .input = "In 2"}));
}

TEST(DaemonServiceRequestsTest, ATemplateReadAnswersItsContentWarningOrFailure) {
  auto reader = std::make_shared<FakeTemplateReader>();
  DaemonServiceRequests requests({.templates = reader});
  std::vector<PanelProgress> progress;
  // Sends an empty request, which means the open session, and adds its reports to the shared
  // progress list. It looks up reader->read at call time, so the hook can be changed between
  // calls.
  const auto read = [&] {
    return PanelCodec::decode<PanelTemplateReply>(
        requests.readTemplate(3, {}, [&](const PanelProgress& report) { progress.push_back(report); }, {}));
  };

  ProToolsTemplateContent content{.sourcePath = platform::FileUrl("/Templates/Band.ptxt"),
                                  .sessionPath = platform::FileUrl("/Sessions/Song.ptx")};
  content.tracks.push_back(ProToolsTemplateContent::TemplateTrack{.name = "Lead Vox"});
  reader->read = [&] {
    return SessionTemplateReadOutcome{.content = content,
                                      .warning = SessionTemplateReadError::sessionNotRestored("/Song.ptx")};
  };
  // A warning goes along with the content and does not replace it: the template was read, but
  // restoring the session afterwards did not work.
  const PanelTemplateReply withWarning = read();
  ASSERT_TRUE(withWarning.content.has_value());
  ASSERT_EQ(withWarning.content->tracks.size(), 1u);
  ASSERT_TRUE(withWarning.warning.has_value());
  EXPECT_EQ(withWarning.warning->code, "sessionNotRestored");
  EXPECT_FALSE(withWarning.failure.has_value());
  // Counted now, while one read has been made; the failing reads below add their own reports to
  // the same list.
  ASSERT_EQ(progress.size(), 1u);
  EXPECT_EQ(PanelCodec::decode<PanelTemplateProgressFrame>(progress[0].detail).phase, "readingTracks");

  // Errors in a template read are answered inside the reply and not thrown. A read error keeps its
  // own code, while other exceptions become "readFailed" with their text as the detail. That
  // includes a cancellation, which the import and export runs pass up instead.
  const struct Case {
    const char* name;
    std::function<void()> failure;
    std::string code;
    std::string detail;
  } cases[] = {
      {"read error", [] { throw SessionTemplateReadError::proToolsUnavailable(); }, "proToolsUnavailable", ""},
      {"core error", [] { throw CoreError::automationFailed("the Edit window is closed"); }, "readFailed",
       "the Edit window is closed"},
      {"cancelled", [] { throw platform::CancellationError(); }, "readFailed",
       platform::CancellationError::kDescription},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.name);
    // The failure throws first, so the return is not reached; it gives the lambda a complete body.
    // Captured by reference, it is replaced on each pass before entry goes out of scope.
    reader->read = [&]() -> SessionTemplateReadOutcome {
      entry.failure();
      return SessionTemplateReadOutcome{.content = content};
    };
    const PanelTemplateReply reply = read();
    EXPECT_FALSE(reply.content.has_value());
    EXPECT_FALSE(reply.warning.has_value());
    ASSERT_TRUE(reply.failure.has_value());
    EXPECT_EQ(reply.failure->code, entry.code);
    // An empty detail in the table means that the text is not checked, as for the read error,
    // whose code alone is fixed here.
    if (!entry.detail.empty()) {
      EXPECT_EQ(reply.failure->detail, entry.detail);
    }
  }
}

// An empty path reads the open session; a file path reads that file with the cache policy the
// request asks for; a relative path reads nothing.
TEST(DaemonServiceRequestsTest, ATemplateRequestReadsTheOpenSessionOrTheFileItNames) {
  auto reader = std::make_shared<FakeTemplateReader>();
  reader->read = [] {
    return SessionTemplateReadOutcome{.content = {.sourcePath = platform::FileUrl("/T/Band.ptxt"),
                                                  .sessionPath = platform::FileUrl("/T/Band.ptx")}};
  };
  DaemonServiceRequests requests({.templates = reader});
  // Each row gives a request, the calls the reader should have seen and the expected failure text,
  // where an empty text stands for success. The relative path expects no calls at all, so it is
  // refused before the reader is reached.
  const struct Case {
    PanelTemplateRequest request;
    std::vector<std::string> asked;
    std::string failure;
  } cases[] = {
      {{.path = "", .useCache = true}, {"current"}, ""},
      {{.path = "/T/Band.ptxt", .useCache = true}, {"/T/Band.ptxt cache"}, ""},
      {{.path = "/T/Band.ptxt", .useCache = false}, {"/T/Band.ptxt fresh"}, ""},
      {{.path = "T/Band.ptxt", .useCache = true}, {}, std::string(DaemonServiceRequests::kRelativeTemplatePathText)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request.path);
    // The reader is shared by all rows, so its list is emptied first; otherwise each row would
    // also see the calls of the rows before it.
    reader->asked.clear();
    const auto reply = PanelCodec::decode<PanelTemplateReply>(requests.readTemplate(1, c.request, [](const PanelProgress&) {}, {}));
    // One comparison covers the choice of method, the path and the cache policy, because the fake
    // writes all of them into the entry.
    EXPECT_EQ(reader->asked, c.asked);
    if (c.failure.empty()) {
      EXPECT_TRUE(reply.content.has_value());
    } else {
      ASSERT_TRUE(reply.failure.has_value());
      EXPECT_EQ(reply.failure->detail, c.failure);
    }
  }
}

TEST(DaemonServiceRequestsTest, ClassificationAnswersTheVerdictOrItsFailureAndRefusesAnEmptyPath) {
  // Collects the paths that reach the classifier, so the end of the test can show that the empty
  // path did not.
  std::vector<std::filesystem::path> asked;
  DaemonServiceRequests requests({.classify = [&](const std::filesystem::path& path, std::stop_token) {
    asked.push_back(path);
    // Chosen by file name, so one callback serves both the good and the failing request.
    if (path.filename() == "broken.wav") throw CoreError::invalidState("the file holds no audio");
    return AudioClassification{.label = "drums", .confidence = 0.9, .isConfident = true};
  }});

  const auto verdict = PanelCodec::decode<PanelClassifyReply>(requests.classify({.path = "/a/kick.wav"}, {}));
  ASSERT_TRUE(verdict.classification.has_value());
  EXPECT_EQ(verdict.classification->label, "drums");
  EXPECT_FALSE(verdict.failure.has_value());

  // Made after the successful call, so it holds messages from the failing one onward. These
  // services log under the helper's identifier and the "daemon" category, not the ones the import
  // phases use.
  platform::LogCapture capture({.subsystem = std::string(Orvin2Wire::kHelperBundleIdentifier), .category = "daemon"});
  // A classifier error becomes an answer with a failure text, so the call itself does not throw.
  // The same text goes to the log with "classify failed: " in front.
  const auto failed = PanelCodec::decode<PanelClassifyReply>(requests.classify({.path = "/a/broken.wav"}, {}));
  EXPECT_FALSE(failed.classification.has_value());
  EXPECT_EQ(failed.failure, "the file holds no audio");
  EXPECT_THAT(capture.messages(), ::testing::Contains("classify failed: the file holds no audio"));

  // An empty path is an error in the request and not in the audio, so it is thrown as a router
  // failure with the code "badPayload" instead of being put into a reply.
  try {
    (void)requests.classify({.path = ""}, {});
    FAIL() << "an empty path was classified";
  } catch (const PanelRouterFailure& failure) {
    EXPECT_EQ(failure.code(), "badPayload");
    EXPECT_EQ(failure.message(), "CLASSIFY carried no path");
  }
  EXPECT_THAT(asked, ElementsAre("/a/kick.wav", "/a/broken.wav"));
}

TEST(DaemonServiceRequestsTest, ARoutingRetryRoutesTheAssignmentsInOrderAndAnswersWhatStillFailed) {
  auto journal = std::make_shared<CallJournal>();
  auto automation = std::make_shared<FakeAutomation>(journal);
  // One of the two assignments fails, so the reply must carry the pass's result and not an echo of
  // the request.
  automation->routingResult = RoutingPassResult{.failedBuses = {"Vox Bus"},
                                                .failedAssignments = {RouteAssignment{"Lead", "Vox Bus"}}};
  DaemonServiceRequests requests({.automation = automation});

  PanelRetryRoutingRequest request;
  request.assignments = {{.track = "Lead", .route = "Vox Bus"}, {.track = "Kick", .route = "Drum Bus"}};
  const auto reply = PanelCodec::decode<PanelRoutingPassReply>(requests.retryRouting(request, {}));
  // Order is part of the check: the pass must get Lead before Kick, as in the request.
  EXPECT_THAT(automation->routedAssignments,
              ElementsAre(RouteAssignment{"Lead", "Vox Bus"}, RouteAssignment{"Kick", "Drum Bus"}));
  EXPECT_THAT(reply.failedBuses, ElementsAre("Vox Bus"));
  ASSERT_EQ(reply.failedAssignments.size(), 1u);
  EXPECT_EQ(reply.failedAssignments[0].track, "Lead");

  (void)requests.retryRouting(PanelRetryRoutingRequest{}, {});
  // The fake holds the assignments of its latest pass, so an empty list here means that the second
  // pass ran with none. The two journal entries below confirm that it did run.
  EXPECT_TRUE(automation->routedAssignments.empty()) << "an empty list still runs the pass";
  EXPECT_THAT(journal->calls(), ElementsAre("retryRouting", "retryRouting"));
}

TEST(DaemonServiceRequestsTest, AnAccountRequestIsAnsweredByTheAccountService) {
  // Empty until the callback runs, which lets the test tell a request that was not delivered from
  // one delivered with empty fields.
  std::optional<PanelAccountRequest> seen;
  DaemonServiceRequests requests({.account = [&](const PanelAccountRequest& request, std::stop_token) {
    seen = request;
    return PanelAccountReply::failed("offline");
  }});
  PanelAccountRequest request;
  request.email = "engineer@example.com";
  const auto reply = PanelCodec::decode<PanelAccountReply>(requests.account(request, {}));
  // A failed account reply is an ordinary answer: it goes through the codec unchanged and is not
  // turned into a router failure.
  EXPECT_EQ(reply, PanelAccountReply::failed("offline"));
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->email, "engineer@example.com");
}

}  // namespace
}  // namespace orvin2
