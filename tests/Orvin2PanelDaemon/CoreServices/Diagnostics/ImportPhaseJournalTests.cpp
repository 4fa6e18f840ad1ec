/*
 * Exercises ImportPhaseJournal, which keeps one small file, import-phase.txt, with just the latest
 * phase: time, process id, phase and detail, joined by " | ". A virtual clock supplies the time,
 * so the stamps are exact, and the logs folder is passed with each call. Covered are overwriting,
 * clearing, a folder that cannot be made and several threads writing at once.
 */
#include "Orvin2Shared/CoreDAW/ImportPhaseJournal.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Concurrency/VirtualClock.h"
#include "tests/Orvin2PanelDaemon/CoreServices/Diagnostics/DiagnosticsTestSupport.h"
#include "tests/Orvin2PanelDaemon/Support/DaemonTestSupport.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class ImportPhaseJournalTest : public ::testing::Test {
 protected:
  fs::path logs() const { return folder.path() / "Application Support" / "com.varda-co.orvin2" / "Logs"; }
  std::string journal() const { return daemontest::readFile(logs() / "import-phase.txt"); }
  std::string pid() const { return std::to_string(::getpid()); }

  daemontest::ScopedTemporaryFolder folder;
  // The extra 750 ms show that stamps are cut to whole seconds, not rounded: the record reads
  // 09:15:02, and 61 s later 09:16:03.
  platform::VirtualClock clock{platform::Clock::TimePoint{}, daemontest::march14(9h, 15min, 2s, 750ms)};
  // Must stay below clock, since members are built in declaration order and this one is built from
  // it.
  ImportPhaseJournal phases{clock};
};

TEST_F(ImportPhaseJournalTest, ARecordMakesTheFolderAndTheLastRecordWins) {
  phases.record("connecting", "Connecting to Pro Tools", logs());
  clock.advance(61s);
  phases.record("processingAudio", "Processing audio 3 of 12", logs());

  EXPECT_EQ(journal(), "2025-03-14T09:16:03Z | " + pid() + " | processingAudio | Processing audio 3 of 12");
}

// Nothing is escaped, so whoever reads the file must take everything after the third separator as
// the detail, further separators and line breaks included.
TEST_F(ImportPhaseJournalTest, TheFieldsAreWrittenAsGiven) {
  phases.record("routing", "Bus A | Bus B\nnext", logs());
  EXPECT_EQ(journal(), "2025-03-14T09:15:02Z | " + pid() + " | routing | Bus A | Bus B\nnext");
}

TEST_F(ImportPhaseJournalTest, ClearRemovesTheFileAndIsQuietWithoutOne) {
  phases.clear(logs());  // no folder, no file: nothing happens
  phases.record("routing", "", logs());
  phases.clear(logs());
  EXPECT_FALSE(fs::exists(logs() / "import-phase.txt"));
  EXPECT_TRUE(fs::is_directory(logs()));
}

TEST_F(ImportPhaseJournalTest, AFolderThatCannotBeMadeIsIgnored) {
  // A plain file stands where the parent folder would have to be, so making Logs below it fails.
  daemontest::writeFile(folder.path() / "blocked", "x");
  phases.record("routing", "detail", folder.path() / "blocked" / "Logs");
  phases.clear(folder.path() / "blocked" / "Logs");
  EXPECT_EQ(daemontest::readFile(folder.path() / "blocked"), "x");
}

TEST_F(ImportPhaseJournalTest, ConcurrentRecordsLeaveOneWholeLine) {
  std::vector<std::jthread> writers;
  for (int i = 0; i < 4; ++i) {
    writers.emplace_back([this, i] {
      for (int n = 0; n < 25; ++n) phases.record("processingAudio", "writer " + std::to_string(i), logs());
    });
  }
  // Destroying the jthreads joins them, so the journal is read after the last write.
  writers.clear();
  const std::string text = journal();
  EXPECT_EQ(text.rfind("2025-03-14T09:15:02Z | " + pid() + " | processingAudio | writer ", 0), 0u) << text;
  // Writer numbers have one digit, so all records are equally long; any other length would mean
  // mixed or appended ones.
  EXPECT_EQ(text.size(), std::string("2025-03-14T09:15:02Z | ").size() + pid().size() +
                             std::string(" | processingAudio | writer 0").size());
}

}  // namespace
}  // namespace orvin2
