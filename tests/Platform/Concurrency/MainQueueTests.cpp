/*
 * Exercises a serial task queue from outside threads and from its own tasks: posting order,
 * results and exceptions passed back by sync, nested calls, and shutdown. The tests share plain
 * variables with the tasks and read them only after waitUntilIdle, or after joining the thread
 * that ran shutdown, so those calls must come before the checks.
 */
#include "Platform/Concurrency/MainQueue.h"

#include "Platform/Concurrency/CancellationError.h"

#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace platform {
namespace {

TEST(MainQueueTest, RunsEachProducersTasksInPostingOrder) {
  constexpr int kProducers = 4;
  constexpr int kTasksEach = 500;
  MainQueue queue;
  // Touched only by tasks, which never overlap; read after waitUntilIdle.
  std::vector<std::pair<int, int>> ran;
  int offQueue = 0;

  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([&, p] {
      for (int i = 0; i < kTasksEach; ++i) {
        queue.post([&, p, i] {
          if (!queue.isCurrent()) ++offQueue;
          ran.emplace_back(p, i);
        });
      }
    });
  }
  // Join first: the queue can fall idle between posts, so waiting while producers still run could
  // return before the last task was posted.
  for (auto& producer : producers) producer.join();
  queue.waitUntilIdle();

  ASSERT_EQ(ran.size(), static_cast<std::size_t>(kProducers * kTasksEach));
  EXPECT_EQ(offQueue, 0);
  // Tasks of different producers may interleave freely; only the indexes within one producer must
  // run 0, 1, 2 and so on, so each producer has its own expected next index.
  std::vector<int> next(kProducers, 0);
  for (const auto& [producer, index] : ran) {
    EXPECT_EQ(index, next[producer]) << "producer " << producer;
    next[producer] = index + 1;
  }
}

TEST(MainQueueTest, SyncReturnsTheResultComputedOnTheQueue) {
  MainQueue queue;
  EXPECT_FALSE(queue.isCurrent());
  EXPECT_EQ(queue.sync([&] { return queue.isCurrent() ? 42 : -1; }), 42);

  int value = 1;
  // The explicit int& return type matters: without it the lambda would return a copy, and the
  // address check below could not show that sync passes references through.
  int& same = queue.sync([&]() -> int& { return value; });
  EXPECT_EQ(&same, &value);

  auto moveOnly = queue.sync([] { return std::make_unique<std::string>("moved out"); });
  EXPECT_EQ(*moveOnly, "moved out");
}

TEST(MainQueueTest, SyncRethrowsTheTasksExceptionUnchanged) {
  MainQueue queue;
  EXPECT_THROW(queue.sync([]() -> int { throw std::runtime_error("failed on the queue"); }), std::runtime_error);
  EXPECT_THROW(queue.sync([] { throw CancellationError(); }), CancellationError);
  // The queue keeps working after a failed sync.
  EXPECT_EQ(queue.sync([] { return 7; }), 7);
}

TEST(MainQueueTest, SyncFromTheQueueItselfRunsInline) {
  MainQueue queue;
  std::vector<std::string> order;  // touched only on the queue
  queue.post([&] {
    order.push_back("outer starts");
    // The queue is still busy with the outer task, so queueing this one and waiting for it would
    // never end; it runs at once, ahead of the task posted below.
    const int inner = queue.sync([&] {
      order.push_back("inner");
      return 7;
    });
    order.push_back("outer ends with " + std::to_string(inner));
    // The running task would be waiting for itself to finish, so both calls throw instead of
    // blocking.
    EXPECT_THROW(queue.waitUntilIdle(), std::logic_error);
    EXPECT_THROW(queue.shutdown(), std::logic_error);
  });
  queue.post([&] { order.push_back("next task"); });
  queue.waitUntilIdle();
  EXPECT_EQ(order, (std::vector<std::string>{"outer starts", "inner", "outer ends with 7", "next task"}));
}

TEST(MainQueueTest, ShutdownRunsTheQueuedTasksThenRefusesNewOnes) {
  MainQueue queue;
  std::latch release(1);
  // Starts as true so that the final check also fails if the first task never stores the result of
  // its post.
  bool followUpAccepted = true;
  int ran = 0;
  // The first task holds the queue until shutdown has begun, so the rest are still queued then.
  queue.post([&] {
    release.wait();
    followUpAccepted = queue.post([] {});
  });
  for (int i = 0; i < 100; ++i) queue.post([&] { ++ran; });

  std::thread stopper([&] { queue.shutdown(); });
  // post starts failing as soon as shutdown has begun; the no-ops accepted before that just run.
  while (queue.post([] {})) std::this_thread::yield();
  // Reached only once a post has been refused, so the first task's own post is certain to come
  // after shutdown began.
  release.count_down();
  stopper.join();

  EXPECT_EQ(ran, 100);
  EXPECT_FALSE(followUpAccepted);
  EXPECT_THROW(queue.sync([] { return 0; }), MainQueueStoppedError);
  queue.shutdown();  // idempotent
}

}  // namespace
}  // namespace platform
