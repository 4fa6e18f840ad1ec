// The stereo-merge folder's purge: everything under it goes, nothing a link inside points at.
#include "Orvin2Shared/ProTools/StereoMergeFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;

TEST(StereoMergeFolder, APurgeRemovesTheFolderAndItsMergesButNeverFollowsALink) {
  ::testsupport::TemporaryFolder temporary{"stereo-merge"};
  const fs::path root = temporary.path() / std::string(StereoMergeFolder::kFolderName);
  const fs::path elsewhere = temporary.path() / "elsewhere";
  fs::create_directories(root / "A1B2");
  fs::create_directories(elsewhere);
  std::ofstream(root / "A1B2" / "Gtr.wav") << "RIFF";
  std::ofstream(elsewhere / "keep.wav") << "RIFF";
  fs::create_directory_symlink(elsewhere, root / "link");

  StereoMergeFolder::purge(root);
  EXPECT_FALSE(fs::exists(root));
  EXPECT_TRUE(fs::exists(elsewhere / "keep.wav"));

  StereoMergeFolder::purge(root);  // gone already: nothing to do, nothing thrown
  StereoMergeFolder::purge({});
  EXPECT_TRUE(fs::exists(elsewhere / "keep.wav"));
}

}  // namespace
}  // namespace orvin2
