/*
 * Checks that reports given to an import, export or template sink reach the function the sink was
 * made with as PanelProgress bodies. RequestQueue supplies that function and records each accepted
 * body together with the calling thread, under one mutex. The tests then compare the recorded
 * bodies with what PanelWireConversion builds, or decode their detail with PanelCodec. The
 * function points back at its queue, so a queue has to outlive the sinks that use it.
 */
#include "Orvin2PanelDaemon/PanelWire/PanelProgressSink.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Orvin2PanelDaemon/PanelWire/PanelWireConversion.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCodec.h"

namespace orvin2 {
namespace {

using varda::panelkit::PanelCodec;
using varda::panelkit::PanelProgress;

// Stands in for the progress function the router hands a handler: it records what it is given, on
// which thread, and refuses everything once closed, as the router's does when the handler returns.
class RequestQueue {
 public:
  // The returned function captures this queue by address, which is why the tests declare the queue
  // before the sink. It may be called from several threads at once.
  PanelProgressSink::Progress function() {
    return [this](const PanelProgress& update) {
      // The open check and both appends share one lock, so no report can slip in once close() has
      // returned.
      std::lock_guard lock(mutex_);
      if (!open_) return;
      received_.push_back(update);
      threads_.push_back(std::this_thread::get_id());
    };
  }
  void close() {
    std::lock_guard lock(mutex_);
    open_ = false;
  }
  // Returns a copy made under the lock, so a test can go through it without holding the mutex.
  std::vector<PanelProgress> received() const {
    std::lock_guard lock(mutex_);
    return received_;
  }
  std::vector<std::thread::id> threads() const {
    std::lock_guard lock(mutex_);
    return threads_;
  }

 private:
  mutable std::mutex mutex_;
  bool open_ = true;
  std::vector<PanelProgress> received_;
  // Grows in step with received_: the entry at an index is the thread that posted the report at
  // the same index.
  std::vector<std::thread::id> threads_;
};

// The index serves both as the phase index and as the fourth value. With three phases in the plan,
// importAt(2) becomes a body of 2 out of 3.
ImportProgress importAt(std::int64_t index, std::string detail = "step") {
  return ImportProgress{{ImportPhase::connecting, ImportPhase::importingTracks, ImportPhase::routing},
                        index,
                        std::move(detail),
                        index,
                        3};
}

TEST(PanelProgressSinkTest, EachSinkPostsEveryReportInOrderOnTheCallersThread) {
  RequestQueue queue;
  const auto importSink = PanelProgressSink::importSink(queue.function());
  const auto exportSink = PanelProgressSink::exportSink(queue.function());
  const auto templateSink = PanelProgressSink::templateSink(queue.function());

  std::vector<PanelProgress> expected;
  for (std::int64_t index = 0; index < 3; ++index) {
    importSink(importAt(index));
    // Built from a second, equal report through the conversion itself, so this test checks
    // delivery and order and leaves the content of the body to the conversion's own tests.
    expected.push_back(PanelWireConversion::panelProgress(importAt(index)));
    // Synchronous: the report is in the request's queue when the call returns.
    ASSERT_EQ(queue.received().size(), expected.size());
  }
  const ExportProgress bounce{4, 1, "Mix", "WAV 48k", 0, 2};
  exportSink(bounce);
  expected.push_back(PanelWireConversion::panelProgress(bounce));
  templateSink(SessionTemplateReadPhase::waitingForProTools);
  expected.push_back(PanelWireConversion::panelProgress(SessionTemplateReadPhase::waitingForProTools));
  // Repeats are posted, not coalesced.
  templateSink(SessionTemplateReadPhase::waitingForProTools);
  expected.push_back(expected.back());

  EXPECT_EQ(queue.received(), expected);
  // Index 4 is the first template report: three imports take 0 to 2 and the bounce takes 3.
  EXPECT_EQ(queue.received()[4].completed, 1u);  // "waitingForProTools" is 1 of 7
  EXPECT_EQ(queue.received()[4].total, 7u);
  for (const std::thread::id thread : queue.threads()) EXPECT_EQ(thread, std::this_thread::get_id());
}

// A sink may outlive the request it reports to. Calling it after the close must be harmless and
// leave the earlier report in place.
TEST(PanelProgressSinkTest, NothingReachesTheRequestAfterTheRouterClosesItsFunction) {
  RequestQueue queue;
  const auto sink = PanelProgressSink::importSink(queue.function());
  sink(importAt(0, "before"));
  queue.close();
  sink(importAt(1, "after"));
  sink(importAt(2, "after"));

  const auto received = queue.received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(PanelCodec::decode<PanelProgressFrame>(received[0].detail).detail, "before");
}

TEST(PanelProgressSinkTest, ConcurrentWorkersKeepTheirOwnOrder) {
  RequestQueue queue;
  const auto sink = PanelProgressSink::exportSink(queue.function());
  constexpr int kWorkers = 4;
  constexpr int kReports = 50;
  std::vector<std::thread> workers;
  for (int worker = 0; worker < kWorkers; ++worker) {
    // The sink is captured by reference and shared by all workers, so they are joined before it
    // goes out of scope. The worker number is copied because the loop goes on changing it.
    workers.emplace_back([&sink, worker] {
      for (int report = 0; report < kReports; ++report) {
        // The worker number travels as the print index and the report number as the completed
        // count, which lets the check below sort the mixed reports by sender.
        sink(ExportProgress{kReports, report, "worker " + std::to_string(worker), "WAV", worker, kWorkers});
      }
    });
  }
  for (std::thread& worker : workers) worker.join();

  // Holds, for each worker, the report number expected next. Reports of different workers may
  // interleave freely, but worker 2 must deliver 0, then 1, and so on. With the total of 4 * 50 =
  // 200 checked first, a lost, repeated or swapped report fails.
  std::vector<std::int64_t> next(kWorkers, 0);
  const auto received = queue.received();
  ASSERT_EQ(received.size(), static_cast<std::size_t>(kWorkers * kReports));
  for (const PanelProgress& update : received) {
    const auto frame = PanelCodec::decode<PanelExportProgressFrame>(update.detail);
    ASSERT_EQ(frame.completedBounces, next[static_cast<std::size_t>(frame.printIndex)]);
    ++next[static_cast<std::size_t>(frame.printIndex)];
  }
}

// The byte 0xFF never occurs in valid UTF-8, so the frame cannot be encoded. The counts do not
// depend on the frame and still arrive, with an empty detail. The space after the escape matters,
// since a following hex digit would be read as part of it.
TEST(PanelProgressSinkTest, UnencodableReportStillMovesTheBar) {
  RequestQueue queue;
  PanelProgressSink::importSink(queue.function())(importAt(2, "bad \xff text"));
  const auto received = queue.received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].completed, 2u);
  EXPECT_EQ(received[0].total, 3u);
  EXPECT_TRUE(received[0].detail.empty());
}

// An empty function must be noticed by the sink itself, which drops the report instead of calling
// it.
TEST(PanelProgressSinkTest, EmptyRouterFunctionDropsReports) {
  EXPECT_NO_THROW(PanelProgressSink::importSink({})(importAt(0)));
  EXPECT_NO_THROW(PanelProgressSink::exportSink({})(ExportProgress{}));
  EXPECT_NO_THROW(PanelProgressSink::templateSink({})(SessionTemplateReadPhase::readingCache));
}

}  // namespace
}  // namespace orvin2
