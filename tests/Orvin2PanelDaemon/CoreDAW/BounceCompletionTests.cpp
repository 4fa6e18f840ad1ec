// The settle wait of a bounce's files, on real files the test grows and a virtual clock: when it
// ends, when it gives up, what it counts, and a stop request.
#include "Orvin2PanelDaemon/CoreDAW/BounceCompletion.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <stop_token>
#include <string>

#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

void writeBytes(const fs::path& file, std::size_t count) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << std::string(count, 'x');
}

class BounceCompletionTest : public testing::Test {
 protected:
  // Waits for the bounce "Mix" on its own thread, moving virtual time on whenever it pauses; before
  // each pause's end `eachPause` runs with the pause's number (from 0). Returns the pauses taken
  // and what the wait threw, if anything.
  std::pair<int, std::exception_ptr> wait(const std::function<void(int)>& eachPause = {}, std::stop_token stop = {}) {
    auto waiting = std::async(std::launch::async, [&] {
      BounceCompletion::waitUntilSettled(folder.path(), "Mix", clock, stop);
    });
    int pauses = 0;
    while (waiting.wait_for(1ms) != std::future_status::ready) {
      if (clock.sleeperCount() == 0) continue;
      if (eachPause) eachPause(pauses);
      ++pauses;
      clock.advanceToNextWake();
    }
    try {
      waiting.get();
      return {pauses, nullptr};
    } catch (...) {
      return {pauses, std::current_exception()};
    }
  }

  ::testsupport::TemporaryFolder folder{"bounce-completion"};
  platform::VirtualClock clock;
};

TEST_F(BounceCompletionTest, SettlesOnceTheSizeHasStayedTheSameForThreeHundredMilliseconds) {
  struct Case {
    const char* label;
    int growingPauses;  // the file grows before the end of each of these first pauses
    int expectedPauses;
  } cases[] = {{"alreadyComplete", 0, 3}, {"growsForThreeLooks", 3, 6}, {"growsForTenLooks", 10, 13}};
  for (const Case& c : cases) {
    writeBytes(folder.path() / "Mix.wav", 100);
    const auto [pauses, error] = wait([&](int pause) {
      if (pause < c.growingPauses) writeBytes(folder.path() / "Mix.wav", 100 * (pause + 2));
    });
    EXPECT_FALSE(error) << c.label;
    EXPECT_EQ(pauses, c.expectedPauses) << c.label;
  }
}

TEST_F(BounceCompletionTest, GivesUpAfterAboutEightSecondsSayingWhetherAnythingWasWritten) {
  struct Case {
    const char* label;
    std::function<void(int)> eachPause;
    std::string expected;
  } cases[] = {
      // The workstation wrote elsewhere, or started nothing: the user learns where nothing came.
      {"nothing", {}, "Pro Tools wrote no file for Mix \u2014 nothing of that name in '" + folder.path().string() + "'"},
      {"an empty file", [&](int pause) { if (pause == 3) writeBytes(folder.path() / "Mix.wav", 0); },
       "Bounce file never settled: Mix"},
      {"a file that keeps growing", [&](int pause) { writeBytes(folder.path() / "Mix.wav", 10 * (pause + 1)); },
       "Bounce file never settled: Mix"},
  };
  for (const Case& c : cases) {
    fs::remove(folder.path() / "Mix.wav");
    const auto [pauses, error] = wait(c.eachPause);
    EXPECT_EQ(pauses, BounceCompletion::kMaxPauses) << c.label;
    EXPECT_EQ(BounceCompletion::kPause * BounceCompletion::kMaxPauses, 8100ms);
    ASSERT_TRUE(error) << c.label;
    try {
      std::rethrow_exception(error);
    } catch (const CoreError& e) {
      EXPECT_EQ(e.kind(), CoreError::Kind::automationFailed);
      EXPECT_EQ(e.localizedDescription(), c.expected) << c.label;
    }
  }
}

TEST_F(BounceCompletionTest, CountsEveryRegularFileOfTheNameButNoLinkAndNoOtherName) {
  writeBytes(folder.path() / "Mix.L.wav", 10);
  writeBytes(folder.path() / "Mix (earlier).wav", 20);
  writeBytes(folder.path() / "Other.wav", 40);
  writeBytes(folder.path() / "mix.wav", 80);  // letter case counts
  fs::create_directories(folder.path() / "Mix folder");
  ::testsupport::TemporaryFolder elsewhere{"bounce-completion-outside"};
  writeBytes(elsewhere.path() / "big.wav", 1000);
  fs::create_symlink(elsewhere.path() / "big.wav", folder.path() / "Mix link.wav");
  // A name in decomposed form belongs to the bounce named in composed form.
  writeBytes(folder.path() / "Cafe\xCC\x81.wav", 160);

  EXPECT_EQ(BounceCompletion::matchingSize(folder.path(), "Mix"), 30u);
  EXPECT_EQ(BounceCompletion::matchingSize(folder.path(), "Caf\xC3\xA9"), 160u);
  EXPECT_EQ(BounceCompletion::matchingSize(folder.path() / "missing", "Mix"), 0u);
}

TEST_F(BounceCompletionTest, AStopEndsTheWaitAtOnceWithCancellation) {
  writeBytes(folder.path() / "Mix.wav", 100);
  std::stop_source stop;
  const auto [pauses, error] = wait([&](int) { stop.request_stop(); }, stop.get_token());
  EXPECT_EQ(pauses, 1);
  ASSERT_TRUE(error);
  EXPECT_THROW(std::rethrow_exception(error), platform::CancellationError);
}

}  // namespace
}  // namespace orvin2
