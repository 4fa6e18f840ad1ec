#include "Platform/Workspace/Workspace.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Paths/PathError.h"
#include "WorkspaceTestSupport.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, const std::string& contents) {
  std::ofstream(path, std::ios::binary) << contents;
}

using testing::entry;

class WorkspaceTest : public ::testing::Test {
 protected:
  testing::TemporaryRuntimeFolder runtime_;
  Workspace workspace_ = Workspace::shared();
};

TEST_F(WorkspaceTest, SharedRegistryIsAPrivateFolderInTheRuntimeFolder) {
  EXPECT_EQ(workspace_.folder(), runtime_.path() / "orvin-workspace");
  struct stat status {};
  ASSERT_EQ(::lstat(workspace_.folder().c_str(), &status), 0);
  EXPECT_TRUE(S_ISDIR(status.st_mode));
  EXPECT_EQ(status.st_mode & 0777, 0700u);
}

TEST_F(WorkspaceTest, RefusesAFolderOthersCanEnterOrALink) {
  const fs::path open = runtime_.path() / "open";
  fs::create_directory(open);
  fs::permissions(open, fs::perms(0755));
  EXPECT_THROW(Workspace{open}, PathError);

  const fs::path link = runtime_.path() / "link";
  fs::create_directory_symlink(workspace_.folder(), link);
  EXPECT_THROW(Workspace{link}, PathError);
}

TEST_F(WorkspaceTest, RegistrationListsTheCallingProcessUntilItEnds) {
  VirtualClock clock({}, Clock::WallTime(std::chrono::milliseconds(1765929600123) + std::chrono::microseconds(456)));
  {
    RunningApplicationRegistration registration =
        workspace_.registerRunningApplication("com.varda.Orvin2", fs::path("/run/orvin.ax"), clock);
    const RunningApplication& application = registration.application();
    EXPECT_EQ(application.bundleIdentifier, "com.varda.Orvin2");
    EXPECT_EQ(application.pid, ::getpid());
    EXPECT_EQ(application.accessibilityEndpoint, fs::path("/run/orvin.ax"));
    // Kept to the millisecond, as stored, so what is read back equals what was registered.
    EXPECT_EQ(application.launchTime, Clock::WallTime(std::chrono::milliseconds(1765929600123)));
    EXPECT_EQ(registration.file(), workspace_.folder() / ("com.varda.Orvin2." + std::to_string(::getpid()) + ".json"));

    EXPECT_EQ(workspace_.runningApplications(), std::vector<RunningApplication>{application});
    EXPECT_TRUE(workspace_.isAnyRunning({"com.avid.ProTools", "com.varda.Orvin2"}));
    EXPECT_FALSE(workspace_.isAnyRunning({"com.avid.ProTools"}));
    EXPECT_FALSE(workspace_.isAnyRunning({"com.varda"}));  // compared exactly

    // Moving hands the entry over: the moved-from registration removes nothing.
    RunningApplicationRegistration moved = std::move(registration);
    EXPECT_FALSE(registration.active());  // NOLINT(bugprone-use-after-move)
    EXPECT_TRUE(moved.active());
    EXPECT_EQ(workspace_.runningApplications().size(), 1u);
  }
  EXPECT_TRUE(workspace_.runningApplications().empty());
  EXPECT_TRUE(fs::is_empty(workspace_.folder()));
}

TEST_F(WorkspaceTest, RefusesInvalidRegistrations) {
  EXPECT_THROW(workspace_.registerRunningApplication("../../etc/passwd"), std::invalid_argument);
  EXPECT_THROW(workspace_.registerRunningApplication(""), std::invalid_argument);
  EXPECT_THROW(workspace_.registerRunningApplication("com.avid.ProTools", fs::path("relative.ax")),
               std::invalid_argument);
  EXPECT_TRUE(fs::is_empty(workspace_.folder()));
}

TEST_F(WorkspaceTest, ListsInLaunchOrder) {
  const pid_t self = ::getpid();
  auto later = workspace_.registerApplication(entry("com.b", self, 2000));
  auto earliest = workspace_.registerApplication(entry("com.c", self, 1000));
  auto tie = workspace_.registerApplication(entry("com.a", self, 2000));
  EXPECT_EQ(workspace_.runningApplications(),
            (std::vector<RunningApplication>{earliest.application(), tie.application(), later.application()}));
}

TEST_F(WorkspaceTest, EntryOfAProcessThatIsGoneIsSkippedAndRemoved) {
  testing::ChildProcess child;
  const RunningApplication application = entry("com.avid.ProTools", child.pid(), 5);
  // The child dies without ending its registration, as a crashed application would.
  RunningApplicationRegistration registration = workspace_.registerApplication(application);
  const fs::path file = registration.file();
  EXPECT_TRUE(workspace_.isAnyRunning({"com.avid.ProTools"}));

  child.end();
  EXPECT_FALSE(Workspace::isProcessAlive(application.pid));
  EXPECT_FALSE(workspace_.isAnyRunning({"com.avid.ProTools"}));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(workspace_.runningApplications().empty());
}

TEST_F(WorkspaceTest, SkipsAndKeepsFilesThatAreNotValidEntries) {
  const pid_t self = ::getpid();
  const std::string good = entry("com.good", self, 1).encode();
  const fs::path folder = workspace_.folder();
  writeFile(folder / ("com.good." + std::to_string(self) + ".json"), good);
  const std::vector<fs::path> strangers = {
      folder / "garbage.json",
      // A valid document under another entry's name must not stand for it.
      folder / ("com.other." + std::to_string(self) + ".json"),
      // The atomic writer's temporary files and other names are not entries.
      folder / (".com.good." + std::to_string(self) + ".json.Ab12Cd"),
      folder / "notes.txt",
  };
  writeFile(strangers[0], "{\"bundleIdentifier\":");
  writeFile(strangers[1], good);
  writeFile(strangers[2], good);
  writeFile(strangers[3], good);
  // A link to a valid entry elsewhere, and a folder with an entry's name.
  const fs::path outside = runtime_.path() / "outside.json";
  writeFile(outside, entry("com.linked", self, 1).encode());
  fs::create_symlink(outside, folder / ("com.linked." + std::to_string(self) + ".json"));
  fs::create_directory(folder / ("com.folder." + std::to_string(self) + ".json"));
  // Too large to be an entry.
  writeFile(folder / ("com.big." + std::to_string(self) + ".json"),
            std::string(RunningApplication::kMaxDocumentSize + 1, ' '));

  const std::vector<RunningApplication> running = workspace_.runningApplications();
  ASSERT_EQ(running.size(), 1u);
  EXPECT_EQ(running[0].bundleIdentifier, "com.good");
  for (const fs::path& stranger : strangers) EXPECT_TRUE(fs::exists(stranger)) << stranger;
}

TEST(WorkspaceProcessTest, LivenessOfProcesses) {
  EXPECT_TRUE(Workspace::isProcessAlive(::getpid()));
  EXPECT_TRUE(Workspace::isProcessAlive(1));  // another user's process is alive too (EPERM)
  EXPECT_FALSE(Workspace::isProcessAlive(0));
  EXPECT_FALSE(Workspace::isProcessAlive(-1));
}

}  // namespace
}  // namespace platform
