// The print library file: what is written reads back with its ids, XML files read like binary
// ones, and a damaged file never costs what the user saved: a bad element is skipped and the file
// kept aside, an unreadable file is moved aside and never written over unseen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "Orvin2PanelUI/CoreServices/PrintLibrary/PrintLibraryStore.h"
#include "Platform/Defaults/KeptAside.h"
#include "Orvin2PanelUI/Models/Export/PrintLibrarySnapshot.h"
#include "Platform/Coding/BinaryPropertyList.h"
#include "Platform/Logging/LogCapture.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

std::string contentsOf(const fs::path& file) {
  std::ifstream stream(file, std::ios::binary);
  std::stringstream text;
  text << stream.rdbuf();
  return text.str();
}

void writeFile(const fs::path& file, std::string_view contents) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << contents;
}

void writeValue(const fs::path& file, const platform::Value& value) {
  const platform::Data bytes = platform::BinaryPropertyList::encode(value);
  writeFile(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

Print storedPrint(std::string name) { return Print{.name = std::move(name)}; }

PrintLibrarySnapshot sampleLibrary() {
  PrintLibrarySnapshot library;
  library.favorites = {storedPrint("TV Mix"), Print{}};
  library.presets = {ExportPreset{.name = "Stems"}};
  library.dismissedCategoryIDs = {"drums", "template-mix:Full Mix"};
  library.archivedFavorites = {storedPrint("Old")};
  library.isFavoritesArchived = true;
  library.sessionPrints = {{"/Sessions/Song/Song.ptx", {storedPrint("Drums"), storedPrint("Keys")}},
                           {"/Sessions/Other/Other.ptx", {storedPrint("Vox")}}};
  return library;
}

class PrintLibraryStoreTest : public ::testing::Test {
 protected:
  testsupport::TemporaryFolder folder_{"print-library"};
  fs::path file_ = folder_.path() / "container" / "prints.orvinbin";
  PrintLibraryStore store_{file_};
  platform::LogCapture log_{{.subsystem = "com.varda.Orvin2", .category = "general"}};
};

TEST_F(PrintLibraryStoreTest, DefaultFileLivesInTheProductContainerUnderApplicationSupport) {
  const char* previous = std::getenv("XDG_DATA_HOME");
  ::setenv("XDG_DATA_HOME", folder_.path().c_str(), 1);
  EXPECT_EQ(PrintLibraryStore::defaultFileURL(), folder_.path() / "com.varda-co.orvin2" / "prints.orvinbin");
  if (previous != nullptr) {
    ::setenv("XDG_DATA_HOME", previous, 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }
}

TEST_F(PrintLibraryStoreTest, SaveCreatesTheFolderWritesBinaryAndReadsBackEqualWithIds) {
  const PrintLibrarySnapshot library = sampleLibrary();
  store_.save(library);
  EXPECT_TRUE(contentsOf(file_).starts_with("bplist00"));
  EXPECT_EQ(store_.load(), library);
  EXPECT_THAT(log_.messages(), IsEmpty());
}

TEST_F(PrintLibraryStoreTest, MissingOrEmptyFileReadsAsTheEmptyLibraryWithoutALogLine) {
  EXPECT_TRUE(store_.load().isEmpty());
  writeValue(file_, platform::Dictionary{});
  EXPECT_TRUE(store_.load().isEmpty());
  EXPECT_THAT(log_.messages(), IsEmpty());
  EXPECT_TRUE(fs::exists(file_));
}

TEST_F(PrintLibraryStoreTest, MissingKeysTakeTheirDefaultsAndRepeatedDismissalsCollapse) {
  writeValue(file_, platform::Dictionary{{"favorites", platform::Array{storedPrint("A").encode()}},
                                         {"dismissedCategoryIDs", platform::Array{"x", "x", "y"}},
                                         {"somethingElse", 3}});
  const PrintLibrarySnapshot loaded = store_.load();
  ASSERT_EQ(loaded.favorites.size(), 1u);
  EXPECT_EQ(loaded.favorites[0].name, "A");
  EXPECT_THAT(loaded.dismissedCategoryIDs, ElementsAre("x", "y"));
  EXPECT_THAT(loaded.presets, IsEmpty());
  EXPECT_FALSE(loaded.isFavoritesArchived);
  EXPECT_THAT(loaded.sessionPrints, IsEmpty()) << "a file from before sessions kept their prints";
}

// Each session's prints read on their own: a session record without its file, or a print that does
// not read, costs nothing else; both are logged and the file is kept aside as it was.
TEST_F(PrintLibraryStoreTest, EachSessionsPrintsReadOnTheirOwnAndADamagedRecordCostsNoOther) {
  const auto session = [](const char* file, platform::Array prints) {
    return platform::Value(platform::Dictionary{{"sessionFile", file}, {"prints", std::move(prints)}});
  };
  writeValue(file_, platform::Dictionary{
                        {"favorites", platform::Array{storedPrint("Fav").encode()}},
                        {"sessionPrints",
                         platform::Array{session("/S/Song.ptx", {storedPrint("Drums").encode(), platform::Value(3),
                                                                 storedPrint("Keys").encode()}),
                                         platform::Dictionary{{"prints", platform::Array{storedPrint("X").encode()}}},
                                         platform::Value("not a session"),
                                         session("/S/Other.ptx", {storedPrint("Vox").encode()})}}});
  const std::string original = contentsOf(file_);
  const PrintLibrarySnapshot loaded = store_.load();
  ASSERT_EQ(loaded.favorites.size(), 1u);
  std::map<std::string, std::vector<std::string>> names;
  for (const auto& [file, prints] : loaded.sessionPrints) {
    for (const Print& print : prints) names[file].push_back(print.name);
  }
  EXPECT_EQ(names, (std::map<std::string, std::vector<std::string>>{{"/S/Other.ptx", {"Vox"}},
                                                                    {"/S/Song.ptx", {"Drums", "Keys"}}}));
  EXPECT_THAT(log_.messages(), Contains(HasSubstr("sessionPrints[0].prints[1] left out")));
  EXPECT_THAT(log_.messages(), Contains(HasSubstr("sessionPrints[1] left out")));
  EXPECT_THAT(log_.messages(), Contains(HasSubstr("sessionPrints[2] left out")));
  EXPECT_EQ(contentsOf(folder_.path() / "container" / "prints.orvinbin.unreadable"), original);
}

TEST_F(PrintLibraryStoreTest, XmlPropertyListReadsLikeTheBinaryForm) {
  writeFile(file_, R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>favorites</key>
  <array>
    <dict>
      <key>id</key><string>E621E1F8-C36C-495A-93FC-0C247A3E6E5F</string>
      <key>index</key><integer>2</integer>
      <key>name</key><string>Vocals Up</string>
      <key>format</key><dict><key>channel</key><string>stereo</string><key>individualTracks</key><false/></dict>
      <key>isSetSoloExport</key><false/>
    </dict>
  </array>
  <key>dismissedCategoryIDs</key><array><string>template-mix:TV Mix</string></array>
  <key>isFavoritesArchived</key><false/>
</dict>
</plist>
)");
  const PrintLibrarySnapshot loaded = store_.load();
  ASSERT_EQ(loaded.favorites.size(), 1u);
  EXPECT_EQ(loaded.favorites[0].id.text(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
  EXPECT_EQ(loaded.favorites[0].index, 2);
  EXPECT_EQ(loaded.favorites[0].name, "Vocals Up");
  EXPECT_EQ(loaded.favorites[0].mode, Mode::mute);
  EXPECT_THAT(loaded.dismissedCategoryIDs, ElementsAre("template-mix:TV Mix"));
  EXPECT_THAT(log_.messages(), IsEmpty());
}

// Another tool wrote a NUL byte into a print's name (no XML may hold one): the library is read all
// the same, the name ending at the NUL, rather than the reader stopping the process.
TEST_F(PrintLibraryStoreTest, AnXmlFileWithANulByteInATextIsReadWithItsPrints) {
  writeFile(file_, std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                               "<key>favorites</key><array><dict>"
                               "<key>id</key><string>E621E1F8-C36C-495A-93FC-0C247A3E6E5F</string>"
                               "<key>index</key><integer>2</integer><key>name</key><string>Vocals") +
                       std::string(1, '\0') +
                       "Up</string><key>format</key><dict><key>channel</key><string>stereo</string>"
                       "<key>individualTracks</key><false/></dict><key>isSetSoloExport</key><false/>"
                       "</dict></array></dict></plist>\n");
  const PrintLibrarySnapshot loaded = store_.load();
  ASSERT_EQ(loaded.favorites.size(), 1u);
  EXPECT_EQ(loaded.favorites[0].name, "Vocals");
}

// One undecodable preset among good favourites: the favourites survive, the bad element is named in
// the log, and the file as it was is kept aside before any save could drop the element.
TEST_F(PrintLibraryStoreTest, BadElementsAreSkippedLoggedAndTheFileKeptAside) {
  writeValue(file_,
             platform::Dictionary{
                 {"favorites", platform::Array{storedPrint("A").encode(), platform::Value("not a print"),
                                               storedPrint("B").encode()}},
                 {"presets", platform::Array{platform::Dictionary{{"id", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"}}}},
                 {"isFavoritesArchived", "yes"}});
  const std::string original = contentsOf(file_);
  const PrintLibrarySnapshot loaded = store_.load();
  ASSERT_EQ(loaded.favorites.size(), 2u);
  EXPECT_EQ(loaded.favorites[0].name, "A");
  EXPECT_EQ(loaded.favorites[1].name, "B");
  EXPECT_THAT(loaded.presets, IsEmpty());
  EXPECT_FALSE(loaded.isFavoritesArchived);
  EXPECT_THAT(log_.messages(), Contains(HasSubstr("favorites[1] left out")));
  EXPECT_THAT(log_.messages(), Contains(HasSubstr("presets[0] left out")));
  EXPECT_THAT(log_.messages(), Contains(HasSubstr("isFavoritesArchived read as false")));
  EXPECT_EQ(contentsOf(folder_.path() / "container" / "prints.orvinbin.unreadable"), original);

  store_.save(loaded);  // the library file itself moves on
  EXPECT_EQ(store_.load(), loaded);
}

// A file that is no property list is moved aside, the library reads as empty, and the next save
// writes a new file; a second unreadable file never replaces the first one set aside.
TEST_F(PrintLibraryStoreTest, UnreadableFileIsMovedAsideAndNeverOverwritten) {
  writeFile(file_, "garbage one");
  EXPECT_TRUE(store_.load().isEmpty());
  EXPECT_THAT(log_.messages(), Contains(HasSubstr("load failed")));
  EXPECT_FALSE(fs::exists(file_));
  EXPECT_EQ(contentsOf(fs::path(file_) += ".unreadable"), "garbage one");

  writeFile(file_, "bplist00 garbage two");
  EXPECT_TRUE(store_.load().isEmpty());
  EXPECT_EQ(contentsOf(fs::path(file_) += ".unreadable"), "garbage one");
  EXPECT_EQ(contentsOf(fs::path(file_) += ".unreadable-2"), "bplist00 garbage two");

  const PrintLibrarySnapshot library = sampleLibrary();
  store_.save(library);
  EXPECT_EQ(store_.load(), library);
}

// A damaged file read on every visit is kept aside once, not once per visit; and however many
// names earlier copies took, the next one finds a name and the library is still saved.
TEST_F(PrintLibraryStoreTest, ADamagedFileIsKeptAsideOnceAndSavingNeverRunsOutOfNames) {
  const auto asideCopies = [&] {
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(file_.parent_path())) {
      count += entry.path().filename().string().starts_with("prints.orvinbin.unreadable") ? 1 : 0;
    }
    return count;
  };
  writeValue(file_, platform::Dictionary{{"favorites", platform::Array{storedPrint("A").encode(), platform::Value(7)}}});
  const std::string damaged = contentsOf(file_);
  (void)platform::KeptAside::takeReported();
  for (int visit = 0; visit < 120; ++visit) {
    PrintLibraryStore visitStore(file_);
    ASSERT_EQ(visitStore.load().favorites.size(), 1u);
  }
  EXPECT_EQ(asideCopies(), 1u) << "one copy, however often the file is read";
  EXPECT_EQ(platform::KeptAside::takeReported(),
            (std::vector<platform::KeptAside::Kept>{
                {.subject = "your print library", .original = file_, .copy = fs::path(file_) += ".unreadable"}}))
      << "and the user told once";
  EXPECT_EQ(contentsOf(fs::path(file_) += ".unreadable"), damaged);

  // 120 copies of other files hold the names: a file damaged otherwise still goes aside.
  for (int taken = 2; taken <= 120; ++taken) {
    writeFile(fs::path(file_) += ".unreadable-" + std::to_string(taken), "older " + std::to_string(taken));
  }
  writeFile(file_, "garbage");
  EXPECT_TRUE(store_.load().isEmpty());
  EXPECT_EQ(contentsOf(fs::path(file_) += ".unreadable-121"), "garbage");
  const PrintLibrarySnapshot library = sampleLibrary();
  store_.save(library);
  EXPECT_EQ(store_.load(), library);
  EXPECT_THAT(log_.messages(), Not(Contains(HasSubstr("save skipped"))));
}

// A file that can be neither read nor moved (its folder is closed to writing) is not saved over.
TEST_F(PrintLibraryStoreTest, FileThatCanBeNeitherReadNorSetAsideIsNeverSavedOver) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  writeFile(file_, "garbage");
  ::chmod(file_.c_str(), 0);
  ::chmod(file_.parent_path().c_str(), 0500);
  EXPECT_TRUE(store_.load().isEmpty());
  PrintLibraryStore copy = store_;
  copy.save(sampleLibrary());
  ::chmod(file_.parent_path().c_str(), 0700);
  ::chmod(file_.c_str(), 0600);
  EXPECT_EQ(contentsOf(file_), "garbage");
  EXPECT_THAT(log_.messages(), Contains(HasSubstr("save skipped")));
}

TEST_F(PrintLibraryStoreTest, FailedSaveLeavesThePreviousFileByteForByte) {
  store_.save(sampleLibrary());
  const std::string before = contentsOf(file_);
  PrintLibrarySnapshot bad;
  bad.favorites = {storedPrint(std::string("\xFF\xFE", 2))};  // not UTF-8: the writer refuses it
  store_.save(bad);
  EXPECT_EQ(contentsOf(file_), before);
  EXPECT_THAT(log_.messages(), Contains(HasSubstr("save failed")));
}

TEST_F(PrintLibraryStoreTest, BackupCopiesTheFileAsItStands) {
  store_.keepBackup();  // nothing stored: nothing to keep
  EXPECT_FALSE(fs::exists(fs::path(file_) += ".backup"));
  store_.save(sampleLibrary());
  store_.keepBackup();
  EXPECT_EQ(contentsOf(fs::path(file_) += ".backup"), contentsOf(file_));
}

}  // namespace
}  // namespace orvin2
