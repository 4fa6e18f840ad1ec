#include "Orvin2PanelDaemon/CoreNetworking/PanelSharedSessionStorage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "Platform/Paths/PathError.h"
#include "tests/Orvin2PanelDaemon/Support/DaemonTestSupport.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;
using daemontest::modeOf;
using daemontest::ScopedEnvironment;
using daemontest::ScopedTemporaryFolder;

std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  return names;
}

class PanelSharedSessionStorageTest : public ::testing::Test {
 protected:
  ScopedTemporaryFolder root;
  fs::path directory = root.path() / "Varda" / "PanelSession";
  PanelSharedSessionStorage storage{directory};
};

TEST(PanelSharedSessionStorageNames, KeepsLettersMarksNumbersAndThreeMarksOfPunctuation) {
  struct Case {
    const char* key;
    const char* file;
  };
  const Case cases[] = {
      {"varda-panel-session", "varda-panel-session.json"},
      {"varda-panel-session-code-verifier", "varda-panel-session-code-verifier.json"},
      {"a/b c", "a_b_c.json"},
      {"a+b/c d", "a_b_c_d.json"},
      {"", ".json"},
      {"..", "...json"},
      {"caf\xC3\xA9_\xD9\xA3.x", "caf\xC3\xA9_\xD9\xA3.x.json"},  // é (letter), ٣ (digit) kept
      {"e\xCC\x81", "e\xCC\x81.json"},                            // a combining mark is kept
      {"\xF0\x9F\x99\x82", "_.json"},                             // one scalar, one "_"
      {"a\xFF" "b", "a_b.json"},                                  // ill-formed bytes are one scalar
  };
  for (const Case& c : cases) EXPECT_EQ(PanelSharedSessionStorage::fileName(c.key), c.file) << c.key;
}

TEST_F(PanelSharedSessionStorageTest, FirstStoreMakesPrivateFoldersAndAPrivateFileWithTheExactBytes) {
  const ::mode_t previous = ::umask(0022);
  const std::string value("{\"access_token\":\"t\"}\0\xFF", 22);
  storage.store("varda-panel-session", value);
  ::umask(previous);

  EXPECT_EQ(modeOf(root.path() / "Varda"), 0700u);
  EXPECT_EQ(modeOf(directory), 0700u);
  const fs::path file = directory / "varda-panel-session.json";
  EXPECT_EQ(modeOf(file), 0600u);
  EXPECT_EQ(storage.retrieve("varda-panel-session"), value);
}

TEST_F(PanelSharedSessionStorageTest, AnExistingFolderOpenToOthersIsClosedAgain) {
  fs::create_directories(directory);
  fs::permissions(directory, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
  storage.store("k", "v");
  EXPECT_EQ(modeOf(directory), 0700u);
}

TEST_F(PanelSharedSessionStorageTest, ASecondStoreReplacesTheFileAndLeavesNoTemporaryFile) {
  storage.store("varda-panel-session", "first");
  storage.store("varda-panel-session", "second");
  EXPECT_EQ(storage.retrieve("varda-panel-session"), "second");
  EXPECT_THAT(namesIn(directory), ::testing::ElementsAre("varda-panel-session.json"));
}

TEST_F(PanelSharedSessionStorageTest, KeysThatDifferOnlyInReplacedCharactersShareAFile) {
  storage.store("a/b", "slash");
  storage.store("a?b", "question");
  EXPECT_EQ(storage.retrieve("a/b"), "question");
  EXPECT_THAT(namesIn(directory), ::testing::ElementsAre("a_b.json"));
}

TEST_F(PanelSharedSessionStorageTest, MissingAndRemovedKeysReadAsNothingAndRemovingNothingIsFine) {
  EXPECT_EQ(storage.retrieve("never"), std::nullopt);
  storage.remove("never");
  storage.store("k", "v");
  storage.remove("k");
  EXPECT_EQ(storage.retrieve("k"), std::nullopt);
  EXPECT_FALSE(fs::exists(directory / "k.json"));
}

TEST_F(PanelSharedSessionStorageTest, AFolderInTheFilesPlaceFailsTheStoreAndLeavesNoTemporaryFile) {
  fs::create_directories(directory / "k.json");
  EXPECT_THROW(storage.store("k", "v"), std::system_error);
  EXPECT_THAT(namesIn(directory), ::testing::ElementsAre("k.json"));
  EXPECT_EQ(storage.retrieve("k"), std::nullopt);
}

TEST_F(PanelSharedSessionStorageTest, AFileInTheFoldersPlaceFailsTheStoreAndWritesNothing) {
  fs::create_directories(directory.parent_path());
  std::ofstream(directory) << "not a folder";
  EXPECT_THROW(storage.store("k", "v"), platform::PathError);
  EXPECT_TRUE(fs::is_regular_file(directory));
}

TEST_F(PanelSharedSessionStorageTest, ASymbolicLinkInTheFoldersPlaceIsRefused) {
  fs::create_directories(root.path() / "elsewhere");
  fs::create_directories(directory.parent_path());
  fs::create_directory_symlink(root.path() / "elsewhere", directory);
  EXPECT_THROW(storage.store("k", "v"), platform::PathError);
  EXPECT_TRUE(fs::is_empty(root.path() / "elsewhere"));
}

TEST(PanelSharedSessionStorageDefault, LivesInTheMakersFolderOfApplicationSupport) {
  ScopedTemporaryFolder data;
  ScopedEnvironment environment;
  environment.set("XDG_DATA_HOME", data.path().string());
  EXPECT_EQ(PanelSharedSessionStorage::defaultDirectory(), data.path() / "Varda" / "PanelSession");
}

}  // namespace
}  // namespace orvin2
