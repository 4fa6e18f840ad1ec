#include "VardaAAXPanelKit/AAXPanelDaemon/AAXPanelDaemon.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "Platform/Concurrency/SteadyClock.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Logging/LogCapture.h"
#include "Platform/Logging/Logging.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelClosureRouter.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelShutdownSignals.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/UnixSocketError.h"
#include "tests/VardaAAXPanelKit/AAXPanelDaemon/PanelKitTestDaemon.h"
#include "tests/VardaAAXPanelKit/AAXPanelDaemon/UnixSocketTestSupport.h"

namespace varda::panelkit {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::testDaemonSettings;

constexpr auto kIdleTimeout = 300s;

std::shared_ptr<PanelDaemonRouter> plainRouter() {
  return std::make_shared<PanelClosureRouter>(
      testing::kRunOpcode, [](std::uint64_t) {}, [] {}, [](const PanelDaemonRequest&) { return platform::Data{}; });
}

// A server bound in temporary XDG folders (never run: the test ticks it) and its idle watchdog on a
// virtual clock, in a thread of its own.
class IdleWatchdogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = AAXPanelDaemon::makeServer(paths_, plainRouter(), testDaemonSettings(), pollClock_);
  }
  void TearDown() override {
    watchdog_ = {};
    server_.reset();
  }

  void startWatchdog() {
    watchdog_ = std::jthread([this](std::stop_token stop) {
      AAXPanelDaemon::watchIdle(*server_, kIdleTimeout, [this] {
        ++busyCalls_;
        return busy_.load();
      }, logger_, clock_, stop);
    });
  }

  // Ticks the server until it holds `count` connections (bounded only to end a hung test).
  void tickUntilConnections(std::size_t count) {
    for (int turn = 0; turn < 1'000'000 && server_->connectionCount() != count; ++turn) {
      server_->tick();
      std::this_thread::yield();
    }
    ASSERT_EQ(server_->connectionCount(), count);
  }

  // Lets the watchdog wake once and waits until it has looked and sleeps again.
  void oneLook() {
    clock_.waitForSleepers(1);
    clock_.advance(kIdleTimeout);
    clock_.waitForSleepers(1);
  }

  testing::TemporaryXdgFolders folders_;
  PanelPaths paths_ = PanelPaths::from(testing::testDaemonPackaging());
  platform::VirtualClock pollClock_;
  platform::VirtualClock clock_;
  platform::Logger logger_{"com.example.orvin-kit-test.helper", AAXPanelDaemon::kLogCategory};
  std::unique_ptr<PanelDaemonServer> server_;
  std::atomic<bool> busy_{false};
  std::atomic<int> busyCalls_{0};
  std::jthread watchdog_;
};

TEST_F(IdleWatchdogTest, StopsOnlyOnceNoConnectionIsLeftAndTheHelperIsNotBusy) {
  platform::LogCapture capture({.subsystem = "com.example.orvin-kit-test.helper", .category = "daemon"});
  const fs::path socket = server_->socketPath();
  const int client = testing::connectClient(socket);
  tickUntilConnections(1);
  startWatchdog();

  // An idle panel's connection keeps the helper alive; isBusy is not even asked.
  oneLook();
  oneLook();
  EXPECT_FALSE(server_->isStopped());
  EXPECT_EQ(busyCalls_.load(), 0);

  // No panel, but a job still running: looked again one timeout later.
  ::close(client);
  tickUntilConnections(0);
  busy_ = true;
  oneLook();
  EXPECT_FALSE(server_->isStopped());
  EXPECT_EQ(busyCalls_.load(), 1);

  // The job has ended and still no panel: stopped at once, socket removed.
  busy_ = false;
  clock_.advance(kIdleTimeout);
  watchdog_.join();
  EXPECT_TRUE(server_->isStopped());
  EXPECT_EQ(busyCalls_.load(), 2);
  EXPECT_FALSE(fs::exists(fs::symlink_status(socket)));
  EXPECT_THAT(capture.messages(), ElementsAre(std::string(AAXPanelDaemon::kIdleMessage)));
}

TEST_F(IdleWatchdogTest, CancelledDuringItsSleepItNeverAsksOrStops) {
  startWatchdog();
  clock_.waitForSleepers(1);
  watchdog_.request_stop();
  watchdog_.join();
  EXPECT_EQ(busyCalls_.load(), 0);
  EXPECT_FALSE(server_->isStopped());
  EXPECT_EQ(clock_.sleeperCount(), 0u);
}

TEST(AAXPanelDaemonTest, MainServesUntilTheWatchdogStopsAnIdleHelperThenReturns) {
  testing::TemporaryXdgFolders folders;
  platform::LogCapture capture({.subsystem = "com.example.orvin-kit-test.helper", .category = "daemon"});
  const fs::path socket = PanelPaths::from(testing::testDaemonPackaging()).socketURL();
  platform::SteadyClock pollClock;  // paces the server loop only; the test never waits on it
  platform::VirtualClock watchdogClock;
  std::atomic<int> busyCalls{0};
  std::jthread helper([&] {
    AAXPanelDaemon::main(testing::testDaemonPackaging(), plainRouter(), testDaemonSettings(),
                         {kIdleTimeout, [&] {
                            ++busyCalls;
                            return false;
                          }},
                         pollClock, watchdogClock);
  });
  watchdogClock.waitForSleepers(1);
  EXPECT_TRUE(fs::exists(fs::symlink_status(socket)));
  watchdogClock.advance(kIdleTimeout);
  helper.join();

  EXPECT_EQ(busyCalls.load(), 1);
  EXPECT_FALSE(fs::exists(fs::symlink_status(socket)));
  EXPECT_THAT(capture.messages(), ElementsAre(std::string(AAXPanelDaemon::kListeningPrefix) + socket.string(),
                                              std::string(AAXPanelDaemon::kIdleMessage),
                                              std::string(AAXPanelDaemon::kDrainedMessage)));
}

TEST(AAXPanelDaemonTest, ServeAndMakeServerThrowTheConstructionErrorUnchanged) {
  testing::TemporaryXdgFolders folders;
  platform::VirtualClock clock;
  const PanelPaths paths = PanelPaths::from(testing::testDaemonPackaging());
  const auto first = AAXPanelDaemon::makeServer(paths, plainRouter(), testDaemonSettings(), clock);
  EXPECT_THROW(AAXPanelDaemon::makeServer(paths, plainRouter(), testDaemonSettings(), clock), UnixSocketError);
  EXPECT_THROW(AAXPanelDaemon::serve(paths, plainRouter(), testDaemonSettings(), clock), UnixSocketError);
  EXPECT_FALSE(first->isStopped());
}

TEST(AAXPanelDaemonTest, ServeOneOpcodeRefusesAReservedOpcodeBeforeAnySocketWork) {
  testing::TemporaryXdgFolders folders;
  platform::VirtualClock clock;
  const PanelPaths paths = PanelPaths::from(testing::testDaemonPackaging());
  EXPECT_THROW(AAXPanelDaemon::serve(
                   paths, PanelOpcode::ping, testDaemonSettings(), [](std::uint64_t) {}, [] {},
                   [](const PanelDaemonRequest&) { return platform::Data{}; }, clock),
               PanelClosureRouter::Error);
  EXPECT_FALSE(fs::exists(paths.daemonDirectory()));
}

TEST(AAXPanelDaemonDeathTest, MainThatCannotServeLogsItNamesTheExecutableOnStandardErrorAndExitsWithOne) {
  testing::TemporaryXdgFolders folders;
  platform::VirtualClock clock;
  const auto holder = AAXPanelDaemon::makeServer(PanelPaths::from(testing::testDaemonPackaging()), plainRouter(),
                                                 testDaemonSettings(), clock);
  // The log's console lines are switched on in the dying child only, so its standard error shows
  // both the log entry and the one line the entry writes itself.
  EXPECT_EXIT(
      {
        platform::Logging::setConsoleOutput(true);
        AAXPanelDaemon::main(testing::testDaemonPackaging(), plainRouter(), testDaemonSettings(), {}, clock, clock);
      },
      ::testing::ExitedWithCode(AAXPanelDaemon::kCannotServeStatus),
      "cannot serve: lockUnavailable(.|\n)*\npanel-kit-test-daemon: lockUnavailable\n");
}

// The lock is taken before the helper builds anything: with another helper serving, the router
// factory (which builds the helper's services) is never called, and the ending hook runs after the
// standard error line.
TEST(AAXPanelDaemonDeathTest, MainThatCannotServeNeverBuildsTheRouterAndRunsTheEndingHookLast) {
  testing::TemporaryXdgFolders folders;
  platform::VirtualClock clock;
  const auto holder = AAXPanelDaemon::makeServer(PanelPaths::from(testing::testDaemonPackaging()), plainRouter(),
                                                 testDaemonSettings(), clock);
  const AAXPanelDaemon::RouterFactory neverBuilt = []() -> std::shared_ptr<PanelDaemonRouter> {
    std::fputs("router built\n", stderr);
    std::_Exit(3);
  };
  const AAXPanelDaemon::Ending ending{.beforeCannotServeExit = [] { std::fputs("ending hook\n", stderr); }};
  EXPECT_EXIT(AAXPanelDaemon::main(testing::testDaemonPackaging(), neverBuilt, testing::testDaemonSettings(), {}, ending, clock, clock),
              ::testing::ExitedWithCode(AAXPanelDaemon::kCannotServeStatus),
              "^panel-kit-test-daemon: lockUnavailable\nending hook\n$");
}

// The factory runs once the lock and socket are held; what it throws ends the helper like a server
// that cannot be built, and leaves no socket behind.
TEST(AAXPanelDaemonDeathTest, AFactoryThatThrowsCannotServeAndLeavesNoSocket) {
  testing::TemporaryXdgFolders folders;
  platform::VirtualClock clock;
  const PanelPaths paths = PanelPaths::from(testing::testDaemonPackaging());
  const AAXPanelDaemon::RouterFactory failing = [&paths]() -> std::shared_ptr<PanelDaemonRouter> {
    if (fs::exists(fs::symlink_status(paths.socketURL()))) std::fputs("socket bound\n", stderr);
    throw std::runtime_error("no services");
  };
  EXPECT_EXIT(AAXPanelDaemon::main(testing::testDaemonPackaging(), failing, testing::testDaemonSettings(), {}, {}, clock, clock),
              ::testing::ExitedWithCode(AAXPanelDaemon::kCannotServeStatus),
              "^socket bound\npanel-kit-test-daemon: no services\n$");
  EXPECT_FALSE(fs::exists(fs::symlink_status(paths.socketURL())));
}

TEST(PanelShutdownSignalsTest, WaitingForSignalsThatAreNotBlockedIsRefused) {
  sigset_t previous;
  sigset_t none;
  sigemptyset(&none);
  ASSERT_EQ(::pthread_sigmask(SIG_SETMASK, &none, &previous), 0);
  EXPECT_FALSE(PanelShutdownSignals::areBlocked());
  EXPECT_THROW(PanelShutdownSignals([](int) {}), std::logic_error);
  ASSERT_EQ(::pthread_sigmask(SIG_SETMASK, &previous, nullptr), 0);
}

}  // namespace
}  // namespace varda::panelkit
