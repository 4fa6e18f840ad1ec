#include "Platform/Concurrency/FifoGate.h"

#include "Platform/Concurrency/CancellationError.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>

namespace platform {
namespace {

class FifoGateTest : public ::testing::Test {
 protected:
  // Starts a thread that queues on the (held) gate and, once it holds the gate, records `label`;
  // returns only after that thread has taken its place in the queue, so arrival order is the order
  // of these calls.
  void startWaiter(int label, std::stop_token token = {}) {
    const std::size_t queued = gate.waitingCount();
    threads.emplace_back([this, label, token] {
      try {
        const FifoGate::Ticket ticket = gate.acquire(token);
        std::lock_guard lock(mutex);
        acquired.push_back(label);
      } catch (const CancellationError&) {
        std::lock_guard lock(mutex);
        cancelled.push_back(label);
      }
    });
    gate.waitForWaiters(queued + 1);
  }
  void joinAll() {
    for (auto& thread : threads) thread.join();
    threads.clear();
  }
  void TearDown() override { joinAll(); }

  FifoGate gate;
  std::mutex mutex;
  std::vector<int> acquired;   // in order of acquisition
  std::vector<int> cancelled;
  std::vector<std::thread> threads;
};

TEST_F(FifoGateTest, ServesWaitersInArrivalOrder) {
  FifoGate::Ticket holder = gate.acquire({});
  constexpr int kWaiters = 8;
  for (int i = 0; i < kWaiters; ++i) startWaiter(i);
  EXPECT_TRUE(gate.isHeld());
  EXPECT_EQ(gate.waitingCount(), static_cast<std::size_t>(kWaiters));

  holder.release();
  joinAll();
  EXPECT_EQ(acquired, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_FALSE(gate.isHeld());
  EXPECT_EQ(gate.waitingCount(), 0u);
}

TEST_F(FifoGateTest, CancelledWaiterLeavesAtOnceWithoutDisturbingTheOthers) {
  struct Case {
    int cancel;
    std::vector<int> expectedOrder;
  };
  const Case cases[] = {
      {0, {1, 2}},  // front of the queue
      {1, {0, 2}},  // middle
      {2, {0, 1}},  // back
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cancel);
    acquired.clear();
    cancelled.clear();
    FifoGate::Ticket holder = gate.acquire({});
    std::stop_source stops[3];
    for (int i = 0; i < 3; ++i) startWaiter(i, stops[i].get_token());

    stops[c.cancel].request_stop();
    // Ends while the gate is still held: the cancelled waiter does not wait for its turn.
    threads[static_cast<std::size_t>(c.cancel)].join();
    EXPECT_EQ(cancelled, std::vector<int>{c.cancel});
    EXPECT_EQ(gate.waitingCount(), 2u);
    EXPECT_TRUE(acquired.empty());

    holder.release();
    for (std::size_t i = 0; i < threads.size(); ++i) {
      if (static_cast<int>(i) != c.cancel) threads[i].join();
    }
    threads.clear();
    EXPECT_EQ(acquired, c.expectedOrder);
    EXPECT_FALSE(gate.isHeld());
  }
}

TEST_F(FifoGateTest, StoppedCallerNeverTakesTheGate) {
  std::stop_source stop;
  stop.request_stop();
  EXPECT_THROW(gate.acquire(stop.get_token()), CancellationError);
  EXPECT_FALSE(gate.isHeld());
}

TEST_F(FifoGateTest, TryAcquireTakesOnlyAFreeGate) {
  std::optional<FifoGate::Ticket> first = gate.tryAcquire();
  ASSERT_TRUE(first.has_value());
  EXPECT_TRUE(first->holdsGate());
  EXPECT_FALSE(gate.tryAcquire().has_value());

  startWaiter(1);
  EXPECT_FALSE(gate.tryAcquire().has_value());  // no overtaking the waiter
  first.reset();
  joinAll();
  EXPECT_EQ(acquired, std::vector<int>{1});
  EXPECT_TRUE(gate.tryAcquire().has_value());
}

TEST_F(FifoGateTest, TicketReleasesExactlyOnce) {
  std::optional<FifoGate::Ticket> original = gate.tryAcquire();
  ASSERT_TRUE(original.has_value());
  FifoGate::Ticket moved = std::move(*original);
  EXPECT_FALSE(original->holdsGate());
  original.reset();  // the moved-from ticket releases nothing
  EXPECT_TRUE(gate.isHeld());

  moved.release();
  EXPECT_FALSE(gate.isHeld());
  std::optional<FifoGate::Ticket> next = gate.tryAcquire();
  ASSERT_TRUE(next.has_value());
  moved.release();  // a released ticket releases nothing, not even the next holder's hold
  EXPECT_TRUE(gate.isHeld());

  // Move-assigning onto a holding ticket releases what it held.
  FifoGate other;
  std::optional<FifoGate::Ticket> otherTicket = other.tryAcquire();
  ASSERT_TRUE(otherTicket.has_value());
  *otherTicket = std::move(*next);
  EXPECT_FALSE(other.isHeld());
  EXPECT_TRUE(gate.isHeld());
  otherTicket.reset();
  EXPECT_FALSE(gate.isHeld());
}

}  // namespace
}  // namespace platform
