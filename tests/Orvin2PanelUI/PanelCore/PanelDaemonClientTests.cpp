// The daemon client's connection, handshake, start-up and teardown.
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <future>

#include "Orvin2PanelUI/PanelCore/PanelDaemonClient.h"
#include "VardaAAXPanelKit/AAXPanelClient/PanelLingeringWorkers.h"
#include "VardaAAXPanelKit/AAXPanel/PanelUnixClientTransportFactory.h"
#include "tests/Support/OneShotGate.h"
#include "Orvin2PanelUI/PanelShell/Orvin2Panel.h"
#include "Orvin2Shared/PanelWire/PanelClassifyReply.h"
#include "Orvin2Shared/PanelWire/PanelShutdownRequest.h"
#include "Platform/Logging/LogCapture.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelHello.h"
#include "tests/Orvin2PanelUI/PanelCore/DaemonLinkFixture.h"

namespace orvin2::linktest {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

TEST(Orvin2PanelIdentityTest, TheWireConstantsAreThePanelDeclarations) {
  const auto& identity = Orvin2Panel::identity();
  const auto packaging = Orvin2Panel::helper().resolved(identity);
  ASSERT_TRUE(packaging);
  EXPECT_EQ(Orvin2Wire::bundleIdentifier().rawValue(), identity.bundleID());
  EXPECT_EQ(Orvin2Wire::packaging(), *packaging);
  EXPECT_EQ(Orvin2Wire::paths().containerName(), identity.preferencesDomain());
}

TEST_F(DaemonLinkTest, TheHandshakeNamesThePlugInAndPublishesTheHelpersState) {
  KitHelper helper(paths_, "0.8.0", {}, PanelDaemonState{.axTrusted = true, .isBusy = true});
  auto& client = makeClient();
  // Each status with whether the permission in it is the helper's answer yet.
  std::vector<std::pair<PanelDaemonStatus, bool>> statuses;
  client.onChange([&] {
    const std::pair<PanelDaemonStatus, bool> now{client.status(), client.trustKnown()};
    if (statuses.empty() || statuses.back() != now) statuses.push_back(now);
  });

  connect();
  EXPECT_EQ(client.daemonBuild(), "0.8.0");
  EXPECT_THAT(notes_, Contains("connected to daemon 0.8.0, capabilities=15"));
  // The helper grants a state subscription, so the handshake reads the state; until it comes, the
  // handshake's false is not the helper's answer.
  drive([&] { return client.axTrusted(); });
  EXPECT_TRUE(client.isBusy());
  EXPECT_EQ(client.status(), PanelDaemonStatus::connected(true));
  using Seen = std::pair<PanelDaemonStatus, bool>;
  EXPECT_EQ(statuses, (std::vector<Seen>{Seen{PanelDaemonStatus::starting(), false},
                                         Seen{PanelDaemonStatus::connected(false), false},
                                         Seen{PanelDaemonStatus::connected(false), true},
                                         Seen{PanelDaemonStatus::connected(true), true}}));
  EXPECT_EQ(starts_, 0) << "a running helper is used as it is";
}

TEST_F(DaemonLinkTest, TheHelloCarriesTheProductsValuesAndRequestIdsKeepRisingAcrossConnections) {
  ScriptedHelper helper(socket(), "0.8.0");
  auto& client = makeClient();
  connect();
  helper.hangUp();
  drive([&] { return !client.isConnected(); });
  EXPECT_EQ(client.status(), PanelDaemonStatus::idle());
  connect();

  const auto hellos = helper.receivedWith(PanelOpcode::hello);
  ASSERT_EQ(hellos.size(), 2u);
  EXPECT_EQ(hellos[0].requestId, 1u);
  EXPECT_GT(hellos[1].requestId, hellos[0].requestId);
  const auto hello = PanelCodec::decode<varda::panelkit::PanelHello>(hellos[0].payload);
  EXPECT_EQ(hello.magic, "AXP1");
  EXPECT_EQ(hello.protocolVersion, 1);
  EXPECT_EQ(hello.kitVersion, "0.1.0");
  EXPECT_EQ(hello.productBundleIdentifier.rawValue(), "com.varda-co.aax.orvin2panel");
  EXPECT_EQ(hello.processIdentifier, ::getpid());
  EXPECT_EQ(hello.capabilities.rawValue, 15u);
  // Without the state capability nothing is subscribed and nothing read.
  EXPECT_TRUE(helper.receivedWith(PanelOpcode::stateSubscribe).empty());
}

TEST_F(DaemonLinkTest, TwoRequestsWhileDisconnectedShareOneStartUpAndOneStartedHelper) {
  std::unique_ptr<KitHelper> helper;
  KitHelper::Commands commands;
  commands[Orvin2Wire::opcode(Orvin2Command::classify)] = [](const varda::panelkit::PanelDaemonRequest&) {
    return PanelCodec::encode(PanelClassifyReply::failed("silence"));
  };
  auto& client = makeClient(configuration(launcher([&] {
    helper = std::make_unique<KitHelper>(paths_, "0.8.0", commands);
    return pid_t{4242};
  })));

  auto first = collect(client.classify("/a.wav", 60));
  auto second = collect(client.classify("/b.wav", 60));
  drive([&] { return first->done && second->done; }, 1s);
  EXPECT_EQ(starts_, 1);
  EXPECT_EQ(first->value->failure, "silence");
  EXPECT_EQ(second->value->failure, "silence");
  client_.reset();
  helper.reset();
}

TEST_F(DaemonLinkTest, AHelperThatNeverOpensItsSocketIsGivenUpAfterTenAttempts) {
  platform::LogCapture log({.subsystem = kLinkLogSubsystem, .category = "daemon-client"});
  auto& client = makeClient(configuration(launcher([] { return pid_t{4242}; })));
  const auto start = clock_.now();
  auto done = collect(client.ensureRunning());
  drive([&] { return *done; }, 1s);

  EXPECT_EQ(clock_.now() - start, 6300ms);
  EXPECT_EQ(client.status(), PanelDaemonStatus::unavailable(
                                 "Orvin Extension didn't answer. Check that it isn't blocked by security settings."));
  EXPECT_EQ(client.unavailableMessage(), client.status().message);
  EXPECT_THAT(log.messages(), Contains("helper started, pid 4242"));
  EXPECT_THAT(log.messages(), Contains("daemon did not answer within 6s at " + socket().string()));
}

TEST_F(DaemonLinkTest, AHelperServingAsManyPanelsAsItCanIsNotStartedAgainAndThePanelSaysSo) {
  KitHelper helper(paths_, "0.8.0", {}, {}, 1);
  PanelDaemonClient other(configuration(failingLauncher()), clock_);
  auto otherDone = collect(other.ensureRunning());
  drive([&] { return *otherDone; });
  ASSERT_TRUE(other.isConnected());

  auto& client = makeClient(configuration(launcher([] { return pid_t{4242}; })));
  auto done = collect(client.ensureRunning());
  drive([&] { return *done; });
  EXPECT_EQ(client.status(), PanelDaemonStatus::unavailable("Orvin Extension is serving as many plug-in windows as it "
                                                            "can. Close one of them and try again."));
  EXPECT_EQ(starts_, 0);

  // A window closed: the next attempt is served.
  other.disconnect();
  connect();
  client_.reset();
}

TEST_F(DaemonLinkTest, AHelperOpeningItsSocketAfterOnePointTwoSecondsIsReachedByTheFourthAttempt) {
  auto& client = makeClient(configuration(launcher([] { return pid_t{4242}; })));
  const auto start = clock_.now();
  std::unique_ptr<ScriptedHelper> helper;
  auto done = collect(client.ensureRunning());
  drive(
      [&] {
        if (!helper && clock_.now() - start >= 1200ms) helper = std::make_unique<ScriptedHelper>(socket(), "0.8.0");
        return *done;
      },
      1s);
  EXPECT_TRUE(client.isConnected());
  EXPECT_EQ(clock_.now() - start, 1500ms);  // after waits of 100, 200, 400 and 800 ms
  client_.reset();
}

TEST_F(DaemonLinkTest, ALauncherFailureIsUnavailableAndARepeatedFailureChangesNothing) {
  platform::LogCapture log({.subsystem = kLinkLogSubsystem, .category = "daemon-client"});
  auto& client = makeClient();
  int changes = 0;
  client.onChange([&] { ++changes; });
  auto first = collect(client.ensureRunning());
  drive([&] { return *first; });
  const auto unavailable =
      PanelDaemonStatus::unavailable("Orvin 2 couldn't start its helper. Reinstall the plug-in and try again.");
  EXPECT_EQ(client.status(), unavailable);
  EXPECT_THAT(log.messages(), Contains("the helper did not start: the helper app is missing"));
  EXPECT_EQ(changes, 2);  // starting, then unavailable

  auto second = collect(client.ensureRunning());
  drive([&] { return *second; });
  EXPECT_EQ(client.status(), unavailable);
  EXPECT_EQ(changes, 2) << "the message stays up while retrying, and the same failure notifies nothing";
  EXPECT_EQ(starts_, 2);
}

TEST_F(DaemonLinkTest, AHelperSocketOfAnotherUserIsAFailedAttemptAndIsLogged) {
  platform::LogCapture log({.subsystem = kLinkLogSubsystem, .category = "daemon-client"});
  ScriptedHelper helper(socket(), "0.8.0");
  auto settings = configuration(failingLauncher());
  // The helper listening here runs as us; the client is told to expect someone else.
  settings.expectedPeerUser = ::geteuid() + 1;
  auto& client = makeClient(std::move(settings));
  auto done = collect(client.ensureRunning());
  drive([&] { return *done; });
  EXPECT_FALSE(client.isConnected());
  EXPECT_TRUE(client.status().isUnavailable());
  EXPECT_THAT(log.messages(), Contains(HasSubstr("refused the helper socket " + socket().string())));
  settle();
  EXPECT_TRUE(helper.receivedWith(PanelOpcode::hello).empty()) << "nothing is said to a stranger";
}

TEST_F(DaemonLinkTest, AHelperListeningAsAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can listen as another user";
  // A child binds the socket and then listens as "nobody": the listener's credentials are the ones
  // a connecting panel reads.
  fs::create_directories(socket().parent_path());
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", socket().c_str());
    if (::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::setgid(65534) != 0 ||
        ::setuid(65534) != 0 || ::listen(listening, 4) != 0) {
      ::_exit(1);
    }
    (void)::write(ready[1], "r", 1);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char signal = 0;
  ASSERT_EQ(::read(ready[0], &signal, 1), 1);
  ::close(ready[0]);

  platform::LogCapture log({.subsystem = kLinkLogSubsystem, .category = "daemon-client"});
  auto& client = makeClient();
  auto done = collect(client.ensureRunning());
  drive([&] { return *done; });
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_FALSE(client.isConnected());
  EXPECT_THAT(log.messages(), Contains(HasSubstr("its peer runs as uid 65534")));
}

TEST_F(DaemonLinkTest, ConnectingToAHelperThatNeverAcceptsDoesNotWait) {
  // A listener whose backlog is full: a blocking connect would wait for it for ever.
  fs::create_directories(socket().parent_path());
  const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", socket().c_str());
  ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ASSERT_EQ(::listen(listening, 0), 0);
  std::vector<int> waiting;
  for (int attempt = 0; attempt < 16; ++attempt) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    waiting.push_back(fd);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 && errno == EAGAIN) break;
  }

  auto& client = makeClient();
  auto done = collect(client.ensureRunning());
  drive([&] { return *done; });
  EXPECT_FALSE(client.isConnected());
  EXPECT_TRUE(client.status().isUnavailable());
  for (const int fd : waiting) ::close(fd);
  ::close(listening);
}

TEST_F(DaemonLinkTest, AMalformedByteStreamEndsTheConnectionAndAnswersWhoeverWaits) {
  platform::LogCapture log({.subsystem = kLinkLogSubsystem, .category = "daemon-client"});
  ScriptedHelper helper(socket(), "0.8.0", [](const PanelFrame&) {
    // A frame of an opcode the panel does not know.
    return std::vector<PanelFrame>{PanelFrame(PanelOpcode(0x11), 2)};
  });
  auto& client = makeClient();
  connect();
  auto reply = collect(client.classify("/a.wav", 60));
  drive([&] { return reply->done; });
  EXPECT_EQ(*reply->value, PanelClassifyReply{}) << "the lost connection's answer: no verdict, no failure";
  EXPECT_FALSE(client.isConnected());
  EXPECT_EQ(client.status(), PanelDaemonStatus::idle());
  EXPECT_THAT(log.messages(), Contains(HasSubstr("malformed frame stream: ")));
}

TEST_F(DaemonLinkTest, AClientDestroyedWhileConnectedClosesItsSocketAndAnswersItsCallers) {
  ScriptedHelper helper(socket(), "0.8.0");
  auto& client = makeClient();
  connect();
  auto reply = collect(client.classify("/a.wav", 60));
  auto stream = drain(client.run(PanelRunRequest{}, false));
  drive([&] { return helper.receivedWith(Orvin2Wire::opcode(Orvin2Command::runImport)).size() == 1; });

  client_.reset();
  drive([&] { return reply->done && stream->done && helper.connectionsEnded() == 1; });
  EXPECT_EQ(*reply->value, PanelClassifyReply{});
  ASSERT_EQ(stream->value->size(), 1u);
  EXPECT_EQ(std::get<PanelRunFailure>(stream->value->back()).code, "disconnected");
  settle();  // nothing armed fires against the released client
}

// The graph's final close while the socket is still connecting (a host quitting as its panel's
// helper link starts): the connection that completes afterwards is closed unused, without a hello and
// without notifiers that nobody would delete once the host's event loop has ended, and the client
// starts no helper and connects no more.
TEST_F(DaemonLinkTest, AConnectThatCompletesAfterTheFinalCloseIsClosedUnused) {
  ScriptedHelper helper(socket(), "0.8.0");
  auto held = std::make_shared<testsupport::OneShotGate>();
  auto connecting = std::make_shared<std::atomic<int>>(0);
  PanelDaemonClient::Configuration settings = configuration(failingLauncher());
  settings.connect = [held, connecting](const std::filesystem::path& path) {
    ++*connecting;
    held->waitIgnoringStop();
    return varda::panelkit::PanelUnixClientTransportFactory(
               varda::panelkit::PanelUnixClientTransportFactory::kDefaultConnectTimeout, ::geteuid(), kLinkLogSubsystem)
        .connectSocket(path)
        .descriptor;
  };
  auto& client = makeClient(std::move(settings));
  auto started = collect(client.ensureRunning());
  drive([&] { return connecting->load() == 1; });

  client.close();
  held->open();
  drive([&] { return *started && helper.connectionsEnded() == 1; });
  EXPECT_FALSE(client.isConnected());
  EXPECT_TRUE(client.isClosed());
  EXPECT_TRUE(helper.received().empty()) << "no hello on the connection that came too late";
  EXPECT_EQ(starts_, 0);

  auto reply = collect(client.classify("/a.wav", 5));
  drive([&] { return reply->done; });
  EXPECT_EQ(reply->value->failure, std::string(PanelDaemonClient::kClassifyNotRunningText));
  EXPECT_EQ(connecting->load(), 1) << "closed for good: no further connection";
}

// The same close while the start-up waits between its attempts for a helper just started: it ends
// at once and tries no more.
TEST_F(DaemonLinkTest, TheFinalCloseEndsAStartUpBetweenItsAttempts) {
  auto connecting = std::make_shared<std::atomic<int>>(0);
  PanelDaemonClient::Configuration settings = configuration(launcher([] { return pid_t{4242}; }));
  settings.connect = [connecting](const std::filesystem::path&) {
    ++*connecting;
    return -1;
  };
  auto& client = makeClient(std::move(settings));
  auto started = collect(client.ensureRunning());
  drive([&] { return starts_ == 1 && connecting->load() == 1; });
  settle();
  client.close();
  drive([&] { return *started; });
  settle();
  EXPECT_EQ(connecting->load(), 1);
  EXPECT_FALSE(client.status().isUnavailable()) << "a closed panel tells nobody the helper is missing";
}

TEST_F(DaemonLinkTest, ShuttingTheHelperDownAsksItToStopWhenIdleAndDisconnects) {
  ScriptedHelper helper(socket(), "0.8.0");
  auto& client = makeClient();
  connect();
  client.shutDownHelper();
  drive([&] { return helper.receivedWith(PanelOpcode::shutdown).size() == 1; });
  EXPECT_FALSE(client.isConnected());
  const auto shutdown = helper.receivedWith(PanelOpcode::shutdown).front();
  EXPECT_FALSE(PanelCodec::decode<PanelShutdownRequest>(shutdown.payload).force);

  const auto idBefore = client.nextRequestId();
  client.shutDownHelper();  // disconnected: nothing sent, nothing taken
  EXPECT_EQ(client.nextRequestId(), idBefore);
}

// The helper start runs on a worker that holds what it uses: destroying the client (on the GUI
// thread) returns while the start is still held, and the start then ends on its worker without the
// client. The shutdown hook the launcher calls meanwhile (it would need the client on the GUI thread)
// gives up at once.
TEST_F(DaemonLinkTest, ADestroyedClientLeavesItsHelperStartToEndOnItsWorker) {
  struct Start {
    std::promise<void> mayGoOn;
    std::shared_future<void> goOn = mayGoOn.get_future().share();
    std::atomic<bool> entered{false};
    std::atomic<bool> returned{false};
    std::promise<void> ended;
  };
  auto start = std::make_shared<Start>();
  std::future<void> ended = start->ended.get_future();
  makeClient(configuration([start](PanelDaemonClient::Shutdown shutdown) -> PanelDaemonClient::HelperStart {
    return [start, shutdown] {
      start->entered = true;
      // Bounded only so that a client that waits for its start cannot hang the test.
      start->goOn.wait_for(std::chrono::seconds(20));
      shutdown();  // the installer stops the old helper before it replaces the files
      start->returned = true;
      start->ended.set_value();
      return pid_t{4242};
    };
  }));
  auto done = collect(client_->ensureRunning());
  drive([&] { return start->entered.load(); });
  client_.reset();
  EXPECT_FALSE(start->returned) << "the client's destruction waited for the helper start";
  start->mayGoOn.set_value();
  EXPECT_EQ(ended.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  // The start's worker may still be handing back its answer: once it has ended, what it posted runs
  // and lets go of the abandoned call.
  varda::panelkit::PanelLingeringWorkers::library().joinAll();
  for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
}

}  // namespace
}  // namespace orvin2::linktest
