// The background persister over a pool of the test's own: jobs run off the calling thread, one
// after another in the order queued, survive the persister, and the pool's join waits for them.
// Jobs that must hold still wait on gates the test opens; nothing is timed.
#include "Orvin2PanelUI/CoreServices/Persistence/BackgroundPersister.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace orvin2 {
namespace {

using ::testing::ElementsAre;

// What the jobs did, in the order they did it, from any thread.
class Journal {
 public:
  void note(std::string event) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
  }
  std::vector<std::string> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> events_;
};

// A job that notes its start, waits for its gate, then notes its end.
std::function<void()> gatedJob(Journal& journal, std::string name, std::shared_future<void> gate) {
  return [&journal, name = std::move(name), gate] {
    journal.note(name + " starts");
    gate.wait();
    journal.note(name + " ends");
  };
}

TEST(BackgroundPersisterTest, JobsRunOffTheCallingThreadOneAfterAnotherInTheOrderQueued) {
  BackgroundWriterPool pool;
  Journal journal;
  std::promise<void> openA;
  std::promise<void> aStarted;
  std::optional<std::thread::id> worker;
  {
    BackgroundPersister persister(pool);
    persister.enqueue([&] {
      worker = std::this_thread::get_id();
      journal.note("A starts");
      aStarted.set_value();
      openA.get_future().wait();
      journal.note("A ends");
    });
    persister.enqueue([&] { journal.note("B runs"); });
    persister.enqueue([&] { journal.note("C runs"); });
    // A is running and holds the chain: B has not started behind it.
    aStarted.get_future().wait();
    EXPECT_THAT(journal.events(), ElementsAre("A starts"));
    openA.set_value();
  }
  pool.joinAll();
  EXPECT_THAT(journal.events(), ElementsAre("A starts", "A ends", "B runs", "C runs"));
  ASSERT_TRUE(worker.has_value());
  EXPECT_NE(*worker, std::this_thread::get_id());
}

TEST(BackgroundPersisterTest, QueuedJobsOutliveThePersisterAndTheJoinWaitsForThem) {
  BackgroundWriterPool pool;
  Journal journal;
  std::promise<void> gate;
  {
    BackgroundPersister persister(pool);
    persister.enqueue(gatedJob(journal, "first", gate.get_future().share()));
    for (int i = 0; i < 3; ++i) persister.enqueue([&journal, i] { journal.note("then " + std::to_string(i)); });
  }  // released with every job still waiting behind the gate
  EXPECT_EQ(pool.threadCount(), 1u);
  std::thread opener([&] { gate.set_value(); });
  pool.joinAll();  // returns only once the chain has drained and its thread ended
  opener.join();
  EXPECT_THAT(journal.events(), ElementsAre("first starts", "first ends", "then 0", "then 1", "then 2"));
  EXPECT_EQ(pool.threadCount(), 0u);

  // With the pool joined there is no writer left: a last job runs at once on the caller's thread.
  BackgroundPersister late(pool);
  std::optional<std::thread::id> ranOn;
  late.enqueue([&] { ranOn = std::this_thread::get_id(); });
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(BackgroundPersisterTest, ASlowDocumentDoesNotHoldUpAnother) {
  BackgroundWriterPool pool;
  Journal journal;
  std::promise<void> slowGate;
  BackgroundPersister recents(pool);
  BackgroundPersister library(pool);
  recents.enqueue(gatedJob(journal, "recents", slowGate.get_future().share()));
  std::promise<void> libraryWritten;
  library.enqueue([&] {
    journal.note("library written");
    libraryWritten.set_value();
  });
  libraryWritten.get_future().wait();  // would never return if the two shared one chain
  slowGate.set_value();
  pool.joinAll();
  EXPECT_THAT(journal.events(), ::testing::Contains("library written"));
  EXPECT_THAT(journal.events(), ::testing::Contains("recents ends"));
}

}  // namespace
}  // namespace orvin2
