/*
 * Runs PanelCommandDaemon::serve with small command enumerations and checks what its future
 * reports: a start error, or a normal end after a panel's shutdown. A start that fails must
 * deliver its exception through the future and log one line. The successful case connects a real
 * client to the socket, while the server works on its own thread and the test only polls with a
 * bounded number of turns. Scratch folders, a virtual clock and a log capture are shared through
 * the fixture.
 */
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelCommandDaemon.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Logging/LogCapture.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/UnixSocketError.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelDaemonConfiguration.h"
#include "tests/VardaAAXPanelKit/AAXPanelDaemon/ClaimsHelloCommand.h"
#include "tests/VardaAAXPanelKit/AAXPanelDaemon/PanelKitTestDaemon.h"
#include "tests/VardaAAXPanelKit/AAXPanelDaemon/PanelTestClient.h"
#include "tests/VardaAAXPanelKit/AAXPanelDaemon/UnixSocketTestSupport.h"

namespace varda::panelkit {
namespace {

enum class HelperCommand : std::uint8_t { scan = 0x03, tidy = 0x04 };

}  // namespace

// The specialization has to be written in the namespace of the primary template, so the unnamed
// namespace is closed before it and reopened after it.
template <>
struct PanelCommandCases<HelperCommand> {
  static constexpr std::array all{HelperCommand::scan, HelperCommand::tidy};
};

namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;
using namespace std::chrono_literals;

// Bounds the waits for the server's own thread; only a hung test comes near it.
constexpr int kTurns = 2'000'000;

using testing::ClaimsHello;
using testing::testDaemonSettings;

// Starts a daemon whose callbacks do nothing, for tests that only look at how the start ends. The
// caller owns the future, and the sleeper is passed by reference, so it must outlive the server.
template <PanelCommand Command>
std::future<void> serve(platform::Sleeper& sleeper) {
  return PanelCommandDaemon::serve<Command>(
      testing::testDaemonPackaging(), testDaemonSettings(), [](std::uint64_t) {}, [] {},
      [](Command, const PanelDaemonRequest&) { return platform::Data{}; }, sleeper);
}

class PanelCommandDaemonTest : public ::testing::Test {
 protected:
  // Declared first, so the folders are in place before the other members are built and are removed
  // after them.
  testing::TemporaryXdgFolders folders_;
  platform::VirtualClock clock_;
  // Keeps only the daemon's own subsystem and category, so the tests can demand an exact list of
  // messages.
  platform::LogCapture capture_{{.subsystem = testing::testDaemonPackaging().bundleIdentifier(),
                                 .category = std::string(AAXPanelDaemon::kLogCategory)}};
};

TEST_F(PanelCommandDaemonTest, AReservedCommandNeverStartsAServer) {
  auto task = serve<ClaimsHello>(clock_);
  try {
    task.get();
    ADD_FAILURE() << "expected the start to fail";
  } catch (const PanelClosureRouter::Error& error) {
    EXPECT_EQ(error, PanelClosureRouter::Error::reservedOpcode(PanelOpcode::hello));
  }
  // ElementsAre with one matcher requires exactly one captured message, so a second log line would
  // fail the test too.
  EXPECT_THAT(capture_.messages(), ElementsAre(StartsWith(std::string(PanelCommandDaemon::kDidNotStartPrefix))));
}

TEST_F(PanelCommandDaemonTest, ASecondHelperWhileTheFirstHoldsTheLockFailsAndTheProcessGoesOn) {
  // This server is never ticked; it holds the lock simply by staying alive until the end of the
  // test.
  auto first = AAXPanelDaemon::makeServer(PanelPaths::from(testing::testDaemonPackaging()),
                                          makePanelCommandRouter<HelperCommand>(
                                              nullptr, nullptr,
                                              [](HelperCommand, const PanelDaemonRequest&) { return platform::Data{}; }),
                                          testDaemonSettings(), clock_);
  auto task = serve<HelperCommand>(clock_);
  EXPECT_THROW(task.get(), UnixSocketError);
  EXPECT_THAT(capture_.messages(), ElementsAre(StartsWith(std::string(PanelCommandDaemon::kDidNotStartPrefix))));
  // The failed second start must leave the socket of the first server in place.
  EXPECT_TRUE(std::filesystem::exists(first->socketPath()));
}

TEST_F(PanelCommandDaemonTest, ServesItsCommandsThenDrainsAfterAPanelsShutdownAndStops) {
  // Atomic because the shutdown callback is run by the server, which works on a thread other than
  // the test's.
  std::atomic<int> shutdowns{0};
  auto task = PanelCommandDaemon::serve<HelperCommand>(
      testing::testDaemonPackaging(), testDaemonSettings(), [](std::uint64_t) {}, [&] { ++shutdowns; },
      [](HelperCommand command, const PanelDaemonRequest&) {
        return platform::Data{static_cast<std::uint8_t>(command), 42};
      },
      clock_);
  // The server serves on its own thread: the panel only waits until it listens, and never drives it.
  const auto socket = PanelPaths::from(testing::testDaemonPackaging()).socketURL();
  std::unique_ptr<testing::PanelTestClient> connected;
  // The socket may not exist or listen yet, in which case the client's constructor throws and the
  // next turn tries again. The turn limit ends the loop if the server never comes up.
  for (int turn = 0; turn < kTurns && !connected; ++turn) {
    try {
      connected = std::make_unique<testing::PanelTestClient>(socket, [] {}, testing::kTestDaemonProduct);
    } catch (const std::runtime_error&) {
      std::this_thread::yield();  // not bound or not listening yet
    }
  }
  ASSERT_NE(connected, nullptr) << "the server never listened";
  testing::PanelTestClient& panel = *connected;
  panel.handshake();
  panel.send(PanelFrame(PanelOpcode{0x04}, 9, {}));
  const PanelFrame result = panel.next();
  EXPECT_EQ(result.opcode, PanelOpcode::result);
  EXPECT_EQ(result.requestId, 9u);
  // The first byte is the command the run function received, so 0x04 shows that the opcode was
  // turned into tidy; 42 is the fixed second byte.
  EXPECT_EQ(result.payload, (platform::Data{0x04, 42}));

  panel.send(PanelCodec::frame(PanelOpcode::shutdown, 10));
  EXPECT_TRUE(panel.waitForClose());
  // The server drains and stops on its own: the handle becomes ready without an error.
  for (int turn = 0; turn < kTurns && task.wait_for(std::chrono::seconds(0)) != std::future_status::ready; ++turn) {
    std::this_thread::yield();
  }
  ASSERT_EQ(task.wait_for(std::chrono::seconds(0)), std::future_status::ready) << "the server never stopped";
  EXPECT_NO_THROW(task.get());
  EXPECT_EQ(shutdowns.load(), 1);
  // symlink_status does not follow links, so even a dangling link left at the path would count as
  // existing.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(socket)));
}

}  // namespace
}  // namespace varda::panelkit
