// The services answered by asking the helper: what each sends and how each turns the client's
// answer into its interface's values and errors. The blocking services are called from a worker
// thread while the GUI thread runs its event loop, as in the panel.
#include <thread>

#include "Orvin2PanelUI/PanelCore/DaemonAudioAnalysis.h"
#include "Orvin2PanelUI/PanelCore/DaemonPermissions.h"
#include "Orvin2PanelUI/PanelCore/DaemonRouteDiscovery.h"
#include "Orvin2PanelUI/PanelCore/DaemonTemplateReader.h"
#include "Orvin2Shared/Models/Templates/SessionTemplateReadError.h"
#include "Orvin2Shared/PanelWire/PanelRoutesRequest.h"
#include "Orvin2Shared/PanelWire/PanelTemplateProgressFrame.h"
#include "Orvin2Shared/PanelWire/PanelTemplateRequest.h"
#include "Platform/Accessibility/AccessibilityTrust.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Logging/LogCapture.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelProgress.h"
#include "tests/Orvin2PanelUI/PanelCore/DaemonLinkFixture.h"

namespace orvin2::linktest {
namespace {

using ::testing::ElementsAre;

// Checks the route, template, audio analysis and permission adapters by the values they return and
// by the frames a helper inside this process receives. A test starts a helper on the fixture's
// socket where it needs one, makes the client, builds an adapter from client_ and calls it. Route
// and template reads go through onWorker, while classify and the permission polls run on the
// test's own thread. makeClient() without arguments installs a launcher that throws, so where
// nothing listens the client cannot get a helper.
class DaemonAdapterTest : public DaemonLinkTest {
 protected:
  // Runs `call` on a worker thread, driving the event loop until it returns.
  template <class T>
  T onWorker(std::function<T()> call, platform::Clock::Duration step = {}) {
    // Optional, so that T needs no default constructor; it stays empty when the call throws.
    std::optional<T> result;
    std::exception_ptr failure;
    std::atomic<bool> finished{false};
    std::thread worker([&] {
      try {
        result = call();
      } catch (...) {
        // An exception leaving the thread's function would end the whole program, so it is kept
        // here and thrown again on the test's thread. Its type survives, which lets tests catch
        // SessionTemplateReadError or expect CancellationError.
        failure = std::current_exception();
      }
      // Stored last, on success and on failure alike, so that whoever sees it set finds result or
      // failure already written.
      finished = true;
    });
    // The loop has to run before the join: the worker's call waits for answers that this thread's
    // event loop delivers, so joining first would block both threads.
    drive([&] { return finished.load(); }, step);
    worker.join();
    // Must come before the dereference below, since a call that threw left result empty.
    if (failure) std::rethrow_exception(failure);
    return std::move(*result);
  }
};

TEST_F(DaemonAdapterTest, TrackIOKeepsTheLastPairOfATrackAndDropsEmptyNames) {
  ScriptedHelper helper(socket(), "0.8.0", [](const PanelFrame& frame) {
    PanelRoutesReply reply;
    reply.scope = PanelRouteScope::trackOutputs;
    // Two entries for one track, each with one empty string. They are not merged: the second
    // replaces the first whole, so "Out 1-2" is gone from the expected pair and the empty string
    // of the second entry becomes nullopt rather than "".
    reply.trackOutputs = {{"Kick", "Out 1-2", ""}, {"Kick", "", "Bus 3"}};
    return std::vector<PanelFrame>{PanelCodec::frame(PanelOpcode::result, frame.requestId, reply)};
  });
  makeClient();
  DaemonRouteDiscovery routes(client_);
  const auto reading = onWorker<RouteDiscoveryReading<TrackIOByName>>([&] { return routes.trackIOReading({}); });
  ASSERT_EQ(reading.value.size(), 1u);
  EXPECT_EQ(reading.value.at("Kick"), (TrackIO{"Bus 3", std::nullopt}));
  // The scripted helper records a frame before it runs the script, so a reading that holds the
  // reply's track implies that there is a first request to take here.
  const auto sent = helper.receivedWith(Orvin2Wire::opcode(Orvin2Command::discoverRoutes)).front();
  EXPECT_EQ(PanelCodec::decode<PanelRoutesRequest>(sent.payload).scope, PanelRouteScope::trackOutputs);
}

// A reading that failed is empty and names what it misses, so callers never take it for a session
// without routes.
TEST_F(DaemonAdapterTest, RouteReadingsWithoutAHelperOrCancelledAreEmptyAndNameTheirPart) {
  // No helper is created in this test and the default launcher throws, so each read ends without a
  // connection.
  makeClient();
  DaemonRouteDiscovery routes(client_);
  const auto tracks = onWorker<RouteDiscoveryReading<TrackIOByName>>([&] { return routes.trackIOReading({}); });
  EXPECT_TRUE(tracks.value.empty());
  EXPECT_FALSE(tracks.isComplete());
  EXPECT_THAT(tracks.missing, ElementsAre("the tracks' inputs and outputs (the Orvin 2 helper is not running)"));
  const auto folders =
      onWorker<RouteDiscoveryReading<FolderInputs>>([&] { return routes.routingFolderInputsReading({}); });
  EXPECT_THAT(folders.missing, ElementsAre("the routing folders' inputs (the Orvin 2 helper is not running)"));

  // The stop is requested before the read begins. No helper is running here either, yet the reason
  // given is the cancellation.
  std::stop_source stop;
  stop.request_stop();
  const auto all =
      onWorker<RouteDiscoveryReading<std::vector<RouteOutput>>>([&] { return routes.discoverAllRoutes(stop.get_token()); });
  EXPECT_THAT(all.missing, ElementsAre("the route catalogue (the read was cancelled)"));

  // The adapter outlives the fixture's hold on the client and must still give a reading with a
  // reason.
  client_.reset();
  const auto gone = onWorker<RouteDiscoveryReading<std::vector<RouteOutput>>>([&] { return routes.discoverAllRoutes({}); });
  EXPECT_THAT(gone.missing, ElementsAre("the route catalogue (the Orvin 2 helper is not running)"));
}

TEST_F(DaemonAdapterTest, ATemplateReadSendsTheChosenFileAndPolicyAndTheSessionReadSendsNone) {
  ScriptedHelper helper(socket(), "0.8.0", [](const PanelFrame& frame) {
    PanelTemplateReply reply;
    reply.content = PanelTemplateContentFrame{};
    reply.content->sourcePath = "/templates/Band.ptx";
    reply.content->sessionPath = "/sessions/Band/Band.ptx";
    // A warning travels beside the content: the read still returns an outcome, with the code
    // turned into the error's kind and the text into its missing part.
    reply.warning = PanelTemplateErrorFrame{"readIncomplete", "the routing"};
    return std::vector<PanelFrame>{PanelCodec::frame(PanelOpcode::result, frame.requestId, reply)};
  });
  makeClient();
  DaemonTemplateReader reader(client_);
  std::vector<SessionTemplateReadPhase> phases;
  const auto chosen = onWorker<SessionTemplateReadOutcome>([&] {
    return reader.readTemplate(platform::FileUrl(fs::path("/templates/Band.ptx")),
                               TemplateCachePolicy::cacheIfAvailable,
                               [&](SessionTemplateReadPhase phase) { phases.push_back(phase); }, {});
  });
  ASSERT_TRUE(chosen.warning);
  EXPECT_EQ(chosen.warning->kind(), SessionTemplateReadError::Kind::readIncomplete);
  EXPECT_THAT(chosen.warning->missing(), ElementsAre("the routing"));
  (void)onWorker<SessionTemplateReadOutcome>([&] { return reader.readCurrentSession({}, {}); });

  const auto sent = helper.receivedWith(Orvin2Wire::opcode(Orvin2Command::readTemplate));
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(PanelCodec::decode<PanelTemplateRequest>(sent[0].payload),
            (PanelTemplateRequest{.path = "/templates/Band.ptx", .useCache = true}));
  // Both reads got the same scripted reply, so only the requests tell them apart: an empty path
  // and no cache stand for the session read.
  EXPECT_EQ(PanelCodec::decode<PanelTemplateRequest>(sent[1].payload),
            (PanelTemplateRequest{.path = "", .useCache = false}));
  // The script sends no progress frames, so this one phase comes from the reader itself. The
  // second read was given no callback and adds nothing.
  EXPECT_THAT(phases, ElementsAre(SessionTemplateReadPhase::waitingForProTools));
}

// Every phase the helper reports reaches the reader's caller, on the caller's thread, in order and
// before the outcome.
TEST_F(DaemonAdapterTest, TheHelpersPhasesReachTheTemplateReadsCallerInOrder) {
  // Declared before the helper because the script refers to it from the helper's thread; the
  // helper's destructor joins that thread before this goes away.
  PanelTemplateReply reply;
  reply.content = PanelTemplateContentFrame{};
  reply.content->sourcePath = "/sessions/Band/Band.ptx";
  reply.content->sessionPath = "/sessions/Band/Band.ptx";
  const auto phaseFrame = [](std::uint64_t id, std::string phase) {
    // The phase is encoded twice over: the product's own frame becomes the payload inside the
    // kit's progress body, which is then framed under the id of the request it belongs to.
    const varda::panelkit::PanelProgress body{1, 3, PanelCodec::encode(PanelTemplateProgressFrame{std::move(phase)})};
    return PanelCodec::frame(PanelOpcode::progress, id, body);
  };
  ScriptedHelper helper(socket(), "0.8.0", [&](const PanelFrame& frame) {
    return std::vector<PanelFrame>{
        phaseFrame(frame.requestId, "readingCache"), phaseFrame(frame.requestId, "readingTracks"),
        PanelCodec::frame(PanelOpcode::result, frame.requestId, reply)};
  });
  makeClient();
  DaemonTemplateReader reader(client_);
  std::vector<SessionTemplateReadPhase> phases;
  std::vector<std::thread::id> threads;
  std::thread::id worker;
  (void)onWorker<SessionTemplateReadOutcome>([&] {
    worker = std::this_thread::get_id();
    return reader.readCurrentSession(
        [&](SessionTemplateReadPhase phase) {
          phases.push_back(phase);
          threads.push_back(std::this_thread::get_id());
        },
        {});
  });
  // Three phases from two progress frames: the reader reports the wait itself, then passes on the
  // helper's two.
  EXPECT_THAT(phases, ElementsAre(SessionTemplateReadPhase::waitingForProTools, SessionTemplateReadPhase::readingCache,
                                  SessionTemplateReadPhase::readingTracks));
  // Each would also hold for an empty list; the check above, which expects three phases, keeps
  // this one meaningful.
  EXPECT_THAT(threads, ::testing::Each(worker));
}

// Reading on the GUI thread would wait for the thread that has to answer it: a programming error
// that stops the program rather than hanging the panel.
TEST_F(DaemonAdapterTest, ATemplateReadOnTheGuiThreadStopsTheProgram) {
  makeClient();
  DaemonTemplateReader reader(client_);
  // Called directly, not through onWorker, so it runs on the thread that owns the event loop. The
  // death test runs the statement in a child process and matches the text against its error
  // output, so the test program itself goes on.
  EXPECT_DEATH((void)reader.readCurrentSession({}, {}), "called on the GUI thread");
}

TEST_F(DaemonAdapterTest, ATemplateReadWithoutAHelperReportsWaitingAndThenProToolsUnavailable) {
  makeClient();
  DaemonTemplateReader reader(client_);
  std::vector<SessionTemplateReadPhase> phases;
  try {
    (void)onWorker<SessionTemplateReadOutcome>([&] {
      return reader.readCurrentSession([&](SessionTemplateReadPhase phase) { phases.push_back(phase); }, {});
    });
    ADD_FAILURE() << "the read succeeded";
  } catch (const SessionTemplateReadError& error) {
    EXPECT_EQ(error.kind(), SessionTemplateReadError::Kind::proToolsUnavailable);
  }
  // The phase was recorded before the throw and is still there afterwards, as the vector belongs
  // to the test and not to the worker.
  EXPECT_THAT(phases, ElementsAre(SessionTemplateReadPhase::waitingForProTools));

  std::stop_source stop;
  stop.request_stop();
  EXPECT_THROW((void)onWorker<SessionTemplateReadOutcome>([&] { return reader.readCurrentSession({}, stop.get_token()); }),
               platform::CancellationError);
}

TEST_F(DaemonAdapterTest, AClassificationRefusedByTheHelperHasNoVerdict) {
  ScriptedHelper helper(socket(), "0.8.0", [](const PanelFrame& frame) {
    return std::vector<PanelFrame>{PanelCodec::errorFrame(frame.requestId, "modelMissing", "No model.")};
  });
  makeClient();
  const DaemonAudioAnalysis analysis(client_);
  // collectInto catches nothing, so a failure thrown through it would leave done false and the
  // wait would not end. This wrapper turns the expected failure into its message, and a task that
  // succeeds into "a verdict", which matches neither expectation.
  const auto failure = [](QCoro::Task<AudioClassification> task) -> QCoro::Task<std::string> {
    try {
      (void)co_await std::move(task);
    } catch (const PanelClassifyFailure& error) {
      co_return error.what();
    }
    co_return "a verdict";
  };
  auto refused = collect(failure(analysis.classify(platform::FileUrl(fs::path("/kick.wav")))));
  drive([&] { return refused->done; });
  EXPECT_EQ(*refused->value, "the helper returned no verdict");

  // The scripted helper still listens and would refuse again, so the changed message shows that
  // the adapter does not keep the client alive.
  client_.reset();
  auto gone = collect(failure(analysis.classify(platform::FileUrl(fs::path("/kick.wav")))));
  drive([&] { return gone->done; });
  EXPECT_EQ(*gone->value, "the Orvin 2 helper is not running");
}

TEST_F(DaemonAdapterTest, ThePermissionAnswersFalseAndStartsTheHelperUntilConnectedThenTheHelpersFlag) {
  std::unique_ptr<KitHelper> helper;
  makeClient(configuration(launcher([&] {
    // The helper comes into being only when the client runs its launcher. It runs on threads of
    // this process, so the process id returned below belongs to no process started here.
    helper = std::make_unique<KitHelper>(paths_, "0.8.0", KitHelper::Commands{}, PanelDaemonState{.axTrusted = true});
    return pid_t{4242};
  })));
  const DaemonPermissions permissions(client_);
  // Answers at once without waiting for a connection; this call is also what sets the start going,
  // as the test makes no other request before it waits.
  EXPECT_FALSE(permissions.hasAccessibilityPermission());
  drive([&] { return client_->status() == PanelDaemonStatus::connected(true); }, 1s);
  EXPECT_EQ(starts_, 1);
  EXPECT_TRUE(permissions.hasAccessibilityPermission());
  // The launcher refers to the local helper, while client_ belongs to the fixture and would
  // outlive it.
  client_.reset();
}

TEST_F(DaemonAdapterTest, ASlowHelperHasAtMostOnePermissionReadInFlight) {
  // The helper never answers a state read: each one waits for its time-out.
  ScriptedHelper helper(socket(), "0.8.0", [](const PanelFrame&) { return std::vector<PanelFrame>{}; });
  // The hello is answered by the helper itself, not by the script, so connecting works although
  // the script stays silent.
  makeClient();
  connect();
  const PanelOpcode readState = Orvin2Wire::opcode(Orvin2Command::readState);
  const DaemonPermissions permissions(client_);
  for (int poll = 0; poll < 6; ++poll) {
    EXPECT_FALSE(permissions.hasAccessibilityPermission());
    settle();
  }
  // settle() runs the loop in real time and leaves the virtual clock alone, so the first read
  // cannot time out between polls: six polls, one request.
  EXPECT_EQ(helper.receivedWith(readState).size(), 1u);
  // Once that read has timed out, the next poll asks again.
  drive([&] { return !client_->isReadingState(); }, 5s);
  // Still false, since no answer has come, but this poll sends the second read. The count below
  // covers the whole test, so two means one new request.
  EXPECT_FALSE(permissions.hasAccessibilityPermission());
  drive([&] { return helper.receivedWith(readState).size() == 2u; });
  client_.reset();
}

TEST_F(DaemonAdapterTest, OpeningTheSettingsLogsWhereTheTrustListIsUnlessGivenAnOpener) {
  makeClient();
  platform::LogCapture capture({.subsystem = "com.varda.Orvin2", .category = "permissions"});
  DaemonPermissions(client_).openAccessibilitySettings();
  ASSERT_EQ(capture.messages().size(), 1u);
  EXPECT_THAT(capture.messages().front(), ::testing::HasSubstr(platform::AccessibilityTrust::trustListFile().string()));

  std::vector<std::string> opened;
  DaemonPermissions(client_, [&](const std::string& url) { opened.push_back(url); }).openAccessibilitySettings();
  EXPECT_THAT(opened, ElementsAre(std::string(DaemonPermissions::kSettingsUrl)));
  // The count is cumulative: still one message, so the call with an opener logged nothing.
  EXPECT_EQ(capture.messages().size(), 1u);
}

}  // namespace
}  // namespace orvin2::linktest
