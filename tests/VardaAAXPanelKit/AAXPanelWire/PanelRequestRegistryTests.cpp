/*
 * Drives a PanelRequestRegistry through the life of its requests: begin issues an id under a cap
 * and a deadline, receive feeds in frames, and the outcome leaves through waitForResult or a
 * completion. Deadlines run on a VirtualClock that the tests advance by hand, so time passes only
 * when a test says so. A test that needs a blocked waiter starts it on another thread and spins
 * until waitingCount shows it, and only then sends the frame, cancel or teardown under test.
 * Expiry is awaited in the same way, through pendingCount.
 */
#include "VardaAAXPanelKit/AAXPanelWire/PanelRequestRegistry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <limits>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/Concurrency/VirtualClock.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCodec.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelRequestEvent.h"

namespace varda::panelkit {
namespace {

using namespace std::chrono_literals;
using Error = PanelRequestRegistryError;

constexpr auto kTimeout = 10s;

// PanelCodec::frame supplies both the property-list payload and the matching flags. Tests of
// wrongly shaped progress build their frames by hand instead.
PanelFrame progressFrame(std::uint64_t id, std::uint64_t completed, std::uint64_t total) {
  return PanelCodec::frame(PanelOpcode::progress, id, PanelProgress{completed, total, {}});
}

// The bytes go in as they are, with no property-list encoding, because a result body is opaque to
// the registry.
PanelFrame resultFrame(std::uint64_t id, platform::Data bytes) {
  return PanelFrame(PanelOpcode::result, id, std::move(bytes));
}

// Runs `call` and returns the PanelRequestRegistryError it throws; fails the test otherwise.
template <typename Call>
Error registryErrorOf(Call&& call) {
  try {
    call();
  } catch (const Error& error) {
    return error;
  }
  // ADD_FAILURE marks the test as failed without leaving the function, so some error must still be
  // returned. Where the caller happens to expect disconnected(), its comparison passes but the
  // test stays failed.
  ADD_FAILURE() << "expected a PanelRequestRegistryError";
  return Error::disconnected();
}

class PanelRequestRegistryTest : public ::testing::Test {
 protected:
  // Waits for the result of `id` on another thread, so the test can feed frames meanwhile.
  std::future<platform::Data> waitInBackground(PanelRequestRegistry& registry, std::uint64_t id) {
    // launch::async forces a real thread; a deferred task would run only at get(), and
    // waitUntilWaitingIs would spin for ever. The registry is captured by reference, so it must
    // outlive the future. An error thrown by the wait is rethrown from get().
    auto future = std::async(std::launch::async, [&registry, id] { return registry.waitForResult(id); });
    return future;
  }

  // Lets the time-out worker act on time already advanced, without sleeping.
  static void waitUntilPendingIs(const PanelRequestRegistry& registry, std::size_t count) {
    while (registry.pendingCount() != count) std::this_thread::yield();
  }

  // Ensures the waiter is really blocked before the test goes on. Without it a frame could arrive
  // first and the test would exercise the stored-result path instead. The loop ends only on an
  // exact match, so count must include every waiter on this registry.
  static void waitUntilWaitingIs(const PanelRequestRegistry& registry, std::size_t count) {
    while (registry.waitingCount() != count) std::this_thread::yield();
  }

  // Registries are locals of each test body, so they are destroyed before the clock they were
  // built with.
  platform::VirtualClock clock;
};

TEST_F(PanelRequestRegistryTest, IssuesIdsInTurnAndBoundsPendingRequests) {
  PanelRequestRegistry registry(2, clock);
  EXPECT_EQ(registry.begin(kTimeout), 1u);
  EXPECT_EQ(registry.begin(kTimeout), 2u);
  EXPECT_EQ(registryErrorOf([&] { registry.begin(kTimeout); }), Error::capacityExceeded());

  EXPECT_TRUE(registry.cancel(1));
  // The refused begin used up no id, and the cancelled 1 is not handed out again, so the next id
  // is 3.
  EXPECT_EQ(registry.begin(kTimeout), 3u);
}

TEST_F(PanelRequestRegistryTest, StoredUncollectedResultStillCountsAgainstCapacity) {
  PanelRequestRegistry registry(1, clock);
  const auto id = registry.begin(kTimeout);
  // Nobody is waiting, so the registry has to hold the bytes until they are collected. That held
  // request keeps its slot, which bounds the memory taken by results that nobody fetches.
  registry.receive(resultFrame(id, {1, 2, 3}));
  EXPECT_EQ(registry.pendingCount(), 1u);
  EXPECT_EQ(registryErrorOf([&] { registry.begin(kTimeout); }), Error::capacityExceeded());

  // Collecting the result is what frees the slot, so the begin that was refused a moment ago now
  // succeeds.
  EXPECT_EQ(registry.waitForResult(id), (platform::Data{1, 2, 3}));
  EXPECT_EQ(registry.pendingCount(), 0u);
  EXPECT_EQ(registry.begin(kTimeout), 2u);
}

TEST_F(PanelRequestRegistryTest, IdsWrapFromTheLargestValueToOneNeverIssuingZero) {
  constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
  // The third argument is the first id to issue. Starting at kMax - 1, the ids run kMax - 1, kMax,
  // then past the overflow to 1, as 0 is skipped. A capacity of 3 lets all of them be pending
  // together.
  PanelRequestRegistry registry(3, clock, kMax - 1);
  EXPECT_EQ(registry.begin(kTimeout), kMax - 1);
  EXPECT_EQ(registry.begin(kTimeout), kMax);
  EXPECT_EQ(registry.begin(kTimeout), 1u);

  // Zero is skipped as a starting value too, not only after an overflow.
  PanelRequestRegistry fromZero(1, clock, 0);
  EXPECT_EQ(fromZero.begin(kTimeout), 1u);
}

TEST_F(PanelRequestRegistryTest, ResultReachesWaiterWhetherItArrivesBeforeOrAfterTheWait) {
  PanelRequestRegistry registry(4, clock);
  const auto early = registry.begin(kTimeout);
  registry.receive(resultFrame(early, {7}));
  EXPECT_EQ(registry.waitForResult(early), platform::Data{7});

  const auto late = registry.begin(kTimeout);
  auto waiting = waitInBackground(registry, late);
  waitUntilWaitingIs(registry, 1);
  // An empty body is still a result: the waiter must wake and return empty data rather than go on
  // waiting or fail.
  registry.receive(resultFrame(late, {}));
  EXPECT_EQ(waiting.get(), platform::Data{});
  EXPECT_EQ(registry.pendingCount(), 0u);
}

TEST_F(PanelRequestRegistryTest, WaitingForAnUnknownOrCollectedIdFails) {
  PanelRequestRegistry registry(2, clock);
  EXPECT_EQ(registryErrorOf([&] { registry.waitForResult(42); }),
            Error::unexpectedResponse(42, PanelOpcode::result));
  const auto id = registry.begin(kTimeout);
  registry.receive(resultFrame(id, {1}));
  registry.waitForResult(id);
  // The first collection removed the request, so a second one gets the same error as an id that
  // was never issued.
  EXPECT_EQ(registryErrorOf([&] { registry.waitForResult(id); }),
            Error::unexpectedResponse(id, PanelOpcode::result));
}

TEST_F(PanelRequestRegistryTest, SecondWaiterFailsAndFirstKeepsWaiting) {
  PanelRequestRegistry registry(2, clock);
  const auto id = registry.begin(kTimeout);
  auto first = waitInBackground(registry, id);
  waitUntilWaitingIs(registry, 1);
  // This call runs on the test's own thread, so it must fail at once; if it blocked, the frame
  // below would never be sent.
  EXPECT_EQ(registryErrorOf([&] { registry.waitForResult(id); }), Error::duplicateTerminal(id));
  registry.receive(resultFrame(id, {9}));
  EXPECT_EQ(first.get(), platform::Data{9});
}

TEST_F(PanelRequestRegistryTest, TimeOutFailsTheWaiterAndDropsAStoredResult) {
  PanelRequestRegistry registry(2, clock);
  const auto waited = registry.begin(kTimeout);
  auto waiting = waitInBackground(registry, waited);
  waitUntilWaitingIs(registry, 1);
  // Lands exactly on the deadline, so a request is due when the time is reached, not only once it
  // has passed.
  clock.advance(kTimeout);
  EXPECT_EQ(registryErrorOf([&] { waiting.get(); }), Error::timedOut(waited));

  // The clock already stands at 10 s, so this request is due at 20 s. The steps below stop first
  // at 20 s less 1 ns, then at 20 s.
  const auto stored = registry.begin(kTimeout);
  registry.receive(resultFrame(stored, {1}));
  clock.advance(kTimeout - 1ns);
  // Not yet due: the stored result is still there to collect.
  EXPECT_EQ(registry.pendingCount(), 1u);
  clock.advance(1ns);
  // Expiry runs on the registry's own worker, so the drop may come slightly after advance returns.
  waitUntilPendingIs(registry, 0);
  // With no waiter to receive timedOut, the request is simply forgotten. Asking later gives the
  // error for an unknown id, and the stored bytes are gone.
  EXPECT_EQ(registryErrorOf([&] { registry.waitForResult(stored); }),
            Error::unexpectedResponse(stored, PanelOpcode::result));
}

TEST_F(PanelRequestRegistryTest, EachRequestTimesOutOnItsOwnDeadline) {
  PanelRequestRegistry registry(3, clock);
  // The longer deadline is begun first on purpose: a registry that watched only its oldest request
  // would sleep past the one due at 5 s.
  const auto longer = registry.begin(20s);
  const auto shorter = registry.begin(5s);
  auto waitingShorter = waitInBackground(registry, shorter);
  waitUntilWaitingIs(registry, 1);
  clock.advance(5s);
  EXPECT_EQ(registryErrorOf([&] { waitingShorter.get(); }), Error::timedOut(shorter));
  // Only the request due at 5 s has gone; the other has 15 s left and can still be answered.
  EXPECT_EQ(registry.pendingCount(), 1u);

  registry.receive(resultFrame(longer, {4}));
  EXPECT_EQ(registry.waitForResult(longer), platform::Data{4});
}

TEST_F(PanelRequestRegistryTest, ResponseFramesFinishRequestsAsTheirFlagsAndOpcodeSay) {
  // Encoded once with id 0. The cases reuse its payload and flags under other opcodes or with a
  // flag left out, so each differs from a good error frame in a chosen way.
  const auto errorBody = PanelCodec::errorFrame(0, "routerFailure", "The request failed inside the daemon.");
  struct Case {
    const char* name;
    PanelFrame frame;  // request id filled in per case
    std::optional<platform::Data> result;
    // The expected error contains the request id, which is known only after begin, so each case
    // gives a function to build it. A plain function pointer suffices because the lambdas capture
    // nothing.
    std::optional<Error> (*error)(std::uint64_t id);
  };
  const std::vector<Case> cases = {
      {"opaque result", resultFrame(0, {1, 2}), platform::Data{1, 2}, nullptr},
      {"empty result", resultFrame(0, {}), platform::Data{}, nullptr},
      {"result flagged as error",
       PanelFrame(PanelOpcode::result, 0, errorBody.payload, errorBody.flags),
       std::nullopt,
       [](std::uint64_t id) -> std::optional<Error> { return Error::malformedResponse(id, PanelOpcode::result); }},
      {"error body",
       errorBody,
       std::nullopt,
       [](std::uint64_t id) -> std::optional<Error> {
         // The remote error carries the code and text decoded from the body, so the daemon's own
         // words reach the caller.
         return Error::remote(id, PanelErrorFrame("routerFailure", "The request failed inside the daemon."));
       }},
      {"error without payloadPlist",
       PanelFrame(PanelOpcode::error, 0, errorBody.payload, PanelFrameFlags::hasPayload | PanelFrameFlags::isError),
       std::nullopt,
       [](std::uint64_t id) -> std::optional<Error> { return Error::malformedResponse(id, PanelOpcode::error); }},
      {"error body that does not decode",
       PanelFrame(PanelOpcode::error, 0, {0x62, 0x70},
                  PanelFrameFlags::hasPayload | PanelFrameFlags::payloadPlist | PanelFrameFlags::isError),
       std::nullopt,
       [](std::uint64_t id) -> std::optional<Error> { return Error::malformedResponse(id, PanelOpcode::error); }},
      {"helloAck for a pending request",
       PanelFrame(PanelOpcode::helloAck, 0),
       std::nullopt,
       [](std::uint64_t id) -> std::optional<Error> { return Error::unexpectedResponse(id, PanelOpcode::helloAck); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh registry for each case, with room for one request, so nothing left by one case can
    // affect the next.
    PanelRequestRegistry registry(1, clock);
    const auto id = registry.begin(kTimeout);
    PanelFrame frame = c.frame;
    frame.requestId = id;
    registry.receive(frame);
    // A second terminal frame for a request that holds one is ignored.
    registry.receive(resultFrame(id, {0xEE}));
    // A case sets either result or error. The error pointer is null in the result cases, so it may
    // be called only in the else branch.
    if (c.result) {
      EXPECT_EQ(registry.waitForResult(id), *c.result);
    } else {
      EXPECT_EQ(registryErrorOf([&] { registry.waitForResult(id); }), *c.error(id));
    }
    EXPECT_EQ(registry.pendingCount(), 0u);
  }
}

TEST_F(PanelRequestRegistryTest, ProgressMustMoveForwardWithinItsTotal) {
  struct Step {
    std::uint64_t completed;
    std::uint64_t total;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::size_t accepted;  // how many reach the handler before the request is malformed, if it is
    bool malformed;
  };
  // In "going backwards", 5 of 10 is accepted and 4 of 10 is below it, so one step reaches the
  // handler and the request fails. In the last case the repeated 5 is allowed, as is completed
  // equal to total.
  const Case cases[] = {
      {"total 0", {{0, 0}}, 0, true},
      {"completed above total", {{11, 10}}, 0, true},
      {"going backwards", {{5, 10}, {4, 10}}, 1, true},
      {"repeating and finishing", {{5, 10}, {5, 10}, {10, 10}}, 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PanelRequestRegistry registry(1, clock);
    const auto id = registry.begin(kTimeout);
    std::vector<PanelProgress> seen;
    // The handler writes to seen without a lock and the test reads it straight after receive, so
    // the handler must have run by the time receive returns.
    registry.attachProgress([&](const PanelProgress& progress) { seen.push_back(progress); }, id);
    for (const auto& step : c.steps) registry.receive(progressFrame(id, step.completed, step.total));
    // Must stop the test on a mismatch, because the loop below uses indexes of seen to read
    // c.steps.
    ASSERT_EQ(seen.size(), c.accepted);
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].completed, c.steps[i].completed);
    if (c.malformed) {
      // Progress after the outcome is ignored, and the helper's late result does not replace it.
      registry.receive(progressFrame(id, 1, 1));
      registry.receive(resultFrame(id, {1}));
      EXPECT_EQ(seen.size(), c.accepted);
      EXPECT_EQ(registryErrorOf([&] { registry.waitForResult(id); }),
                Error::malformedResponse(id, PanelOpcode::progress));
    } else {
      registry.receive(resultFrame(id, {1}));
      EXPECT_EQ(registry.waitForResult(id), platform::Data{1});
    }
  }
}

TEST_F(PanelRequestRegistryTest, ProgressFramesWithWrongShapeAreMalformed) {
  // A well-formed frame, 1 of 2, from which each shape below changes one thing: the flags dropped,
  // the error flag added, or the payload replaced.
  const auto good = progressFrame(0, 1, 2);
  const PanelFrame frames[] = {
      PanelFrame(PanelOpcode::progress, 0, good.payload),  // opaque, not a property list
      PanelFrame(PanelOpcode::progress, 0, good.payload, good.flags | PanelFrameFlags::isError),
      PanelFrame(PanelOpcode::progress, 0, {1, 2, 3}, good.flags),  // does not decode
  };
  for (const auto& shape : frames) {
    PanelRequestRegistry registry(1, clock);
    const auto id = registry.begin(kTimeout);
    PanelFrame frame = shape;
    frame.requestId = id;
    registry.receive(frame);
    // The handler is never attached here, so the shape is checked on arrival whether or not anyone
    // listens for progress.
    EXPECT_EQ(registryErrorOf([&] { registry.waitForResult(id); }),
              Error::malformedResponse(id, PanelOpcode::progress));
  }
}

TEST_F(PanelRequestRegistryTest, ProgressHandlerRulesAndNoReplay) {
  PanelRequestRegistry registry(2, clock);
  EXPECT_EQ(registryErrorOf([&] { registry.attachProgress([](const PanelProgress&) {}, 5); }),
            Error::unexpectedResponse(5, PanelOpcode::progress));

  const auto id = registry.begin(kTimeout);
  // Sent before a handler exists: the frame is accepted and remembered as the latest progress, but
  // it is not kept for later delivery.
  registry.receive(progressFrame(id, 1, 4));
  std::vector<std::uint64_t> seen;
  registry.attachProgress([&](const PanelProgress& progress) { seen.push_back(progress.completed); }, id);
  // A request takes one handler. The refused attempt must leave the first in place, which the next
  // frame shows by still reaching it.
  EXPECT_EQ(registryErrorOf([&] { registry.attachProgress([](const PanelProgress&) {}, id); }),
            Error::progressHandlerAlreadyAttached(id));
  registry.receive(progressFrame(id, 2, 4));
  // The earlier progress still bounds what comes next even though the handler never saw it.
  EXPECT_EQ(seen, std::vector<std::uint64_t>{2});

  registry.receive(resultFrame(id, {}));
  // The result is stored but not collected. No progress can follow it, so attaching is refused
  // just as for an unknown id.
  EXPECT_EQ(registryErrorOf([&] { registry.attachProgress([](const PanelProgress&) {}, id); }),
            Error::unexpectedResponse(id, PanelOpcode::progress));
}

TEST_F(PanelRequestRegistryTest, CancelFailsTheWaiterAndForgetsTheRequest) {
  PanelRequestRegistry registry(3, clock);
  // An id that was never issued is reported by the return value, not by an exception.
  EXPECT_FALSE(registry.cancel(99));

  const auto waited = registry.begin(kTimeout);
  auto waiting = waitInBackground(registry, waited);
  waitUntilWaitingIs(registry, 1);
  EXPECT_TRUE(registry.cancel(waited));
  EXPECT_EQ(registryErrorOf([&] { waiting.get(); }), Error::cancelled(waited));

  // A request holding a stored result is dropped, but the cancel reports that nothing was pending.
  const auto stored = registry.begin(kTimeout);
  registry.receive(resultFrame(stored, {1}));
  EXPECT_FALSE(registry.cancel(stored));
  EXPECT_EQ(registry.pendingCount(), 0u);
  // Frames for a forgotten request are ignored.
  registry.receive(resultFrame(stored, {2}));
  EXPECT_EQ(registry.pendingCount(), 0u);
}

TEST_F(PanelRequestRegistryTest, TearDownFailsEveryWaiterAndEmptiesTheRegistry) {
  PanelRequestRegistry registry(3, clock);
  const auto first = registry.begin(kTimeout);
  const auto second = registry.begin(kTimeout);
  const auto stored = registry.begin(kTimeout);
  // Gives the teardown a finished but uncollected request to clear besides the two waiters, so the
  // count of zero below covers both kinds.
  registry.receive(resultFrame(stored, {1}));
  auto waitingFirst = waitInBackground(registry, first);
  auto waitingSecond = waitInBackground(registry, second);
  waitUntilWaitingIs(registry, 2);
  // The error is passed as an exception_ptr so that each waiter can rethrow the same one on its
  // own thread.
  registry.tearDown(std::make_exception_ptr(Error::disconnected()));
  EXPECT_EQ(registryErrorOf([&] { waitingFirst.get(); }), Error::disconnected());
  EXPECT_EQ(registryErrorOf([&] { waitingSecond.get(); }), Error::disconnected());
  EXPECT_EQ(registry.pendingCount(), 0u);
  // The registry can be used again after a teardown and its numbering goes on from 4, so a late
  // frame for ids 1 to 3 cannot match a new request.
  EXPECT_EQ(registry.begin(kTimeout), 4u);
}

// A caller that must not block takes each outcome through its completion, whatever ends the request.
TEST_F(PanelRequestRegistryTest, CompletionsTakeEveryKindOfOutcomeInsteadOfAWaiter) {
  PanelRequestRegistry registry(4, clock);
  // Guards outcomes, since a completion may run on the time-out worker while the test thread reads
  // the map.
  std::mutex mutex;
  std::map<std::uint64_t, std::pair<platform::Data, std::exception_ptr>> outcomes;
  // begin returns the id only after it has been given the completion, so the tests below predict
  // the ids as 1 to 4, in the order of the begin calls.
  auto completion = [&](std::uint64_t id) {
    return [&, id](platform::Data result, std::exception_ptr error) {
      std::lock_guard lock(mutex);
      outcomes[id] = {std::move(result), std::move(error)};
    };
  };
  auto outcomeOf = [&](std::uint64_t id) {
    std::lock_guard lock(mutex);
    return outcomes.at(id);
  };
  const auto answered = registry.begin(kTimeout, completion(1));
  const auto timedOut = registry.begin(kTimeout / 2, completion(2));
  const auto cancelled = registry.begin(kTimeout, completion(3));
  const auto tornDown = registry.begin(kTimeout, completion(4));
  // A request with a completion already has someone to take its outcome, so a waiter is refused as
  // a second one would be.
  EXPECT_EQ(registryErrorOf([&] { registry.waitForResult(answered); }), Error::duplicateTerminal(answered));

  registry.receive(resultFrame(answered, {7}));
  EXPECT_EQ(outcomeOf(answered).first, platform::Data{7});
  EXPECT_FALSE(outcomeOf(answered).second);
  clock.advance(kTimeout / 2);
  // The answered request has already gone and the expired one goes now, which leaves the two that
  // are yet to be cancelled and torn down.
  waitUntilPendingIs(registry, 2);
  EXPECT_EQ(registryErrorOf([&] { std::rethrow_exception(outcomeOf(timedOut).second); }), Error::timedOut(timedOut));
  registry.receive(resultFrame(timedOut, {8}));  // late: changes nothing
  EXPECT_TRUE(registry.cancel(cancelled));
  EXPECT_EQ(registryErrorOf([&] { std::rethrow_exception(outcomeOf(cancelled).second); }),
            Error::cancelled(cancelled));
  // With no error given, the completion still receives one: a null pointer is replaced by
  // disconnected(), so an empty result cannot be mistaken for success.
  registry.tearDown(nullptr);
  EXPECT_EQ(registryErrorOf([&] { std::rethrow_exception(outcomeOf(tornDown).second); }), Error::disconnected());
  EXPECT_EQ(registry.pendingCount(), 0u);
}

TEST(PanelRequestRegistryDeathTest, MaximumPendingBelowOneStopsTheProgram) {
  platform::VirtualClock clock;
  // EXPECT_DEATH runs the constructor in a child process, so the abort does not end the test run.
  // The text is matched against what the child writes to stderr, so the message must name the
  // argument.
  EXPECT_DEATH(PanelRequestRegistry(0, clock), "maximumPending");
}

TEST(PanelRequestEventTest, EqualityComparesKindAndValue) {
  EXPECT_EQ(PanelRequestEvent::result({1}), PanelRequestEvent::result({1}));
  EXPECT_NE(PanelRequestEvent::result({1}), PanelRequestEvent::result({2}));
  // The kind is compared as well as the value, so an empty result is not taken for an event that
  // carries no data.
  EXPECT_NE(PanelRequestEvent::result({}), PanelRequestEvent::cancelled());
  EXPECT_EQ(PanelRequestEvent::cancelled().kind(), PanelRequestEvent::Kind::cancelled);
  EXPECT_EQ(PanelRequestEvent::progress(PanelProgress{1, 2, {}}).progressValue().total, 2u);
}

}  // namespace
}  // namespace varda::panelkit
