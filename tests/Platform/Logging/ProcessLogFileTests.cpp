// The on-disk copy of a process's log: what the Logging root writes there (every stored entry, one
// line each), the files' rotation by size with one or two writers of the same file, a line cut
// short and ended by the next writer, the folder's and files' modes, and the faults a user's disk
// has (a full disk, a folder that cannot be made or is not ours), none of which may fail a log
// call.
#include "Platform/Logging/LogCapture.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Logging/Logging.h"
#include "Platform/Logging/ProcessLogFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/Support/FullFolder.h"
#include "tests/Support/TemporaryFolder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using std::chrono::system_clock;

constexpr const char* kCopySubsystem = "com.example.test.daemon";
using CopyLines = std::vector<std::string>;

std::string copyText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

CopyLines copyLines(const fs::path& file) {
  CopyLines lines;
  std::istringstream text(copyText(file));
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

fs::perms copyPermissions(const fs::path& path) { return fs::symlink_status(path).permissions() & fs::perms::mask; }

// 2023-11-14T22:13:20Z plus `seconds`.
system_clock::time_point copyTimeAt(int seconds) {
  return system_clock::time_point{} + std::chrono::seconds(1'700'000'000 + seconds);
}

// Each test logs through the process's root with a fixed clock, into a copy in its own folder.
class ProcessLogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Logging::configure({.minimumLevel = LogLevel::info, .consoleOutput = false, .clock = [this] { return now_.load(); }});
  }
  void TearDown() override {
    Logging::stopFileCopy();
    Logging::configure({.consoleOutput = false});
  }

  fs::path logFolder() const { return folder_.path() / "state" / "orvin-log"; }
  bool startCopy(std::uint64_t maxFileBytes = ProcessLogFile::kDefaultMaxFileBytes) {
    return Logging::startFileCopy({.program = "probe", .folder = logFolder(), .maxFileBytes = maxFileBytes});
  }
  fs::path currentFile() const { return logFolder() / "probe.log"; }
  fs::path previousFile() const { return logFolder() / "probe.log.1"; }

  // A file of its own on `folder`, as another process of the program has.
  static std::unique_ptr<ProcessLogFile> writer(const fs::path& folder, std::uint64_t maxFileBytes) {
    return ProcessLogFile::open({.program = "probe", .folder = folder, .maxFileBytes = maxFileBytes});
  }
  // Line `number` as a writer appends it, `width` bytes long with its line feed.
  static std::string numberedLine(int number, std::size_t width = 40) {
    std::string line = "line " + std::to_string(number) + " ";
    line.resize(width - 1, '.');
    return line + "\n";
  }

  testsupport::TemporaryFolder folder_{"process-log"};
  std::atomic<system_clock::time_point> now_{copyTimeAt(0)};
};

TEST_F(ProcessLogFileTest, EveryStoredEntryOfEverySubsystemIsOneLineInTheSnapshotsShape) {
  ASSERT_TRUE(startCopy());
  const Logger daemon(kCopySubsystem, "daemon");
  const Logger product("com.example.product", "general");
  LogCapture wantsDebug;  // logged, seen by the capture, but not stored: not written either

  now_ = copyTimeAt(1) + std::chrono::milliseconds(93);
  daemon.notice("starting \u2014 axTrusted {}", 0);
  daemon.debug("below the minimum level");
  product.error("two\r\nlines\nand\ra {} {{}}", "return");
  now_ = copyTimeAt(61);
  Logging::setMinimumLevel(LogLevel::notice);
  product.info("no longer stored");
  daemon.fault("late");
  Logging::stopFileCopy();
  daemon.notice("after the copy stopped");

  EXPECT_THAT(copyLines(currentFile()),
              ElementsAre("2023-11-14T22:13:21.093Z notice com.example.test.daemon/daemon: starting \u2014 axTrusted 0",
                          "2023-11-14T22:13:21.093Z error com.example.product/general: two lines and a return {}",
                          "2023-11-14T22:14:21.000Z fault com.example.test.daemon/daemon: late"));
  EXPECT_THAT(copyText(currentFile()), EndsWith("late\n"));
  EXPECT_THAT(wantsDebug.messages(), ::testing::Contains("below the minimum level")) << "the capture still sees it";
}

TEST_F(ProcessLogFileTest, FilesAreRotatedBeforeTheyPassTheirSizeAndOneEarlierFileIsKept) {
  constexpr std::uint64_t kMax = 200;  // five lines of 40 bytes
  struct Case {
    int lines;
    std::vector<int> previous;
    std::vector<int> current;
  };
  const Case cases[] = {
      {5, {}, {1, 2, 3, 4, 5}},             // exactly full: not rotated
      {6, {1, 2, 3, 4, 5}, {6}},            // the sixth would pass the size
      {12, {6, 7, 8, 9, 10}, {11, 12}},     // rotated twice: the first five are gone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lines) + " lines");
    std::error_code ignored;
    fs::remove_all(logFolder(), ignored);
    const auto file = writer(logFolder(), kMax);
    ASSERT_NE(file, nullptr);
    for (int number = 1; number <= c.lines; ++number) file->append(numberedLine(number));

    const auto expected = [](const std::vector<int>& numbers) {
      CopyLines lines;
      for (const int number : numbers) lines.push_back(numberedLine(number).substr(0, 39));
      return lines;
    };
    EXPECT_EQ(copyLines(currentFile()), expected(c.current));
    EXPECT_EQ(copyLines(previousFile()), expected(c.previous));
    EXPECT_LE(fs::file_size(currentFile()), kMax);
    EXPECT_EQ(std::distance(fs::directory_iterator(logFolder()), fs::directory_iterator{}), c.previous.empty() ? 1 : 2);
  }
}

TEST_F(ProcessLogFileTest, ALongMessageIsCutAtACharacterAndTheFileStaysWithinItsSize) {
  ASSERT_TRUE(startCopy(4096));
  const Logger logger(kCopySubsystem, "daemon");
  logger.notice("short");
  // Two-byte characters from an odd offset of the line, so the cut falls inside one.
  std::string longMessage = "x";
  for (int i = 0; i < 3000; ++i) longMessage += "\u00e9";
  logger.notice(longMessage);

  const CopyLines current = copyLines(currentFile());
  ASSERT_EQ(current.size(), 1u) << "the long line did not fit beside the short one";
  EXPECT_LE(current[0].size() + 1, 4096u);
  EXPECT_THAT(current[0], EndsWith("\u00e9\u00e9\u2026"));
  EXPECT_THAT(copyLines(previousFile()), ElementsAre(EndsWith("daemon: short")));
}

TEST_F(ProcessLogFileTest, LinesOfThreadsLoggingAtOnceNeverInterleave) {
  ASSERT_TRUE(startCopy());
  constexpr int kThreads = 4;
  constexpr int kPerThread = 250;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      const Logger logger(kCopySubsystem, "thread-" + std::to_string(t));
      for (int i = 0; i < kPerThread; ++i) logger.notice("entry {} of a message long enough to be written in parts", i);
    });
  }
  for (auto& thread : threads) thread.join();

  std::vector<int> next(kThreads, 0);
  const CopyLines lines = copyLines(currentFile());
  ASSERT_EQ(lines.size(), std::size_t{kThreads * kPerThread});
  const std::regex shape(R"(2023-11-14T22:13:20\.000Z notice com\.example\.test\.daemon/thread-([0-9]): entry ([0-9]+) of a message long enough to be written in parts)");
  for (const std::string& line : lines) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, shape)) << line;
    EXPECT_EQ(std::stoi(match[2].str()), next[std::stoi(match[1].str())]++) << line;
  }
}

// Two processes of one program write one file, the second started while the first serves: both
// reach the size limit together, the file is rotated once, and not a line is lost or broken.
TEST_F(ProcessLogFileTest, TwoWritersOfOneFileRotateItOnceAndLoseNoLine) {
  constexpr std::uint64_t kMax = 400;  // ten lines
  const auto first = writer(logFolder(), kMax);
  const auto second = writer(logFolder(), kMax);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  CopyLines written;
  for (int number = 1; number <= 16; ++number) {
    (number % 2 == 1 ? *first : *second).append(numberedLine(number));
    written.push_back(numberedLine(number).substr(0, 39));
  }

  CopyLines kept = copyLines(previousFile());
  const CopyLines current = copyLines(currentFile());
  kept.insert(kept.end(), current.begin(), current.end());
  std::sort(kept.begin(), kept.end());
  std::sort(written.begin(), written.end());
  EXPECT_EQ(kept, written);
  EXPECT_LE(current.size(), 10u);
  EXPECT_GE(current.size(), 5u) << "both writers went on in the new file";
}

// A process killed in a write, or a full disk, can leave a line without its end: the next line,
// of the next start or of the same process, begins on a line of its own.
TEST_F(ProcessLogFileTest, ALineCutShortIsEndedBeforeTheNextOne) {
  fs::create_directories(logFolder());
  fs::permissions(logFolder(), fs::perms::owner_all, fs::perm_options::replace);
  std::ofstream(currentFile()) << "2023-11-14T22:13:20.000Z notice earlier/daemon: whole\n2023-11-14T22:13:20.5";
  ASSERT_TRUE(startCopy());
  Logger(kCopySubsystem, "daemon").notice("next start");

  EXPECT_THAT(copyLines(currentFile()), ElementsAre(EndsWith("whole"), "2023-11-14T22:13:20.5",
                                                  "2023-11-14T22:13:20.000Z notice com.example.test.daemon/daemon: next start"));
}

TEST_F(ProcessLogFileTest, TheFolderIsPrivateAndTheFilesOnlyTheOwnersWhateverTheUmask) {
  const mode_t umask = ::umask(0);
  {
    // An earlier file someone opened up is closed again.
    ASSERT_TRUE(startCopy(100));
    Logging::stopFileCopy();
    fs::permissions(currentFile(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                       fs::perms::others_read,
                    fs::perm_options::replace);
    ASSERT_TRUE(startCopy(100));
    const Logger logger(kCopySubsystem, "daemon");
    // The second line rotates the reopened file out.
    for (int i = 0; i < 2; ++i) logger.notice("a line long enough to rotate the small file");
  }
  ::umask(umask);
  EXPECT_EQ(copyPermissions(logFolder()), fs::perms::owner_all);
  EXPECT_EQ(copyPermissions(logFolder().parent_path()), fs::perms::owner_all) << "missing parents are private too";
  EXPECT_EQ(copyPermissions(currentFile()), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(copyPermissions(previousFile()), fs::perms::owner_read | fs::perms::owner_write);

  // Where a program's copy goes when it names no folder: the user's data folder.
  const char* saved = std::getenv("XDG_DATA_HOME");
  const std::optional<std::string> before = saved ? std::optional<std::string>(saved) : std::nullopt;
  ::setenv("XDG_DATA_HOME", (folder_.path() / "data").c_str(), 1);
  const bool started = Logging::startFileCopy({.program = "probe"});
  Logger(kCopySubsystem, "daemon").notice("in the default folder");
  if (before) ::setenv("XDG_DATA_HOME", before->c_str(), 1);
  else ::unsetenv("XDG_DATA_HOME");
  ASSERT_TRUE(started);
  EXPECT_THAT(copyText(folder_.path() / "data" / "orvin-log" / "probe.log"), HasSubstr("in the default folder"));
}

// Where the copy cannot start, it does not: the process logs on into its store, and nothing is
// written where a planted link or an open folder points.
TEST_F(ProcessLogFileTest, AFolderThatCannotBeMadeOrIsNotPrivateStartsNoCopyAndLoggingGoesOn) {
  const fs::path elsewhere = folder_.path() / "elsewhere";
  fs::create_directories(elsewhere);
  fs::permissions(elsewhere, fs::perms::owner_all, fs::perm_options::replace);
  struct Case {
    const char* what;
    std::function<void()> arrange;
    const char* program = "probe";
  };
  const Case cases[] = {
      {"a file where a parent folder should be", [&] { std::ofstream(logFolder().parent_path()) << "x"; }},
      {"a link planted as the folder",
       [&] {
         fs::create_directories(logFolder().parent_path());
         fs::create_directory_symlink(elsewhere, logFolder());
       }},
      {"a folder others can enter",
       [&] {
         fs::create_directories(logFolder());
         fs::permissions(logFolder(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec,
                         fs::perm_options::replace);
       }},
      {"a link planted as the file",
       [&] {
         fs::create_directories(logFolder());
         fs::permissions(logFolder(), fs::perms::owner_all, fs::perm_options::replace);
         fs::create_symlink(elsewhere / "probe.log", currentFile());
       }},
      {"a program name that is a path", [] {}, "../probe"},
      {"no program name", [] {}, ""},
  };
  const Logger logger(kCopySubsystem, "daemon");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ignored;
    fs::remove_all(logFolder().parent_path(), ignored);
    c.arrange();
    const std::uint64_t before = Logging::store().lastSequence();
    EXPECT_FALSE(Logging::startFileCopy({.program = c.program, .folder = logFolder()}));
    logger.notice("still logged");
    EXPECT_EQ(Logging::store().lastSequence(), before + 1);
    EXPECT_TRUE(fs::is_empty(elsewhere));
    EXPECT_FALSE(fs::exists(folder_.path() / "state" / "probe.log"));
    EXPECT_FALSE(fs::exists(logFolder() / ".log"));
  }
}

// A full disk takes no line, and the log calls go on as ever; once there is room again the next
// lines are written.
TEST_F(ProcessLogFileTest, AFullDiskLosesLinesNotLogCallsAndTheCopyResumesWithRoom) {
  fs::create_directories(logFolder().parent_path());
  testsupport::FullFolder full(logFolder().parent_path());
  const Logger logger(kCopySubsystem, "daemon");
  if (full.kind() == testsupport::FullFolder::Kind::readOnly) {
    // Not root: no disk can be filled, but a folder that cannot be written starts no copy.
    EXPECT_FALSE(startCopy());
    logger.notice("still logged");
    EXPECT_THAT(Logging::store().entriesAfter(Logging::store().lastSequence() - 1),
                ElementsAre(::testing::Field(&LogEntry::message, "still logged")));
    return;
  }
  if (full.kind() != testsupport::FullFolder::Kind::fullDisk) GTEST_SKIP() << full.reason();

  ASSERT_TRUE(startCopy()) << "a full disk still takes a folder and an empty file";
  const std::uint64_t before = Logging::store().lastSequence();
  for (int i = 0; i < 50; ++i) logger.notice("while the disk is full {}", i);
  EXPECT_EQ(Logging::store().lastSequence(), before + 50);
  EXPECT_EQ(fs::file_size(currentFile()), 0u);

  fs::remove(logFolder().parent_path() / testsupport::FullFolder::kFillerName);
  logger.notice("with room again");
  EXPECT_THAT(copyLines(currentFile()), ElementsAre(EndsWith("daemon: with room again")));
}

}  // namespace
}  // namespace platform
