// The stereo-merge folder: each merge in a folder of its own with its maker's record, and a purge
// that takes only merges no running process owns, never following a link.
#include "Orvin2Shared/ProTools/StereoMergeFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "Orvin2Shared/CoreUtils/FolderOwnerRecord.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;

TEST(StereoMergeFolder, APurgeKeepsARunningPanelsMergesAndTakesTheRestButNeverFollowsALink) {
  ::testsupport::TemporaryFolder temporary{"stereo-merge"};
  const fs::path root = temporary.path() / std::string(StereoMergeFolder::kFolderName);
  const fs::path elsewhere = temporary.path() / "elsewhere";
  const fs::path live = StereoMergeFolder::makeMergeFolder(root);
  std::ofstream(live / "Piano.wav") << "RIFF";
  ASSERT_TRUE(FolderOwnerRecord::read(live).has_value());
  fs::create_directories(root / "A1B2");  // an older build's merge, without a record
  std::ofstream(root / "A1B2" / "Gtr.wav") << "RIFF";
  fs::create_directories(elsewhere);
  std::ofstream(elsewhere / "keep.wav") << "RIFF";
  fs::create_directory_symlink(elsewhere, root / "link");

  StereoMergeFolder::purge(root, std::chrono::system_clock::now() + std::chrono::minutes(5));
  EXPECT_TRUE(fs::exists(live / "Piano.wav"));
  EXPECT_FALSE(fs::exists(root / "A1B2"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(root / "link")));
  EXPECT_TRUE(fs::exists(elsewhere / "keep.wav"));

  StereoMergeFolder::purge(temporary.path() / "missing");  // nothing to do, nothing thrown
  StereoMergeFolder::purge({});
  EXPECT_TRUE(fs::exists(live / "Piano.wav"));
}

}  // namespace
}  // namespace orvin2
