/*
 * Checks how a PanelClosureRouter built from opcode-to-command bindings validates those bindings,
 * dispatches requests and reports failures. Each test calls route(), cancel() or
 * shutdownWhenIdle() directly on the test thread, so no server, socket or lock is involved. The
 * commands are lambdas that write to locals captured by reference, and the assertions read those
 * locals once the call has returned or thrown. Refused bindings surface as Router::Error from the
 * constructor, while failures of a single request surface as exceptions from route().
 */
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelClosureRouter.h"

#include <gtest/gtest.h>

#include <stop_token>
#include <vector>

#include "Platform/Concurrency/CancellationError.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelRouterFailure.h"

namespace varda::panelkit {
namespace {

using Router = PanelClosureRouter;

// Builds a command that ignores its request and answers with its own copy of the reply. The
// counter is borrowed, so it must outlive the router; with a null counter nothing is counted.
Router::Command replying(platform::Data reply, int* calls = nullptr) {
  return [reply, calls](const PanelDaemonRequest&) {
    if (calls) ++*calls;
    return reply;
  };
}

TEST(PanelClosureRouterTest, ConstructionRefusesEmptyMapsAndReservedOpcodes) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> opcodes;
    Router::Error expected;
  };
  // The commands go into an ordered map, so the error names the lowest reserved opcode, not the
  // first one listed: 0x85 then 0x02 reports 0x02, and 0x88 before 0x08 reports 0x08.
  const Case cases[] = {
      {"empty", {}, Router::Error::noCommands()},
      {"two reserved", {0x85, 0x02}, Router::Error::reservedOpcode(PanelOpcode(0x02))},
      {"mixed", {0x03, 0x88, 0x09, 0x08}, Router::Error::reservedOpcode(PanelOpcode(0x08))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<PanelOpcode, Router::Command> commands;
    for (auto opcode : c.opcodes) commands.emplace(PanelOpcode(opcode), replying({}));
    try {
      Router router(std::move(commands), nullptr, nullptr);
      ADD_FAILURE() << "expected a construction error";
    } catch (const Router::Error& error) {
      EXPECT_EQ(error, c.expected);
    }
  }
  // The single-command constructor applies the same reserved-opcode check as the map constructor.
  EXPECT_THROW(Router(PanelOpcode::ping, nullptr, nullptr, replying({})), Router::Error);
  EXPECT_NO_THROW(Router(PanelOpcode(0x03), nullptr, nullptr, replying({})));
}

TEST(PanelClosureRouterTest, RoutesToTheBoundCommandWithTheRequest) {
  int otherCalls = 0;
  PanelDaemonRequest seen;
  std::vector<PanelProgress> reported;
  Router router(
      {{PanelOpcode(0x03),
        [&](const PanelDaemonRequest& request) {
          seen = request;
          request.report(3, 10);
          // Reversing the payload shows that the reply was computed from this request: {1, 2, 3}
          // must come back as {3, 2, 1}.
          return platform::Data{request.payload.rbegin(), request.payload.rend()};
        }},
       {PanelOpcode(0x04), replying({}, &otherCalls)}},
      nullptr, nullptr);

  const auto reply = router.route(PanelOpcode(0x03), 7, {1, 2, 3},
                                  [&](const PanelProgress& progress) { reported.push_back(progress); }, {});
  EXPECT_EQ(reply, (platform::Data{3, 2, 1}));
  EXPECT_EQ(seen.opcode, PanelOpcode(0x03));
  EXPECT_EQ(seen.id, 7u);
  EXPECT_EQ(seen.payload, (platform::Data{1, 2, 3}));
  EXPECT_EQ(reported, (std::vector<PanelProgress>{PanelProgress{3, 10, {}}}));
  EXPECT_EQ(otherCalls, 0);
}

TEST(PanelClosureRouterTest, UnboundOpcodesAndCommandFailuresReachTheServer) {
  int calls = 0;
  Router router({{PanelOpcode(0x03), replying({1}, &calls)},
                 {PanelOpcode(0x04), [](const PanelDaemonRequest&) -> platform::Data {
                    throw PanelRouterFailure("busy", "A run is in progress.");
                  }}},
                nullptr, nullptr);
  try {
    // The null progress callback and the default stop token, which can never be stopped, leave the
    // missing binding as the only reason to fail.
    router.route(PanelOpcode(0x09), 1, {}, nullptr, {});
    ADD_FAILURE() << "expected a router failure";
  } catch (const PanelRouterFailure& failure) {
    EXPECT_EQ(failure, PanelRouterFailure("unhandledOpcode", "no command is bound to this opcode"));
  }
  EXPECT_EQ(calls, 0);
  try {
    router.route(PanelOpcode(0x04), 2, {}, nullptr, {});
    ADD_FAILURE() << "expected a router failure";
  } catch (const PanelRouterFailure& failure) {
    EXPECT_EQ(failure, PanelRouterFailure("busy", "A run is in progress."));
  }
}

TEST(PanelClosureRouterTest, CancelledRequestsNeverReachOrReturnFromTheirCommand) {
  int calls = 0;
  std::stop_source cancelledBefore;
  cancelledBefore.request_stop();
  // The token is already stopped when route() is called, so it must throw before the command runs,
  // which the zero count confirms.
  Router before(PanelOpcode(0x03), nullptr, nullptr, replying({1}, &calls));
  EXPECT_THROW(before.route(PanelOpcode(0x03), 1, {}, nullptr, cancelledBefore.get_token()),
               platform::CancellationError);
  EXPECT_EQ(calls, 0);

  std::stop_source cancelledDuring;
  // Here the stop arrives while the command runs, and the command still returns normally. The
  // throw therefore has to come from a check made after the command, and its reply is discarded.
  Router during(PanelOpcode(0x03), nullptr, nullptr, [&](const PanelDaemonRequest&) {
    cancelledDuring.request_stop();
    return platform::Data{1};
  });
  EXPECT_THROW(during.route(PanelOpcode(0x03), 1, {}, nullptr, cancelledDuring.get_token()),
               platform::CancellationError);
}

TEST(PanelClosureRouterTest, CancelAndShutdownCallTheirFunctions) {
  std::vector<std::uint64_t> cancelled;
  int shutdowns = 0;
  Router router(
      PanelOpcode(0x03), [&](std::uint64_t id) { cancelled.push_back(id); }, [&] { ++shutdowns; }, replying({}));
  router.cancel(5);
  router.cancel(6);
  router.shutdownWhenIdle();
  EXPECT_EQ(cancelled, (std::vector<std::uint64_t>{5, 6}));
  EXPECT_EQ(shutdowns, 1);
}

}  // namespace
}  // namespace varda::panelkit
