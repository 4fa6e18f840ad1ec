/*
 * Exercises log rotation at the level of single files: which names count as live logs, which of
 * those are stale, when the live file has to give way, which archive name is free and what an
 * archive holds. The fixture gives each test a fresh temporary folder and one fixed instant, 10:00
 * on 14 March 2025, so expected names can be written as literals. Tests lay out real files, call
 * LogFileRotation directly and compare paths, sizes or decompressed bytes; no sink, log store or
 * running clock takes part.
 */
#include "Orvin2PanelDaemon/CoreServices/Diagnostics/LogFileRotation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/Orvin2PanelDaemon/CoreServices/Diagnostics/DiagnosticsTestSupport.h"
#include "tests/Orvin2PanelDaemon/Support/DaemonTestSupport.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::UnorderedElementsAre;

class LogFileRotationTest : public ::testing::Test {
 protected:
  // File names carry a local calendar day, so the literal names below hold only while local time
  // is UTC.
  void SetUp() override { daemontest::useUtcAsLocalTime(); }

  fs::path file(const std::string& name) const { return folder.path() / name; }

  daemontest::ScopedTemporaryFolder folder;
  const std::chrono::system_clock::time_point now = daemontest::march14(10h);
};

TEST_F(LogFileRotationTest, LiveFileNames) {
  EXPECT_EQ(LogFileRotation::liveFileName(now), "orvin2-20250314.log");
  // One millisecond before midnight is 23:59:59.999 on the 13th, so the name takes the earlier
  // day.
  EXPECT_EQ(LogFileRotation::liveFileName(daemontest::march14(0h) - 1ms), "orvin2-20250313.log");
  struct Case {
    const char* name;
    bool live;
  };
  // The rejected names vary the one accepted form: seven digits, nine digits, a letter O for a
  // zero, extra text after or before the .log ending, a capital in the prefix, and a full-width 2,
  // which is several bytes in UTF-8 and must not pass as a digit.
  const Case cases[] = {
      {"orvin2-20250314.log", true},     {"orvin2-2025031.log", false},   {"orvin2-202503144.log", false},
      {"orvin2-2025O314.log", false},    {"orvin2-20250314.log.gz", false}, {"orvin2-20250314-1.log", false},
      {"Orvin2-20250314.log", false},    {"import-phase.txt", false},     {"orvin2-２0250314.log", false},
  };
  for (const auto& c : cases) EXPECT_EQ(LogFileRotation::isLiveFileName(c.name), c.live) << c.name;
}

TEST_F(LogFileRotationTest, StaleFilesAreOtherDaysLiveFilesOnly) {
  for (const char* name : {"orvin2-20250314.log", "orvin2-20250313.log", "orvin2-20250301.log", "orvin2-2025031.log",
                           "orvin2-abcdefgh.log", "orvin2-20250312.log.gz", "import-phase.txt", ".orvin2-20250311.log"}) {
    daemontest::writeFile(file(name), "x\n");
  }
  // Both of these have valid live names, so only their file type can keep them out of the result:
  // a folder, and a link whose target is a regular file.
  fs::create_directory(file("orvin2-20250310.log"));
  fs::create_symlink(file("import-phase.txt"), file("orvin2-20250309.log"));

  EXPECT_THAT(LogFileRotation::staleLiveFiles(folder.path(), file("orvin2-20250314.log")),
              UnorderedElementsAre(file("orvin2-20250313.log"), file("orvin2-20250301.log")));
  EXPECT_TRUE(LogFileRotation::staleLiveFiles(folder.path() / "missing", file("x")).empty());
}

TEST_F(LogFileRotationTest, TheLiveFileRotatesPastTwoMebibytesOrAtTheNextDay) {
  const fs::path live = file("orvin2-20250314.log");
  EXPECT_FALSE(LogFileRotation::shouldRotate(live, now, LogFileRotation::kMaxLiveBytes)) << "no file yet";

  daemontest::writeFile(live, "");
  fs::resize_file(live, 2097152);  // sparse: the size is all that counts
  EXPECT_FALSE(LogFileRotation::shouldRotate(live, now, LogFileRotation::kMaxLiveBytes)) << "exactly 2 MiB";
  // The limit itself is still allowed: 2 * 1024 * 1024 = 2097152 bytes stay, and one byte more
  // rotates.
  fs::resize_file(live, 2097153);
  EXPECT_TRUE(LogFileRotation::shouldRotate(live, now, LogFileRotation::kMaxLiveBytes));

  // Ten bytes rule out size as a cause, so the true result at 24h, which is 00:00 on the 15th, can
  // come only from the date.
  fs::resize_file(live, 10);
  EXPECT_FALSE(LogFileRotation::shouldRotate(live, now, LogFileRotation::kMaxLiveBytes));
  EXPECT_TRUE(LogFileRotation::shouldRotate(live, daemontest::march14(24h), LogFileRotation::kMaxLiveBytes))
      << "the day changed since the name was made";
}

TEST_F(LogFileRotationTest, ArchivesTakeTheFirstFreeName) {
  const fs::path live = file("orvin2-20250314.log");
  EXPECT_EQ(LogFileRotation::uniqueCompressedURL(live), file("orvin2-20250314.log.gz"));
  daemontest::writeFile(file("orvin2-20250314.log.gz"), "");
  daemontest::writeFile(file("orvin2-20250314-1.log.gz"), "");
  EXPECT_EQ(LogFileRotation::uniqueCompressedURL(live), file("orvin2-20250314-2.log.gz"));
  // The link's target does not exist, so a check that follows links, as fs::exists does, would
  // report this name as free.
  fs::create_symlink(file("nowhere"), file("orvin2-20250314-2.log.gz"));
  EXPECT_EQ(LogFileRotation::uniqueCompressedURL(live), file("orvin2-20250314-3.log.gz"))
      << "a dangling link occupies its name";
}

TEST_F(LogFileRotationTest, ArchivingWritesAGzipOfTheFileUnderTheNextFreeNameAndLeavesTheFile) {
  const fs::path live = file("orvin2-20250313.log");
  const std::string text = "235959.000 ge i last line of the day\n";
  daemontest::writeFile(live, text);
  // Takes the first archive name with bytes that are not gzip, which shows both that the new
  // archive moves on to -1 and that the earlier one is not overwritten.
  daemontest::writeFile(file("orvin2-20250313.log.gz"), "an earlier archive");

  EXPECT_EQ(LogFileRotation::writeArchive(live), text.size());

  EXPECT_EQ(daemontest::readFile(live), text) << "removing it is the sink's";
  const fs::path archive = file("orvin2-20250313-1.log.gz");
  EXPECT_TRUE(daemontest::archiveIsIntact(archive));
  EXPECT_EQ(daemontest::archiveContents(archive), text);
  EXPECT_EQ(daemontest::readFile(file("orvin2-20250313.log.gz")), "an earlier archive");
  EXPECT_EQ(LogFileRotation::writeArchive(file("orvin2-20250101.log")), std::nullopt) << "nothing to read";
}

TEST_F(LogFileRotationTest, ArchivingFromAByteArchivesOnlyWhatFollowsIt) {
  const fs::path live = file("orvin2-20250314.log");
  daemontest::writeFile(live, "archived before\nadded since\n");

  // The first line is 15 characters and a newline, so byte 16 starts the second line. The result
  // is 28, the end position in the file (16 + 12), and not the 12 bytes archived.
  EXPECT_EQ(LogFileRotation::writeArchive(live, 16), 28u);

  EXPECT_EQ(daemontest::archiveContents(file("orvin2-20250314.log.gz")), "added since\n");
}

}  // namespace
}  // namespace orvin2
