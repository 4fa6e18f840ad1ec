/*
 * Checks the bridge from a one-byte enumeration to a router: which enumerations satisfy the
 * PanelCommand concept, how their values become opcodes, and how a single run function receives
 * every listed command. The concept is checked at compile time by static assertions. Most runtime
 * tests call the router directly, and the last one puts it behind a PanelDaemonServer on a real
 * socket. Calls are recorded in a RunLog, which the run function borrows and locks.
 */
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelCommand.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <deque>
#include <filesystem>
#include <mutex>
#include <span>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Platform/Concurrency/VirtualClock.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelDaemonServer.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelRouterFailure.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCodec.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelErrorFrame.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelFrameReassembler.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelHello.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelWire.h"
#include "UnixSocketTestSupport.h"
#include "tests/VardaAAXPanelKit/AAXPanelDaemon/ClaimsHelloCommand.h"

namespace varda::panelkit {
namespace {

enum class ToolCommand : std::uint8_t { scan = 0x03, tidy = 0x04 };
enum class NoCommand : std::uint8_t {};
// Mixes one usable opcode with two reserved ones, listed with the higher reserved value first, to
// show which of them the error names.
enum class ClaimsSeveral : std::uint8_t { scan = 0x03, error = 0x85, subscribe = 0x02 };
// Deliberately gets no PanelCommandCases specialization, so the missing list is what keeps it from
// being a command.
enum class NotListed : std::uint8_t { scan = 0x03 };
// Listed like a proper command but two bytes wide, so only the size of its underlying type can
// disqualify it.
enum class WideCommand : std::uint16_t { scan = 0x03 };

}  // namespace

template <>
struct PanelCommandCases<ToolCommand> {
  static constexpr std::array all{ToolCommand::scan, ToolCommand::tidy};
};
template <>
struct PanelCommandCases<NoCommand> {
  // The element type and size are spelled out because they cannot be deduced from an empty
  // initializer.
  static constexpr std::array<NoCommand, 0> all{};
};
template <>
struct PanelCommandCases<ClaimsSeveral> {
  static constexpr std::array all{ClaimsSeveral::scan, ClaimsSeveral::error, ClaimsSeveral::subscribe};
};
template <>
struct PanelCommandCases<WideCommand> {
  static constexpr std::array all{WideCommand::scan};
};

namespace {

using testing::ClaimsHello;

static_assert(PanelCommand<ToolCommand>);
static_assert(!PanelCommand<NotListed>, "an enumeration must list its values");
// The size check proves that the specialization exists, so the refusal comes from the width and
// not from a missing list.
static_assert(!PanelCommand<WideCommand> && PanelCommandCases<WideCommand>::all.size() == 1,
              "raw values are single bytes, even when the values are listed");
static_assert(!PanelCommand<std::uint8_t>, "only enumerations are commands");
static_assert(panelCommandOpcode(ToolCommand::tidy) == PanelOpcode(0x04));

// What the shared run function saw, guarded because the server calls it from request threads.
struct RunLog {
  std::mutex mutex;
  std::vector<std::pair<ToolCommand, platform::Data>> calls;
};

// Returns a run function that records each call and answers 0xA0 plus the command's value, so scan
// (0x03) gives 0xA3 and tidy (0x04) gives 0xA4. It holds a reference to the log, which must
// outlive every router or server using it.
PanelCommandRun<ToolCommand> recordingRun(RunLog& log) {
  return [&log](ToolCommand command, const PanelDaemonRequest& request) {
    std::lock_guard lock(log.mutex);
    log.calls.emplace_back(command, request.payload);
    return platform::Data{static_cast<std::uint8_t>(0xA0 + static_cast<std::uint8_t>(command))};
  };
}

// Returns the error thrown while building a router for the enumeration, so that callers can
// compare it by value.
template <PanelCommand Command>
PanelClosureRouter::Error constructionError() {
  try {
    makePanelCommandRouter<Command>(nullptr, nullptr, [](Command, const PanelDaemonRequest&) { return platform::Data{}; });
  } catch (const PanelClosureRouter::Error& error) {
    return error;
  }
  ADD_FAILURE() << "expected a construction error";
  // Reached only when nothing was thrown; the failure recorded just above already fails the test,
  // whatever the caller makes of this value.
  return PanelClosureRouter::Error::noCommands();
}

TEST(PanelCommandTest, EveryListedCommandIsServedThroughTheOneRunUnderItsOwnOpcode) {
  RunLog log;
  auto router = makePanelCommandRouter<ToolCommand>(nullptr, nullptr, recordingRun(log));
  // tidy is routed before scan, the reverse of their declaration, so the log has to follow call
  // order and each reply has to match its own opcode.
  EXPECT_EQ(router->route(PanelOpcode(0x04), 9, {1, 2}, nullptr, {}), platform::Data{0xA4});
  EXPECT_EQ(router->route(PanelOpcode(0x03), 10, {}, nullptr, {}), platform::Data{0xA3});
  ASSERT_EQ(log.calls.size(), 2u);
  EXPECT_EQ(log.calls[0].first, ToolCommand::tidy);
  EXPECT_EQ(log.calls[0].second, (platform::Data{1, 2}));
  EXPECT_EQ(log.calls[1].first, ToolCommand::scan);

  const auto map = panelCommandMap<ToolCommand>(recordingRun(log));
  std::vector<PanelOpcode> bound;
  // Collects the keys to show that the map holds exactly one entry per listed value and nothing
  // else.
  for (const auto& entry : map) bound.push_back(entry.first);
  EXPECT_EQ(bound, (std::vector<PanelOpcode>{PanelOpcode(0x03), PanelOpcode(0x04)}));
}

TEST(PanelCommandTest, AnOpcodeOutsideTheEnumerationIsUnhandledWithoutRunning) {
  RunLog log;
  auto router = makePanelCommandRouter<ToolCommand>(nullptr, nullptr, recordingRun(log));
  try {
    router->route(PanelOpcode(0x07), 1, {}, nullptr, {});
    ADD_FAILURE() << "expected a router failure";
  } catch (const PanelRouterFailure& failure) {
    EXPECT_EQ(failure.code(), "unhandledOpcode");
    EXPECT_EQ(failure.message(), "no command is bound to this opcode");
  }
  EXPECT_TRUE(log.calls.empty());
}

TEST(PanelCommandTest, EnumerationsTheRouterRefusesFailConstruction) {
  EXPECT_EQ(constructionError<NoCommand>(), PanelClosureRouter::Error::noCommands());
  // ClaimsHello does satisfy the concept, or this would not compile, so reserved opcodes are
  // refused only when the router is built.
  EXPECT_EQ(constructionError<ClaimsHello>(), PanelClosureRouter::Error::reservedOpcode(PanelOpcode::hello));
  // Of 0x85 and 0x02 the lower one is reported, although the enumeration lists 0x85 first.
  EXPECT_EQ(constructionError<ClaimsSeveral>(),
            PanelClosureRouter::Error::reservedOpcode(PanelOpcode::stateSubscribe));
}

TEST(PanelCommandTest, CancelAndShutdownReachTheOwnersFunctions) {
  std::vector<std::uint64_t> cancelled;
  int shutdowns = 0;
  RunLog log;
  auto router = makePanelCommandRouter<ToolCommand>([&](std::uint64_t id) { cancelled.push_back(id); },
                                                    [&] { ++shutdowns; }, recordingRun(log));
  router->cancel(42);
  router->shutdownWhenIdle();
  EXPECT_EQ(cancelled, std::vector<std::uint64_t>{42});
  EXPECT_EQ(shutdowns, 1);
  EXPECT_TRUE(log.calls.empty());
}

// A server on a real socket in a scratch folder, serving the enumeration, ticked from the test.
TEST(PanelCommandTest, AServerServesTheEnumerationAndAnswersOtherOpcodesWithAnErrorFrame) {
  namespace fs = std::filesystem;
  // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable string;
  // afterwards it holds the name of the new folder.
  std::string pattern = (fs::temp_directory_path() / "PanelCommand.XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path scratch = fs::canonical(pattern);
  fs::create_directories(scratch / "data");
  fs::create_directories(scratch / "run");
  constexpr const char* kBundle = "com.example.orvin-test";
  {
    // Declared before the server, so it is destroyed after it; request threads write to this log
    // through the reference held by the run function. The enclosing block also ends the server
    // before the scratch folder is removed.
    RunLog log;
    platform::VirtualClock clock;
    const PanelPaths paths("Orvin Test", "Orvin Test Helper.app", "orvin-test-helper", "orvin-test.sock");
    auto listener = std::make_unique<UnixSocketListener>(paths, ::getuid(), 1'048'576, scratch / "data",
                                                         scratch / "run", ::getuid(), nullptr);
    PanelDaemonServer server(std::move(listener),
                             PanelDaemonConfiguration(PanelCapabilities::progress | PanelCapabilities::cancellation |
                                                          PanelCapabilities::gracefulShutdown,
                                                      4, 1'048'576, "0.1.0", 8),
                             makePanelCommandRouter<ToolCommand>(nullptr, nullptr, recordingRun(log)),
                             *PanelBundleIdentifier::make(kBundle), clock);

    const int fd = testing::connectClient(server.socketPath());
    ASSERT_GE(fd, 0);
    // The hello has to carry this process's own pid and the bundle identifier given to the server,
    // since a mismatch in either is answered with an error and a close.
    const PanelHello hello{std::string(PanelWire::helloMagic), PanelWire::protocolVersion,
                           std::string(PanelWire::kitVersion),  *PanelBundleIdentifier::make(kBundle),
                           ::getpid(),                          PanelCapabilities::all};
    // The hello and both requests are joined into one buffer, so the server must split the stream
    // into frames and handle the hello first. Opcode 0x03 is bound to scan, while 0x07 is bound to
    // nothing.
    platform::Data out = PanelCodec::frame(PanelOpcode::hello, 1, hello).encoded();
    for (const PanelFrame& frame : {PanelFrame(PanelOpcode(0x03), 2, {7}), PanelFrame(PanelOpcode(0x07), 3, {8})}) {
      const platform::Data bytes = frame.encoded();
      out.insert(out.end(), bytes.begin(), bytes.end());
    }
    testing::writeAll(fd, out);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);

    // Tick until the acknowledgement and both terminal frames have arrived.
    PanelFrameReassembler reassembler;
    std::vector<PanelFrame> received;
    // The server has no thread of its own here, so each turn ticks it once and then reads without
    // blocking. The limit ends the test if fewer than three frames ever arrive.
    for (int turn = 0; turn < 200'000 && received.size() < 3; ++turn) {
      server.tick();
      std::uint8_t buffer[4096];
      // Zero means the server closed the connection, which ends the loop; a negative value usually
      // means that nothing has arrived yet, so the loop goes on ticking.
      const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
      if (n == 0) break;
      if (n > 0) {
        // A read can end in the middle of a frame or hold several, so the reassembler returns only
        // the frames completed so far, possibly none.
        for (PanelFrame& frame : reassembler.append(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(n)))) {
          received.push_back(std::move(frame));
        }
      }
      std::this_thread::yield();
    }
    ::close(fd);

    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].opcode, PanelOpcode::helloAck);
    // The two requests run on their own threads, so their terminal frames may come in either order.
    for (std::size_t index = 1; index < received.size(); ++index) {
      const PanelFrame& frame = received[index];
      // Frames are matched by request id instead of position: id 2 must be the scan result 0xA3,
      // and the other must be id 3 with the error.
      if (frame.requestId == 2) {
        EXPECT_EQ(frame.opcode, PanelOpcode::result);
        EXPECT_EQ(frame.payload, platform::Data{0xA3});
      } else {
        EXPECT_EQ(frame.requestId, 3u);
        ASSERT_EQ(frame.opcode, PanelOpcode::error);
        const auto body = PanelCodec::decode<PanelErrorFrame>(frame.payload);
        EXPECT_EQ(body.code(), "unhandledOpcode");
        EXPECT_EQ(body.message(), "no command is bound to this opcode");
      }
    }
    // The server still exists at this point and its request threads write to the log, so it is
    // read under the same mutex.
    std::lock_guard lock(log.mutex);
    // One call only: the request with opcode 0x07 was answered with an error without reaching the
    // run function.
    ASSERT_EQ(log.calls.size(), 1u);
    EXPECT_EQ(log.calls[0].first, ToolCommand::scan);
    EXPECT_EQ(log.calls[0].second, platform::Data{7});
  }
  fs::remove_all(scratch);
}

}  // namespace
}  // namespace varda::panelkit
