/*
 * Exercises ImportTempFiles on real folders: directory() makes one working folder per request
 * under root(), and purge() later removes what has no live owner. The .owner record in each new
 * folder links the two, since purge() uses it to tell which folders are still in use. The fixture
 * works below a temporary folder; the last test moves the XDG variables to check the helper's
 * present and former roots.
 */
#include "Orvin2Shared/CoreUtils/ImportTempFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <set>
#include <string>

#include "Platform/Uuid/Uuid.h"
#include "tests/Orvin2PanelDaemon/Support/DaemonTestSupport.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;
using daemontest::ScopedEnvironment;
using daemontest::ScopedTemporaryFolder;

class ImportTempFilesTest : public ::testing::Test {
 protected:
  ScopedTemporaryFolder temp;
  // Built from temp, so it must stay declared after it: members are initialised in declaration
  // order.
  ImportTempFiles files{temp.path() / "Orvin2-ImportTemp"};
};

TEST_F(ImportTempFilesTest, EachRequestGetsANewEmptyFolderNamedByAnUpperCaseUuid) {
  const fs::path first = files.directory();
  const fs::path second = files.directory();

  EXPECT_NE(first, second);
  for (const auto& folder : {first, second}) {
    EXPECT_EQ(folder.parent_path(), files.root());
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    EXPECT_TRUE(fs::is_regular_file(folder / ".owner")) << "nothing but the owner record";
    const std::string name = folder.filename().string();
    ASSERT_TRUE(platform::Uuid::parse(name).has_value()) << name;
    EXPECT_EQ(name, platform::Uuid::parse(name)->text()) << "canonical upper-case form";
  }
}

// A helper that starts while a panel (here: this process) still works in its folders leaves them;
// what an older build left without a record goes.
TEST_F(ImportTempFilesTest, APurgeKeepsTheFoldersOfARunningProcessAndTakesUnrecordedLeftovers) {
  const fs::path used = files.directory();
  std::ofstream(used / "copy.wav") << "audio";
  const fs::path older = files.root() / "7F0C8A52-2E4B-4E2B-9C55-0D5A3B1E9A10";
  fs::create_directory(older);
  std::ofstream(older / "copy.wav") << "audio";

  // The purge is told that it is five minutes later. The folder without a record was made a moment
  // ago and would otherwise still count as fresh and be kept.
  files.purge(std::chrono::system_clock::now() + std::chrono::minutes(5));

  EXPECT_TRUE(fs::exists(used / "copy.wav"));
  EXPECT_FALSE(fs::exists(older));
}

TEST_F(ImportTempFilesTest, PurgeRemovesLinksWithoutFollowingThem) {
  const fs::path outside = temp.path() / "session";
  fs::create_directory(outside);
  std::ofstream(outside / "keep.wav") << "audio";
  (void)files.directory();
  // directory() has just made the root; without it there would be no folder to hold the link.
  fs::create_directory_symlink(outside, files.root() / "link");

  files.purge();

  // symlink_status looks at the link itself, so a link left behind would be seen even with its
  // target gone.
  EXPECT_FALSE(fs::exists(fs::symlink_status(files.root() / "link")));
  EXPECT_TRUE(fs::exists(outside / "keep.wav"));
}

TEST_F(ImportTempFilesTest, AFolderThatCannotBeMadeFailsTheRequest) {
  std::ofstream(temp.path() / "blocked") << "x";
  // A path below a regular file cannot be created, whatever the user's rights; a folder with its
  // write permission removed would not stop root.
  const ImportTempFiles blocked(temp.path() / "blocked" / "Orvin2-ImportTemp");
  EXPECT_ANY_THROW((void)blocked.directory());
}

TEST(ImportTempFilesHelperTest, TheHelpersRootIsOnDiskInTheCacheFolderAndTheFormerOneInTheRuntimeFolder) {
  ScopedTemporaryFolder runtime;
  ScopedTemporaryFolder cache;
  fs::permissions(runtime.path(), fs::perms::owner_all);
  ScopedEnvironment environment;
  environment.set("XDG_RUNTIME_DIR", runtime.path().string());
  environment.set("XDG_CACHE_HOME", cache.path().string());
  EXPECT_EQ(ImportTempFiles::forHelper().root(), cache.path() / "Orvin2-ImportTemp");
  EXPECT_EQ(ImportTempFiles::formerRoot().root(), runtime.path() / "Orvin2-ImportTemp");
}

}  // namespace
}  // namespace orvin2
