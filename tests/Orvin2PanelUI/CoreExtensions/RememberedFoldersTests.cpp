// Remembered file-dialog folders over a real defaults document and real folders: the folder holding
// the pick is stored per purpose, read only while it is a folder, and never removed by reading.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Orvin2PanelUI/CoreExtensions/RememberedFolders.h"
#include "Platform/Defaults/Defaults.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

// The members build on each other in declaration order: the defaults document lies inside the
// temporary folder, and the remembered folders work on that document. Reordering them would use a
// member before it is constructed.
class RememberedFoldersTest : public ::testing::Test {
 protected:
  testsupport::TemporaryFolder folder_{"remembered-folders"};
  platform::Defaults defaults_{"com.varda-co.orvin2", folder_.path() / "config"};
  RememberedFolders folders_{defaults_};
  std::filesystem::path music_ = folder_.path() / "Music";
};

TEST_F(RememberedFoldersTest, StoresTheFolderHoldingThePickPerPurpose) {
  std::filesystem::create_directories(music_ / "Exports");
  struct Case {
    FilePickerLocation purpose;
    std::filesystem::path picked;
    std::filesystem::path expected;
  };
  const Case cases[] = {
      {FilePickerLocation::audioFiles, music_ / "take.wav", music_},
      {FilePickerLocation::exportSession, music_ / "Exports", music_},  // a folder pick stores its parent
      {FilePickerLocation::printFolder, music_ / "Exports/", music_},   // a trailing separator is no component
      {FilePickerLocation::logsArchive, music_ / "Exports" / "a.zip", music_ / "Exports"},
  };
  // All picks are stored before any is read back, so two purposes sharing one key would overwrite
  // each other and show up in the second loop.
  for (const Case& c : cases) folders_.remember(c.purpose, c.picked);
  for (const Case& c : cases) {
    EXPECT_EQ(folders_.rememberedDirectory(c.purpose), c.expected) << platform::rawValue(c.purpose);
  }
  // The key is spelled out here rather than taken from defaultsKey, so renaming it, which would
  // lose folders already stored, fails the test.
  EXPECT_EQ(defaults_.string("Orvin2.pickers.lastDirectory.audioFiles"), music_.string());
  EXPECT_EQ(folders_.rememberedDirectory(FilePickerLocation::organizeSession), std::nullopt);
}

TEST_F(RememberedFoldersTest, AFolderThatIsGoneIsForgottenOnlyWhileItIsGone) {
  std::filesystem::create_directories(music_);
  folders_.remember(FilePickerLocation::audioFiles, music_ / "take.wav");
  // Passing no path must leave the earlier pick in place rather than clear it.
  folders_.remember(FilePickerLocation::audioFiles, std::nullopt);  // a cancelled dialog
  EXPECT_EQ(folders_.rememberedDirectory(FilePickerLocation::audioFiles), music_);

  std::filesystem::remove(music_);
  EXPECT_EQ(folders_.rememberedDirectory(FilePickerLocation::audioFiles), std::nullopt);
  // A plain file now has the remembered path, so checking that the path exists would not be
  // enough; it has to be a directory.
  std::ofstream(music_) << "now a file";
  EXPECT_EQ(folders_.rememberedDirectory(FilePickerLocation::audioFiles), std::nullopt);
  // The two reads that found nothing must not have erased the stored string, or the folder could
  // not come back below.
  EXPECT_EQ(defaults_.string(RememberedFolders::defaultsKey(FilePickerLocation::audioFiles)), music_.string());

  std::filesystem::remove(music_);
  std::filesystem::create_directory(music_);
  EXPECT_EQ(folders_.rememberedDirectory(FilePickerLocation::audioFiles), music_);
}

TEST_F(RememberedFoldersTest, ADialogStartsInTheRememberedFolderElseTheFallback) {
  const auto fallback = folder_.path();
  // With neither a stored folder nor a fallback there is no start folder.
  EXPECT_EQ(folders_.startFolder(FilePickerLocation::printFolder), std::nullopt);
  EXPECT_EQ(folders_.startFolder(FilePickerLocation::printFolder, fallback), fallback);
  std::filesystem::create_directories(music_);
  folders_.remember(FilePickerLocation::printFolder, music_ / "mix.wav");
  EXPECT_EQ(folders_.startFolder(FilePickerLocation::printFolder, fallback), music_);
}

}  // namespace
}  // namespace orvin2
