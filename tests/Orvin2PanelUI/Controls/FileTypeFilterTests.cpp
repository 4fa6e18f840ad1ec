// The file-drop filter over a temporary folder: audio files by content and by extension, text, a
// folder, a file without extension, a file removed before delivery, a web link and dropped text.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <string>

#include "Orvin2PanelUI/ViewHelperKit/FileTypeFilter.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

// Writes small files with chosen bytes and names into a temporary folder and checks which of their
// URLs the filter accepts, what type it gives them and which dropped text it turns into a file
// URL. Content and extension are varied separately, so the results show which of the two decided
// the type.
class FileTypeFilterTest : public ::testing::Test {
 protected:
  // The stream is a temporary that closes at the end of its statement, so the bytes are on disk
  // before the URL is returned.
  QUrl write(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = folder_.path() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return QUrl::fromLocalFile(QString::fromStdString(path.string()));
  }
  static std::string wavBytes() {
    // The length is passed because the header contains zero bytes; without it the string would end
    // after five characters.
    std::string header("RIFF\x24\x00\x00\x00WAVEfmt \x10\x00\x00\x00", 20);
    return header + std::string(24, '\0');
  }

  // GoogleTest builds a new fixture for each test, so the two tests that both write kick.wav do
  // not share a folder.
  testsupport::TemporaryFolder folder_;
};

TEST_F(FileTypeFilterTest, KeepsExistingLocalFilesOfTheAllowedTypesInOrder) {
  const QUrl wav = write("kick.wav", wavBytes());
  const QUrl mp3 = write("vox.mp3", std::string("ID3\x03\x00\x00\x00\x00\x00\x00", 10) + std::string(64, '\x55'));
  const QUrl text = write("notes.txt", "just words\n");
  // With no extension, this file can be recognised as audio only by its bytes.
  const QUrl bare = write("snare", wavBytes());
  const QUrl unreadable = write("locked.wav", wavBytes());
  // Without read permission the type has to come from the .wav extension; the file still exists,
  // so it stays in the audio results.
  std::filesystem::permissions(unreadable.toLocalFile().toStdString(), std::filesystem::perms::none);
  const QUrl removed = write("gone.wav", wavBytes());
  std::filesystem::remove(removed.toLocalFile().toStdString());
  const QUrl folder = QUrl::fromLocalFile(QString::fromStdString(folder_.path().string()));
  const QUrl web("https://example.com/kick.wav");
  // The kinds are mixed on purpose: each expected list below keeps this order, so a filter that
  // sorted or grouped its results would fail.
  const QList<QUrl> dropped{web, text, wav, folder, mp3, bare, unreadable, removed};

  EXPECT_EQ(FileTypeFilter({QStringLiteral("audio/*")}).accepted(dropped),
            (QList<QUrl>{wav, mp3, bare, unreadable}));
  EXPECT_EQ(FileTypeFilter({QStringLiteral("audio/x-wav")}).accepted(dropped), (QList<QUrl>{wav, bare, unreadable}));
  EXPECT_EQ(FileTypeFilter({QStringLiteral("text/plain")}).accepted(dropped), (QList<QUrl>{text}));
  // Any item: every existing local file, the folder too, but never the web link nor a removed file.
  EXPECT_EQ(FileTypeFilter({}).accepted(dropped), (QList<QUrl>{text, wav, folder, mp3, bare, unreadable}));
  EXPECT_EQ(FileTypeFilter({QLatin1String(FileTypeFilter::kAnyItem)}).accepted({web}), QList<QUrl>{});
  EXPECT_EQ(FileTypeFilter::contentType(folder), std::optional<QString>(QStringLiteral("inode/directory")));
  // Typing does not require the file to exist, so the removed file gets a type here although every
  // accepted list leaves it out.
  EXPECT_EQ(FileTypeFilter::contentType(removed), std::optional<QString>(QStringLiteral("audio/x-wav")))
      << "a file that cannot be read is typed by its extension";
  EXPECT_EQ(FileTypeFilter::contentType(web), std::nullopt);
}

TEST_F(FileTypeFilterTest, DroppedTextBecomesAFileOnlyWhenItIsALocalFileURL) {
  const QUrl wav = write("kick.wav", wavBytes());
  EXPECT_EQ(FileTypeFilter::fileURL(wav.toString()), std::optional<QUrl>(wav));
  // The same URL as UTF-8 bytes must give the same result as the string form.
  EXPECT_EQ(FileTypeFilter::fileURL(wav.toString().toUtf8()), std::optional<QUrl>(wav));
  EXPECT_EQ(FileTypeFilter::fileURL(QStringLiteral("https://example.com/kick.wav")), std::nullopt);
  EXPECT_EQ(FileTypeFilter::fileURL(QStringLiteral("kick drum, take 3")), std::nullopt);
  EXPECT_EQ(FileTypeFilter::fileURL(QByteArray("file:///tmp/\xff\xfe.wav")), std::nullopt) << "not UTF-8";
}

}  // namespace
}  // namespace orvin2
