/*
 * Runs LogArchiveCleanup over a folder of made-up archives and compares the names left afterwards.
 * Two rules are covered: archives older than fourteen days go, and beyond a total of 20 MiB the
 * oldest go first. Live .log files and other names are neither removed nor counted. Age comes from
 * the modification time, not from the date in the name, and the present moment is passed in, so
 * the real clock plays no part.
 */
#include "Orvin2PanelDaemon/CoreServices/Diagnostics/LogArchiveCleanup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "tests/Orvin2PanelDaemon/CoreServices/Diagnostics/DiagnosticsTestSupport.h"
#include "tests/Orvin2PanelDaemon/Support/DaemonTestSupport.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::UnorderedElementsAreArray;

constexpr std::int64_t kMiB = 1024 * 1024;

class LogArchiveCleanupTest : public ::testing::Test {
 protected:
  // A sparse file of `size` bytes last modified `age` before now.
  fs::path archive(const std::string& name, std::chrono::system_clock::duration age, std::int64_t size = 100) {
    const fs::path path = folder.path() / name;
    daemontest::writeFile(path, "");
    // Sets the length without writing data, so even the 50 MiB file needs next to no disk space.
    fs::resize_file(path, static_cast<std::uintmax_t>(size));
    // Has to come last, since writing and resizing both refresh the modification time.
    daemontest::setModificationTime(path, now - age);
    return path;
  }

  std::vector<std::string> remaining() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path())) names.push_back(entry.path().filename().string());
    return names;
  }

  void cleanup() { LogArchiveCleanup::cleanup(folder.path(), now); }

  daemontest::ScopedTemporaryFolder folder;
  // Fourteen days before this is 28 February, 10:00, as 2025 has no 29 February.
  const std::chrono::system_clock::time_point now = daemontest::march14(10h);
};

TEST_F(LogArchiveCleanupTest, ArchivesOlderThanFourteenDaysGo) {
  archive("orvin2-20250227.log.gz", 15 * 24h);
  // One second past the limit goes and, in the next line, one second short of it stays.
  archive("orvin2-20250227-1.log.gz", 14 * 24h + 1s);
  archive("orvin2-20250228.log.gz", 14 * 24h - 1s);
  archive("orvin2-20250313.log.gz", 24h);
  archive("orvin2-20250201.log", 40 * 24h);  // a live file: never the cleanup's
  archive("import-phase.txt", 40 * 24h);

  cleanup();

  EXPECT_THAT(remaining(), UnorderedElementsAreArray({"orvin2-20250228.log.gz", "orvin2-20250313.log.gz",
                                                      "orvin2-20250201.log", "import-phase.txt"}));
}

TEST_F(LogArchiveCleanupTest, BeyondTwentyMebibytesTheOldestGoFirst) {
  std::vector<std::string> youngest;
  for (int i = 0; i < 30; ++i) {
    // Three archives share a date, from 1 March for i = 0 to 10 March for i = 29; the suffix keeps
    // the names distinct.
    const std::string name = fmt::format("orvin2-202503{:02}-{}.log.gz", 1 + i / 3, i);
    // Ages fall from 30 hours for i = 0 to 1 hour for i = 29, so a higher i is younger. Of the
    // thirty files of 1 MiB, the twenty with i from 10 to 29 fit the bound.
    archive(name, (30 - i) * 1h, kMiB);
    if (i >= 10) youngest.push_back(name);
  }
  archive("orvin2-20250313.log", 1h, 50 * kMiB);  // live files do not count towards the total

  cleanup();

  youngest.push_back("orvin2-20250313.log");
  EXPECT_THAT(remaining(), UnorderedElementsAreArray(youngest));
}

TEST_F(LogArchiveCleanupTest, RemovalStopsAsSoonAsTheTotalIsWithinTheBound) {
  archive("orvin2-20250310.log.gz", 3h, 15 * kMiB);
  archive("orvin2-20250311.log.gz", 2h, 6 * kMiB);
  archive("orvin2-20250312.log.gz", 1h, 20 * kMiB);

  cleanup();

  // 41 MiB: the oldest (15) goes, 26 is still too much, the next (6) goes, 20 is within the bound.
  EXPECT_THAT(remaining(), UnorderedElementsAreArray({"orvin2-20250312.log.gz"}));
}

TEST_F(LogArchiveCleanupTest, AnArchiveWhoseDateCannotBeReadIsNeverRemoved) {
  // Links to nothing and to themselves: their name says archive, but no date can be read.
  fs::create_symlink(folder.path() / "gone.log.gz", folder.path() / "orvin2-20250101.log.gz");
  // Following this link ends in a loop, a different failure from the missing target above.
  fs::create_symlink(folder.path() / "orvin2-20250102.log.gz", folder.path() / "orvin2-20250102.log.gz");
  archive("orvin2-20250103.log.gz", 60 * 24h);
  for (int i = 0; i < 25; ++i) archive(fmt::format("orvin2-20250313-{}.log.gz", i), 1h, kMiB);

  cleanup();

  const auto names = remaining();
  EXPECT_THAT(names, ::testing::Contains("orvin2-20250101.log.gz"));
  EXPECT_THAT(names, ::testing::Contains("orvin2-20250102.log.gz"));
  EXPECT_THAT(names, ::testing::Not(::testing::Contains("orvin2-20250103.log.gz")));
  // Two links plus 20 of the 25 archives. Those are all one hour old, so the test checks how many
  // stay, not which.
  EXPECT_EQ(names.size(), 2u + 20u) << "the readable ones are still held to 20 MiB";
}

// Passes as long as cleanup does not throw.
TEST_F(LogArchiveCleanupTest, AMissingFolderIsNoFailure) {
  LogArchiveCleanup::cleanup(folder.path() / "missing", now);
  SUCCEED();
}

}  // namespace
}  // namespace orvin2
