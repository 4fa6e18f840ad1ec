/*
 * Checks that destroying a task group stops and joins its tasks, and that a running task may add
 * another until a stop is requested. Latches hold each test until its tasks have really run.
 */
#include "Platform/Concurrency/TaskGroup.h"

#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Concurrency/SteadyClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <stop_token>

namespace platform {
namespace {

using namespace std::chrono_literals;

TEST(TaskGroupTest, DestructionStopsAndJoinsEveryTask) {
  constexpr int kTasks = 3;
  std::atomic<int> cancelled{0};
  std::latch started(kTasks);
  {
    TaskGroup group;
    for (int i = 0; i < kTasks; ++i) {
      ASSERT_TRUE(group.spawn([&](std::stop_token token) {
        started.count_down();
        try {
          SteadyClock::shared().sleepFor(24h, token);
        } catch (const CancellationError&) {
          ++cancelled;
          throw;  // how a cancelled task ends; the group swallows it
        }
      }));
    }
    // Returns once the three tasks have begun. Their sleep lasts a day, so none can end by itself
    // and the count below is exact. The group's destructor then has to cut the sleeps short.
    started.wait();
    EXPECT_EQ(group.runningCount(), static_cast<std::size_t>(kTasks));
  }
  EXPECT_EQ(cancelled.load(), kTasks);
}

TEST(TaskGroupTest, TasksMaySpawnTasksUntilStopIsRequested) {
  TaskGroup group;
  std::latch innerRan(1);
  ASSERT_TRUE(group.spawn([&](std::stop_token) {
    EXPECT_TRUE(group.spawn([&](std::stop_token) { innerRan.count_down(); }));
  }));
  innerRan.wait();

  group.requestStop();
  EXPECT_FALSE(group.spawn([](std::stop_token) { ADD_FAILURE() << "started after stop"; }));
  group.stopAndJoin();
  EXPECT_EQ(group.runningCount(), 0u);
}

}  // namespace
}  // namespace platform
