// What the Import & Organize and Export panes show and write: the normalise target field, the
// instrument word filters, the category rows both tables share, the Strip Silence fields, the
// Track Presets folder section, and the panes' mode-dependent texts and actions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Orvin2PanelUI/CoreDAW/ProTools/ProToolsTrackPresetCatalogue.h"
#include "Orvin2PanelUI/Screens/Settings/ExportPaneRules.h"
#include "Orvin2PanelUI/Screens/Settings/ImportPaneOptions.h"
#include "Orvin2PanelUI/Screens/Settings/ImportPaneRules.h"
#include "Orvin2PanelUI/Screens/Settings/InstrumentWordFilters.h"
#include "Orvin2PanelUI/Screens/Settings/NormalizeTargetField.h"
#include "Orvin2PanelUI/Screens/Settings/SettingsCategoryRows.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;

TEST(NormalizeTargetFieldTest, TypedTextIsReadAsAClampedWholeNumber) {
  // An empty optional in the stored column means the text is refused, which is not the same as 0:
  // "" and blanks read as 0, while a lone sign, a fraction or trailing letters give no value.
  // Whole numbers are held to -60..24, so "-100" becomes -60. The twenty-digit entry is too large
  // for a 64-bit integer and still has to come out as 24, so overflow must clamp and not be
  // refused.
  const struct {
    const char* typed;
    std::optional<float> stored;
  } cases[] = {
      {"-14", -14.0f}, {"+6", 6.0f},   {"-100", -60.0f}, {"99", 24.0f}, {"", 0.0f},        {"  \t", 0.0f},
      {"3", 3.0f},     {"3.", {}},     {"3.5", {}},      {" 12  ", 12.0f}, {"-", {}},      {"+", {}},
      {"1 2", {}},     {"12dB", {}},   {"abc", {}},      {"99999999999999999999", 24.0f},
  };
  // The quotes in the failure message make empty and whitespace-only inputs visible.
  for (const auto& c : cases) EXPECT_EQ(NormalizeTargetField::parse(c.typed), c.stored) << '"' << c.typed << '"';
}

TEST(NormalizeTargetFieldTest, ShowingTheTargetNeverWritesIt) {
  // The shown text is the target rounded to a whole number, with halves going away from zero: -0.5
  // gives "-1". A result of 0 is shown as an empty field, which is why 0.4 shows nothing; parse
  // reads that empty text back as 0.
  const struct {
    float target;
    const char* shown;
  } cases[] = {{0, ""}, {0.4f, ""}, {-13.6f, "-14"}, {-0.5f, "-1"}, {6, "6"}, {24, "24"}, {-60, "-60"}};
  for (const auto& c : cases) EXPECT_EQ(NormalizeTargetField::display(c.target), c.shown) << c.target;

  // −13.6 is shown as "-14"; nothing is read back until the user types.
  NormalizeTargetField field(-13.6f);
  EXPECT_EQ(field.text(), "-14");
  // Gaining and losing focus without typing must leave the fraction alone. If the shown "-14" were
  // read back here, the stored -13.6 would drift just from clicking through the field.
  field.focusChanged(true, -13.6f);
  field.focusChanged(false, -13.6f);
  EXPECT_EQ(field.text(), "-14");

  // Typing is read keystroke by keystroke; focus loss shows the stored value.
  field.focusChanged(true, -13.6f);
  // The returned number is what the caller stores, while the text stays as typed. "99" therefore
  // returns the clamped 24 but still reads "99" two lines further on.
  EXPECT_EQ(field.typed("9"), 9.0f);
  EXPECT_EQ(field.typed("99"), 24.0f);
  field.targetChanged(-3) /* a preset applied while typing */;
  EXPECT_EQ(field.text(), "99") << "typing is never overwritten";
  // Submitting swaps the typed text for the stored value passed in, so "99" turns into "24"
  // although the field has not lost focus.
  field.submitted(24);
  EXPECT_EQ(field.text(), "24");
  // Refused text returns no value, so the caller has nothing new to store. The rejected "3.5"
  // stays only until focus is lost, when the stored 3 replaces it.
  EXPECT_EQ(field.typed("3.5"), std::nullopt);
  field.focusChanged(false, 3);
  EXPECT_EQ(field.text(), "3");
  // Without focus there is no typing to protect, so a new target shows at once.
  field.targetChanged(-8);
  EXPECT_EQ(field.text(), "-8");
}

// The first two fields get the same string, so a match in the tests below does not tell which of
// them was compared.
InstrumentType word(const char* id, bool custom = false) { return InstrumentType{id, id, custom}; }

TEST(InstrumentWordFiltersTest, ClaimedFilterMatchesNameOrIdIgnoringCaseButNotPlurals) {
  // One custom word among two that are not custom gives hasBothKinds its positive case.
  const std::vector<InstrumentType> claimed{word("kick"), word("Kick Sub", true), word("snare")};
  // The word has to contain the query, not the other way round, so "kicks" finds nothing although
  // "kick" is claimed. The query is trimmed first: blanks keep every word, and " sna\n" finds
  // "snare" by its first letters.
  const struct {
    const char* query;
    std::vector<std::string> kept;
  } cases[] = {
      {"KICK", {"kick", "Kick Sub"}}, {"kicks", {}}, {"   ", {"kick", "Kick Sub", "snare"}}, {" sna\n", {"snare"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> ids;
    // The ids are compared as a list, so the filter must also keep the claimed order.
    for (const InstrumentType& w : InstrumentWordFilters::claimed(claimed, c.query)) ids.push_back(w.id);
    EXPECT_EQ(ids, c.kept) << '"' << c.query << '"';
  }
  EXPECT_TRUE(InstrumentWordFilters::hasBothKinds(claimed));
  EXPECT_FALSE(InstrumentWordFilters::hasBothKinds({word("Drums", true)}));
}

TEST(InstrumentWordFiltersTest, LibraryHidesTheCategorysOwnWordsAndTheirEquivalents) {
  // Compares canonicals exactly, case included, so callers have to pass the library's own
  // lower-case spelling.
  const auto contains = [](const std::vector<InstrumentVocabulary::Family>& families, const std::string& w) {
    for (const auto& family : families) {
      for (const std::string& canonical : family.canonicals) {
        if (canonical == w) return true;
      }
    }
    return false;
  };
  const auto all = InstrumentWordFilters::library({}, "");
  // Without this the later check that "drums" is hidden would also pass on a library that never
  // had the word.
  ASSERT_TRUE(contains(all, "drums"));
  // The claimed word is "Drums" and the hidden one "drums", so the two are matched as equivalents
  // and not by identical text.
  const auto withoutDrums = InstrumentWordFilters::library({word("Drums", true)}, "");
  EXPECT_FALSE(contains(withoutDrums, "drums")) << "an own word hides its library equivalent";
  // The query works on single words inside a family: a family that stays may keep only the words
  // containing "kick", and the upper-case query must match lower-case canonicals.
  for (const auto& family : InstrumentWordFilters::library({}, "KICK")) {
    EXPECT_FALSE(family.canonicals.empty()) << "empty families are dropped";
    for (const std::string& canonical : family.canonicals) EXPECT_NE(canonical.find("kick"), std::string::npos);
  }
  EXPECT_TRUE(InstrumentWordFilters::library({}, "zzzz").empty());
  // Capitalising the first letter is not enough for every word: "sfx" becomes all capitals and
  // "hihat" gets a capital inside. Other text gets a capital on each word, as in "Drum Machine".
  EXPECT_EQ(InstrumentWordFilters::displayForm("sfx"), "SFX");
  EXPECT_EQ(InstrumentWordFilters::displayForm("hihat"), "HiHat");
  EXPECT_EQ(InstrumentWordFilters::displayForm("drum machine"), "Drum Machine");
}

TEST(SettingsCategoryRowsTest, RemovalIsByRowSoSharedIdsCannotEmptyATable) {
  // Two categories from an old preset file share the id "dup".
  const std::vector<ExportCategory> rows{{.id = "dup", .categoryName = "A"}, {.id = "dup", .categoryName = "B"}};
  // The second argument holds row positions. The result is empty as an optional when nothing may
  // be removed, which callers must tell apart from a changed table. Removing by id would have
  // dropped both "dup" rows here; position 0 drops only "A".
  const auto removed = SettingsCategoryRows::removing(rows, {0});
  ASSERT_TRUE(removed);
  ASSERT_EQ(removed->size(), 1u);
  EXPECT_EQ(removed->front().categoryName, "B");
  EXPECT_FALSE(SettingsCategoryRows::removing(rows, {0, 1})) << "the last category never goes";
  // An empty selection also gives no value, so a caller can skip the write instead of storing an
  // identical table.
  EXPECT_FALSE(SettingsCategoryRows::removing(rows, {}));
  EXPECT_FALSE(SettingsCategoryRows::removing(std::vector<ExportCategory>{rows[0]}, {0}));
  // Position 1 removes "B" and 7 is skipped, so "A" is left and the result holds a value. Counting
  // both positions against the two rows would wrongly refuse the removal.
  EXPECT_FALSE(SettingsCategoryRows::removing(rows, {1, 7})->empty()) << "positions past the end are ignored";
}

TEST(SettingsCategoryRowsTest, MovesStopAtEitherEnd) {
  const std::vector<std::string> rows{"a", "b", "c"};
  // The row at the given position changes places with its neighbour in the direction of the step;
  // the other rows keep their order.
  EXPECT_EQ(SettingsCategoryRows::moving(rows, 1, -1), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(SettingsCategoryRows::moving(rows, 1, +1), (std::vector<std::string>{"a", "c", "b"}));
  // A move that would leave the table gives no value, as does a starting position past its end, so
  // nothing wraps round and nothing is read out of range.
  EXPECT_FALSE(SettingsCategoryRows::moving(rows, 0, -1));
  EXPECT_FALSE(SettingsCategoryRows::moving(rows, 2, +1));
  EXPECT_FALSE(SettingsCategoryRows::moving(rows, 5, -1));
  EXPECT_EQ(SettingsCategoryRows::tableHeight(2), 184);
  EXPECT_EQ(SettingsCategoryRows::tableHeight(10), 400);
}

TEST(SettingsCategoryRowsTest, StoredRoutesMeetTheOfferedOptions) {
  // The doubled space and the "Inactive. " prefix are deliberate: stored names carry neither, and
  // lookup has to see past both.
  const std::vector<RouteOutput> options{{"Drum  Bus", RouteOutputType::bus, std::nullopt},
                                         {"Inactive. Vox Bus", RouteOutputType::bus, std::nullopt}};
  // The set of known names is built once from the options and handed to each effectiveOptions call
  // below.
  const auto known = SettingsCategoryRows::knownRouteNames(options);
  const struct {
    const char* stored;
    std::size_t optionCount;
    std::optional<std::string> selected;
  } cases[] = {
      {"drum bus", 2, "Drum  Bus"},  // case and doubled spaces
      {"VOX BUS", 2, "Inactive. Vox Bus"},
      {"FX Return", 3, "FX Return"},  // kept as an extra, untyped option
      {"", 2, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // "drum bus" meets "Drum  Bus" once case and spacing are folded, so the list stays at two. "FX
    // Return" meets nothing and is added as a third entry, so that a route missing from the
    // session still shows as the stored choice. An empty name adds nothing.
    const auto effective = SettingsCategoryRows::effectiveOptions(c.stored, options, known);
    EXPECT_EQ(effective.size(), c.optionCount);
    // This gets the plain options, not the extended list, yet must still return "FX Return", so an
    // unmatched name is turned into an option of its own.
    const auto selected = SettingsCategoryRows::selectedRoute(c.stored, options);
    EXPECT_EQ(selected ? std::optional<std::string>(selected->name) : std::nullopt, c.selected);
    if (c.optionCount == 3) {
      // The added entry comes last and has no type, because a stored name alone does not say what
      // kind of output it was.
      EXPECT_FALSE(effective.back().type);
    }
  }
  // Dropping the prefix keeps the stored name valid whether or not the route is active; the "VOX
  // BUS" case above shows that such a name still finds its prefixed option.
  EXPECT_EQ(SettingsCategoryRows::storedRoute(options[1]), "Vox Bus") << "the scrubbed name is stored";
  // No choice is stored as an empty string, which selectedRoute reads back as no choice.
  EXPECT_EQ(SettingsCategoryRows::storedRoute(std::nullopt), "");
}

TEST(SettingsCategoryRowsTest, StripSwitchesFollowTheSelectionOnlyFromInsideIt) {
  const std::set<std::string> three{"a", "b", "c"};
  EXPECT_EQ(SettingsCategoryRows::stripSilenceTargets("b", three), three);
  // "d" lies outside the selection, so its switch must change that one row and leave a, b and c
  // alone.
  EXPECT_EQ(SettingsCategoryRows::stripSilenceTargets("d", three), std::set<std::string>{"d"});
  EXPECT_EQ(SettingsCategoryRows::stripSilenceTargets("a", {"a"}), std::set<std::string>{"a"});
}

TEST(StripSilenceFieldsTest, FieldsRoundAndClamp) {
  // Halves round away from zero, so -47.5 gives -48 where adding a half and cutting off would give
  // -47.
  EXPECT_EQ(StripSilenceFields::shown(-47.5), -48);
  EXPECT_EQ(StripSilenceFields::shown(-47.4), -47);
  EXPECT_EQ(StripSilenceFields::shown(0.1 * 1000), 100);
  // Each field brings its own limits. The same clamp serves a negative range, where -5 in -90..-20
  // becomes -20, and one starting at zero, where -10 in 0..4000 becomes 0; 250 is already inside
  // and passes unchanged.
  const struct {
    long long typed;
    double lo, hi, stored;
  } cases[] = {{-100, -90, -20, -90}, {-5, -90, -20, -20}, {5000, 0, 4000, 4000}, {-10, 0, 4000, 0}, {250, 0, 4000, 250}};
  for (const auto& c : cases) EXPECT_EQ(StripSilenceFields::typed(c.typed, c.lo, c.hi), c.stored) << c.typed;
  // A count of zero means no rows are selected, and the button then acts on the whole table.
  EXPECT_EQ(StripSilenceFields::applyLabel(0), "Apply to All");
  EXPECT_EQ(StripSilenceFields::applyLabel(3), "Apply to Selected (3)");
}

TEST(ImportPaneRulesTest, TheRecallWarningComparesWholePathComponents) {
  const fs::path root = "/home/u/Documents/Pro Tools/Track Presets";
  // "Track Presets Backup" begins with the same characters as the root but is a different folder,
  // so a plain text prefix test would miss the warning. The root itself counts as inside, with or
  // without a closing slash, while "/" is a parent of it and is warned about. No custom folder
  // means no warning.
  const struct {
    std::optional<std::string> custom;
    bool warned;
  } cases[] = {
      {std::nullopt, false},
      {"/home/u/Documents/Pro Tools/Track Presets/Avid", false},
      {"/home/u/Documents/Pro Tools/Track Presets", false},
      {"/home/u/Documents/Pro Tools/Track Presets/", false},
      {"/home/u/Documents/Pro Tools/Track Presets Backup", true},
      {"/home/u/Music/Presets", true},
      {"/", true},
  };
  for (const auto& c : cases) EXPECT_EQ(ImportPaneRules::needsRecallWarning(c.custom, root), c.warned) << c.custom.value_or("none");
  // The folder button names the folder, whatever the path ends with.
  const struct {
    // In std::filesystem a path ending in a slash has an empty file name, so the label for
    // "/home/u/Mine/" has to come from the component before it. For "/" and "//" no named
    // component exists and the root is shown. Without a custom folder the label is "Avid".
    std::optional<std::string> custom;
    const char* label;
  } labels[] = {{std::nullopt, "Avid"}, {"/home/u/Mine", "Mine"}, {"/home/u/Mine/", "Mine"}, {"/", "/"}, {"//", "/"}};
  for (const auto& c : labels) EXPECT_EQ(ImportPaneRules::presetFolderLabel(c.custom), c.label) << c.custom.value_or("none");
  // Zero gives no note at all rather than a sentence with 0 in it, and one preset takes the
  // singular.
  EXPECT_EQ(ImportPaneRules::presetsFoundNote(0), std::nullopt);
  EXPECT_EQ(ImportPaneRules::presetsFoundNote(1), "1 Track Preset found.");
  EXPECT_EQ(ImportPaneRules::presetsFoundNote(2), "2 Track Presets found.");
}

TEST(ImportPaneRulesTest, ACappedScanStopsEarlyWithWhatItFound) {
  testsupport::TemporaryFolder folder("preset-scan");
  // Each stream is a temporary that closes at the end of its statement, so all thirty files are
  // complete before the scan starts.
  for (int i = 0; i < 30; ++i) std::ofstream(folder.path() / ("Preset " + std::to_string(i) + ".ptxp")) << "x";
  // The second argument is the cap on presets. The default stop token has no source behind it and
  // can never ask for a stop.
  const auto whole = ProToolsTrackPresetCatalogue::scan(folder.path(), 1000, {});
  EXPECT_TRUE(whole.complete);
  EXPECT_EQ(whole.presets.size(), 30u);
  const auto capped = ProToolsTrackPresetCatalogue::scan(folder.path(), 10, {});
  // The flag is what tells a list cut at ten from a folder that really holds ten presets.
  EXPECT_FALSE(capped.complete);
  EXPECT_EQ(capped.presets.size(), 10u);
  std::stop_source stop;
  // Stop is requested before the scan begins, so the token has to be looked at before the first
  // preset is added.
  stop.request_stop();
  EXPECT_TRUE(ProToolsTrackPresetCatalogue::scan(folder.path(), 1000, stop.get_token()).presets.empty());
}

TEST(ImportPaneRulesTest, ModeTextsAndTheCategoriesButton) {
  ImportDefaults defaults;
  EXPECT_EQ(ImportPaneRules::destinationKind(ImportMode::routing), ImportDestinationKind::output);
  EXPECT_EQ(ImportPaneRules::destinationKind(ImportMode::trackPreset), ImportDestinationKind::trackPreset);
  EXPECT_EQ(ImportPaneRules::destinationKind(ImportMode::matchTemplate), ImportDestinationKind::templateTrack);

  defaults.mode = ImportMode::matchTemplate;
  // With template matching on and no template tracks loaded, the second argument decides whether
  // the warning appears. A single template track is enough to clear it, as the last check of this
  // group shows.
  EXPECT_TRUE(ImportPaneRules::showsMissingSourceWarning(defaults, true));
  EXPECT_FALSE(ImportPaneRules::showsMissingSourceWarning(defaults, false)) << "another template, no name";
  defaults.templateTracks = {{.name = "Kick", .kind = TemplateTrackKind::audio}};
  EXPECT_FALSE(ImportPaneRules::showsMissingSourceWarning(defaults, true));

  using Action = ImportPaneRules::CategoriesAction;
  ImportDefaults plain;
  // The three flags are tried in combination: the first offers a rebuild unless the third is set.
  // With the first off, the second offers the defaults instead. With none of them set there is
  // nothing to offer.
  EXPECT_EQ(ImportPaneRules::categoriesAction(plain, true, true, false), Action::rebuildFromSession);
  EXPECT_EQ(ImportPaneRules::categoriesAction(plain, true, true, true), Action::none);
  EXPECT_EQ(ImportPaneRules::categoriesAction(plain, false, true, false), Action::restoreDefaults);
  EXPECT_EQ(ImportPaneRules::categoriesAction(plain, false, false, false), Action::none);
  plain.templateSourcePath = "/t/x.ptxt";
  // The same flags gave restoreDefaults above; the template path alone takes that action away.
  EXPECT_EQ(ImportPaneRules::categoriesAction(plain, false, true, false), Action::none);

  ImportDefaults strip;
  strip.categories.resize(3);
  // Two of the three rows are on, which must not count as all of them.
  strip.categories[0].stripSilence = strip.categories[1].stripSilence = true;
  EXPECT_FALSE(ImportPaneRules::allStripSilence(strip));
  strip.categories.clear();
  EXPECT_TRUE(ImportPaneRules::allStripSilence(strip)) << "an empty table reads on";
  // The result stays at least 1 in a pane too narrow for the footer, so the layout does not get a
  // zero or negative width.
  EXPECT_EQ(ImportPaneRules::footerWidth(40), 1);
  EXPECT_EQ(ImportPaneRules::footerWidth(700), 640);
}

TEST(ExportPaneRulesTest, FolderOptionsAreMergedOnceAndListedInFileBrowserOrder) {
  ImportDefaults defaults;
  // "drums" here and "Drums" in the list below differ only in case and must merge into one entry,
  // spelled as in the list passed in. Sorting ignores case and compares digits as numbers, so "bus
  // 2" comes before "Bus 10".
  defaults.templateFolders = {{.name = "drums"}, {.name = "Bus 1"}};
  EXPECT_EQ(ExportPaneRules::folderOptions({"Bus 10", "Drums", "bus 2"}, defaults),
            (std::vector<std::string>{"Bus 1", "bus 2", "Bus 10", "Drums"}));
  EXPECT_TRUE(ExportPaneRules::folderOptions({}, ImportDefaults{}).empty());

  EXPECT_EQ(ExportPaneRules::modeTitle(ExportCategorySourceMode::folders), "Folder");
  EXPECT_EQ(ExportPaneRules::referenceColumnTitle(ExportCategorySourceMode::routing), "Source");
  EXPECT_EQ(ExportPaneRules::arrowLabel(ExportCategorySourceMode::folders), "solos");
  EXPECT_FALSE(ExportPaneRules::offersRebuild(ImportDefaults{}, false, false));
  // The second argument makes the rebuild available and the third blocks it, even when both are
  // set.
  EXPECT_TRUE(ExportPaneRules::offersRebuild(ImportDefaults{}, true, false));
  EXPECT_FALSE(ExportPaneRules::offersRebuild(ImportDefaults{}, true, true));
  // Only the row with a route output is counted; the row that names folders adds nothing, so two
  // rows give 1.
  EXPECT_EQ(ExportPaneRules::presetRouteCount({{.routeOutput = RouteOutput{"Bus", {}, {}}}, {.folders = {"Drums"}}}), 1u);
}

TEST(ImportPaneOptionsTest, StereoRowsOfferTheirOwnListsAndAStoredValueOutsideItStillShows) {
  ImportDefaults defaults;
  // monoSum is not among the choices of the hard-left row, which makes it the stored value outside
  // the list.
  defaults.stereoContent.hardLeft = StereoContentAction::monoSum;
  const auto options = ImportPaneOptions::all(defaults);
  // Entries 8 and 10 are read by index below, so a shorter list has to end the test here.
  ASSERT_EQ(options.size(), 11u);
  const auto& hardLeft = options[8];
  EXPECT_EQ(hardLeft.title, "Stereo file, hard-panned L");
  EXPECT_EQ(hardLeft.labels, (std::vector<std::string>{"Convert (Mono Left)", "No Conversion", "Convert (Split Stereo)"}));
  // -1 means that none of the row's labels is the stored action; the current label still names it,
  // so the pane does not show an empty choice.
  EXPECT_EQ(hardLeft.chosen, -1);
  EXPECT_EQ(hardLeft.currentLabel, "Convert (Mono Sum)");
  EXPECT_EQ(options[10].labels, (std::vector<std::string>{"Convert (Interleaved Stereo)", "No Conversion"}));

  // The number is a position in the row's labels, and the result is a changed copy of the
  // defaults. For "hardLeft", 2 is the third label, Convert (Split Stereo).
  EXPECT_EQ(ImportPaneOptions::choosing(defaults, "trackHeight", 3).proTools.trackHeight, TrackHeight::jumbo);
  EXPECT_EQ(ImportPaneOptions::choosing(defaults, "hardLeft", 2).stereoContent.hardLeft, StereoContentAction::splitStereo);
  // The hard-left row has three labels, so 3 is one past the end. That and an unknown row name
  // both return the defaults unchanged, checked by comparing the whole record.
  EXPECT_EQ(ImportPaneOptions::choosing(defaults, "hardLeft", 3), defaults);
  EXPECT_EQ(ImportPaneOptions::choosing(defaults, "nothing", 0), defaults);
}

}  // namespace
}  // namespace orvin2
