// The clean-up of a folder of working folders: only what no running process owns goes.
#include "Orvin2Shared/CoreUtils/OwnedFolderRoot.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "Orvin2Shared/CoreUtils/FolderOwnerRecord.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;
using std::chrono::minutes;

// A pid whose process has ended and been reaped.
long endedProcessId() {
  const pid_t child = ::fork();
  // _exit skips the exit handlers and stream buffers the child inherited, so nothing of the test
  // run is repeated in it.
  if (child == 0) ::_exit(0);
  // Until waitpid collects it, an ended child stays a zombie and its pid still counts as existing.
  int status = 0;
  ::waitpid(child, &status, 0);
  return static_cast<long>(child);
}

class OwnedFolderRootTest : public ::testing::Test {
 protected:
  ::testsupport::TemporaryFolder temporary{"owned-folders"};
  // rootPath is built from temporary and root from rootPath, so the order of these members
  // matters. The folder itself is not created here; a test relies on its absence.
  const fs::path rootPath = temporary.path() / "Orvin2-ImportTemp";
  const OwnedFolderRoot root{rootPath};
  const platform::Clock::WallTime now = std::chrono::system_clock::now();

  fs::path folderWithRecord(const std::string& name, const FolderOwnerRecord& record) {
    const fs::path folder = rootPath / name;
    fs::create_directories(folder);
    std::ofstream(folder / "copy.wav") << "audio";
    record.write(folder);
    return folder;
  }
};

TEST_F(OwnedFolderRootTest, AFolderIsMadeWithTheRecordOfThisProcess) {
  const fs::path folder = root.makeFolder("A1", now);

  EXPECT_EQ(folder, rootPath / "A1");
  // The mask drops the set-id and sticky bits, leaving rwx for the owner and nothing for others:
  // 0700.
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
  const std::optional<FolderOwnerRecord> record = FolderOwnerRecord::read(folder);
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->pid, static_cast<long>(::getpid()));
  EXPECT_TRUE(record->ownerIsAlive());
  // The record keeps milliseconds, so now is cut to the same precision: a time ending in .1234567
  // s compares as .123 s.
  EXPECT_EQ(record->takenAt(), std::chrono::time_point_cast<std::chrono::milliseconds>(now));
}

TEST_F(OwnedFolderRootTest, APurgeTakesOnlyWhatNoRunningProcessOwns) {
  // Carries this process's pid and start time but is 48 hours old, which shows that age does not
  // matter while the owner lives.
  const FolderOwnerRecord live = FolderOwnerRecord::forThisProcess(now - std::chrono::hours(48));
  FolderOwnerRecord ended = live;
  ended.pid = endedProcessId();
  FolderOwnerRecord reusedPid = live;
  // Same pid, other start time: the way a record looks when its process has ended and the system
  // gave the number to a new one.
  reusedPid.startTime = live.startTime + 1;

  struct Row {
    std::string name;
    std::function<fs::path()> make;
    bool survives;
  };
  const fs::path outside = temporary.path() / "session";
  fs::create_directories(outside);
  std::ofstream(outside / "keep.wav") << "audio";
  const Row rows[] = {
      {"live owner, however old", [&] { return folderWithRecord("live", live); }, true},
      {"owner ended", [&] { return folderWithRecord("ended", ended); }, false},
      {"pid now held by another process", [&] { return folderWithRecord("reused", reusedPid); }, false},
      {"no record, older than the grace (an older build's)",
       [&] {
         const fs::path folder = rootPath / "old";
         fs::create_directories(folder);
         // Ten minutes is beyond the grace for folders without a record; the fresh folder below
         // differs only in this time.
         fs::last_write_time(folder, fs::file_time_type::clock::now() - minutes(10));
         return folder;
       },
       false},
      {"no record, just made (its record may be on its way)",
       [&] {
         const fs::path folder = rootPath / "fresh";
         fs::create_directories(folder);
         return folder;
       },
       true},
      {"damaged record, old",
       [&] {
         const fs::path folder = rootPath / "damaged";
         fs::create_directories(folder);
         std::ofstream(folder / ".owner") << "{\"pid\": \"x\"}";
         // Set last, because creating .owner renews the folder's modification time and would make
         // it look fresh.
         fs::last_write_time(folder, fs::file_time_type::clock::now() - minutes(10));
         return folder;
       },
       false},
      {"a file", [&] {
         fs::create_directories(rootPath);
         std::ofstream(rootPath / "stray.wav") << "audio";
         return rootPath / "stray.wav";
       },
       false},
      {"a link to a folder elsewhere",
       [&] {
         fs::create_directories(rootPath);
         fs::create_directory_symlink(outside, rootPath / "link");
         return rootPath / "link";
       },
       false},
  };
  std::vector<fs::path> made;
  // All entries exist before the single purge, so each row is judged with its neighbours present.
  for (const Row& row : rows) made.push_back(row.make());

  root.purgeLeftovers(now);

  for (std::size_t index = 0; index < std::size(rows); ++index) {
    // exists() on the plain path would follow the link and report its target.
    EXPECT_EQ(fs::exists(fs::symlink_status(made[index])), rows[index].survives) << rows[index].name;
  }
  EXPECT_TRUE(fs::exists(rootPath / "live" / "copy.wav"));
  EXPECT_TRUE(fs::exists(outside / "keep.wav")) << "a link is removed, never followed";
}

TEST_F(OwnedFolderRootTest, APurgeOfAMissingRootOrOfARootThatIsALinkTouchesNothingElse) {
  root.purgeLeftovers(now);
  // The purge must not create the root; the link made next also needs this path to be free.
  EXPECT_FALSE(fs::exists(rootPath));

  const fs::path elsewhere = temporary.path() / "elsewhere";
  fs::create_directories(elsewhere / "ABC");
  fs::create_directory_symlink(elsewhere, rootPath);
  root.purgeLeftovers(now);
  EXPECT_FALSE(fs::exists(fs::symlink_status(rootPath)));
  EXPECT_TRUE(fs::exists(elsewhere / "ABC"));
}

}  // namespace
}  // namespace orvin2
