// The views' dialog folders: purposes by raw value and file URLs in and out, over a real defaults
// document; an unknown purpose or a URL that is not a local file changes nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "Orvin2PanelUI/CoreExtensions/FileDialogFolders.h"
#include "Platform/Defaults/Defaults.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

QUrl fileUrl(const std::filesystem::path& path) { return QUrl::fromLocalFile(QString::fromStdString(path.string())); }

TEST(FileDialogFoldersTest, RemembersPicksAsFileUrlsPerPurpose) {
  testsupport::TemporaryFolder folder("dialog-folders");
  platform::Defaults defaults("com.varda-co.orvin2", folder.path() / "config");
  FileDialogFolders folders(defaults);
  const auto music = folder.path() / "Music";
  std::filesystem::create_directories(music);

  EXPECT_EQ(folders.startFolder("audioFiles"), QUrl());
  EXPECT_EQ(folders.startFolder("audioFiles", fileUrl(folder.path())), fileUrl(folder.path()));

  folders.remember("audioFiles", fileUrl(music / "take.wav"));
  folders.remember("noSuchPurpose", fileUrl(music / "x.wav"));
  folders.remember("printFolder", QUrl("https://example.invalid/Music/x.wav"));
  EXPECT_EQ(folders.startFolder("audioFiles", fileUrl(folder.path())), fileUrl(music));
  EXPECT_EQ(folders.startFolder("printFolder"), QUrl());
  EXPECT_EQ(folders.startFolder("noSuchPurpose", fileUrl(music)), QUrl());
  EXPECT_EQ(defaults.dictionaryRepresentation().size(), 1u);
}

}  // namespace
}  // namespace orvin2
