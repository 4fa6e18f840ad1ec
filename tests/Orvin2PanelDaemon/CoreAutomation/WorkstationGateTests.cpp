// The rule every driver of the workstation's user interface follows: one gesture sequence at a time
// through the WorkstationGate, in the order the sequences asked, a cancelled waiter leaving the
// others' order intact, and a holder that asks again refused at once rather than left waiting for
// itself.
#include "Orvin2PanelDaemon/CoreAutomation/WorkstationGate.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Concurrency/CancellationError.h"
#include "tests/Support/OneShotGate.h"

namespace orvin2 {
namespace {

class WorkstationGateTest : public ::testing::Test {
 protected:
  // Starts a request thread that asks for the gate and, holding it, performs the gesture sequence
  // "<name>1", "<name>2", "<name>3"; returns once it waits in the queue, so the order of these calls
  // is the order of arrival.
  void startSequence(const std::string& name, std::stop_token stop = {}) {
    const std::size_t queued = gate.waitingCount();
    threads.emplace_back([this, name, stop] {
      try {
        const WorkstationGate::Ticket ticket = gate.acquire(stop);
        for (int gesture = 1; gesture <= 3; ++gesture) record(name + std::to_string(gesture));
      } catch (const platform::CancellationError&) {
        record(name + " cancelled");
      }
    });
    gate.waitForWaiters(queued + 1);
  }

  void record(const std::string& step) {
    std::lock_guard lock(mutex);
    steps.push_back(step);
  }

  std::vector<std::string> recorded() {
    std::lock_guard lock(mutex);
    return steps;
  }

  void joinAll() {
    for (std::thread& thread : threads) thread.join();
    threads.clear();
  }

  void TearDown() override { joinAll(); }

  WorkstationGate gate;
  std::mutex mutex;
  std::vector<std::string> steps;
  std::vector<std::thread> threads;
};

TEST_F(WorkstationGateTest, ThreeWaitingSequencesRunWholeInTheOrderTheyAsked) {
  WorkstationGate::Ticket job = gate.acquire({});  // a job's sequence is under way
  startSequence("routes");
  startSequence("retry");
  startSequence("template");
  EXPECT_TRUE(recorded().empty()) << "no gesture while the job's sequence holds the gate";

  job.release();
  joinAll();

  EXPECT_EQ(recorded(), (std::vector<std::string>{"routes1", "routes2", "routes3", "retry1", "retry2", "retry3",
                                                  "template1", "template2", "template3"}));
  EXPECT_FALSE(gate.isHeld());
}

TEST_F(WorkstationGateTest, ACancelledWaiterLeavesAtOnceAndTheOthersKeepTheirOrder) {
  WorkstationGate::Ticket job = gate.acquire({});
  std::stop_source cancelRetry;
  startSequence("routes");
  startSequence("retry", cancelRetry.get_token());
  startSequence("template");

  cancelRetry.request_stop();
  threads[1].join();  // it leaves while the job still holds the gate
  EXPECT_EQ(recorded(), std::vector<std::string>{"retry cancelled"});
  EXPECT_EQ(gate.waitingCount(), 2u);

  job.release();
  threads[0].join();
  threads[2].join();
  threads.clear();
  EXPECT_EQ(recorded(), (std::vector<std::string>{"retry cancelled", "routes1", "routes2", "routes3", "template1",
                                                  "template2", "template3"}));
}

TEST_F(WorkstationGateTest, ReleasingHandsTheGateToTheNextWaiterBeforeAnyLaterCaller) {
  WorkstationGate::Ticket job = gate.acquire({});
  ::testsupport::OneShotGate confirm;  // the waiter's sequence waits here for its dialog
  threads.emplace_back([this, &confirm] {
    const WorkstationGate::Ticket ticket = gate.acquire({});
    record("routes1");
    confirm.wait({});
    record("routes2");
  });
  gate.waitForWaiters(1);

  job.release();
  // The gate went straight to the waiter: a sequence asking now, even before the waiter has woken,
  // does not get in ahead of it.
  EXPECT_FALSE(gate.tryAcquire().has_value());

  confirm.open();
  joinAll();
  EXPECT_EQ(recorded(), (std::vector<std::string>{"routes1", "routes2"}));
  EXPECT_TRUE(gate.tryAcquire().has_value()) << "free again once the waiter's sequence ended";
}

TEST_F(WorkstationGateTest, AHolderThatAsksAgainIsRefusedAtOnceInsteadOfWaitingForItself) {
  WorkstationGate::Ticket held = gate.acquire({});
  EXPECT_TRUE(gate.isHeldByThisThread());
  EXPECT_THROW(gate.acquire({}), WorkstationGateReentry);
  EXPECT_THROW((void)gate.tryAcquire(), WorkstationGateReentry);
  std::stop_source stopped;
  stopped.request_stop();
  EXPECT_THROW(gate.acquire(stopped.get_token()), WorkstationGateReentry) << "a programming error, whatever the token";
  EXPECT_TRUE(held.holdsGate()) << "the refused ask leaves the holder holding";
  EXPECT_EQ(gate.waitingCount(), 0u) << "and takes no place in the queue";

  // The gate handed to a waiter makes that thread the holder, and this one no longer.
  threads.emplace_back([this] {
    const WorkstationGate::Ticket ticket = gate.acquire({});
    try {
      const WorkstationGate::Ticket again = gate.acquire({});
      record("taken twice");
    } catch (const WorkstationGateReentry& error) {
      record(error.what());
    }
  });
  gate.waitForWaiters(1);
  held.release();
  EXPECT_FALSE(gate.isHeldByThisThread());
  joinAll();
  EXPECT_EQ(recorded(), std::vector<std::string>{std::string(WorkstationGateReentry::kMessage)});

  // Released, the same thread takes it again as anyone would.
  EXPECT_TRUE(gate.acquire({}).holdsGate());
  EXPECT_FALSE(gate.isHeld());
}

}  // namespace
}  // namespace orvin2
