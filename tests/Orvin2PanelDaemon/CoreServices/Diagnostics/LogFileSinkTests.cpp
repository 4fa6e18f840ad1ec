/*
 * Drives a LogFileSink over a real folder, a log store and a virtual clock, and reads back what
 * lands on disk. Entries enter the store with a time taken from the clock, a drain pass copies
 * them, and the tests compare the live file's text or the decompressed archive. Outside the loop
 * test, passes are called directly from the test, so each is one repeatable step. A derived
 * fixture replaces the deletion of archived files, to cover passes where archiving works but
 * removal fails.
 */
#include "Orvin2PanelDaemon/CoreServices/Diagnostics/LogFileSink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Logging/LogCapture.h"
#include "Platform/Logging/LogStore.h"
#include "tests/Orvin2PanelDaemon/CoreServices/Diagnostics/DiagnosticsTestSupport.h"
#include "tests/Orvin2PanelDaemon/Support/DaemonTestSupport.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::LogLevel;
using ::testing::HasSubstr;

using daemontest::kKit;
using daemontest::kProduct;

class LogFileSinkTest : public ::testing::Test {
 protected:
  void SetUp() override { daemontest::useUtcAsLocalTime(); }

  // Stores an entry logged `ago` before the clock's current time.
  void log(const char* subsystem, const char* category, LogLevel level, const std::string& message,
           std::chrono::milliseconds ago = 0ms) {
    // With the clock at 10:00:00, an `ago` of 2900 ms gives 09:59:57.100, which the file shows as
    // 095957.100.
    store.append(platform::LogEntry{subsystem, category, level, clock.systemNow() - ago, message, 0});
  }

  // The fixture does not create this folder. A test that needs files in it beforehand makes it
  // first; otherwise the sink has to create it during a pass.
  fs::path logs() const { return folder.path() / "Logs"; }
  fs::path liveFile(const char* day = "20250314") const {
    return logs() / (std::string("orvin2-") + day + ".log");
  }
  std::string liveText(const char* day = "20250314") const { return daemontest::readFile(liveFile(day)); }

  daemontest::ScopedTemporaryFolder folder;
  platform::LogStore store;
  // Monotonic time is irrelevant here; wall time starts on 2025-03-14 at 10:00:00 UTC.
  platform::VirtualClock clock{platform::Clock::TimePoint{}, daemontest::march14(10h)};
  // Declared after the store and the clock because it is built from them; members are destroyed in
  // reverse order, so the sink also goes first.
  LogFileSink sink{logs(), store, clock};
};

TEST_F(LogFileSinkTest, APassWritesTheCopiedSubsystemsEntriesAsFoldedLines) {
  // Three equal messages 1.1 s apart fold into the first line and one line counting the other two.
  // That second line has the time of the last entry: 10:00:00 less 700 ms is 09:59:59.300.
  log(kProduct, "ptsl", LogLevel::error, "Session probe failed", 2900ms);
  log(kProduct, "ptsl", LogLevel::error, "Session probe failed", 1800ms);
  log(kProduct, "ptsl", LogLevel::error, "Session probe failed", 700ms);
  log("com.varda-co.orvin2.panel-helper", "daemon", LogLevel::notice, "listening on /run/panel.sock");
  // The line break inside the message turns into one space, so an entry stays on one line. Notice
  // is written as i, the same letter as info.
  log(kKit, "ptsl", LogLevel::notice, "registered\r\nas Orvin 2");
  log("com.example.other", "general", LogLevel::fault, "not ours");
  log(kProduct, "session", LogLevel::debug, "unknown category");

  sink.drainOnce();

  EXPECT_EQ(liveText(),
            "095957.100 pt e Session probe failed\n"
            "095959.300 pt e \u2026 repeated 2 more time(s)\n"
            "100000.000 kp i registered as Orvin 2\n"
            "100000.000 ?? d unknown category\n");
}

TEST_F(LogFileSinkTest, NoEntryIsWrittenTwiceAndNoneIsLostForSharingATimestamp) {
  log(kProduct, "general", LogLevel::info, "first");
  sink.drainOnce();
  sink.drainOnce();  // nothing new: nothing written
  // The clock has not moved, so this entry has exactly the time of the first. Remembering only the
  // last time written would not do: the sink would either repeat the first entry or skip this one.
  log(kProduct, "general", LogLevel::info, "second, same millisecond");
  sink.drainOnce();

  EXPECT_EQ(liveText(), "100000.000 ge i first\n100000.000 ge i second, same millisecond\n");
}

TEST_F(LogFileSinkTest, TheFirstPassCoversTheThirtySecondsBeforeIt) {
  log(kProduct, "general", LogLevel::info, "too old", 30001ms);
  // The window includes its edge: 30000 ms before 10:00:00 is 09:59:30.000 and is written, while
  // the entry one millisecond older is left out.
  log(kProduct, "general", LogLevel::info, "just in time", 30000ms);
  sink.drainOnce();
  EXPECT_EQ(liveText(), "095930.000 ge i just in time\n");
}

TEST_F(LogFileSinkTest, APassWithNothingToCopyTouchesNoFile) {
  fs::create_directories(logs());
  daemontest::writeFile(liveFile("20250313"), "yesterday\n");
  // The store is not empty, but this subsystem is not copied, so the pass has no lines. Archiving
  // a stale day is tied to having something to append.
  log("com.example.other", "daemon", LogLevel::error, "not ours");

  sink.drainOnce();

  EXPECT_TRUE(fs::exists(liveFile("20250313"))) << "not archived without lines to append";
  EXPECT_FALSE(fs::exists(liveFile()));
}

TEST_F(LogFileSinkTest, AFailedAppendKeepsItsLinesForTheNextPass) {
  // The sink reports its own failures under the product subsystem, where a capture can see them.
  // The exact text compared at the end shows that this report does not land in the file.
  platform::LogCapture errors({.subsystem = kProduct, .category = "general", .minimumLevel = LogLevel::error});
  // Something that is not a file sits where today's file goes: it cannot be opened for appending.
  fs::create_directories(liveFile());
  log(kProduct, "audio", LogLevel::error, "model failed to load");

  sink.drainOnce();

  ASSERT_THAT(errors.messages(), ::testing::Contains(HasSubstr("LogFileSink: cannot open orvin2-20250314.log")));
  // Frees the path so that it can be opened. The kept line must come before the one logged next,
  // although both have the same time.
  fs::remove(liveFile());
  log(kProduct, "audio", LogLevel::info, "model loaded");
  sink.drainOnce();

  EXPECT_EQ(liveText(), "100000.000 ad e model failed to load\n100000.000 ad i model loaded\n");
}

TEST_F(LogFileSinkTest, ALogsFolderThatCannotBeMadeKeepsTheLinesForTheNextPass) {
  platform::LogCapture errors({.subsystem = kProduct, .category = "general", .minimumLevel = LogLevel::error});
  daemontest::writeFile(logs(), "a file where the folder goes");
  log(kProduct, "network", LogLevel::error, "sign-in failed");

  sink.drainOnce();
  EXPECT_THAT(errors.messages(), ::testing::Contains(HasSubstr("LogFileSink: cannot create logs dir")));

  fs::remove(logs());
  // The second pass runs at 10:00:30, while the entry is from 10:00:00. It must be written from
  // the kept lines exactly once, neither lost with the failed pass nor read from the store again.
  clock.advance(30s);
  sink.drainOnce();
  EXPECT_EQ(liveText(), "100000.000 ne e sign-in failed\n") << "the first pass's lines, once, though 30 s passed";
}

TEST_F(LogFileSinkTest, AtTheNextDayYesterdaysFileBecomesAReadableArchive) {
  log(kProduct, "automation", LogLevel::info, "import started");
  sink.drainOnce();
  // Taken before the clock moves, because the next pass replaces this file with its archive.
  const std::string yesterday = liveText();

  clock.advance(14h);  // 2025-03-15 00:00:00
  log(kProduct, "automation", LogLevel::info, "import finished");
  sink.drainOnce();

  EXPECT_FALSE(fs::exists(liveFile()));
  const fs::path archive = logs() / "orvin2-20250314.log.gz";
  EXPECT_TRUE(daemontest::archiveIsIntact(archive));
  EXPECT_EQ(daemontest::archiveContents(archive), yesterday);
  EXPECT_EQ(liveText("20250315"), "000000.000 au i import finished\n");
}

TEST_F(LogFileSinkTest, ALiveFilePastTwoMebibytesIsArchivedBeforeTheBatch) {
  fs::create_directories(logs());
  daemontest::writeFile(liveFile(), "");
  fs::resize_file(liveFile(), 2097152);
  log(kProduct, "general", LogLevel::info, "fits");
  sink.drainOnce();
  // Size is checked before the append, not after it. At 2097152 bytes the file is not past the
  // limit, so the 21-byte line goes in and leaves 2097173 bytes, which makes the next pass rotate.
  const std::size_t fitsLine = std::string("100000.000 ge i fits\n").size();
  EXPECT_EQ(fs::file_size(liveFile()), 2097152u + fitsLine) << "exactly 2 MiB is appended to";

  log(kProduct, "general", LogLevel::info, "rotates");
  sink.drainOnce();

  EXPECT_EQ(liveText(), "100000.000 ge i rotates\n");
  const fs::path archive = logs() / "orvin2-20250314.log.gz";
  EXPECT_TRUE(daemontest::archiveIsIntact(archive));
  const std::string archived = daemontest::archiveContents(archive);
  EXPECT_EQ(archived.size(), 2097152u + fitsLine);
  EXPECT_TRUE(archived.ends_with("100000.000 ge i fits\n"));
}

// A sink whose removal of archived files fails until `removable` is set, counting the tries.
class UnremovableFilesTest : public LogFileSinkTest {
 protected:
  std::vector<std::string> archiveNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(logs())) {
      if (entry.path().string().ends_with(".log.gz")) names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified, so the names are sorted for comparison. A hyphen sorts
    // before a dot, which puts the -1 archive ahead of the plain one.
    std::sort(names.begin(), names.end());
    return names;
  }

  bool removable = false;
  int removalTries = 0;
  // Replaces the sink's deletion step. While `removable` is false the file is left alone and the
  // sink is told that removal failed. The lambda uses the two fields above, so they are declared
  // before the sink.
  LogFileSink stubborn{logs(), store, clock, [this](const fs::path& file) {
                         ++removalTries;
                         return removable && fs::remove(file);
                       }};
};

TEST_F(UnremovableFilesTest, AStaleDayThatCannotBeRemovedIsArchivedOnceAndOnlyItsRemovalRetried) {
  fs::create_directories(logs());
  daemontest::writeFile(liveFile("20250313"), "yesterday\n");
  // Each pass needs a new entry, since a pass without lines leaves stale files alone. Three passes
  // make three removal tries but one archive; archiving anew each time would also leave -1 and -2.
  for (int pass = 1; pass <= 3; ++pass) {
    log(kProduct, "general", LogLevel::info, "pass " + std::to_string(pass));
    stubborn.drainOnce();
  }
  EXPECT_EQ(removalTries, 3);
  EXPECT_THAT(archiveNames(), ::testing::ElementsAre("orvin2-20250313.log.gz"));
  EXPECT_EQ(daemontest::archiveContents(logs() / "orvin2-20250313.log.gz"), "yesterday\n");

  removable = true;
  log(kProduct, "general", LogLevel::info, "pass 4");
  stubborn.drainOnce();
  EXPECT_FALSE(fs::exists(liveFile("20250313")));
  EXPECT_THAT(archiveNames(), ::testing::ElementsAre("orvin2-20250313.log.gz"));
}

TEST_F(UnremovableFilesTest, AnOversizedLiveFileThatCannotBeRemovedHasOnlyItsNewLinesArchivedNext) {
  fs::create_directories(logs());
  daemontest::writeFile(liveFile(), "");
  fs::resize_file(liveFile(), 2097153);
  log(kProduct, "general", LogLevel::info, "first batch");
  stubborn.drainOnce();  // archives the 2 MiB + 1 byte, cannot remove them, appends the batch
  log(kProduct, "general", LogLevel::info, "second batch");
  stubborn.drainOnce();  // archives only the first batch's line

  // The file is still past the limit at the second pass because it could not be removed. The -1
  // archive therefore has to start at byte 2097153, where the first one ended.
  EXPECT_THAT(archiveNames(), ::testing::ElementsAre("orvin2-20250314-1.log.gz", "orvin2-20250314.log.gz"));
  EXPECT_EQ(daemontest::archiveContents(logs() / "orvin2-20250314.log.gz").size(), 2097153u);
  const std::string tail = daemontest::archiveContents(logs() / "orvin2-20250314-1.log.gz");
  // Ends the test on a wrong size, so that the comparison below does not print two mebibytes.
  ASSERT_LT(tail.size(), 1024u) << "the 2 MiB archived before are archived again";
  EXPECT_EQ(tail, "100000.000 ge i first batch\n");
}

// A helper without the lock appends its lines and leaves every other file to the serving helper.
TEST_F(LogFileSinkTest, AnAppendOnlyPassNeitherArchivesNorRotates) {
  fs::create_directories(logs());
  daemontest::writeFile(liveFile("20250313"), "yesterday\n");
  daemontest::writeFile(liveFile(), "");
  // One byte past the limit, next to a stale day: an ordinary pass would archive both, so their
  // survival is due to the append-only call.
  fs::resize_file(liveFile(), 2097153);
  log(kProduct, "general", LogLevel::error, "cannot serve");

  sink.drainAppendOnly();

  EXPECT_EQ(daemontest::readFile(liveFile("20250313")), "yesterday\n");
  EXPECT_EQ(fs::file_size(liveFile()), 2097153u + std::string("100000.000 ge e cannot serve\n").size());
  EXPECT_TRUE(liveText().ends_with("100000.000 ge e cannot serve\n"));
  for (const auto& entry : fs::directory_iterator(logs())) {
    EXPECT_FALSE(entry.path().string().ends_with(".gz")) << entry.path();
  }
}

TEST_F(LogFileSinkTest, TheLoopPrunesOnceThenDrainsEveryThirtySecondsOnItsClock) {
  fs::create_directories(logs());
  const fs::path old = logs() / "orvin2-20250201.log.gz";
  daemontest::writeFile(old, "");
  // Fifteen days by the virtual clock is old enough for the cleanup to delete the archive; the
  // exact limit is not tested here.
  daemontest::setModificationTime(old, clock.systemNow() - 15 * 24h);
  log(kProduct, "general", LogLevel::info, "before start");

  sink.start();
  clock.waitForSleepers(1);  // the cleanup and the first pass are done
  EXPECT_FALSE(fs::exists(old));
  EXPECT_EQ(liveText(), "100000.000 ge i before start\n");

  log(kProduct, "general", LogLevel::info, "while waiting");
  EXPECT_EQ(liveText(), "100000.000 ge i before start\n") << "nothing before the interval ends";
  clock.advance(30s);
  // Without this second wait the file could be read before the pass woken by the advance has
  // written its line.
  clock.waitForSleepers(1);
  EXPECT_EQ(liveText(), "100000.000 ge i before start\n100000.000 ge i while waiting\n");

  log(kProduct, "general", LogLevel::info, "at the end");
  // The clock stands at 10:00:30 and the next interval has not ended, so only the drain done while
  // stopping can write this last entry.
  sink.stopAndDrain();
  EXPECT_THAT(liveText(), HasSubstr("100030.000 ge i at the end\n"));
}

}  // namespace
}  // namespace orvin2
