#include "Orvin2Shared/CoreUtils/ImportTempFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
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
  ImportTempFiles files{temp.path() / "Orvin2-ImportTemp"};
};

TEST_F(ImportTempFilesTest, EachRequestGetsANewEmptyFolderNamedByAnUpperCaseUuid) {
  const fs::path first = files.directory();
  const fs::path second = files.directory();

  EXPECT_NE(first, second);
  for (const auto& folder : {first, second}) {
    EXPECT_EQ(folder.parent_path(), files.root());
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_empty(folder));
    const std::string name = folder.filename().string();
    ASSERT_TRUE(platform::Uuid::parse(name).has_value()) << name;
    EXPECT_EQ(name, platform::Uuid::parse(name)->text()) << "canonical upper-case form";
  }
}

TEST_F(ImportTempFilesTest, PurgeRemovesTheRootAndTheNextRequestMakesItAgain) {
  const fs::path used = files.directory();
  std::ofstream(used / "copy.wav") << "audio";

  files.purge();
  EXPECT_FALSE(fs::exists(files.root()));

  files.purge();  // no root: nothing happens
  EXPECT_FALSE(fs::exists(files.root()));

  EXPECT_TRUE(fs::is_directory(files.directory()));
}

TEST_F(ImportTempFilesTest, PurgeRemovesLinksWithoutFollowingThem) {
  const fs::path outside = temp.path() / "session";
  fs::create_directory(outside);
  std::ofstream(outside / "keep.wav") << "audio";
  fs::create_directory_symlink(outside, files.directory() / "link");

  files.purge();

  EXPECT_FALSE(fs::exists(files.root()));
  EXPECT_TRUE(fs::exists(outside / "keep.wav"));
}

TEST_F(ImportTempFilesTest, AFolderThatCannotBeMadeFailsTheRequest) {
  std::ofstream(temp.path() / "blocked") << "x";
  const ImportTempFiles blocked(temp.path() / "blocked" / "Orvin2-ImportTemp");
  EXPECT_ANY_THROW((void)blocked.directory());
}

TEST(ImportTempFilesHelperTest, TheHelpersRootIsInTheRuntimeFolder) {
  ScopedTemporaryFolder runtime;
  fs::permissions(runtime.path(), fs::perms::owner_all);
  ScopedEnvironment environment;
  environment.set("XDG_RUNTIME_DIR", runtime.path().string());
  EXPECT_EQ(ImportTempFiles::forHelper().root(), runtime.path() / "Orvin2-ImportTemp");
}

}  // namespace
}  // namespace orvin2
