// The template staging on real folders: what a stage makes, how groups are named, which groups a
// sweep takes (only those whose owner is gone or that are old) and which it leaves (another
// stager's group in use, hidden entries, what a link points to), the failure that leaves nothing
// behind, and the default folders.
#include "Orvin2Shared/ProTools/ProToolsTemplateStaging.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTemplateMaterialization.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Logging/LogCapture.h"
#include "tests/Orvin2PanelDaemon/Support/DaemonTestSupport.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;
using ::testing::StartsWith;
using ::testing::UnorderedElementsAre;

constexpr std::string_view kStagingTestFailurePrefix = "Couldn\u2019t write into Pro Tools\u2019 Session Templates folder: ";
// 2025-03-14T09:15:02.123Z, a wall time whose low 32 bits of milliseconds are not zero.
constexpr std::int64_t kStagingTestWallMs = 1741943702123;

std::string stagingTestRead(const fs::path& path) {
  std::ifstream file(path);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void stagingTestWrite(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

// Sets the modification time of `path` itself (a link is not followed).
void stagingTestSetModified(const fs::path& path, platform::Clock::WallTime time) {
  const auto since = time.time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
  const timespec stamp{.tv_sec = seconds.count(),
                       .tv_nsec = std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count()};
  const timespec times[2] = {stamp, stamp};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// A process id that belonged to a process of ours that has ended and been reaped.
pid_t stagingTestEndedProcessId() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// An owner record as every stager writes it.
std::string stagingTestOwnerRecord(long pid, unsigned long long startTime, std::int64_t stagedAtMs) {
  return "{\"pid\":" + std::to_string(pid) + ",\"start_time\":" + std::to_string(startTime) +
         ",\"staged_at_ms\":" + std::to_string(stagedAtMs) + "}";
}

// Stagers on one temporary Session Templates folder, at a fixed wall time on a virtual clock.
class TemplateStagingTest : public ::testing::Test {
 protected:
  TemplateStagingTest() {
    fs::create_directories(sources_);
    stagingTestWrite(sources_ / "Film Mix.ptxt", "film mix template");
    stagingTestWrite(sources_ / "Old Session.ptx", "old session");
  }

  std::vector<std::string> entriesOfRoot() const {
    std::vector<std::string> names;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(root_, error)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // A group folder made by hand, with an owner record when `record` is not empty.
  fs::path handMadeGroup(const std::string& name, const std::string& record) {
    const fs::path group = root_ / name;
    fs::create_directories(group);
    stagingTestWrite(group / "Something.ptxt", "x");
    if (!record.empty()) stagingTestWrite(group / ".owner", record);
    stagingTestSetModified(group, clock_.systemNow());
    return group;
  }

  daemontest::ScopedTemporaryFolder folder_;
  const fs::path root_ = folder_.path() / "Documents" / "Pro Tools" / "Session Templates";
  const fs::path sources_ = folder_.path() / "any" / "where";
  platform::VirtualClock clock_{platform::Clock::TimePoint{},
                                platform::Clock::WallTime{std::chrono::milliseconds(kStagingTestWallMs)}};
  platform::LogCapture log_{{.subsystem = std::string(Log::kSubsystem), .category = "automation"}};
};

TEST_F(TemplateStagingTest, StagingCopiesTheTemplateIntoAFreshGroupAsAPtxt) {
  ProToolsTemplateStaging staging(root_, clock_);

  const ProToolsTemplateStaging::Staged film = staging.stage(sources_ / "Film Mix.ptxt");
  EXPECT_THAT(film.group, MatchesRegex("_varda_[0-9a-f]{8}"));
  EXPECT_EQ(film.name, "Film Mix");
  EXPECT_EQ(film.groupURL, root_ / film.group);
  EXPECT_EQ(stagingTestRead(film.groupURL / "Film Mix.ptxt"), "film mix template") << "the root is made when missing";

  const ProToolsTemplateStaging::Staged old = staging.stage(sources_ / "Old Session.ptx");
  EXPECT_EQ(old.name, "Old Session");
  EXPECT_EQ(stagingTestRead(old.groupURL / "Old Session.ptxt"), "old session") << "always the .ptxt extension";
  EXPECT_FALSE(fs::exists(old.groupURL / "Old Session.ptx"));

  // The owner record names this process; it is hidden, so Pro Tools lists only the template.
  const std::string record = stagingTestRead(film.groupURL / ".owner");
  EXPECT_THAT(record, HasSubstr("\"pid\":" + std::to_string(::getpid())));
  EXPECT_THAT(record, HasSubstr("\"staged_at_ms\":" + std::to_string(kStagingTestWallMs)));
  EXPECT_THAT(record, ::testing::Not(HasSubstr("\"start_time\":0")));

  staging.unstage(film);
  EXPECT_FALSE(fs::exists(film.groupURL));
  EXPECT_TRUE(fs::exists(old.groupURL));
  staging.unstage(film);  // already gone: nothing happens
  EXPECT_THAT(log_.messages(), IsEmpty()) << "nothing of its own is ever swept";
}

TEST_F(TemplateStagingTest, GroupNamesMixTheCountWithTheMillisecondsAndDifferWithinOneMillisecond) {
  platform::VirtualClock epoch;
  ProToolsTemplateStaging atEpoch(root_, epoch);
  EXPECT_EQ(atEpoch.stage(sources_ / "Film Mix.ptxt").group, "_varda_9e3779b9") << "count 1, 0 ms";
  EXPECT_EQ(atEpoch.stage(sources_ / "Film Mix.ptxt").group, "_varda_3c6ef372") << "count 2, same millisecond";

  EXPECT_THAT(entriesOfRoot(), ElementsAre("_varda_3c6ef372", "_varda_9e3779b9"))
      << "a stage leaves the groups its own instance still has staged";

  // (On another folder: groups dated 1970 are long orphaned for a stager at today's time.)
  ProToolsTemplateStaging atWallTime(folder_.path() / "other", clock_);
  EXPECT_EQ(atWallTime.stage(sources_ / "Film Mix.ptxt").group, "_varda_0dd8fbd2") << "count 1 xor the low 32 bits";
}

TEST_F(TemplateStagingTest, AnotherStagersGroupInUseSurvivesItsSweepsAndStages) {
  ProToolsTemplateStaging helper(root_, clock_);
  ProToolsTemplateStaging panel(root_, clock_);

  const ProToolsTemplateStaging::Staged helperStaged = helper.stage(sources_ / "Film Mix.ptxt");
  panel.sweepOrphans();  // the panel's session manager starts watching
  const ProToolsTemplateStaging::Staged panelStaged = panel.stage(sources_ / "Old Session.ptx");
  clock_.advance(10min);
  helper.sweepOrphans();
  panel.sweepOrphans();

  EXPECT_EQ(stagingTestRead(helperStaged.groupURL / "Film Mix.ptxt"), "film mix template");
  EXPECT_EQ(stagingTestRead(panelStaged.groupURL / "Old Session.ptxt"), "old session");
  EXPECT_THAT(log_.messages(), IsEmpty());

  helper.unstage(helperStaged);
  panel.unstage(panelStaged);
  EXPECT_THAT(entriesOfRoot(), IsEmpty());
}

TEST_F(TemplateStagingTest, ALiveOwnersGroupIsSweptOnlyOnceOlderThanTheOrphanAge) {
  ProToolsTemplateStaging helper(root_, clock_);
  ProToolsTemplateStaging panel(root_, clock_);
  const ProToolsTemplateStaging::Staged leftOver = helper.stage(sources_ / "Film Mix.ptxt");

  clock_.advance(ProToolsTemplateStaging::kOrphanAge);
  panel.sweepOrphans();
  EXPECT_TRUE(fs::exists(leftOver.groupURL)) << "exactly the orphan age is not older";

  clock_.advance(1s);
  helper.sweepOrphans();
  EXPECT_TRUE(fs::exists(leftOver.groupURL)) << "never by the instance that staged it";
  panel.sweepOrphans();
  EXPECT_FALSE(fs::exists(leftOver.groupURL));
  EXPECT_THAT(log_.messages(), ElementsAre("template: swept orphan group '" + leftOver.group + "'"));
}

// A group made by hand: its owner record (empty for none), how old its folder is, and whether a
// sweep takes it.
struct GroupCase {
  const char* description;
  std::function<std::string(std::int64_t nowMs)> record;
  std::chrono::seconds folderAge;
  bool swept;
};

void PrintTo(const GroupCase& row, std::ostream* out) { *out << row.description; }

class TemplateStagingSweepTable : public TemplateStagingTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(TemplateStagingSweepTable, SweepsOnlyGroupsWhoseOwnerIsGoneOrThatAreOld) {
  const GroupCase& row = GetParam();
  const fs::path group = handMadeGroup("_varda_0000beef", row.record(kStagingTestWallMs));
  stagingTestSetModified(group, clock_.systemNow() - row.folderAge);

  ProToolsTemplateStaging(root_, clock_).sweepOrphans();

  EXPECT_EQ(!fs::exists(group), row.swept) << row.description;
  if (row.swept) EXPECT_THAT(log_.messages(), ElementsAre("template: swept orphan group '_varda_0000beef'"));
  else EXPECT_THAT(log_.messages(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Owners, TemplateStagingSweepTable,
    ::testing::Values(
        GroupCase{"its owner has ended", [](std::int64_t now) { return stagingTestOwnerRecord(stagingTestEndedProcessId(), 0, now); },
                  0s, true},
        GroupCase{"its pid now belongs to a process that started at another time",
                  [](std::int64_t now) { return stagingTestOwnerRecord(::getpid(), 1, now); }, 0s, true},
        GroupCase{"a live owner of unknown start time, staged just now",
                  [](std::int64_t now) { return stagingTestOwnerRecord(::getpid(), 0, now); }, 0s, false},
        GroupCase{"a live owner, staged longer ago than the orphan age",
                  [](std::int64_t now) {
                    return stagingTestOwnerRecord(::getpid(), 0, now - 12 * 3600 * 1000 - 1);
                  },
                  0s, true},
        GroupCase{"no record, made a moment ago (a stage in progress)", [](std::int64_t) { return std::string(); }, 5s,
                  false},
        GroupCase{"no record, older than the grace", [](std::int64_t) { return std::string(); }, 61s, true},
        GroupCase{"an unreadable record, made a moment ago", [](std::int64_t) { return std::string("{\"pid\":"); },
                  59s, false},
        GroupCase{"an unreadable record, older than the grace", [](std::int64_t) { return std::string("garbage"); },
                  61s, true},
        GroupCase{"a record without a real pid counts as unreadable",
                  [](std::int64_t now) { return stagingTestOwnerRecord(0, 0, now); }, 5s, false}));

TEST_F(TemplateStagingTest, AnEndedProcessThatWasNotReapedIsGone) {
  const pid_t zombie = ::fork();
  if (zombie == 0) ::_exit(0);
  siginfo_t info{};
  // Wait until it has ended, without reaping it.
  ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(zombie), &info, WEXITED | WNOWAIT), 0);
  const fs::path group = handMadeGroup("_varda_0000cafe", stagingTestOwnerRecord(zombie, 0, kStagingTestWallMs));

  ProToolsTemplateStaging(root_, clock_).sweepOrphans();
  ::waitpid(zombie, nullptr, 0);

  EXPECT_FALSE(fs::exists(group));
}

TEST_F(TemplateStagingTest, ASweepTakesOnlyPrefixedEntriesAndNeverFollowsALink) {
  fs::create_directories(root_);
  const fs::path outside = folder_.path() / "outside";
  fs::create_directories(outside);
  stagingTestWrite(outside / "Keep.ptxt", "keep");
  stagingTestWrite(outside / ".owner", stagingTestOwnerRecord(::getpid(), 0, kStagingTestWallMs));
  fs::create_directory_symlink(outside, root_ / "_varda_link");
  stagingTestWrite(root_ / "_varda_stray", "a file");
  fs::create_directories(root_ / "._varda_hidden");
  stagingTestWrite(root_ / ".DS_Store", "");
  fs::create_directories(root_ / "My Templates");
  fs::create_directories(root_ / "x_varda_late");
  handMadeGroup("_varda_00000001", "");
  handMadeGroup("_varda_00000002", stagingTestOwnerRecord(stagingTestEndedProcessId(), 0, kStagingTestWallMs));
  fs::create_directories(root_ / "_varda_00000002" / "nested" / "deeper");

  ProToolsTemplateStaging(root_, clock_).sweepOrphans();

  EXPECT_THAT(entriesOfRoot(), ElementsAre(".DS_Store", "._varda_hidden", "My Templates", "_varda_00000001",
                                           "x_varda_late"))
      << "a link and a file with the prefix are nobody's group; a fresh group without a record is kept";
  EXPECT_EQ(stagingTestRead(outside / "Keep.ptxt"), "keep") << "the link went, not what it pointed to";
  EXPECT_THAT(log_.messages(), UnorderedElementsAre("template: swept orphan group '_varda_link'",
                                                    "template: swept orphan group '_varda_stray'",
                                                    "template: swept orphan group '_varda_00000002'"));
}

TEST_F(TemplateStagingTest, ASweepOfAMissingFolderDoesNothing) {
  ProToolsTemplateStaging(root_, clock_).sweepOrphans();
  EXPECT_FALSE(fs::exists(root_));
  EXPECT_THAT(log_.messages(), IsEmpty());
}

TEST_F(TemplateStagingTest, AFolderThatCannotBeWrittenFailsWithTheTextAndLeavesNothing) {
  // A file where the Session Templates folder should be: no folder can be made in it, as root too.
  fs::create_directories(root_.parent_path());
  stagingTestWrite(root_, "not a folder");
  ProToolsTemplateStaging staging(root_, clock_);
  try {
    (void)staging.stage(sources_ / "Film Mix.ptxt");
    FAIL() << "the stage succeeded";
  } catch (const ProToolsTemplateStaging::Failure& failure) {
    EXPECT_THAT(failure.what(), StartsWith(std::string(kStagingTestFailurePrefix)));
    EXPECT_FALSE(failure.reason().empty());
    EXPECT_EQ(failure.what(), std::string(kStagingTestFailurePrefix) + failure.reason());
  }
  EXPECT_EQ(stagingTestRead(root_), "not a folder");
  std::vector<std::string> siblings;
  for (const fs::directory_entry& entry : fs::directory_iterator(root_.parent_path())) {
    siblings.push_back(entry.path().filename().string());
  }
  EXPECT_THAT(siblings, ElementsAre("Session Templates"));
}

TEST_F(TemplateStagingTest, AReadOnlyFolderFailsWithTheTextAndLeavesNothing) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  fs::create_directories(root_);
  fs::permissions(root_, fs::perms::owner_read | fs::perms::owner_exec);
  ProToolsTemplateStaging staging(root_, clock_);
  EXPECT_THROW((void)staging.stage(sources_ / "Film Mix.ptxt"), ProToolsTemplateStaging::Failure);
  fs::permissions(root_, fs::perms::owner_all);
  EXPECT_THAT(entriesOfRoot(), IsEmpty());
}

TEST_F(TemplateStagingTest, AFailedCopyRemovesTheGroupItWasMaking) {
  ProToolsTemplateStaging staging(root_, clock_);
  try {
    (void)staging.stage(sources_ / "Missing.ptxt");
    FAIL() << "the stage succeeded";
  } catch (const ProToolsTemplateStaging::Failure& failure) {
    EXPECT_THAT(failure.what(), StartsWith(std::string(kStagingTestFailurePrefix)));
  }
  EXPECT_THAT(entriesOfRoot(), IsEmpty());
}

TEST(TemplateStagingDefaultsTest, TheFoldersFollowHomeAndApplicationSupportAndAreNotMade) {
  daemontest::ScopedTemporaryFolder home;
  daemontest::ScopedEnvironment environment;
  environment.set("HOME", home.path().string());
  environment.set("XDG_DATA_HOME", (home.path() / "share").string());

  EXPECT_EQ(ProToolsTemplateStaging::defaultTemplatesRoot(),
            home.path() / "Documents" / "Pro Tools" / "Session Templates");
  EXPECT_EQ(ProToolsTemplateStaging().templatesRoot(), ProToolsTemplateStaging::defaultTemplatesRoot());
  EXPECT_EQ(ProToolsTemplateMaterialization::defaultSupportRoot(), home.path() / "share" / "Orvin2");
  EXPECT_FALSE(fs::exists(home.path() / "Documents"));
  EXPECT_FALSE(fs::exists(home.path() / "share"));
}

}  // namespace
}  // namespace orvin2
