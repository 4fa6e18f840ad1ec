// The settle wait of a bounce's files, on real files the test grows and a virtual clock: when it
// ends (after the quiet span, longer once the files were seen changing), when it gives up, what it
// counts, and a stop request.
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
  struct Waited {
    int pauses = 0;
    std::chrono::milliseconds elapsed{};
    std::exception_ptr error;
  };

  // Waits for the bounce "Mix" on its own thread, moving virtual time on whenever it pauses; before
  // each pause's end `eachPause` runs with the pause's number (from 0). Returns the pauses taken,
  // the virtual time they took and what the wait threw, if anything.
  Waited wait(const std::function<void(int)>& eachPause = {}, std::stop_token stop = {}) {
    const auto start = clock.now();
    auto waiting = std::async(std::launch::async, [&] {
      BounceCompletion::waitUntilSettled(folder.path(), "Mix", clock, stop);
    });
    Waited waited;
    while (waiting.wait_for(1ms) != std::future_status::ready) {
      if (clock.sleeperCount() == 0) continue;
      if (eachPause) eachPause(waited.pauses);
      ++waited.pauses;
      clock.advanceToNextWake();
    }
    waited.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(clock.now() - start);
    try {
      waiting.get();
    } catch (...) {
      waited.error = std::current_exception();
    }
    return waited;
  }

  // The time at the end of pause `pause`, from the first look.
  static std::chrono::milliseconds endOf(int pause) { return BounceCompletion::kLookInterval * (pause + 1); }

  ::testsupport::TemporaryFolder folder{"bounce-completion"};
  platform::VirtualClock clock;
};

TEST_F(BounceCompletionTest, SettlesOnceTheFilesHaveStayedTheSameForTheQuietSpan) {
  const fs::path file = folder.path() / "Mix.wav";
  // Pauses are 25 ms: a step every fourth pause is a workstation writing every 100 ms.
  const auto stepEvery100ms = [](int pause) { return pause % 4 == 3; };
  struct Case {
    const char* label;
    std::function<bool(int)> writesBefore;  // the file changes before the end of these pauses
    std::chrono::milliseconds expected;
  } cases[] = {
      // Whole at the answer: one and a half of the workstation's writing steps.
      {"alreadyComplete", [](int) { return false; }, BounceCompletion::kQuietSpan},
      // Seen growing, the file is given three of its steps after its last change.
      {"growsOverTheFirstThreeLooks", [](int pause) { return pause < 3; }, endOf(2) + BounceCompletion::kGrowingQuietSpan},
      // A workstation that writes once more, one step after its answer, is waited for.
      {"writesOnceAStepAfterTheAnswer", [](int pause) { return pause == 3; },
       endOf(3) + BounceCompletion::kGrowingQuietSpan},
      {"writesThreeStepsAfterTheAnswer", [&](int pause) { return stepEvery100ms(pause) && pause < 12; },
       endOf(11) + BounceCompletion::kGrowingQuietSpan},
  };
  for (const Case& c : cases) {
    writeBytes(file, 100);
    std::size_t size = 100;
    const Waited waited = wait([&](int pause) {
      if (c.writesBefore(pause)) writeBytes(file, size += 100);
    });
    EXPECT_FALSE(waited.error) << c.label;
    EXPECT_EQ(waited.elapsed, c.expected) << c.label;
    EXPECT_EQ(waited.pauses, c.expected / BounceCompletion::kLookInterval) << c.label;
  }
}

TEST_F(BounceCompletionTest, AFileRewrittenInPlaceAtTheSameSizeIsStillBeingWritten) {
  // A workstation that writes its header last changes the file's time, not its size.
  const fs::path file = folder.path() / "Mix.wav";
  writeBytes(file, 100);
  const auto written = fs::last_write_time(file);
  const Waited waited = wait([&](int pause) {
    if (pause == 4) fs::last_write_time(file, written + 1s);
  });
  EXPECT_FALSE(waited.error);
  EXPECT_EQ(waited.elapsed, endOf(4) + BounceCompletion::kGrowingQuietSpan);
}

TEST_F(BounceCompletionTest, GivesUpAfterEightSecondsSayingWhetherAnythingWasWritten) {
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
    const Waited waited = wait(c.eachPause);
    EXPECT_EQ(waited.elapsed, BounceCompletion::kLimit) << c.label;
    EXPECT_EQ(BounceCompletion::kLimit, 8s);
    ASSERT_TRUE(waited.error) << c.label;
    try {
      std::rethrow_exception(waited.error);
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
  const Waited waited = wait([&](int) { stop.request_stop(); }, stop.get_token());
  EXPECT_EQ(waited.pauses, 1);
  ASSERT_TRUE(waited.error);
  EXPECT_THROW(std::rethrow_exception(waited.error), platform::CancellationError);
}

}  // namespace
}  // namespace orvin2
