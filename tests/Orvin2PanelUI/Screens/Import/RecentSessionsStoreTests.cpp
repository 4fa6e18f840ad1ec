// The recents file: what a save writes (read back with libplist, an independent reader), and how a
// damaged file loads what it can and is kept aside.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <plist/plist.h>

#include <fstream>
#include <iterator>

#include "Orvin2PanelUI/CoreManagers/RecentSessionsStore.h"
#include "Platform/Defaults/KeptAside.h"
#include "Platform/Coding/BinaryPropertyList.h"
#include "Platform/Logging/LogCapture.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

RecentSession recentSession(std::string name, std::string path, AppState operation) {
  RecentSession session;
  session.name = std::move(name);
  session.path = std::move(path);
  session.operation = operation;
  session.tracksCount = 7;
  // The half second gives the date a fraction, so a store that kept whole seconds would not give
  // back the same date.
  session.openedAt = platform::Date{789000000.5};
  return session;
}

// Reads the raw bytes, with no newline translation. A file that cannot be opened reads as an empty
// string, so comparing with text that is not empty also shows that the file exists.
std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Lists the keys in the order libplist iterates them, so the tests check their order as well as
// their names. A null key marks the end. The caller owns each key and the iterator and frees them;
// the values still belong to the dictionary.
std::vector<std::string> dictionaryKeys(plist_t dictionary) {
  std::vector<std::string> keys;
  plist_dict_iter iterator = nullptr;
  plist_dict_new_iter(dictionary, &iterator);
  for (;;) {
    char* key = nullptr;
    plist_t value = nullptr;
    plist_dict_next_item(dictionary, iterator, &key, &value);
    if (!key) break;
    keys.emplace_back(key);
    free(key);
  }
  free(iterator);
  return keys;
}

TEST(RecentSessionsStoreTest, SavedFileHoldsExactlyTheSixKeys) {
  testsupport::TemporaryFolder folder;
  // The test does not create the subfolder, so the save has to do so before it can write the file.
  RecentSessionsStore store(folder.path() / "com.varda-co.orvin2" / "recents.orvinbin");
  RecentSession session = recentSession("My Song", "/Sessions/My Song/My Song.ptx", AppState::organize);
  store.save({session});

  const std::string bytes = fileText(store.fileURL());
  plist_t root = nullptr;
  plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
  // Stops here if libplist cannot parse the bytes, because the calls below need a real node.
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(plist_get_node_type(root), PLIST_ARRAY);
  ASSERT_EQ(plist_array_get_size(root), 1u);
  // The entry is borrowed from the root, like the nodes fetched from it below. The strings read
  // out of them are copies and are freed one by one.
  plist_t entry = plist_array_get_item(root, 0);
  EXPECT_THAT(dictionaryKeys(entry), ElementsAre("id", "name", "path", "operation", "tracksCount", "openedAt"));
  char* id = nullptr;
  plist_get_string_val(plist_dict_get_item(entry, "id"), &id);
  EXPECT_EQ(std::string(id), session.id.text());
  free(id);
  char* url = nullptr;
  // The path is stored as a dictionary whose "relative" key holds a file URL, so the spaces in "My
  // Song" become %20.
  plist_get_string_val(plist_dict_get_item(plist_dict_get_item(entry, "path"), "relative"), &url);
  EXPECT_EQ(std::string(url), "file:///Sessions/My%20Song/My%20Song.ptx");
  free(url);
  plist_t operation = plist_dict_get_item(entry, "operation");
  // The screen is stored as a dictionary with one key, the name of the case, whose value is itself
  // a dictionary.
  EXPECT_THAT(dictionaryKeys(operation), ElementsAre("organize"));
  EXPECT_EQ(plist_get_node_type(plist_dict_get_item(operation, "organize")), PLIST_DICT);
  EXPECT_EQ(plist_get_node_type(plist_dict_get_item(entry, "openedAt")), PLIST_DATE);
  uint64_t count = 0;
  plist_get_uint_val(plist_dict_get_item(entry, "tracksCount"), &count);
  EXPECT_EQ(count, 7u);
  // Frees the whole tree, so it has to follow the last use of a borrowed node.
  plist_free(root);

  EXPECT_THAT(store.load(), ElementsAre(session));
  // A save followed by a good load leaves no copy aside; that is kept for files with damage.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "com.varda-co.orvin2" / "recents.orvinbin.unreadable"));
}

// One bad entry costs that entry, not the list, and the file is copied aside before the next save
// rewrites it.
TEST(RecentSessionsStoreTest, DamagedEntriesAreSkippedAndTheFileKeptAside) {
  testsupport::TemporaryFolder folder;
  const auto file = folder.path() / "recents.orvinbin";
  const RecentSession good = recentSession("Good", "/s/Good.ptx", AppState::import);
  platform::Value missingCount = recentSession("Bad", "/s/Bad.ptx", AppState::exportScreen).encode();
  // Removing a required key makes the entry undecodable.
  missingCount.dictionaryIf()->erase("tracksCount");
  platform::Value twoScreens = recentSession("Worse", "/s/Worse.ptx", AppState::import).encode();
  // The operation must name one screen. This one names both import and export, so it is skipped
  // although each key is known by itself.
  twoScreens.dictionaryIf()->find("operation")->dictionaryIf()->set("export", platform::Value(platform::Dictionary{}));
  platform::Value extraKey = good.encode();
  // An unknown key does no harm: the entry still loads and equals the session without it.
  extraKey.dictionaryIf()->set("colour", platform::Value("red"));
  // The good entry sits between the two bad ones, so the load has to carry on after a failure and
  // cannot just keep what came before it.
  const platform::Data bytes =
      platform::BinaryPropertyList::encode(platform::Value(platform::Array{missingCount, extraKey, twoScreens}));
  // The stream is a temporary that closes at the end of the statement, so the bytes are in the
  // file before the store reads it.
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

  platform::LogCapture capture({.category = "general"});
  (void)platform::KeptAside::takeReported();
  RecentSessionsStore store(file);
  EXPECT_THAT(store.load(), ElementsAre(good));
  EXPECT_EQ(capture.messages().size(), 3u);  // two skipped entries, then the copy kept aside
  // The copy is of the file as it was found, damaged entries included, not of the entries that
  // could be loaded.
  EXPECT_EQ(fileText(file.string() + ".unreadable"), fileText(file));
  // Reported for the user once: read again, the copy is found kept already.
  EXPECT_THAT(store.load(), ElementsAre(good));
  EXPECT_EQ(platform::KeptAside::takeReported(),
            (std::vector<platform::KeptAside::Kept>{{.subject = "your recent sessions",
                                                     .original = file,
                                                     .copy = file.string() + ".unreadable"}}));
}

TEST(RecentSessionsStoreTest, UnreadableOrMissingFiles) {
  testsupport::TemporaryFolder folder;
  const auto file = folder.path() / "recents.orvinbin";
  RecentSessionsStore store(file);
  platform::LogCapture capture({.category = "general"});
  // A missing file is the normal state before the first save, so it gives an empty list and logs
  // nothing.
  EXPECT_TRUE(store.load().empty());
  EXPECT_TRUE(capture.messages().empty());

  std::ofstream(file) << "not a property list";
  EXPECT_TRUE(store.load().empty());
  EXPECT_THAT(capture.messages().front(), HasSubstr("RecentSessionsStore: load failed, resetting to empty"));
  EXPECT_EQ(fileText(file.string() + ".unreadable"), "not a property list");
  // The save replaces the damaged file and leaves the copy beside it alone, so the old content can
  // still be recovered afterwards.
  store.save({recentSession("New", "/s/New.ptx", AppState::import)});
  EXPECT_EQ(store.load().size(), 1u);
  EXPECT_EQ(fileText(file.string() + ".unreadable"), "not a property list");

  // A second damage is kept beside the first, which stays as it was; the same damage read again
  // is not kept twice.
  std::ofstream(file, std::ios::trunc) << "damaged again";
  EXPECT_TRUE(store.load().empty());
  EXPECT_TRUE(store.load().empty());
  EXPECT_EQ(fileText(file.string() + ".unreadable"), "not a property list");
  EXPECT_EQ(fileText(file.string() + ".unreadable-2"), "damaged again");
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".unreadable-3"));
}

}  // namespace
}  // namespace orvin2
