// The settings manager over a real defaults domain in a temporary folder and the template the
// panel ships: reads of empty and seeded stores, writes, the fallbacks for unreadable values (kept
// aside before a write replaces them), the export folder seeding and the restore.
#include "Orvin2PanelUI/CoreManagers/Settings/SettingsManager.h"
#include "Platform/Defaults/KeptAside.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Orvin2PanelUI/CoreManagers/Settings/ExportCategorySeeding.h"
#include "Orvin2PanelUI/Screens/Export/DefaultTemplatePrints.h"
#include "Platform/Coding/JsonCoding.h"
#include "Platform/Logging/LogCapture.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Manager = SettingsManager;

constexpr const char* kSuite = "com.varda-co.orvin2";

// Reads in binary mode so that comparisons are byte for byte. A file that can't be opened gives an
// empty string, which makes a comparison with real content fail.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

platform::Data bytes(std::string_view text) { return platform::Data(text.begin(), text.end()); }
// The manager's import settings and category lists are stored as JSON text inside a data value, so
// a test can store text that doesn't parse just as easily as text that does.
platform::Data jsonBytes(const platform::Value& value) { return bytes(platform::JsonCoding::write(value)); }
platform::Value categoriesValue(const std::vector<ExportCategory>& categories) {
  platform::Array array;
  for (const auto& category : categories) array.push_back(category.encode());
  return platform::Value(std::move(array));
}

// The id follows from the name, so two calls with the same arguments give equal categories, and an
// expected list can be written out afresh instead of being kept from the input.
ExportCategory category(std::string name, std::vector<std::string> folders = {}, std::optional<std::string> route = {}) {
  ExportCategory each;
  // Must come before the next line, which moves `name` away.
  each.id = "id-" + name;
  each.categoryName = std::move(name);
  each.folders = std::move(folders);
  if (route) each.routeOutput = RouteOutput{.name = *route};
  return each;
}

// A user's template: two routing folders and a basic one.
ImportDefaults withUsersTemplate(ImportDefaults settings) {
  // Only template fields are set; the general fields of the settings passed in stay as they were,
  // which lets a test tell the two groups apart after a merge.
  settings.templateName = "Band";
  settings.templatePath = "/Users/me/Band.ptx";
  settings.templateFolders = {{.name = "ƒ Drums", .inputBus = "Drums Bus"},
                              {.name = "Keys", .kind = TemplateFolderKind::basic},
                              {.name = "Vocals", .inputBus = "Vox Bus"}};
  return settings;
}

class SettingsManagerTest : public ::testing::Test {
 protected:
  // The members are already constructed when this body runs, so template_ exists before its
  // resource files do. The tests rely on it reading them later, when its content is asked for.
  SettingsManagerTest() {
    fs::create_directories(resources() / "DefaultTemplate");
    fs::copy_file(ORVIN2_DEFAULT_TEMPLATE_FILE, resources() / "DefaultTemplate" / "Varda_Template.ptx");
    fs::copy_file(ORVIN2_DEFAULT_TEMPLATE_BAKED_READ, resources() / "DefaultTemplate" / "Varda_Template.json");
  }

  fs::path resources() const { return folder_.path() / "Resources"; }
  fs::path config() const { return folder_.path() / "config"; }

  // Each call constructs a new manager over the same defaults_, and construction itself acts on
  // the store: it copies settings keys to absent panel keys and may seed export folders. Whether a
  // test stores a value before or after this call therefore changes what it tests. The palette is
  // empty, matching the {} given to migratingForeignColours in the expected values.
  Manager manager() {
    return Manager({.defaults = defaults_, .defaultTemplate = template_, .paletteCells = [] {
                      return ProToolsPalette::Palette();
                    }});
  }
  ImportDefaults factory() const { return ImportDefaults::factoryDefaults(template_.content()); }
  // importDefaults() returns settings whose colours have been through this migration, so expected
  // values need the same step; plain factory() is what the template yields before it.
  ImportDefaults colourMappedFactory() const { return ImportDefaults::migratingForeignColours(factory(), {}); }
  std::vector<ExportCategory> factoryCategories() const {
    return ExportCategorySeeding::fromImportPreset(factory().categories, factory().templateFolders);
  }
  // Writes past the manager, which lets a test plant damaged bytes or change a key behind the
  // manager's back.
  void storeBytes(std::string_view key, platform::Data data) { defaults_.set(key, platform::Value(std::move(data))); }

  // The order of the members matters: defaults_ and template_ take their paths from folder_, so it
  // has to be constructed first and destroyed after them.
  testsupport::TemporaryFolder folder_{"settings-manager"};
  platform::Defaults defaults_{kSuite, config()};
  DefaultSessionTemplate template_{{.resources = resources(), .supportRoot = folder_.path() / "support"}};
  platform::LogCapture log_{{.subsystem = "com.varda.Orvin2", .category = "general"}};
};

TEST_F(SettingsManagerTest, AnEmptyStoreReadsTheFactorySettingsAndConstructionOnlySetsTheSeedFlag) {
  Manager settings = manager();
  EXPECT_EQ(settings.importDefaults(), colourMappedFactory());
  EXPECT_FALSE(factory().templateFolders.empty()) << "the shipped template gives the factory settings";
  EXPECT_EQ(settings.exportCategories(), factoryCategories());
  // A literal check beside the one above, whose expected list is computed by the same seeding code
  // and would follow a change in it.
  EXPECT_EQ(settings.exportCategories().front().folders, std::vector<std::string>{"Drums"});
  EXPECT_EQ(settings.defaultExportData(), ExportData{});
  EXPECT_EQ(settings.exportCategorySourceMode(), ExportCategorySourceMode::routing);
  EXPECT_FALSE(settings.consumeShippedFavoritesRestore());
  // Compares the whole store, so it also shows that the reads above stored none of the fallbacks
  // they returned.
  EXPECT_EQ(defaults_.dictionaryRepresentation(), (platform::Dictionary{{"Orvin2.panel.exportFoldersSeeded", true}}));
  EXPECT_TRUE(log_.messages().empty());
}

// The shipped template's routing gives a new user the categories the four automatic prints name, so
// the export screen plans every one of them, each over the category of its name and that category's
// routing folder and bus.
TEST_F(SettingsManagerTest, ANewUsersCategoriesGiveEveryAutomaticPrintOfTheShippedTemplate) {
  Manager settings = manager();
  // The plan below depends on the categories of the shipped template, so the test stops here if
  // the settings come from another one.
  ASSERT_EQ(settings.importDefaults().templateName, std::string(kDefaultTemplateName));
  const std::vector<ExportCategory> categories = settings.exportCategories();
  const CategoryPrintPlan plan = defaultTemplatePrintPlan(categories, {}, false);
  // The first two prints solo one category each, TV Mix mutes two and Full Mix names none, which
  // makes the four categories looked up in the loop below.
  EXPECT_THAT(plan.notes, ElementsAre("Accappella \u2192 capture 'general mix', solo [ACCAPPELLA]",
                                      "Instrumental \u2192 capture 'general mix', solo [INSTRUMENTAL]",
                                      "TV Mix \u2192 capture 'general mix', mute [LV BUSS, LV FX]",
                                      "Full Mix \u2192 capture 'general mix', isolate nothing"));
  ASSERT_EQ(plan.prints.size(), 4u);
  // One word serves three times: as the category's name, as its single folder and as the name of
  // its bus.
  for (const char* name : {"ACCAPPELLA", "INSTRUMENTAL", "LV BUSS", "LV FX"}) {
    const auto category = std::find_if(categories.begin(), categories.end(),
                                       [&](const ExportCategory& each) { return each.categoryName == name; });
    // Has to stop the test, since the lines after it dereference the iterator.
    ASSERT_NE(category, categories.end()) << name;
    EXPECT_EQ(category->folders, std::vector<std::string>{name});
    ASSERT_TRUE(category->routeOutput.has_value()) << name;
    EXPECT_EQ(category->routeOutput->name, name);
  }
  // The categories that imports sort stems into keep their words; the print buses take none away.
  const ImportDefaults factorySettings = factory();
  for (const ImportCategoryDefault& category : factorySettings.categories) {
    if (category.name == "Vocals" || category.name == "Drums") {
      EXPECT_FALSE(category.instruments.empty()) << category.name;
    }
  }
}

TEST_F(SettingsManagerTest, ConstructionCopiesTheSettingsKeysToMissingPanelKeysByteForByte) {
  // Everything is stored before the manager is made, because the copying happens during
  // construction. The import settings have no panel key yet and are copied; the category list has
  // one.
  const platform::Data importBytes = jsonBytes(withUsersTemplate(ImportDefaults()).encode());
  const platform::Data categoryBytes = jsonBytes(categoriesValue({category("Drums", {"Old"})}));
  storeBytes(Manager::kSettingsImportDefaultsKey, importBytes);
  storeBytes(Manager::kSettingsExportCategoriesKey, categoryBytes);
  storeBytes(Manager::kPanelExportCategoriesKey, bytes("[]"));  // present: never overwritten
  Manager settings = manager();
  EXPECT_EQ(defaults_.data(Manager::kPanelImportDefaultsKey), importBytes);
  // Presence decides, not content: "[]" holds no categories, yet "Drums" isn't copied over it.
  EXPECT_EQ(defaults_.data(Manager::kPanelExportCategoriesKey), bytes("[]"));
}

TEST_F(SettingsManagerTest, WritingImportSettingsKeepsTheSharedKeysTemplateFields) {
  Manager settings = manager();
  ImportDefaults shared = withUsersTemplate(ImportDefaults());
  shared.templateName = "Shared";
  // Stored after construction, so it isn't copied to the panel key, which stays absent until
  // setImportDefaults writes it.
  storeBytes(Manager::kSettingsImportDefaultsKey, jsonBytes(shared.encode()));

  ImportDefaults written = withUsersTemplate(ImportDefaults());
  // One general field and one template field are changed, so the two checks on the shared key can
  // show which group was taken over and which was kept.
  written.moveIntoMatchingFolders = false;
  written.templateName = "New";
  // One call writes two keys: the panel key gets all of `written`, the shared key a merge of its
  // general fields with the template fields already there.
  settings.setImportDefaults(written);

  EXPECT_EQ(settings.importDefaults(), ImportDefaults::migratingForeignColours(written, {}));
  const platform::Data sharedBytes = defaults_.data(Manager::kSettingsImportDefaultsKey).value();
  const platform::Value sharedValue =
      platform::JsonCoding::read(std::string(sharedBytes.begin(), sharedBytes.end()));
  const auto sharedNow = ImportDefaults::decode(platform::Decoder(sharedValue));
  EXPECT_FALSE(sharedNow.moveIntoMatchingFolders);   // the new general fields
  EXPECT_EQ(sharedNow.templateName, "Shared");       // its own template fields
}

TEST_F(SettingsManagerTest, UnreadableImportSettingsFallBackAndAreKeptAsideBeforeTheNextWrite) {
  Manager settings = manager();
  ImportDefaults shared;
  // Differs from the factory value, so the fallback below can be seen to come from the shared key
  // and not from the factory settings.
  shared.moveIntoMatchingFolders = false;
  storeBytes(Manager::kSettingsImportDefaultsKey, jsonBytes(shared.encode()));
  // The text breaks off before its closing brace, so it fails as JSON before the types of its
  // fields matter.
  const platform::Data damaged = bytes("{\"mode\": \"routing\", \"categories\": 7");
  storeBytes(Manager::kPanelImportDefaultsKey, damaged);
  // Cleared so that the count below covers the single read that follows.
  log_.clear();

  // The shared key's general fields with the factory template fields; one line naming the key.
  ImportDefaults expected = SettingsManager::withTemplate(colourMappedFactory(), ImportDefaults::migratingForeignColours(shared, {}));
  EXPECT_EQ(settings.importDefaults(), expected);
  ASSERT_EQ(log_.messages().size(), 1u);
  EXPECT_THAT(log_.messages()[0], HasSubstr("settings: 'Orvin2.panel.importDefaults' is unreadable (" +
                                            std::to_string(damaged.size()) + " bytes) — falling back to defaults: "));
  EXPECT_EQ(defaults_.data(Manager::kPanelImportDefaultsKey), damaged) << "a read leaves the bytes in place";

  // The next write keeps the damaged bytes under their own key before replacing them, and the user
  // is told where.
  log_.clear();
  (void)platform::KeptAside::takeReported();
  // This write triggers the keeping. The reports were drained just before it, so the list checked
  // below holds what this call kept and nothing older.
  settings.setImportDefaults(factory());
  EXPECT_EQ(defaults_.data("Orvin2.panel.importDefaults.unreadable"), damaged);
  // `original` and `copy` are the same path because the bytes move to another key of the same
  // document, not to another file; `key` tells where in it they are.
  EXPECT_EQ(platform::KeptAside::takeReported(),
            (std::vector<platform::KeptAside::Kept>{{.subject = "your import settings",
                                                     .original = defaults_.documentPath(),
                                                     .copy = defaults_.documentPath(),
                                                     .key = "Orvin2.panel.importDefaults.unreadable"}}));
  EXPECT_THAT(log_.messages(), ::testing::Contains(HasSubstr("kept the unreadable 'Orvin2.panel.importDefaults'")));
  // The write itself went through as well: the panel key is readable again and no longer falls
  // back.
  EXPECT_EQ(settings.importDefaults().templateFolders, factory().templateFolders);

  // Damaged again: the second copy goes beside the first, which is never written over.
  const platform::Data damagedAgain = bytes("[\"not\", \"settings\"]");
  // This time the bytes are valid JSON of the wrong shape, a list where an object is needed, and
  // they count as unreadable too. With ".unreadable" taken, the copy goes to ".unreadable-2".
  storeBytes(Manager::kPanelImportDefaultsKey, damagedAgain);
  settings.setImportDefaults(factory());
  EXPECT_EQ(defaults_.data("Orvin2.panel.importDefaults.unreadable"), damaged);
  EXPECT_EQ(defaults_.data("Orvin2.panel.importDefaults.unreadable-2"), damagedAgain);
}

TEST_F(SettingsManagerTest, ADamagedSettingsDocumentReadsAsTheFactorySettingsAndIsKept) {
  fs::create_directories(config());
  // Here the whole document is cut short, not one value in it, so no key can be read at all.
  const std::string damaged = "{\"version\": 1, \"values\": {\"Orvin2.settings.importDefaults\": {\"data\": ";
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // the domain over it is made.
  std::ofstream(config() / "damaged.json", std::ios::binary) << damaged;
  platform::Defaults damagedDomain("damaged", config());
  platform::LogCapture platformLog({.subsystem = "com.varda.platform", .category = "defaults"});
  // No palette function is given at all, and the expected settings are the same as with the empty
  // palette of manager().
  Manager settings({.defaults = damagedDomain, .defaultTemplate = template_, .paletteCells = {}});
  EXPECT_EQ(settings.importDefaults(), colourMappedFactory());
  // A damaged document is kept as a file next to the original, under its full name plus
  // ".unreadable", whereas a damaged value is kept under another key.
  EXPECT_EQ(readFile(config() / "damaged.json.unreadable"), damaged);
  EXPECT_EQ(platformLog.messages().size(), 1u);
}

TEST_F(SettingsManagerTest, ExportCategoriesFallThroughUnreadableKeys) {
  struct Case {
    const char* name;
    // std::nullopt leaves the key absent, which is not an error; text that can't be decoded is.
    // That difference is what errorLines counts.
    std::optional<std::string> panel;
    std::optional<std::string> baseline;
    std::vector<std::string> expectedNames;  // empty: the factory-derived list
    std::size_t errorLines;
  };
  // The route carries a state note for the check after the loop.
  const std::string good = platform::JsonCoding::write(categoriesValue({category("Baseline", {}, "Bus Active.")}));
  const std::string live = platform::JsonCoding::write(categoriesValue({category("Live")}));
  // The unreadable texts fail in different ways: "nope" isn't JSON, "{}" is an object where a list
  // is needed, and the list with just a colour in its entry doesn't decode as categories. Each
  // unreadable key that is tried logs one line, so both together give 2 and the factory list.
  const Case cases[] = {
      {"the live list", live, good, {"Live"}, 0},
      {"live unreadable: the baseline", "[{\"color\": \"red\"}]", good, {"Baseline"}, 1},
      {"both unreadable: the factory list", "nope", "{}", {}, 2},
      {"neither: the factory list", std::nullopt, std::nullopt, {}, 0},
  };
  // One manager serves all the rows and is made while both keys are absent. Made after the
  // baseline was stored, it would copy that to an absent live key, and the last check would no
  // longer read the baseline.
  Manager settings = manager();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both keys are removed first, so a row with std::nullopt doesn't see the bytes of the row
    // before it.
    defaults_.remove(Manager::kPanelExportCategoriesKey);
    defaults_.remove(Manager::kSettingsExportCategoriesKey);
    if (c.panel) storeBytes(Manager::kPanelExportCategoriesKey, bytes(*c.panel));
    if (c.baseline) storeBytes(Manager::kSettingsExportCategoriesKey, bytes(*c.baseline));
    log_.clear();
    const std::vector<ExportCategory> read = settings.exportCategories();
    if (c.expectedNames.empty()) {
      EXPECT_EQ(read, factoryCategories());
    } else {
      std::vector<std::string> names;
      for (const auto& each : read) names.push_back(each.categoryName);
      EXPECT_EQ(names, c.expectedNames);
    }
    EXPECT_EQ(log_.messages().size(), c.errorLines);
  }
  // Route names come back cleaned of state notes.
  defaults_.remove(Manager::kPanelExportCategoriesKey);
  storeBytes(Manager::kSettingsExportCategoriesKey, bytes(good));
  // With the live key gone the read reaches the baseline, where "Bus Active." was stored; the
  // bytes stay as they are and the name is scrubbed on reading.
  EXPECT_EQ(settings.exportCategories().front().routeOutput->name, "Bus");
}

TEST_F(SettingsManagerTest, TheSourceModeIsFoldersOnlyForExactlyFolders) {
  // Absent, differently cased and non-string values all read as routing, so an odd stored value
  // can't switch the mode to folders.
  const std::pair<std::optional<platform::Value>, ExportCategorySourceMode> cases[] = {
      {std::nullopt, ExportCategorySourceMode::routing},
      {platform::Value("routing"), ExportCategorySourceMode::routing},
      {platform::Value("folders"), ExportCategorySourceMode::folders},
      {platform::Value("Folders"), ExportCategorySourceMode::routing},
      {platform::Value(1), ExportCategorySourceMode::routing},
  };
  Manager settings = manager();
  for (const auto& [stored, expected] : cases) {
    SCOPED_TRACE(stored ? platform::JsonCoding::write(*stored) : "absent");
    defaults_.remove(Manager::kSourceModeKey);
    if (stored) defaults_.set(Manager::kSourceModeKey, *stored);
    EXPECT_EQ(settings.exportCategorySourceMode(), expected);
  }
  settings.setExportCategorySourceMode(ExportCategorySourceMode::folders);
  // The setter has to store this exact spelling, the one the reader accepts.
  EXPECT_EQ(defaults_.string(Manager::kSourceModeKey), "folders");
}

TEST_F(SettingsManagerTest, ExportFoldersAreSeededFromTheTemplateOnceItHasFolders) {
  // One category for each outcome: no folders but a match in the template, folders of its own, and
  // no folders with no match.
  const std::vector<ExportCategory> live = {category("Drums"), category("Vocals", {"Mine"}), category("Bass")};
  storeBytes(Manager::kPanelExportCategoriesKey, jsonBytes(categoriesValue(live)));
  ImportDefaults noFolders;
  // Settings without folders have to be stored explicitly. With the key absent the manager would
  // read the shipped template's folders and seed at once.
  storeBytes(Manager::kPanelImportDefaultsKey, jsonBytes(noFolders.encode()));
  {
    Manager settings = manager();
    // The flag stays absent instead of being set to false, and the next manager constructed tries
    // again.
    EXPECT_FALSE(defaults_.object(Manager::kExportFoldersSeededKey).has_value()) << "pending without folders";
    EXPECT_EQ(settings.exportCategories(), live);
  }
  storeBytes(Manager::kPanelImportDefaultsKey, jsonBytes(withUsersTemplate(ImportDefaults()).encode()));
  // Seeding runs in the constructor, so the folders stored just above take effect with a new
  // manager.
  Manager settings = manager();
  EXPECT_TRUE(defaults_.boolValue(Manager::kExportFoldersSeededKey));
  // "ƒ Drums" names the Drums category; a category with folders keeps them; Bass has no folder.
  EXPECT_EQ(settings.exportCategories(),
            (std::vector<ExportCategory>{category("Drums", {"ƒ Drums"}), category("Vocals", {"Mine"}), category("Bass")}));
}

TEST_F(SettingsManagerTest, RestoreKeepsTheStoredTemplateAndTheBaselineAndAsksForTheFavouritesOnce) {
  const platform::Data baseline = jsonBytes(categoriesValue({category("Baseline")}));
  storeBytes(Manager::kSettingsExportCategoriesKey, baseline);
  Manager settings = manager();
  // Construction has copied the baseline to the live key; this replaces that copy, so getting
  // "Baseline" back later shows that the restore dropped the edit.
  settings.setExportCategories({category("Edited")});
  settings.setExportCategorySourceMode(ExportCategorySourceMode::folders);
  // These two keys mark how far the restore reaches: the first shares the "Orvin2.settings."
  // prefix and is removed although the manager has no name for it, the second lies outside and
  // survives.
  defaults_.set("Orvin2.settings.someoneElses", platform::Value(1));
  defaults_.set("unrelated", platform::Value(2));

  // Without stored import settings both import keys stay absent.
  settings.restoreDefaults();
  EXPECT_FALSE(defaults_.object(Manager::kSettingsImportDefaultsKey).has_value());
  EXPECT_FALSE(defaults_.object(Manager::kPanelImportDefaultsKey).has_value());
  EXPECT_EQ(settings.importDefaults(), colourMappedFactory());
  EXPECT_EQ(defaults_.data(Manager::kSettingsExportCategoriesKey), baseline);
  // The baseline is itself an "Orvin2.settings." key but is spared, so after a restore the user
  // gets this list and not the factory categories.
  EXPECT_EQ(settings.exportCategories(), (std::vector<ExportCategory>{category("Baseline")}));
  EXPECT_EQ(settings.exportCategorySourceMode(), ExportCategorySourceMode::routing);
  EXPECT_FALSE(defaults_.object("Orvin2.settings.someoneElses").has_value());
  EXPECT_TRUE(defaults_.object("unrelated").has_value());
  // The first call answers true and clears the request, so the second answers false.
  EXPECT_TRUE(settings.consumeShippedFavoritesRestore());
  EXPECT_FALSE(settings.consumeShippedFavoritesRestore());

  // With stored import settings: factory general fields with the stored template fields.
  ImportDefaults stored = withUsersTemplate(ImportDefaults());
  stored.moveIntoMatchingFolders = false;
  // Fills both import keys, which is the condition for the restore below to write them and not
  // leave them absent.
  settings.setImportDefaults(stored);
  settings.restoreDefaults();
  const ImportDefaults restored = settings.importDefaults();
  EXPECT_TRUE(restored.moveIntoMatchingFolders);
  // The user's "ƒ Drums", "Keys" and "Vocals" are gone from what the panel reads; the stored
  // template lives on in the shared key, checked next.
  EXPECT_EQ(restored.templateFolders, factory().templateFolders) << "the panel key holds the factory settings";
  EXPECT_TRUE(defaults_.data(Manager::kSettingsImportDefaultsKey).has_value());
}

}  // namespace
}  // namespace orvin2
