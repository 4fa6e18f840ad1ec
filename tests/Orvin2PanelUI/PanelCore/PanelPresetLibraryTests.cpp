// The named preset library over a real defaults document in a temporary configuration folder:
// saving (names trimmed and cut), loading, deleting, unsaved changes, and stored presets surviving
// damaged input.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Orvin2PanelUI/CoreServices/Presets/ImportPresetCodec.h"
#include "Orvin2PanelUI/PanelCore/PanelPresetLibrary.h"
#include "Platform/Coding/JsonCoding.h"
#include "Platform/Defaults/Defaults.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

// A settings store of import settings and an export scheme, coded with the real codec.
class LibraryTestStore : public PresetSettingsStore {
 public:
  ImportDefaults settings;
  ExportScheme scheme;
  int flushes = 0;
  bool failPresetData = false;
  std::optional<platform::Data> presetDataOverride;

  // The failure flag is checked first and wins over an override, and the override wins over the
  // live settings. A test that switches from one to another must therefore clear the earlier one.
  platform::Data presetData() override {
    if (failPresetData) throw std::runtime_error("cannot encode");
    if (presetDataOverride) return *presetDataOverride;
    return ImportPresetCodec::encode(settings, scheme);
  }
  // Decoding comes before any assignment, so bytes that do not decode throw while the settings and
  // scheme are still untouched.
  void applyPreset(const platform::Data& bytes) override {
    const auto contents = ImportPresetCodec::decode(bytes);
    settings = settings.adoptingPreset(contents.defaults);
    // A preset without an export scheme leaves the current scheme as it was.
    if (contents.exportScheme) scheme = *contents.exportScheme;
  }
  void flushPendingChanges() override { ++flushes; }
};

class PanelPresetLibraryTest : public ::testing::Test {
 protected:
  // The variable must be set before the defaults document is created. That is why defaults_ is
  // built in the body and not in an initialiser; home_ is already constructed by then.
  PanelPresetLibraryTest() {
    ::setenv("XDG_CONFIG_HOME", home_.path().c_str(), 1);
    defaults_ = std::make_unique<platform::Defaults>("group.orvin.preset-library-test");
  }

  std::vector<std::string> names(const PanelPresetLibrary& library) const {
    std::vector<std::string> result;
    for (const auto& preset : library.presets()) result.push_back(preset.name);
    return result;
  }
  // A library read afresh from what is stored.
  PanelPresetLibrary reopened() { return PanelPresetLibrary(*defaults_); }
  // Writes raw bytes under the library key, bypassing save, so a test can plant a list that save
  // would not produce. Libraries created afterwards see it.
  void storeLibraryText(const std::string& text) {
    defaults_->set(PanelPresetLibrary::kLibraryKey, platform::Value(platform::Data(text.begin(), text.end())));
  }

  // Declared before defaults_, so it is constructed first and destroyed last: the folder outlives
  // the document kept in it.
  testsupport::TemporaryFolder home_{"preset-library"};
  std::unique_ptr<platform::Defaults> defaults_;
  LibraryTestStore store_;
};

TEST_F(PanelPresetLibraryTest, SaveTrimsAndCutsNamesAndReplacesInPlace) {
  const std::string fiftyLetters(50, 'a');
  std::string fortyOneEmoji;
  // Each emoji takes four UTF-8 bytes, so 41 of them are 164 bytes. The expected cut keeps 160
  // bytes, which is 40 characters; a limit counted in bytes would keep only ten.
  for (int i = 0; i < 41; ++i) fortyOneEmoji += "\xF0\x9F\x8E\xB8";  // guitar emoji
  const struct {
    std::string typed;
    std::string stored;  // empty: nothing saved
  } cases[] = {
      {"  Band ", "Band"},
      {fiftyLetters, std::string(40, 'a')},
      {fortyOneEmoji, fortyOneEmoji.substr(0, 40 * 4)},
      {" \n \t\n ", ""},
      {"", ""},
  };
  // Each case opens a new library over the same defaults, so the list grows from case to case: the
  // sizes before saving are 0, 1, 2, 3 and 3.
  for (const auto& c : cases) {
    PanelPresetLibrary library(*defaults_);
    const std::size_t before = library.presets().size();
    library.save(c.typed, store_);
    // With a blank name the last preset is still the one from an earlier case, so only the size
    // can be compared.
    if (c.stored.empty()) {
      EXPECT_EQ(library.presets().size(), before);
      continue;
    }
    EXPECT_EQ(library.presets().back().name, c.stored);
    EXPECT_EQ(library.activeName(), c.stored);
    EXPECT_EQ(defaults_->string(PanelPresetLibrary::kActiveNameKey), c.stored);
  }
  EXPECT_EQ(names(reopened()), (std::vector<std::string>{"Band", std::string(40, 'a'), fortyOneEmoji.substr(0, 160)}));

  PanelPresetLibrary library(*defaults_);
  // Changed before the second save so that the data check below can tell that the contents were
  // replaced.
  store_.settings.mode = ImportMode::trackPreset;
  library.save("Band", store_);
  library.save("band", store_);
  // "Band" keeps its first place and is not added twice, while "band" is a preset of its own:
  // names are compared with case.
  EXPECT_EQ(names(library), (std::vector<std::string>{"Band", std::string(40, 'a'), fortyOneEmoji.substr(0, 160), "band"}));
  EXPECT_EQ(ImportPresetCodec::decode(library.presets().front().data).defaults.mode, ImportMode::trackPreset);
  EXPECT_EQ(names(reopened()), names(library));
}

TEST_F(PanelPresetLibraryTest, LoadAppliesFlushesAndActivates) {
  PanelPresetLibrary library(*defaults_);
  store_.settings.mode = ImportMode::matchTemplate;
  library.save("Film", store_);
  // The live mode now differs from the one saved in "Film", so loading "Film" has something
  // visible to restore.
  store_.settings.mode = ImportMode::routing;
  library.save("Band", store_);

  // An unknown name is ignored without an exception, and "Band", made active by its save, stays
  // active.
  library.load("Nope", store_);
  EXPECT_EQ(library.activeName(), "Band");
  EXPECT_EQ(store_.flushes, 0);

  library.load("Film", store_);
  EXPECT_EQ(store_.settings.mode, ImportMode::matchTemplate);
  EXPECT_EQ(store_.flushes, 1);
  EXPECT_EQ(library.activeName(), "Film");
  // Loading the preset that is already active is not skipped: it applies and flushes again.
  library.load("Film", store_);
  EXPECT_EQ(store_.flushes, 2);
  EXPECT_EQ(reopened().activeName(), "Film");
}

TEST_F(PanelPresetLibraryTest, DeleteRewritesTheListAndClearsOnlyTheActiveName) {
  PanelPresetLibrary library(*defaults_);
  library.save("One", store_);
  library.save("Two", store_);  // active

  library.deletePreset("One");
  EXPECT_EQ(names(library), std::vector<std::string>{"Two"});
  EXPECT_EQ(library.activeName(), "Two");

  library.deletePreset("Missing");
  EXPECT_EQ(names(reopened()), std::vector<std::string>{"Two"});

  library.deletePreset("Two");
  EXPECT_TRUE(library.presets().empty());
  EXPECT_FALSE(library.activeName());
  // The key is removed from the defaults, not stored as an empty name.
  EXPECT_FALSE(defaults_->object(PanelPresetLibrary::kActiveNameKey));
}

TEST_F(PanelPresetLibraryTest, UnsavedChangesCompareDecodedContents) {
  PanelPresetLibrary library(*defaults_);
  EXPECT_FALSE(library.hasUnsavedChanges(store_));  // no active preset
  library.save("Band", store_);
  EXPECT_FALSE(library.hasUnsavedChanges(store_));

  // The same settings written differently are no change.
  const auto contents = ImportPresetCodec::decode(library.presets().front().data);
  const std::string compact = platform::JsonCoding::write(platform::JsonCoding::read(
      std::string(library.presets().front().data.begin(), library.presets().front().data.end())));
  store_.presetDataOverride = platform::Data(compact.begin(), compact.end());
  EXPECT_FALSE(library.hasUnsavedChanges(store_));
  // While the override is set, presetData ignores the settings, so the change below would go
  // unseen.
  store_.presetDataOverride.reset();

  store_.settings.naming.rename = RenameMode::keepOriginal;
  EXPECT_TRUE(library.hasUnsavedChanges(store_));
  store_.failPresetData = true;
  EXPECT_TRUE(library.hasUnsavedChanges(store_));  // only the saved side reads
}

TEST_F(PanelPresetLibraryTest, AStoredActiveNameWithoutItsPresetIsNoActivePreset) {
  defaults_->set(PanelPresetLibrary::kActiveNameKey, platform::Value("Gone"));
  PanelPresetLibrary library(*defaults_);
  EXPECT_FALSE(library.activeName());
  EXPECT_FALSE(library.hasUnsavedChanges(store_));
  // The leftover name is ignored but not erased: neither opening the library nor asking about
  // changes writes to the defaults.
  EXPECT_EQ(defaults_->string(PanelPresetLibrary::kActiveNameKey), "Gone");
}

TEST_F(PanelPresetLibraryTest, AnActivePresetWhoseBytesDoNotReadIsAnUnsavedChange) {
  // The data is valid Base64, so the entry is listed and can be active; it fails only when the
  // codec decodes it.
  const std::string text = R"([{"name":"Broken","data":"bm90IGEgcHJlc2V0"}])";  // "not a preset"
  storeLibraryText(text);
  defaults_->set(PanelPresetLibrary::kActiveNameKey, platform::Value("Broken"));
  PanelPresetLibrary library(*defaults_);
  EXPECT_EQ(library.activeName(), "Broken");
  EXPECT_TRUE(library.hasUnsavedChanges(store_));
}

TEST_F(PanelPresetLibraryTest, AStoredPresetThatDoesNotReadIsRefusedOnLoadAndNothingChanges) {
  // Saving here also stores "Good" as the active name. Replacing the list text below leaves that
  // key alone, so the next library opens with "Good" active.
  PanelPresetLibrary seeded(*defaults_);
  seeded.save("Good", store_);
  storeLibraryText(R"([{"name":"Good","data":")" +
                   std::string("eyJkZWZhdWx0cyI6e319") +  // {"defaults":{}}
                   R"("},{"name":"Broken","data":"bm90IGEgcHJlc2V0"}])");
  PanelPresetLibrary library(*defaults_);
  const ImportDefaults before = store_.settings;
  // Caught by hand because the message is checked too; an exception of another type would escape
  // and fail the test.
  try {
    library.load("Broken", store_);
    ADD_FAILURE() << "loaded a damaged preset";
  } catch (const CoreError& error) {
    EXPECT_EQ(error.localizedDescription(), ImportPresetCodec::kUnrecognisedPresetFile);
  }
  EXPECT_EQ(store_.settings, before);
  EXPECT_EQ(store_.flushes, 0);
  EXPECT_EQ(library.activeName(), "Good");
  // The refused preset stays in the list.
  EXPECT_EQ(names(reopened()), (std::vector<std::string>{"Good", "Broken"}));
}

TEST_F(PanelPresetLibraryTest, FailuresOfTheStoreChangeNothing) {
  PanelPresetLibrary library(*defaults_);
  library.save("Band", store_);
  const auto storedBefore = defaults_->object(PanelPresetLibrary::kLibraryKey);

  store_.failPresetData = true;
  EXPECT_THROW(library.save("Film", store_), std::runtime_error);
  // Cleared first, since the flag would otherwise throw its runtime_error before the override is
  // reached.
  store_.failPresetData = false;
  // Bytes the codec cannot read are never kept under a name.
  store_.presetDataOverride = platform::Data{'{', '}'};
  // Saving under an existing name shows that a refused save does not replace the good preset
  // either.
  EXPECT_THROW(library.save("Band", store_), CoreError);

  EXPECT_EQ(names(library), std::vector<std::string>{"Band"});
  EXPECT_EQ(library.activeName(), "Band");
  EXPECT_EQ(defaults_->object(PanelPresetLibrary::kLibraryKey), storedBefore);
  EXPECT_NO_THROW(ImportPresetCodec::decode(reopened().presets().front().data));
}

TEST_F(PanelPresetLibraryTest, DamagedStoredListsKeepEveryReadablePresetAndSetTheRestAside) {
  const std::string good = R"({"name":"Good","data":"eyJkZWZhdWx0cyI6e319"})";
  const struct {
    const char* description;
    std::string stored;
    std::vector<std::string> readable;
  } cases[] = {
      {"not JSON", "[{\"name\":", {}},
      {"not an array", R"({"name":"Good"})", {}},
      {"an entry without data", "[" + good + R"(,{"name":"NoData"}])", {"Good"}},
      {"an entry whose data is not Base64", "[" + good + R"(,{"name":"Bad","data":"%%%"}])", {"Good"}},
      {"a repeated name", "[" + good + "," + good + "]", {"Good"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    // Removes what the previous case set aside, so that the count of one below belongs to this
    // case alone.
    defaults_->remove(PanelPresetLibrary::kUnreadableLibraryKey);
    storeLibraryText(c.stored);
    const auto damaged = defaults_->object(PanelPresetLibrary::kLibraryKey);

    PanelPresetLibrary library(*defaults_);
    EXPECT_EQ(names(library), c.readable);
    // Nothing is rewritten until the user changes the list; then the damaged value is kept aside.
    EXPECT_EQ(defaults_->object(PanelPresetLibrary::kLibraryKey), damaged);
    library.save("New", store_);

    std::vector<std::string> expected = c.readable;
    expected.push_back("New");
    EXPECT_EQ(names(reopened()), expected);
    const auto setAside = defaults_->array(PanelPresetLibrary::kUnreadableLibraryKey);
    ASSERT_TRUE(setAside);
    // The damaged list is kept whole as a single item, even when only one of its entries was
    // unreadable.
    ASSERT_EQ(setAside->size(), 1u);
    EXPECT_EQ(setAside->front(), *damaged);
  }
}

TEST_F(PanelPresetLibraryTest, ObserversHearOfEveryChange) {
  PanelPresetLibrary library(*defaults_);
  int changes = 0;
  library.onChange([&] { ++changes; });
  library.save("Band", store_);
  const int afterSave = changes;
  // Only a lower bound, so one save may notify more than once.
  EXPECT_GE(afterSave, 1);
  library.load("Band", store_);
  EXPECT_GT(changes, afterSave);
  library.save("   ", store_);
  library.load("Nope", store_);
  // Taken after the two calls that change nothing, so the delete alone has to raise the count.
  const int afterNothing = changes;
  library.deletePreset("Band");
  EXPECT_GT(changes, afterNothing);
}

}  // namespace
}  // namespace orvin2
