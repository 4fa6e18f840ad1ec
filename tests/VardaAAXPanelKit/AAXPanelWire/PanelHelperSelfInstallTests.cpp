/*
 * Runs the helper's self-install against real folders and checks what is left on disk after
 * success and after failure. Each fixture test gets its own scratch folder holding a source bundle
 * and a stand-alone Application Support root, so the user's own folders are not touched. An
 * install copies the bundle under a staging name beside its destination and then moves it into
 * place. That is why the tests look both at the installed content and for leftover staging items.
 * The text in Info.plist, "new" or "old", tells which bundle is in place.
 */
#include "VardaAAXPanelKit/AAXPanelWire/PanelHelperSelfInstall.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "VardaAAXPanelKit/AAXPanelWire/PanelHelperSelfInstallError.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelPathError.h"

namespace varda::panelkit {
namespace {

namespace fs = std::filesystem;

// An output stream does not create missing folders, so the parents are made first. The temporary
// stream closes at the end of its statement, so the bytes are written before the caller goes on.
void writeFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string readFile(const fs::path& path) {
  // A missing file reads as an empty string, so a comparison with "new" or "old" fails instead of
  // throwing.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The mask drops the file type but keeps the set-id and sticky bits, so equality with owner_all
// means exactly 0700.
fs::perms permissionsOf(const fs::path& path) { return fs::status(path).permissions() & fs::perms::all; }

// Names of everything in `folder` that starts with the staging prefix.
std::vector<std::string> stagingItemsIn(const fs::path& folder) {
  std::vector<std::string> names;
  // Iterating a folder that does not exist throws, so an empty result also proves that the folder
  // is there.
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(PanelHelperSelfInstall::kStagingPrefix)) names.push_back(name);
  }
  return names;
}

class PanelHelperSelfInstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so the string must be writable, and it holds
    // the real folder name only after the call.
    std::string pattern = (fs::temp_directory_path() / "PanelHelperSelfInstallTest.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    root_ = folder_ / "Application Support";
    fs::create_directories(root_);
    bundle_ = folder_ / "Orvin Panel.aaxplugin/Contents/Resources/Orvin Extension.app";
    makeBundle(bundle_, "new");
  }
  void TearDown() override {
    // With an error code remove_all does not throw, so a failed clean-up cannot hide the test's
    // own result.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // The build text stands in Info.plist as a marker, not as a real property list. Resources stays
  // empty on purpose, to show that empty folders are copied too.
  static void makeBundle(const fs::path& bundle, const std::string& build) {
    writeFile(bundle / "Contents/Info.plist", build);
    writeFile(bundle / "Contents/MacOS/orvin2-panel-daemon", "#!/bin/sh\n");
    fs::create_directories(bundle / "Contents/Resources");
  }

  fs::path installLocation() const { return paths_.validatedHelperInstallURL(root_); }

  // The daemon folder name is left at its default, which is where PanelDaemon in the expected
  // paths comes from.
  const PanelPaths paths_{"Orvin2", "Orvin Extension.app", "orvin2-panel-daemon", "orvin2-panel.sock"};
  fs::path folder_;
  fs::path root_;
  fs::path bundle_;
};

TEST_F(PanelHelperSelfInstallTest, FirstInstallCreatesPrivateFoldersAndMovesTheCopyIntoPlace) {
  PanelHelperSelfInstall::install(bundle_, paths_, root_);

  const fs::path location = installLocation();
  EXPECT_EQ(location, root_ / "Orvin2/PanelDaemon/Orvin Extension.app");
  EXPECT_EQ(readFile(location / "Contents/Info.plist"), "new");
  EXPECT_TRUE(fs::exists(location / "Contents/MacOS/orvin2-panel-daemon"));
  EXPECT_TRUE(fs::is_directory(location / "Contents/Resources"));
  EXPECT_EQ(permissionsOf(root_ / "Orvin2"), fs::perms::owner_all);
  EXPECT_EQ(permissionsOf(root_ / "Orvin2/PanelDaemon"), fs::perms::owner_all);
  EXPECT_TRUE(stagingItemsIn(location.parent_path()).empty());
  // The source is copied, not moved.
  EXPECT_TRUE(fs::exists(bundle_ / "Contents/Info.plist"));
}

TEST_F(PanelHelperSelfInstallTest, ReinstallReplacesTheWholeOldBundle) {
  const fs::path location = root_ / "Orvin2/PanelDaemon/Orvin Extension.app";
  makeBundle(location, "old");
  // A file the new bundle lacks: it would survive if the install merged into the old folder
  // instead of replacing it.
  writeFile(location / "Contents/Resources/only-in-old", "x");

  PanelHelperSelfInstall::install(bundle_, paths_, root_);

  EXPECT_EQ(readFile(location / "Contents/Info.plist"), "new");
  EXPECT_FALSE(fs::exists(location / "Contents/Resources/only-in-old"));
  EXPECT_TRUE(stagingItemsIn(location.parent_path()).empty());
}

TEST_F(PanelHelperSelfInstallTest, ItemsThatAreNotFoldersAtTheLocationFailWithFileExists) {
  const fs::path location = root_ / "Orvin2/PanelDaemon/Orvin Extension.app";
  struct Case {
    const char* name;
    void (*place)(const fs::path& location, const fs::path& elsewhere);
  };
  const Case cases[] = {
      {"regular file", [](const fs::path& at, const fs::path&) { writeFile(at, "in the way"); }},
      {"link to a folder",
       [](const fs::path& at, const fs::path& elsewhere) {
         fs::create_directories(elsewhere);
         fs::create_directories(at.parent_path());
         fs::create_directory_symlink(elsewhere, at);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case placed, so that each item lands on a free location.
    fs::remove_all(root_ / "Orvin2");
    c.place(location, folder_ / "elsewhere");
    try {
      PanelHelperSelfInstall::install(bundle_, paths_, root_);
      ADD_FAILURE() << "expected a file-exists failure";
    } catch (const PanelHelperSelfInstallError& error) {
      EXPECT_EQ(error, PanelHelperSelfInstallError::fileExists(location));
      EXPECT_EQ(error.code(), 516);
    }
    // symlink_status looks at the link itself and not at its target, so this proves that the item
    // in the way was left alone.
    EXPECT_TRUE(fs::exists(fs::symlink_status(location)));
    EXPECT_TRUE(stagingItemsIn(location.parent_path()).empty());
  }
}

TEST_F(PanelHelperSelfInstallTest, FailedCopyLeavesNoStagingItemAndThePreviousInstallUntouched) {
  const fs::path location = root_ / "Orvin2/PanelDaemon/Orvin Extension.app";
  makeBundle(location, "old");
  // The copy gets half way and then meets an item it cannot copy.
  writeFile(bundle_ / "Contents/Resources/a-copied-first", "x");
  // A named pipe is neither a file, a folder nor a link, and the install answers it with a
  // filesystem_error. The old bundle must still be whole, so it may not be touched before the copy
  // is complete.
  ASSERT_EQ(::mkfifo((bundle_ / "Contents/Resources/z-pipe").c_str(), 0600), 0);

  EXPECT_THROW(PanelHelperSelfInstall::install(bundle_, paths_, root_), fs::filesystem_error);
  EXPECT_EQ(readFile(location / "Contents/Info.plist"), "old");
  EXPECT_TRUE(stagingItemsIn(location.parent_path()).empty());
}

TEST_F(PanelHelperSelfInstallTest, InstallingTheInstalledBundleChangesNothing) {
  PanelHelperSelfInstall::install(bundle_, paths_, root_);
  const fs::path location = installLocation();
  const auto before = fs::last_write_time(location / "Contents/Info.plist");

  // The trailing separator here and the "Contents/.." below are other spellings of the installed
  // bundle's own path. Comparing the texts would miss that source and destination are the same
  // folder.
  PanelHelperSelfInstall::install(location / "", paths_, root_);
  PanelHelperSelfInstall::install(location / "Contents/..", paths_, root_);

  EXPECT_EQ(fs::last_write_time(location / "Contents/Info.plist"), before);
  EXPECT_TRUE(stagingItemsIn(location.parent_path()).empty());
}

TEST_F(PanelHelperSelfInstallTest, UnsafeNamesAndMissingBundlesFail) {
  // Joined to the root, this container name would lead to a folder beside it, which is the place
  // checked after the refusal.
  const PanelPaths unsafe("../Escape", "Orvin Extension.app", "orvin2-panel-daemon", "orvin2-panel.sock");
  EXPECT_THROW(PanelHelperSelfInstall::install(bundle_, unsafe, root_), PanelPathError);
  EXPECT_FALSE(fs::exists(folder_ / "Escape"));

  EXPECT_THROW(PanelHelperSelfInstall::install(folder_ / "missing.app", paths_, root_), fs::filesystem_error);
  // The lookup needs PanelDaemon to exist, so the folders are created before the missing source is
  // noticed, and they stay.
  EXPECT_TRUE(stagingItemsIn(root_ / "Orvin2/PanelDaemon").empty());
  EXPECT_FALSE(fs::exists(root_ / "Orvin2/PanelDaemon/Orvin Extension.app"));
}

TEST(PanelHelperSelfInstallNamesTest, StagingNameCarriesAFreshUpperCaseUuid) {
  const std::string first = PanelHelperSelfInstall::stagingName("Orvin Extension.app");
  const std::string second = PanelHelperSelfInstall::stagingName("Orvin Extension.app");
  EXPECT_NE(first, second);
  // 13 characters of prefix, 36 of UUID, one hyphen and 19 of bundle name make 69.
  ASSERT_EQ(first.size(), std::string(".replacement-").size() + 36 + 1 + std::string("Orvin Extension.app").size());
  EXPECT_TRUE(first.starts_with(".replacement-"));
  EXPECT_TRUE(first.ends_with("-Orvin Extension.app"));
  // The UUID starts right after the 13-character prefix. The loop below admits digits, A to F and
  // hyphens, so a lower-case letter fails.
  const std::string uuid = first.substr(13, 36);
  for (char c : uuid) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || c == '-') << uuid;
}

}  // namespace
}  // namespace varda::panelkit
