// The daemon client's requests: what each answers when the helper is not running, too old, silent
// or refusing, and how answers, progress and reports travel.
#include "Orvin2PanelUI/PanelCore/PanelAccountLink.h"
#include "Orvin2PanelUI/PanelCore/PanelDaemonClient.h"
#include "Orvin2Shared/PanelWire/PanelAnalyticsRequest.h"
#include "Orvin2Shared/PanelWire/PanelClassifyRequest.h"
#include "Orvin2Shared/PanelWire/PanelRoutingPassReply.h"
#include "Orvin2Shared/PanelWire/PanelTemplateProgressFrame.h"
#include "Orvin2Shared/PanelWire/PanelTemplateRequest.h"
#include "Platform/Logging/LogCapture.h"
#include "VardaAAXPanelKit/AAXPanelClient/PanelLingeringWorkers.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelProgress.h"
#include "tests/Orvin2PanelUI/PanelCore/DaemonLinkFixture.h"

namespace orvin2::linktest {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

// One answer of each request, described for comparison.
struct RequestAnswers {
  std::string classify;
  std::string account;
  std::string routes;
  std::string templateRead;
  RoutingPassResult routing;
};

std::string describe(const PanelClassifyReply& reply) {
  if (reply.failure) return "failure: " + *reply.failure;
  return reply.classification ? "verdict" : "nothing";
}
std::string describe(const PanelAccountReply& reply) {
  return reply.failure ? "failure: " + *reply.failure : "reply";
}
// A failed reading is empty and says what it misses and why.
std::string describe(const PanelRoutesReply& reply) {
  std::string text =
      std::string(platform::rawValue(reply.scope)) + (reply.trackOutputs.empty() && reply.routes.empty() ? " empty" : " routes");
  for (const std::string& missing : reply.missing) text += ", missing " + missing;
  return text;
}
std::string describe(const std::optional<PanelTemplateReply>& reply) {
  if (!reply) return "no reply";
  if (reply->failure) return reply->failure->code + ": " + reply->failure->detail;
  return "content";
}

const std::vector<RouteAssignment> kThreeAssignments{{"A", "Bus 2"}, {"B", "Bus 1"}, {"C", "Bus 2"}};
const RoutingPassResult kAllFailed{{"Bus 1", "Bus 2"}, kThreeAssignments};

class DaemonRequestTest : public DaemonLinkTest {
 protected:
  // Asks each request once, one after the other, and collects the answers.
  RequestAnswers askEach(platform::Clock::Duration step = {}) {
    RequestAnswers answers;
    auto classify = collect(client_->classify("/a.wav", 60));
    drive([&] { return classify->done; }, step);
    answers.classify = describe(*classify->value);
    auto account = collect(client_->account(PanelAccountRequest{}, 30));
    drive([&] { return account->done; }, step);
    answers.account = describe(*account->value);
    auto routes = collect(client_->discoverRoutes(PanelRouteScope::trackOutputs, 120));
    drive([&] { return routes->done; }, step);
    answers.routes = describe(*routes->value);
    auto read = collect(client_->readTemplate("", false, 300, {}));
    drive([&] { return read->done; }, step);
    answers.templateRead = describe(*read->value);
    auto routing = collect(client_->retryRouting(kThreeAssignments, 300));
    drive([&] { return routing->done; }, step);
    answers.routing = *routing->value;
    return answers;
  }
};

TEST_F(DaemonRequestTest, WithNoHelperRunningEachRequestAnswersItsNotRunningValue) {
  makeClient();
  const RequestAnswers answers = askEach();
  EXPECT_EQ(answers.classify, "failure: the Orvin 2 helper is not running");
  EXPECT_EQ(answers.account, "failure: Orvin Extension is not running. Reopen the panel and try again.");
  EXPECT_EQ(answers.routes, "trackOutputs empty, missing the tracks' inputs and outputs (the Orvin 2 helper is not running)");
  EXPECT_EQ(answers.templateRead, "no reply");
  EXPECT_EQ(answers.routing, kAllFailed);
  EXPECT_EQ(starts_, 5) << "each request tried to start the helper";
}

TEST_F(DaemonRequestTest, AHelperTooOldForARequestIsNeverAsked) {
  struct Case {
    std::string build;
    std::string classify;
    std::string account;
    std::string templateRead;
    bool routingAsked;
  };
  const auto noRecogniser = [](const std::string& build) {
    return "failure: The installed Orvin 2 helper (" + build +
           ") has no recogniser. Quit Pro Tools and reopen it to let the panel install the current helper.";
  };
  const std::string tooOldToSignIn = "failure: The installed Orvin Extension is too old to sign in. Quit Pro Tools "
                                     "and reopen it to let the panel install the current one.";
  const Case cases[] = {
      {"", noRecogniser("unknown"), tooOldToSignIn, "no reply", false},
      {"0.2.9", noRecogniser("0.2.9"), tooOldToSignIn, "no reply", false},
      {"0.4.9", noRecogniser("0.4.9"), tooOldToSignIn, "content", false},
      {"0.6", "nothing", tooOldToSignIn, "content", true},
      {"0.7", "nothing", "reply", "content", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.build);
    paths_ = varda::panelkit::PanelPaths("com.example.link" + std::to_string(++serial()), "Orvin Extension.app",
                                         "orvin2-panel-daemon", "orvin2-link.sock");
    ScriptedHelper helper(socket(), c.build, [](const PanelFrame& frame) {
      if (frame.opcode == Orvin2Wire::opcode(Orvin2Command::readTemplate)) {
        return std::vector<PanelFrame>{PanelCodec::frame(PanelOpcode::result, frame.requestId,
                                                         PanelTemplateReply{.content = PanelTemplateContentFrame{}})};
      }
      return std::vector<PanelFrame>{PanelCodec::frame(PanelOpcode::result, frame.requestId, PanelAccountReply{})};
    });
    makeClient();
    connect();
    const RequestAnswers answers = askEach();
    EXPECT_EQ(answers.classify, c.classify);
    EXPECT_EQ(answers.account, c.account);
    EXPECT_EQ(answers.templateRead, c.templateRead);
    EXPECT_EQ(helper.receivedWith(Orvin2Wire::opcode(Orvin2Command::retryRouting)).size(), c.routingAsked ? 1u : 0u);
    if (!c.routingAsked) {
      EXPECT_EQ(answers.routing, kAllFailed);
    }

    // A report to a helper older than analytics sends nothing and takes no id.
    const auto nextId = client_->nextRequestId();
    client_->report(PanelAnalyticsRequest::panelOpened());
    settle();
    EXPECT_EQ(client_->nextRequestId(), nextId);
    EXPECT_TRUE(helper.receivedWith(Orvin2Wire::opcode(Orvin2Command::analytics)).empty());
    client_.reset();
  }
}

TEST_F(DaemonRequestTest, ARefusingHelperGivesEachRequestItsRefusalValue) {
  ScriptedHelper helper(socket(), "0.8.0", [](const PanelFrame& frame) {
    return std::vector<PanelFrame>{PanelCodec::errorFrame(frame.requestId, "busy", "Pro Tools is busy.")};
  });
  makeClient();
  connect();
  const RequestAnswers answers = askEach();
  EXPECT_EQ(answers.classify, "nothing") << "an error body holds neither a verdict nor a failure";
  EXPECT_EQ(answers.account, "failure: Something went wrong. Please try again.");
  EXPECT_EQ(answers.routes, "trackOutputs empty, missing the tracks' inputs and outputs (Pro Tools is busy.)");
  EXPECT_EQ(answers.templateRead, "readFailed: Pro Tools is busy.") << "the helper's code is not kept";
  EXPECT_EQ(answers.routing, kAllFailed);
  EXPECT_EQ(client_->lastDaemonError(), std::nullopt) << "answered errors are the requests'";
}

TEST_F(DaemonRequestTest, ASilentHelperTimesEachRequestOutAndALateAnswerIsIgnored) {
  platform::LogCapture log({.subsystem = kLinkLogSubsystem, .category = "daemon-client"});
  ScriptedHelper helper(socket(), "0.8.0");
  makeClient();
  connect();
  const auto start = clock_.now();
  const RequestAnswers answers = askEach(400s);
  EXPECT_EQ(clock_.now() - start, 60s + 30s + 120s + 300s + 300s);
  EXPECT_EQ(answers.classify, "failure: the helper did not answer in time");
  EXPECT_EQ(answers.account, "failure: Orvin Extension did not answer in time. Try again.");
  EXPECT_EQ(answers.routes, "trackOutputs empty, missing the tracks' inputs and outputs (the helper did not answer in time)");
  EXPECT_EQ(answers.templateRead, "no reply");
  EXPECT_EQ(answers.routing, kAllFailed);
  EXPECT_THAT(log.messages(),
              ::testing::IsSupersetOf({"classify timed out after 60s", "account currentAccount timed out after 30s",
                                       "discoverRoutes(trackOutputs) timed out after 120s",
                                       "readTemplate timed out after 300s", "retryRouting timed out after 300s"}));
  EXPECT_EQ(client_->pendingRequestCount(), 0u);

  // The classification's answer, a moment too late, finds nobody.
  const auto classify = helper.receivedWith(Orvin2Wire::opcode(Orvin2Command::classify)).front();
  helper.push({PanelCodec::frame(PanelOpcode::result, classify.requestId, PanelClassifyReply::failed("late"))});
  settle();
  EXPECT_TRUE(client_->isConnected());
  EXPECT_EQ(client_->lastDaemonError(), std::nullopt);
}

TEST_F(DaemonRequestTest, ALostConnectionAnswersEveryWaitingRequest) {
  ScriptedHelper helper(socket(), "0.8.0");
  makeClient();
  connect();
  auto classify = collect(client_->classify("/a.wav", 60));
  auto account = collect(client_->account(PanelAccountRequest{}, 30));
  auto read = collect(client_->readTemplate("", false, 300, {}));
  auto routing = collect(client_->retryRouting(kThreeAssignments, 300));
  auto routes = collect(client_->discoverRoutes(PanelRouteScope::folderInputs, 120));
  drive([&] { return helper.received().size() == 6; });
  helper.hangUp();
  drive([&] { return classify->done && account->done && read->done && routing->done && routes->done; });
  EXPECT_EQ(describe(*routes->value),
            "folderInputs empty, missing the routing folders' inputs (the Orvin 2 helper connection closed)");
  EXPECT_EQ(describe(*classify->value), "nothing");
  EXPECT_EQ(describe(*account->value), "failure: Something went wrong. Please try again.");
  EXPECT_EQ(describe(*read->value), "readFailed: the Orvin 2 helper connection closed");
  EXPECT_EQ(*routing->value, kAllFailed);
}

TEST_F(DaemonRequestTest, TemplateProgressReachesTheCallbackInOrderUntilTheReply) {
  const auto progressFrame = [](std::uint64_t id, std::string phase) {
    const varda::panelkit::PanelProgress body{1, 7, PanelCodec::encode(PanelTemplateProgressFrame{std::move(phase)})};
    return PanelCodec::frame(PanelOpcode::progress, id, body);
  };
  ScriptedHelper helper(socket(), "0.8.0", [&](const PanelFrame& frame) {
    return std::vector<PanelFrame>{progressFrame(frame.requestId, "readingCache"),
                                   progressFrame(frame.requestId, "somethingElse"),
                                   progressFrame(frame.requestId, "readingTracks"),
                                   PanelCodec::frame(PanelOpcode::result, frame.requestId, PanelTemplateReply{}),
                                   progressFrame(frame.requestId, "restoringSession")};
  });
  makeClient();
  connect();
  std::vector<SessionTemplateReadPhase> phases;
  auto read = collect(client_->readTemplate("/templates/Mix.ptx", true, 300,
                                            [&](SessionTemplateReadPhase phase) { phases.push_back(phase); }));
  drive([&] { return read->done; });
  settle();
  EXPECT_THAT(phases, ElementsAre(SessionTemplateReadPhase::readingCache, SessionTemplateReadPhase::readingTracks));
  const auto sent = helper.receivedWith(Orvin2Wire::opcode(Orvin2Command::readTemplate)).front();
  EXPECT_EQ(PanelCodec::decode<PanelTemplateRequest>(sent.payload),
            (PanelTemplateRequest{.path = "/templates/Mix.ptx", .useCache = true}));
}

TEST_F(DaemonRequestTest, TwoRequestsInFlightTakeConsecutiveIdsAndEachGetsItsOwnAnswer) {
  std::vector<PanelFrame> held;
  std::mutex mutex;
  ScriptedHelper helper(socket(), "0.8.0", [&](const PanelFrame& frame) {
    std::lock_guard lock(mutex);
    held.push_back(frame);
    return std::vector<PanelFrame>{};
  });
  makeClient();
  connect();
  auto first = collect(client_->classify("/first.wav", 60));
  auto second = collect(client_->classify("/second.wav", 60));
  drive([&] {
    std::lock_guard lock(mutex);
    return held.size() == 2;
  });
  ASSERT_EQ(held[1].requestId, held[0].requestId + 1);
  // Answered in the other order.
  for (auto it = held.rbegin(); it != held.rend(); ++it) {
    const auto request = PanelCodec::decode<PanelClassifyRequest>(it->payload);
    helper.push({PanelCodec::frame(PanelOpcode::result, it->requestId, PanelClassifyReply::failed(request.path))});
  }
  drive([&] { return first->done && second->done; });
  EXPECT_EQ(first->value->failure, "/first.wav");
  EXPECT_EQ(second->value->failure, "/second.wav");
}

TEST_F(DaemonRequestTest, AReportIsSentOnceAndItsAnswerSwallowedForTenSeconds) {
  ScriptedHelper helper(socket(), "0.8.0", [](const PanelFrame& frame) {
    return std::vector<PanelFrame>{PanelFrame(PanelOpcode::result, frame.requestId)};
  });
  makeClient();
  connect();
  client_->report(PanelAnalyticsRequest::tour(true));
  drive([&] { return helper.receivedWith(Orvin2Wire::opcode(Orvin2Command::analytics)).size() == 1; });
  const auto sent = helper.receivedWith(Orvin2Wire::opcode(Orvin2Command::analytics)).front();
  EXPECT_EQ(PanelCodec::decode<PanelAnalyticsRequest>(sent.payload), PanelAnalyticsRequest::tour(true));
  drive([&] { return client_->pendingRequestCount() == 0; }, 10s);
  // An error for the report after its hold is nobody's: it becomes the helper's last error.
  helper.push({PanelCodec::errorFrame(sent.requestId, "analyticsFailed", "The report was lost.")});
  drive([&] { return client_->lastDaemonError() == std::optional<std::string>("The report was lost."); });
}

// Connected means the helper answered the hello. Requests made while the socket is open but the
// hello is still under way (the panel's first report started the helper an instant earlier) wait
// for the handshake and are then sent, rather than being answered at once as if the helper were
// too old or absent.
// The account link asks over a client of its own, made by its first request and kept; the
// connection closes whenever no account request is in flight (a helper keeps serving while any
// connection stays open, so a standing one would outlive the panel that told it to stop).
TEST_F(DaemonRequestTest, TheAccountLinkConnectsForEachRunOfRequestsOverOneClient) {
  ScriptedHelper helper(socket(), "0.8.0", [](const PanelFrame& frame) {
    PanelAccountReply reply;
    if (frame.opcode == Orvin2Wire::opcode(Orvin2Command::account)) reply.account = PanelAccount{"user-1", "a@b.co"};
    return std::vector<PanelFrame>{PanelCodec::frame(PanelOpcode::result, frame.requestId, reply)};
  });
  int made = 0;
  const auto link = PanelAccountLink::overOwnClient(
      [&] {
        ++made;
        return std::make_unique<PanelDaemonClient>(configuration(failingLauncher()), clock_);
      },
      "https://app.example.com");
  for (int round = 1; round <= 2; ++round) {
    auto first = collect(link->currentAccount());
    auto second = collect(link->currentAccount());
    drive([&] { return first->done && second->done; });
    EXPECT_EQ((*first->value)->email, "a@b.co");
    EXPECT_EQ((*second->value)->email, "a@b.co");
    drive([&] { return helper.connectionsEnded() == round; });
    EXPECT_EQ(helper.receivedWith(PanelOpcode::hello).size(), static_cast<std::size_t>(round)) << "one per run";
  }
  EXPECT_EQ(made, 1);
  EXPECT_EQ(starts_, 0);
}

// What an account operation ended with: "" for an answer, else the failure's text.
QCoro::Task<void> failureOf(QCoro::Task<std::optional<PanelAccount>> task, std::shared_ptr<Outcome<std::string>> outcome) {
  try {
    co_await std::move(task);
    outcome->value = "";
  } catch (const PanelAccountFailure& failure) {
    outcome->value = failure.what();
  }
  outcome->done = true;
}

// The process's links are never destroyed, so their own clients are let go when the application
// goes: the helper start a request waits on is handed to the library's lingering workers and joined
// there, rather than running on into the process's exit (where it crashed hashing the helper's
// files after the crypto library had gone).
TEST_F(DaemonRequestTest, TheAccountLinksOwnClientIsLetGoWithTheApplicationAndItsHelperStartJoined) {
  std::atomic<bool> letGo = false;
  std::atomic<bool> ended = false;
  // Whatever fails, the start ends before the test does: it reads these.
  struct LetGoAtTheEnd {
    std::atomic<bool>& letGo;
    ~LetGoAtTheEnd() {
      letGo = true;
      varda::panelkit::PanelLingeringWorkers::library().joinAll();
    }
  } letGoAtTheEnd{letGo};
  const auto blocking = launcher([&]() -> pid_t {
    while (!letGo) std::this_thread::sleep_for(1ms);
    ended = true;
    throw std::runtime_error("the helper app is missing");
  });
  const auto link = PanelAccountLink::overOwnClient(
      [&] { return std::make_unique<PanelDaemonClient>(configuration(blocking), clock_); }, "https://app.example.com");
  auto answer = std::make_shared<Outcome<std::string>>();
  failureOf(link->currentAccount(), answer);
  drive([&] { return starts_ == 1; });
  ASSERT_EQ(starts_, 1) << "the helper start is under way";
  EXPECT_FALSE(answer->done);

  // Let go, the client's start is the lingering workers': joining them waits for it.
  PanelAccountLink::releaseOwnClients();
  std::thread later([&] {
    std::this_thread::sleep_for(200ms);
    letGo = true;
  });
  varda::panelkit::PanelLingeringWorkers::library().joinAll();
  EXPECT_TRUE(ended) << "the start was not waited for";
  later.join();
  // The start's failure then reaches the request, which ends.
  drive([&] { return answer->done; });
  ASSERT_TRUE(answer->done) << "the request still waits";
  EXPECT_FALSE(answer->value->empty());
}

// A helper that publishes state is asked for it as soon as the link's client has said hello; the
// account's replies may come before that read is answered, and the connection still ends with them
// (a state read left open kept it, and with it the helper, running after the last panel closed).
TEST_F(DaemonRequestTest, TheAccountLinksConnectionEndsWithItsRequestsThoughItsStateReadIsUnanswered) {
  ScriptedHelper helper(
      socket(), "0.8.0",
      [](const PanelFrame& frame) {
        if (frame.opcode != Orvin2Wire::opcode(Orvin2Command::account)) return std::vector<PanelFrame>{};
        return std::vector<PanelFrame>{PanelCodec::frame(PanelOpcode::result, frame.requestId, PanelAccountReply{})};
      },
      PanelCapabilities(7) | PanelCapabilities::stateSubscription);
  const auto link = PanelAccountLink::overOwnClient(
      [&] { return std::make_unique<PanelDaemonClient>(configuration(failingLauncher()), clock_); },
      "https://app.example.com");
  auto first = collect(link->currentAccount());
  auto second = collect(link->currentAccount());
  drive([&] { return first->done && second->done; });
  ASSERT_EQ(helper.receivedWith(Orvin2Wire::opcode(Orvin2Command::readState)).size(), 1u);
  drive([&] { return helper.connectionsEnded() == 1; });
}

TEST_F(DaemonRequestTest, RequestsMadeWhileTheHelloIsUnderWayWaitForItAndAreSent) {
  ScriptedHelper helper(socket(), std::nullopt, [](const PanelFrame& frame) {
    const auto answer = [&](const auto& body) {
      return std::vector<PanelFrame>{PanelCodec::frame(PanelOpcode::result, frame.requestId, body)};
    };
    if (frame.opcode == Orvin2Wire::opcode(Orvin2Command::classify)) return answer(PanelClassifyReply{});
    if (frame.opcode == Orvin2Wire::opcode(Orvin2Command::account)) return answer(PanelAccountReply{});
    if (frame.opcode == Orvin2Wire::opcode(Orvin2Command::discoverRoutes)) {
      return answer(PanelRoutesReply{.scope = PanelRouteScope::trackOutputs, .trackOutputs = {{"Kick", "In 1", "Out 1-2"}}});
    }
    if (frame.opcode == Orvin2Wire::opcode(Orvin2Command::readTemplate)) {
      return answer(PanelTemplateReply{.content = PanelTemplateContentFrame{}});
    }
    if (frame.opcode == Orvin2Wire::opcode(Orvin2Command::retryRouting)) return answer(PanelRoutingPassReply{});
    if (frame.opcode == Orvin2Wire::opcode(Orvin2Command::analytics)) {
      return std::vector<PanelFrame>{PanelFrame(PanelOpcode::result, frame.requestId)};
    }
    return std::vector<PanelFrame>{};
  });
  makeClient();
  auto opening = collect(client_->ensureRunning());
  drive([&] { return helper.receivedWith(PanelOpcode::hello).size() == 1; });
  EXPECT_FALSE(client_->isConnected()) << "the socket is open, the hello unanswered";

  auto classify = collect(client_->classify("/a.wav", 60));
  auto account = collect(client_->account(PanelAccountRequest{}, 30));
  auto routes = collect(client_->discoverRoutes(PanelRouteScope::trackOutputs, 120));
  auto read = collect(client_->readTemplate("", false, 300, {}));
  auto routing = collect(client_->retryRouting(kThreeAssignments, 300));
  auto report = collect(client_->reportAndWait(PanelAnalyticsRequest::panelOpened()));
  settle();
  EXPECT_FALSE(classify->done || account->done || routes->done || read->done || routing->done || report->done)
      << "answered before the handshake";
  EXPECT_EQ(helper.received().size(), 1u) << "only the hello went out";

  const PanelFrame hello = helper.receivedWith(PanelOpcode::hello).front();
  helper.push({acknowledgement(hello.requestId, "0.8.0")});
  drive([&] {
    return *opening && classify->done && account->done && routes->done && read->done && routing->done && report->done;
  });
  EXPECT_EQ(describe(*classify->value), "nothing") << "the helper's own (empty) answer";
  EXPECT_EQ(describe(*account->value), "reply");
  EXPECT_EQ(describe(*routes->value), "trackOutputs routes");
  EXPECT_EQ(describe(*read->value), "content");
  EXPECT_EQ(*routing->value, (RoutingPassResult{}));
  EXPECT_TRUE(*report->value);
  EXPECT_EQ(starts_, 0) << "the helper was running: nothing was started";
  EXPECT_EQ(helper.receivedWith(PanelOpcode::hello).size(), 1u) << "one handshake for everyone";
}

}  // namespace
}  // namespace orvin2::linktest
