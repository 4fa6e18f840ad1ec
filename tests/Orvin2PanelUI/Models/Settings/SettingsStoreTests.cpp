/*
 * Drives SettingsStore on a clock that moves only when told to, so delayed writes, flushes and
 * releases can be checked to the millisecond. The fixture gives one HandTimers both to the store,
 * which starts its waits there, and to RecordingSettings, which stamps its writes with that clock;
 * advance() is what lets a waiting write run. An edit thus goes from the store to a timer and,
 * once due or flushed, into the settings object. The sharing tests put two stores over one
 * settings object, first a SettingsManager on a temporary folder and then the in-memory one, to
 * check how their edits combine.
 */
#include "Orvin2PanelUI/Screens/Settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Orvin2PanelUI/CoreManagers/Settings/SettingsManager.h"
#include "Orvin2PanelUI/CoreManagers/Settings/SettingsManaging.h"
#include "Orvin2PanelUI/CoreServices/Presets/ImportPresetCodec.h"
#include "Orvin2PanelUI/Screens/Settings/SettingsSection.h"
#include "Platform/Defaults/Defaults.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

using std::chrono::milliseconds;

// Timers on a clock the test moves by hand.
class HandTimers final : public SettingsWriteTimers {
 public:
  // The deadline is kept as a point in time, not as a remainder: a delay of 300 started at 900 is
  // due at 1200. Ids count up and are not reused, so cancelling an old id cannot hit a newer
  // timer.
  Id startAfter(milliseconds delay, std::function<void()> callback) override {
    const Id id = nextId_++;
    timers_.emplace(id, Timer{now_ + delay, std::move(callback)});
    return id;
  }
  // Erasing an id that is no longer in the map does nothing, so cancelling a timer that has
  // already run is harmless.
  void cancel(Id id) override { timers_.erase(id); }
  // Runs the due timers one at a time in order of deadline. The search starts again after each
  // callback because a callback may start or cancel timers; one it starts that falls due by the
  // end still runs in the same call.
  void advance(milliseconds by) {
    const milliseconds end = now_ + by;
    for (;;) {
      auto due = timers_.end();
      for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        // A timer due exactly at the end counts as due. The strict comparison between deadlines
        // keeps the lowest id on a tie, so timers with equal deadlines run in the order they were
        // started.
        if (it->second.deadline <= end && (due == timers_.end() || it->second.deadline < due->second.deadline)) due = it;
      }
      if (due == timers_.end()) break;
      // The clock stops at the deadline while the callback runs. Moving from 1000 to 2000 with a
      // timer due at 1200 therefore records the write at 1200, not at 2000.
      now_ = due->second.deadline;
      // The callback is moved out and its entry erased before the call, so the callback may change
      // the map freely and pending() no longer counts the timer that is running.
      auto callback = std::move(due->second.callback);
      timers_.erase(due);
      callback();
    }
    now_ = end;
  }
  milliseconds now() const { return now_; }
  // Counts the timers still waiting, which shows whether a released store has cancelled its own.
  std::size_t pending() const { return timers_.size(); }

 private:
  struct Timer {
    milliseconds deadline;
    std::function<void()> callback;
  };
  std::map<Id, Timer> timers_;
  Id nextId_ = 1;
  milliseconds now_{0};
};

// Settings held in memory; every write is recorded with the hand clock's time.
class RecordingSettings final : public SettingsManaging {
 public:
  explicit RecordingSettings(const HandTimers& clock) : clock_(clock) {}
  struct Write {
    std::string what;
    milliseconds at;
  };
  ExportData defaultExportData() const override { return {}; }
  // Dropped without a record, so a write of the export data would not show up in the write counts
  // below.
  void setDefaultExportData(const ExportData&) override {}
  ImportDefaults importDefaults() const override { return importDefaults_; }
  void setImportDefaults(const ImportDefaults& value) override {
    importDefaults_ = value;
    writes.push_back({"import", clock_.now()});
  }
  std::vector<ExportCategory> exportCategories() const override { return exportCategories_; }
  void setExportCategories(const std::vector<ExportCategory>& value) override {
    exportCategories_ = value;
    writes.push_back({"export", clock_.now()});
  }
  ExportCategorySourceMode exportCategorySourceMode() const override { return mode_; }
  void setExportCategorySourceMode(ExportCategorySourceMode mode) override {
    mode_ = mode;
    writes.push_back({"mode", clock_.now()});
  }
  // Puts the values back without adding to writes, unlike the three recorded setters; a test that
  // counts writes does not see a restore.
  void restoreDefaults() override {
    importDefaults_ = ImportDefaults{};
    exportCategories_.clear();
    mode_ = ExportCategorySourceMode::routing;
  }
  bool consumeShippedFavoritesRestore() override { return false; }

  // The values are public so that a test can compare what reached the settings with what the store
  // itself shows.
  ImportDefaults importDefaults_;
  std::vector<ExportCategory> exportCategories_;
  ExportCategorySourceMode mode_ = ExportCategorySourceMode::routing;
  std::vector<Write> writes;

 private:
  // Held by reference, so the clock has to outlive this object.
  const HandTimers& clock_;
};

class SettingsStoreTest : public testing::Test {
 protected:
  // The order of these members matters: the clock is built first because the next two refer to it,
  // and destruction runs backwards, so the store goes while its timers and settings still exist.
  HandTimers timers;
  RecordingSettings settings{timers};
  std::unique_ptr<SettingsStore> store =
      std::make_unique<SettingsStore>(settings, timers, [] { return ImportDefaults{}; });

  // Edits a copy and hands the whole value back, as a caller of the store has to. It needs at
  // least one category, which the default import settings provide.
  void renameFirstCategory(const std::string& name) {
    ImportDefaults next = store->importDefaults();
    next.categories.front().name = name;
    store->setImportDefaults(next);
  }
};

TEST_F(SettingsStoreTest, WriteBackCoalescesBurstsAndWritesTheModeAtOnce) {
  EXPECT_TRUE(settings.writes.empty()) << "building a store writes nothing";
  for (int i = 0; i < 10; ++i) {
    renameFirstCategory("Drums " + std::to_string(i));
    // The step is shorter than the 300 ms wait and each edit starts the wait afresh, so no write
    // comes due inside the loop.
    timers.advance(milliseconds(100));
  }
  timers.advance(milliseconds(1000));
  ASSERT_EQ(settings.writes.size(), 1u);
  // The clock moves after each edit, so the edits fall at 0, 100 and so on up to 900. The loop
  // leaves the clock at 1000, and the advance to 2000 passes the one deadline at 1200.
  EXPECT_EQ(settings.writes[0].at, milliseconds(900 + 300)) << "300 ms after the tenth edit";
  EXPECT_EQ(settings.importDefaults_.categories.front().name, "Drums 9");

  // The clock does not move between this call and the checks, so a mode write that waited like the
  // import edits would fail here.
  store->setExportCategorySourceMode(ExportCategorySourceMode::folders);
  ASSERT_EQ(settings.writes.size(), 2u);
  EXPECT_EQ(settings.writes[1].what, "mode");
  EXPECT_EQ(settings.mode_, ExportCategorySourceMode::folders);
}

TEST_F(SettingsStoreTest, FlushWritesAtOnceAndReleaseDropsWaitingWrites) {
  store->addExportCategory();
  store->flushPendingChanges();
  // The clock is still at zero, so this value can only have come from the flush.
  EXPECT_EQ(settings.exportCategories_.size(), 1u);
  const std::size_t afterFlush = settings.writes.size();
  // A flush does not cancel the wait that the edit started; when it runs out, the store writes
  // once more.
  timers.advance(milliseconds(300));
  EXPECT_EQ(settings.writes.size(), afterFlush + 1) << "the waiting write still follows";

  renameFirstCategory("Unflushed");
  // Only 100 of the 300 ms have passed, so the rename is still waiting when the store is released.
  timers.advance(milliseconds(100));
  // Releasing the store has to cancel its timers, or a callback could later run into a destroyed
  // store. It does not write the waiting edit: whoever closes a store must flush first to keep it.
  store.reset();
  EXPECT_EQ(timers.pending(), 0u);
  timers.advance(milliseconds(1000));
  EXPECT_NE(settings.importDefaults_.categories.front().name, "Unflushed");
}

TEST_F(SettingsStoreTest, NewCategoriesAndStripSilenceEdits) {
  const std::size_t before = store->importDefaults().categories.size();
  store->addImportCategory();
  store->addImportCategory();
  const auto& categories = store->importDefaults().categories;
  ASSERT_EQ(categories.size(), before + 2);
  EXPECT_EQ(categories[before].name, "New category");
  EXPECT_EQ(categories[before + 1].name, "New category");
  // The names may repeat but the ids may not, since the id is what tells two new categories apart.
  EXPECT_NE(categories[before].id, categories[before + 1].id);
  EXPECT_EQ(categories[before].id.size(), 36u);
  EXPECT_EQ(categories[before].colorArgb, 0xFFFF6B3Du);

  // A copy, so the later comparison is against the state before the call.
  const ImportDefaults unchanged = store->importDefaults();
  store->setStripSilence(true, {});
  EXPECT_EQ(store->importDefaults(), unchanged) << "an empty set names no category";
  StripSilenceParams params;
  params.thresholdDBFS = -30;
  // The empty set means the opposite here: setStripSilence changes no category for it, while
  // applyStripParams changes every one.
  store->applyStripParams(params, {});
  for (const auto& category : store->importDefaults().categories) EXPECT_EQ(category.stripParams.thresholdDBFS, -30);
}

TEST_F(SettingsStoreTest, ClaimingAWordMovesItByNormalisedId) {
  // Alpha starts out owning the word under the id "guitar", while the word claimed below has the
  // id "Guitars". The two differ in case and in the plural, yet have to count as the same word.
  ImportDefaults start;
  start.categories = {ImportCategoryDefault{.id = "A", .name = "Alpha", .instruments = {{"guitar", "Guitar"}}},
                      ImportCategoryDefault{.id = "B", .name = "Beta"}};
  store->setImportDefaults(start);
  const InstrumentType guitars{"Guitars", "Guitars", true};
  // Asked on behalf of B, this names the other category that holds the word, so the user can be
  // told where it would be taken from.
  EXPECT_EQ(store->importCategoryClaiming(guitars, "B"), "Alpha");
  store->claimImportInstrument(guitars, "B");
  EXPECT_TRUE(store->importDefaults().categories[0].instruments.empty());
  ASSERT_EQ(store->importDefaults().categories[1].instruments.size(), 1u);
  // Claiming a word the category already owns must not add it twice.
  store->claimImportInstrument(guitars, "B");
  EXPECT_EQ(store->importDefaults().categories[1].instruments.size(), 1u);
  const ImportDefaults claimed = store->importDefaults();
  // With no such category nothing changes at all: the word also stays with B and is not removed
  // before a new owner is found.
  store->claimImportInstrument(guitars, "nobody");
  EXPECT_EQ(store->importDefaults(), claimed);
}

TEST_F(SettingsStoreTest, ExportBindingsFallBackForUnknownIds) {
  // Reads for an unknown id return plain fallbacks instead of failing, so a row whose category has
  // just gone can still be drawn.
  EXPECT_EQ(store->categoryName("x"), "");
  EXPECT_EQ(store->categoryRoute("x"), std::nullopt);
  EXPECT_TRUE(store->categoryFolders("x").empty());
  EXPECT_EQ(store->categoryColor("x"), 0xFF8E8E93u);
  // A write to an unknown id is ignored and does not create a category.
  store->setCategoryName("x", "ignored");
  EXPECT_TRUE(store->exportCategories().empty());
  store->addExportCategory();
  const std::string id = store->exportCategories().front().id;
  store->setCategoryFolders(id, {"Drums"});
  EXPECT_EQ(store->categoryFolders(id), std::vector<std::string>{"Drums"});
}

TEST_F(SettingsStoreTest, PresetsRoundTripDeriveOrRefuse) {
  store->addExportCategory();
  store->setExportCategorySourceMode(ExportCategorySourceMode::folders);
  // Taken while the store has one export category, so these bytes carry an export scheme of their
  // own; they are applied again further down.
  const platform::Data bytes = store->presetData();

  ImportDefaults other;
  // The two categories get different ids by hand so that neither counts as a repeat of the other.
  other.categories.resize(2);
  other.categories[0].id = "X";
  other.categories[1].id = "Y";
  // Without a scheme in the preset the export categories are derived from the import ones, one for
  // each, hence 2 and 2 in the summary.
  const platform::Data withoutScheme = ImportPresetCodec::encode(other, std::nullopt);
  const SettingsStore::PresetOutcome derived = store->applyPresetWithOutcome(withoutScheme);
  EXPECT_EQ(derived.summary(), "2 import, 2 export (derived)");
  EXPECT_EQ(store->exportCategorySourceMode(), ExportCategorySourceMode::folders) << "mode kept";

  const SettingsStore::PresetOutcome own = store->applyPresetWithOutcome(bytes);
  // The bytes bring their own scheme, so the count is 1 and "derived" is gone. The import count
  // comes from the outcome because the number of default categories is not fixed here.
  EXPECT_EQ(own.summary(), std::to_string(own.importCategoryCount) + " import, 1 export");

  const ImportDefaults before = store->importDefaults();
  // This is valid JSON but no preset. The refusal has to come before anything is written, so both
  // lists stay as the last good preset left them.
  const std::string garbage = "{\"not\": \"a preset\"}";
  EXPECT_ANY_THROW(store->applyPreset(platform::Data(garbage.begin(), garbage.end())));
  EXPECT_EQ(store->importDefaults(), before);
  EXPECT_EQ(store->exportCategories().size(), 1u);
}

// A preset file whose categories repeat one id would make one table removal take several rows.
TEST_F(SettingsStoreTest, RepeatedIdsOfAnAppliedPresetAreRenumbered) {
  ImportDefaults preset;
  preset.categories.resize(3);
  for (auto& category : preset.categories) category.id = "SAME";
  ExportScheme scheme;
  scheme.categories.resize(3);  // all three read without an id
  store->applyPreset(ImportPresetCodec::encode(preset, scheme));
  const auto& imports = store->importDefaults().categories;
  ASSERT_EQ(imports.size(), 3u);
  EXPECT_EQ(imports[0].id, "SAME") << "the first keeps its id";
  // The three comparisons cover each pair, so giving both repeats the same new id would fail too.
  EXPECT_NE(imports[1].id, imports[0].id);
  EXPECT_NE(imports[2].id, imports[1].id);
  EXPECT_NE(imports[2].id, imports[0].id);
  const auto& exports = store->exportCategories();
  EXPECT_NE(exports[0].id, exports[1].id);
  EXPECT_NE(exports[1].id, exports[2].id);
}

TEST_F(SettingsStoreTest, ResetAndRestore) {
  EXPECT_FALSE(store->canResetCategories());
  renameFirstCategory("Renamed");
  EXPECT_TRUE(store->canResetCategories());
  store->setExportCategorySourceMode(ExportCategorySourceMode::folders);
  // Resets only the categories: the mode survives, and the export list is rebuilt with one entry
  // for each import category.
  store->resetCategoriesToDefaults();
  EXPECT_FALSE(store->canResetCategories());
  EXPECT_EQ(store->exportCategorySourceMode(), ExportCategorySourceMode::folders);
  EXPECT_EQ(store->exportCategories().size(), store->importDefaults().categories.size());

  // Goes further than the category reset: the mode returns to routing and the export list ends up
  // empty instead of rebuilt.
  store->restoreAllDefaults();
  EXPECT_EQ(store->exportCategorySourceMode(), ExportCategorySourceMode::routing);
  EXPECT_TRUE(store->exportCategories().empty());
}

// Two settings windows (two plug-in instances) over one settings file: each writes only what it
// changed, so closing one never undoes the other's edits, whichever closes last.
TEST(SettingsStoreSharingTest, TwoStoresOverOneSettingsFileKeepEachOthersEdits) {
  testsupport::TemporaryFolder folder("settings-two-stores");
  const DefaultSessionTemplate noTemplate({.resources = folder.path() / "Resources", .supportRoot = folder.path() / "support"});
  // Builds a new manager over the given Defaults on each call, so the end of the test can read the
  // settings back through a second one. It captures noTemplate by reference, which therefore has
  // to stay alive.
  const auto manager = [&](platform::Defaults& defaults) {
    return std::make_unique<SettingsManager>(SettingsManager::Dependencies{
        .defaults = defaults, .defaultTemplate = noTemplate, .paletteCells = [] { return ProToolsPalette::Palette(); }});
  };
  platform::Defaults firstFile("com.varda-co.orvin2", folder.path() / "config");
  const auto firstSettings = manager(firstFile);
  {
    // Seeded before either store exists, so both start from the same values and the id "mix" is
    // known to the second one.
    ImportDefaults seeded = firstSettings->importDefaults();
    seeded.categories = {ImportCategoryDefault{.id = "drums", .name = "Drums"}};
    firstSettings->setImportDefaults(seeded);
    firstSettings->setExportCategories({ExportCategory{.id = "mix", .categoryName = "Mix"}});
  }
  HandTimers timers;
  const auto none = [] { return ImportDefaults{}; };
  auto first = std::make_unique<SettingsStore>(*firstSettings, timers, none);
  auto second = std::make_unique<SettingsStore>(*firstSettings, timers, none);

  // The first store edits only the import side and the second only the export side, so each holds
  // an outdated copy of what the other changed.
  ImportDefaults renamed = first->importDefaults();
  renamed.categories[0].name = "Kit";
  first->setImportDefaults(renamed);
  second->setCategoryName("mix", "Stems");
  second->setExportCategorySourceMode(ExportCategorySourceMode::folders);

  // The second store flushes last. If it wrote its whole copy, the import category would go back
  // from "Kit" to "Drums".
  for (SettingsStore* closing : {first.get(), second.get()}) closing->flushPendingChanges();
  // A flush leaves the waits running, so the clock moves on to let those later writes have their
  // effect before the stores go.
  timers.advance(milliseconds(1000));
  first.reset();
  second.reset();

  const auto reread = manager(firstFile);
  ASSERT_EQ(reread->importDefaults().categories.size(), 1u);
  EXPECT_EQ(reread->importDefaults().categories[0].name, "Kit") << "the second close kept the first's edit";
  ASSERT_EQ(reread->exportCategories().size(), 1u);
  EXPECT_EQ(reread->exportCategories()[0].categoryName, "Stems");
  EXPECT_EQ(reread->exportCategorySourceMode(), ExportCategorySourceMode::folders);

  // A store that changed nothing writes nothing, however often it is flushed.
  RecordingSettings recording(timers);
  SettingsStore idle(recording, timers, none);
  idle.flushPendingChanges();
  EXPECT_TRUE(recording.writes.empty());
}

// Two windows edit different fields of the import settings, one value in the settings file: each
// write carries only its own window's fields, the other's edits stay and show in both; the last
// edit of one field wins.
TEST(SettingsStoreSharingTest, TwoWindowsEditsOfTheImportSettingsMergePerField) {
  HandTimers timers;
  RecordingSettings settings(timers);
  const auto none = [] { return ImportDefaults{}; };
  SettingsStore first(settings, timers, none);
  SettingsStore second(settings, timers, none);
  int secondSaw = 0;
  // The comparison adds 1 for a change of the import settings and 0 for another field.
  second.addObserver([&](SettingsStore::Field field) { secondSaw += field == SettingsStore::Field::importDefaults; });

  ImportDefaults folders = first.importDefaults();
  folders.moveIntoMatchingFolders = false;
  first.setImportDefaults(folders);
  // The clock has not moved since the first store's edit, so both edits wait together and this
  // copy is taken before the first one is written.
  ImportDefaults presets = second.importDefaults();
  presets.trackPresetsFolderPath = "/Presets";
  second.setImportDefaults(presets);
  // Both waits end at 300. On that tie the timer started first runs first, so the second store's
  // write comes last and is the one that could undo the other.
  timers.advance(milliseconds(1000));

  EXPECT_FALSE(settings.importDefaults_.moveIntoMatchingFolders) << "the second window's write kept the first's edit";
  EXPECT_EQ(settings.importDefaults_.trackPresetsFolderPath, "/Presets");
  EXPECT_FALSE(second.importDefaults().moveIntoMatchingFolders) << "the second window shows the first's edit";
  EXPECT_EQ(secondSaw, 2) << "its own edit, then the other's adopted";

  // One field edited in both: the later write wins; the other window's stale copy of it does not
  // come back with its next edit of another field; clearing a field is an edit too.
  ImportDefaults other = first.importDefaults();
  other.trackPresetsFolderPath = "/Other";
  first.setImportDefaults(other);
  timers.advance(milliseconds(1000));
  EXPECT_EQ(settings.importDefaults_.trackPresetsFolderPath, "/Other");
  ImportDefaults back = second.importDefaults();
  // Only this field differs from what the second store held, so its write must leave "/Other"
  // alone.
  back.moveIntoMatchingFolders = true;
  second.setImportDefaults(back);
  timers.advance(milliseconds(1000));
  EXPECT_TRUE(settings.importDefaults_.moveIntoMatchingFolders);
  EXPECT_EQ(settings.importDefaults_.trackPresetsFolderPath, "/Other");
  EXPECT_EQ(second.importDefaults().trackPresetsFolderPath, "/Other");
  ImportDefaults cleared = second.importDefaults();
  cleared.trackPresetsFolderPath.reset();
  second.setImportDefaults(cleared);
  timers.advance(milliseconds(1000));
  EXPECT_EQ(settings.importDefaults_.trackPresetsFolderPath, std::nullopt);
  EXPECT_TRUE(settings.importDefaults_.moveIntoMatchingFolders);
}

TEST(SettingsSectionTest, TableAndSidebarOrder) {
  EXPECT_EQ(SettingsSections::fromId("imports"), SettingsSection::imports);
  // Ids are matched with their letter case.
  EXPECT_EQ(SettingsSections::fromId("Imports"), std::nullopt);
  EXPECT_EQ(SettingsSections::fromId(""), std::nullopt);
  EXPECT_EQ(SettingsSections::info(SettingsSection::about).screenHead, "About more");
  EXPECT_EQ(SettingsSections::info(SettingsSection::exportSection).id, "export");
  EXPECT_EQ(SettingsSections::offered().size(), 9u);
  for (std::size_t i = 0; i < SettingsSections::all().size(); ++i) {
    // A section's place in the table equals its enumerator's value, so the two orders have to be
    // changed together.
    EXPECT_EQ(static_cast<std::size_t>(SettingsSections::all()[i].section), i);
  }
}

}  // namespace
}  // namespace orvin2
