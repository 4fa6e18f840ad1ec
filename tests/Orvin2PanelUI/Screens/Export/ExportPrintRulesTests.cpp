// The export screen's print rules: the automatic favourites' plan and identity keeping, favourites
// resolved and transported, the removal plan, renames and toggles, unique names, the draft's save,
// and prints made from the Pro Tools selection.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Orvin2PanelUI/Screens/Export/DefaultTemplatePrints.h"
#include "Orvin2PanelUI/Screens/Export/FavoritePrints.h"
#include "Orvin2PanelUI/Screens/Export/PrintDraftRules.h"
#include "Orvin2PanelUI/Screens/Export/PrintEdits.h"
#include "Orvin2PanelUI/Screens/Export/PrintRemoval.h"
#include "Orvin2PanelUI/Screens/Export/SelectionPrint.h"
#include "Platform/Logging/LogCapture.h"
#include "tests/Orvin2PanelUI/Screens/Export/ExportTestPrints.h"

namespace orvin2 {
namespace {

using exporttest::category;
using exporttest::folder;
using exporttest::names;
using exporttest::print;
using exporttest::track;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The casing differs from the print names on purpose of the match: "ACCAPPELLA" still yields a
// print called "Accappella", so a category is found regardless of case and the print keeps the
// plan's own spelling. Three of the four serve as input for a mix by name; Full Mix needs none.
std::vector<ExportCategory> templateCategories() {
  return {category("c1", "ACCAPPELLA"), category("c2", "Instrumental"), category("c3", "LV BUSS"), category("c4", "LV FX")};
}

// The last argument tells a final plan (false) from a provisional one (true). TV Mix is the odd
// one of the four: it mutes its categories and so carries no set-solo flag, while Full Mix has no
// categories at all and still has the flag.
TEST(DefaultTemplatePlan, MintsTheFourMixesWithTheSettingsSpelling) {
  const auto plan = defaultTemplatePrintPlan(templateCategories(), {}, false);
  ASSERT_THAT(names(plan.prints), ElementsAre("Accappella", "Instrumental", "TV Mix", "Full Mix"));
  EXPECT_EQ(plan.prints[1].categories.at(0).categoryName, "Instrumental");
  EXPECT_EQ(plan.prints[2].mode, Mode::mute);
  EXPECT_FALSE(plan.prints[2].isSetSoloExport);
  EXPECT_TRUE(plan.prints[3].categories.empty());
  EXPECT_TRUE(plan.prints[3].isSetSoloExport);
  // The index must equal the position in the plan, from 0 to 3 here, and each minted print starts
  // as a favourite.
  for (std::size_t i = 0; i < plan.prints.size(); ++i) {
    EXPECT_EQ(plan.prints[i].index, static_cast<std::int64_t>(i));
    EXPECT_TRUE(plan.prints[i].favorite);
  }
  // The notes explain the plan mix by mix, in the order of the mixes, with the category shown as
  // Settings spells it.
  EXPECT_EQ(plan.notes[1], "Instrumental \u2192 capture 'general mix', solo [Instrumental]");
  EXPECT_EQ(plan.notes[3], "Full Mix \u2192 capture 'general mix', isolate nothing");
}

TEST(DefaultTemplatePlan, MissingCategoriesAndDismissals) {
  // LV FX alone is not enough for a final TV Mix, which needs LV BUSS. With the other categories
  // missing too, Full Mix is the one mix that survives.
  const std::vector<ExportCategory> onlyFx{category("c4", "LV FX")};
  const auto final = defaultTemplatePrintPlan(onlyFx, {}, false);
  EXPECT_THAT(names(final.prints), ElementsAre("Full Mix"));
  // Notes are placed by mix and not by minted print: the plan holds a single print here, yet TV
  // Mix still has its reason at position 2. Don't use a print's position to look up its note.
  EXPECT_EQ(final.notes[2], "TV Mix: no LV BUSS category in Settings \u2014 no print");
  // The index counts minted prints, so Full Mix gets 0 here and not the 3 it has in a complete
  // plan.
  EXPECT_EQ(final.prints[0].index, 0);

  // A provisional plan mints the four mixes even where a category is missing. TV Mix then works
  // with what was found: LV FX gives it one category to mute.
  const auto provisional = defaultTemplatePrintPlan(onlyFx, {}, true);
  ASSERT_THAT(names(provisional.prints), ElementsAre("Accappella", "Instrumental", "TV Mix", "Full Mix"));
  EXPECT_EQ(provisional.prints[2].mode, Mode::mute);
  EXPECT_EQ(provisional.prints[2].categories.size(), 1u);
  // With neither LV category found there is nothing to mute, so the provisional TV Mix falls back
  // to solo mode, and its set-solo flag follows the mode.
  const auto noneFound = defaultTemplatePrintPlan({}, {}, true);
  EXPECT_EQ(noneFound.prints[2].mode, Mode::solo);
  EXPECT_TRUE(noneFound.prints[2].isSetSoloExport);

  // A dismissal key is "template-mix:" plus the print name, compared with its case. "TV Mix"
  // matches and is skipped, while "full mix" does not match "Full Mix", which stays in the plan.
  const auto dismissed = defaultTemplatePrintPlan(templateCategories(), {"template-mix:TV Mix", "template-mix:full mix"}, false);
  EXPECT_THAT(names(dismissed.prints), ElementsAre("Accappella", "Instrumental", "Full Mix"));
  EXPECT_EQ(dismissed.notes[2], "TV Mix: dismissed by the user, not minted");
}

// Planning mints new ids on every run, as the last expectation shows. Whatever refers to a print
// by id would lose it on a replan unless the earlier ids are carried over by identity.
TEST(DefaultTemplatePlan, AReplanKeepsTheIdsOfPrintsWithTheSameIdentity) {
  const auto first = defaultTemplatePrintPlan(templateCategories(), {}, true).prints;
  // This is the step from a provisional plan to the final one: the new prints come first, the
  // earlier ones that lend their ids second.
  const auto second = keepingIdentities(defaultTemplatePrintPlan(templateCategories(), {}, false).prints, first);
  // Comparing by position works because the full category list gives both plans the same four
  // prints in the same order.
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(second[i].id, first[i].id) << first[i].name;
  // With no earlier prints to borrow from, the new ids stand.
  const auto fresh = keepingIdentities(defaultTemplatePrintPlan(templateCategories(), {}, false).prints, {});
  EXPECT_NE(fresh[0].id, first[0].id);
}

// Five prints go in and four come out. The favourite "TV Mix" gives way to the session print of
// the same identity, while the two unnamed session prints both stay, as they are not folded into
// one.
TEST(PrintList, SessionPrintsWinByIdentityAndFavouritesShowFirst) {
  auto custom = print("TV Mix");
  auto unnamedA = print("");
  auto unnamedB = print("");
  auto favourite = print("TV Mix");
  favourite.favorite = true;
  auto other = print("Stems");
  other.favorite = true;
  const auto list = mergedPrintList({custom, unnamedA, unnamedB}, {favourite, other}, {});
  EXPECT_THAT(names(list), ElementsAre("TV Mix", "", "", "Stems"));
  EXPECT_EQ(list[0].id, custom.id);
  // Display order is separate from list order. "Stems" is last in the merged list but shows first
  // as the one favourite left; the session's "TV Mix" did not take over the star of the favourite
  // it displaced. The rest keep their order.
  EXPECT_THAT(printDisplayOrder(list), ElementsAre(other.id, custom.id, unnamedA.id, unnamedB.id));
}

// Pruning drops missing tracks from a print that still has some in the session. A print with none
// of its tracks there comes back unchanged, because emptying it would make it look like a whole
// mix, which is a print without tracks.
TEST(PrintList, PruningKeepsPrintsWithNoneOrAllOfTheirTracks) {
  const auto partial = print("P", {track("Kick"), track("Snare")});
  const auto absent = print("A", {track("Bass")});
  // "P" loses Snare and keeps Kick along with its id; "A" has only Bass, which the session lacks,
  // so it stays equal to the original.
  const auto pruned = prunedToSession({partial, absent}, {"Kick"});
  EXPECT_THAT(names(pruned[0].tracks), ElementsAre("Kick"));
  EXPECT_EQ(pruned[0].id, partial.id);
  EXPECT_EQ(pruned[1], absent);
}

TEST(Favorites, ResolveAgainstLiveCategoriesAndHandPickedTracks) {
  // Hidden sits in the Drums folder but is marked hidden, which separates the two ways of
  // resolving: through a category it is left out, by hand it can be picked.
  const std::vector<varda::protools::Track> session{folder("Drums"), track("Kick", "Drums"), track("Bass"),
                                                    [] { auto t = track("Hidden", "Drums"); t.isHidden = true; return t; }()};
  const CategoryContext context{ExportCategorySourceMode::folders, {}, {}};
  auto drums = print("Drums");
  drums.favorite = true;
  // The first category has a live id under an outdated name, the second an id that no longer
  // exists. Resolving goes by id, so the first is replaced by its live copy and the second falls
  // away.
  drums.categories = {category("d", "Drums old name", {"Drums"}), category("gone", "Gone")};
  auto orphan = print("Orphan");
  // Its one category is gone, so the print is left out of the list. Listing it without tracks
  // would turn it into a whole mix.
  orphan.categories = {category("gone", "Gone")};
  auto picked = print("Picked");
  picked.categories = {category("d", "Drums")};
  // Neither this print nor the next has categories, but the name makes the difference: "TV Mix" is
  // a template mix and is not listed without a template print to resolve it, while "Everything" is
  // listed as a whole mix.
  auto tvMix = print("TV Mix");
  auto wholeMix = print("Everything");
  const std::vector<ExportCategory> live{category("d", "Drums", {"Drums"})};

  // The hand-picked names override the category's tracks for "Picked". They come back in session
  // order, so Hidden, Bass becomes Bass, Hidden, and a name that is not in the session is dropped.
  const auto listed = resolveFavorites({drums, orphan, picked, tvMix, wholeMix}, session, live, context,
                                       {{picked.id, {"Hidden", "Bass", "Gone track"}}}, {});
  ASSERT_THAT(names(listed), ElementsAre("Drums", "Picked", "Everything"));
  EXPECT_THAT(names(listed[0].tracks), ElementsAre("Drums", "Kick"));
  EXPECT_EQ(listed[0].categories, live);
  EXPECT_EQ(listed[0].id, drums.id);
  EXPECT_THAT(names(listed[1].tracks), ElementsAre("Bass", "Hidden"));
  EXPECT_THAT(listed[2].tracks, IsEmpty());

  // The template print passed as the last argument lends its categories to the favourite of the
  // same name, which now resolves to the tracks in Drums and is listed.
  auto mix = print("TV Mix");
  mix.categories = {category("d", "Drums", {"Drums"})};
  const auto withMix = resolveFavorites({tvMix}, session, live, context, {}, {mix});
  ASSERT_EQ(withMix.size(), 1u);
  EXPECT_THAT(names(withMix[0].tracks), ElementsAre("Drums", "Kick"));
}

// Tracks and an inherited source belong to one session, so they are stripped from what is
// transported. A favourite survives when its meaning can be expressed through live categories or
// when it is a whole mix.
TEST(Favorites, TransportKeepsMeaningAndSaysWhatItDrops) {
  const std::vector<ExportCategory> live{category("a", "Drums", {"DRUMS"}), category("b", "Keys")};
  auto withCategories = print("Cat", {track("Kick")});
  withCategories.categories = {live[1]};
  withCategories.inheritedSource = exporttest::route("Bus 1-2");
  // Its folder track Drums leads to live category "a", so the print is kept with that category in
  // place of its tracks and under the same id.
  auto byFolder = print("Folder pick", {folder("Drums"), track("Kick", "Drums")});
  // A plain track with no folder in the selection points to no category. Kept without tracks, this
  // print would mean the whole mix, so it is dropped and reported.
  auto noFolder = print("Loose", {track("Kick")});
  // The folder could be mapped just as for "Folder pick"; the print is dropped because its name is
  // that of a template mix, whatever the case.
  auto template_ = print("tv mix", {folder("Drums")});
  auto whole = print("Whole");
  whole.inheritedSource = exporttest::route("Bus 1-2");

  const auto result = transportableFavorites({withCategories, byFolder, noFolder, template_, whole}, live);
  ASSERT_THAT(names(result.kept), ElementsAre("Cat", "Folder pick", "Whole"));
  EXPECT_THAT(result.kept[0].tracks, IsEmpty());
  EXPECT_FALSE(result.kept[0].inheritedSource);
  EXPECT_EQ(result.kept[1].categories, std::vector<ExportCategory>{live[0]});
  EXPECT_EQ(result.kept[1].id, byFolder.id);
  EXPECT_FALSE(result.kept[2].inheritedSource);
  EXPECT_THAT(names(result.dropped), ElementsAre("Loose", "tv mix"));
}

// The star is offered when the first argument holds something or when the print at hand is already
// a favourite. The null pointer stands for no such print and is valid input.
TEST(Favorites, OffersTheStar) {
  auto wholeFavourite = print("W");
  wholeFavourite.favorite = true;
  EXPECT_FALSE(offersFavorite({}, nullptr));
  EXPECT_TRUE(offersFavorite({"x"}, nullptr));
  EXPECT_TRUE(offersFavorite({}, &wholeFavourite));
}

// One removal touches three stores, and a print can sit in several: "TV Mix" is removed both as a
// category print and as a favourite. Category prints are derived from Settings, so they also need
// a dismissal key to stay away.
TEST(RemovalPlan, DismissesTemplateMixesCategoriesAndLegacyNames) {
  platform::LogCapture logs;
  const std::vector<ExportCategory> live{category("drum-id", "Drum"), category("keys-id", "Keys")};
  auto tv = print("TV Mix");
  tv.favorite = true;
  auto keys = print("Keys print");
  keys.categories = {category("keys-id", "Keys")};
  auto keysAgain = print("Keys 2");
  keysAgain.categories = {category("keys-id", "Keys")};
  // A print from before the live ids: "old-id" matches nothing, so the plan falls back to the name
  // and takes "Drums" for the live "Drum". The fallback is logged because it is a guess by name.
  auto legacy = print("Drums");
  legacy.categories = {category("old-id", "Drums")};
  auto session = print("Mine");
  auto favourite = print("Fav");
  favourite.favorite = true;
  const std::vector<Print> shown{session, favourite, tv, keys, keysAgain, legacy};
  PrintIDSet ids;
  for (const auto& p : shown) ids.insert(p.id);
  // An id that belongs to no shown print must be ignored and add nothing to the plan.
  ids.insert(platform::Uuid::random());

  const auto plan = removalPlan(ids, shown, {session}, {tv, keys, keysAgain, legacy}, live);
  EXPECT_EQ(plan.sessionPrintIDs, PrintIDSet{session.id});
  EXPECT_EQ(plan.categoryPrintIDs, (PrintIDSet{tv.id, keys.id, keysAgain.id, legacy.id}));
  EXPECT_EQ(plan.favoriteIDs, (PrintIDSet{favourite.id, tv.id}));
  // Six shown prints give three keys, in the order shown: template mixes are keyed by name,
  // category prints by category id. The two Keys prints share one key, and the session print and
  // the plain favourite need none.
  EXPECT_THAT(plan.dismissalKeys, ElementsAre("template-mix:TV Mix", "keys-id", "drum-id"));
  EXPECT_THAT(logs.messages(),
              ElementsAre("removalPlan: 'Drums' carries no live category \u2014 dismissed 'Drum' by legacy name match"));
  EXPECT_TRUE(removalPlan({platform::Uuid::random()}, shown, {session}, {}, live).isEmpty());
}

// The second argument marks a range click. The anchor moves on plain clicks and stays put on range
// clicks, so successive ranges start from the same print.
TEST(PrintClicks, RangeClicksKeepTheAnchor) {
  const std::vector<platform::Uuid> order{platform::Uuid::random(), platform::Uuid::random(), platform::Uuid::random(),
                                          platform::Uuid::random(), platform::Uuid::random()};
  // Clicking a selected print deselects it but still makes it the anchor, so the following range
  // starts from a print that is not selected.
  auto first = printClick(order[0], false, order, {order[0]}, std::nullopt);
  EXPECT_THAT(first.selection, IsEmpty());
  EXPECT_EQ(first.anchor, order[0]);
  auto range = printClick(order[3], true, order, first.selection, first.anchor);
  EXPECT_EQ(range.selection, (PrintIDSet{order[0], order[1], order[2], order[3]}));
  EXPECT_EQ(range.anchor, order[0]);
  // The range from the anchor to position 2 is already selected in full, so the click deselects
  // it. Positions 0 to 2 go and 3 remains; the range is not shrunk to its new end.
  auto back = printClick(order[2], true, order, range.selection, range.anchor);
  EXPECT_EQ(back.selection, PrintIDSet{order[3]});
  // Without an anchor a range click acts like a plain one: it selects the clicked print and sets
  // the anchor.
  auto noAnchor = printClick(order[4], true, order, {}, std::nullopt);
  EXPECT_EQ(noAnchor.selection, PrintIDSet{order[4]});
  EXPECT_EQ(noAnchor.anchor, order[4]);
}

TEST(PrintEdits, RenameAndToggles) {
  const auto mix = print("Mix");
  // The name is trimmed before it is compared, so this is no change and there is no result to
  // apply. A change of case alone, as in the next call, does count, and the id stays.
  EXPECT_FALSE(renaming(mix, "Mix \n"));
  EXPECT_EQ(renaming(mix, " mix ")->name, "mix");
  EXPECT_EQ(renaming(mix, " mix ")->id, mix.id);
  EXPECT_EQ(renaming(mix, "  ")->name, "");

  // Individual tracks need solo mode. Switching to mute clears the flag, the toggle then returns
  // nothing, and switching back does not restore it; it must be turned on again.
  auto solo = print("S");
  solo.format.individualTracks = true;
  const auto muted = togglingMode(solo);
  EXPECT_EQ(muted.mode, Mode::mute);
  EXPECT_FALSE(muted.format.individualTracks);
  EXPECT_FALSE(muted.isSetSoloExport);
  EXPECT_FALSE(togglingIndividualTracks(muted));
  const auto back = togglingMode(muted);
  EXPECT_EQ(back.mode, Mode::solo);
  EXPECT_TRUE(back.isSetSoloExport);
  EXPECT_FALSE(back.format.individualTracks);
  EXPECT_TRUE(togglingIndividualTracks(back)->format.individualTracks);
}

TEST(PrintEdits, FreePrintName) {
  // Names are compared without case, so "mix_1" and "Mix_2" block both suffixes and "Mix" becomes
  // "Mix_3". The new name keeps the casing that was asked for: "MIX" gives "MIX_3".
  const std::vector<Print> listed{print("Mix"), print("mix_1"), print("Mix_2"), print("")};
  struct Case {
    std::string name;
    std::string expected;
  };
  for (const auto& c : std::vector<Case>{{"Mix", "Mix_3"}, {"MIX", "MIX_3"}, {"", ""}, {"Bass", "Bass"}}) {
    EXPECT_EQ(freePrintName(c.name, listed), c.expected) << c.name;
  }
  EXPECT_EQ(freePrintName("MIX", {print("Mix")}), "MIX_1");
}

TEST(PrintDraft, SavesLayoutRangeAndWholeMixAsTheEditorMeansThem) {
  struct Case {
    PrintLayout layout;
    Mode mode;
    bool wholeMix;
    Format expected;
  };
  // The individual flag is saved for a solo print that is not a whole mix; mute mode or a whole
  // mix clears it. The channel comes from the layout in every row.
  for (const auto& c : std::vector<Case>{{PrintLayout::individualMono, Mode::mute, false, {Channel::mono, false}},
                                         {PrintLayout::individualMono, Mode::solo, false, {Channel::mono, true}},
                                         {PrintLayout::individualInterleaved, Mode::solo, true, {Channel::stereo, false}},
                                         {PrintLayout::interleaved, Mode::solo, false, {Channel::stereo, false}}}) {
    EXPECT_EQ(formatOf(c.layout, c.mode, c.wholeMix), c.expected);
    // Reading a format back gives the layout only where nothing was cleared. The whole-mix row
    // saves stereo without the flag, which reads as interleaved and no longer as individual
    // interleaved.
    if (!c.wholeMix && c.mode == Mode::solo) {
      EXPECT_EQ(layoutOf(c.expected), c.layout);
    }
  }
  auto edited = print("Edited", {track("Kick")});
  edited.index = 7;
  edited.categories = {category("live", "Live"), category("deleted", "Deleted")};
  edited.inheritedSource = exporttest::route("Bus 3-4");
  // Opening a print for editing keeps the categories that still exist, so "deleted" drops out of
  // the draft.
  const auto draft = draftFromPrint(edited, {"live"});
  EXPECT_EQ(draft.categoryIDs, std::set<std::string>{"live"});
  EXPECT_EQ(draft.range, RangeChoice::none());
  EXPECT_FALSE(draft.isWholeMix);

  auto muted = draft;
  muted.mode = Mode::mute;
  // The print being edited is passed by pointer, so it must outlive the inputs. Its id, inherited
  // source and index win: the saved index is 7 and not the 3 given here for the position.
  DraftSaveInputs inputs{{track("Kick")}, {}, false, &edited, 3, "Edited"};
  const auto saved = printFromDraft(muted, inputs);
  EXPECT_EQ(saved.id, edited.id);
  EXPECT_EQ(saved.index, 7);
  EXPECT_EQ(saved.inheritedSource, edited.inheritedSource);
  EXPECT_FALSE(saved.isSetSoloExport);
  EXPECT_TRUE(saved.startTime.empty());
  EXPECT_FALSE(saved.markerRange);
  // While editing, just the leading white space goes. A rename trims both ends, so the two must
  // not be swapped.
  EXPECT_EQ(trimmedDraftName(" \tDrums \n"), "Drums \n");
}

TEST(ShortcutPrints, FlagsTable) {
  struct Case {
    bool individual, solo, whole;
    Mode mode;
    bool individualSaved, soloFlag;
  };
  // Mute mode drops the individual flag in the second row. A whole mix overrides both switches:
  // the third row ends in solo mode without solo being asked for, and the fifth loses its
  // individual tracks.
  const std::vector<Case> cases{{false, true, false, Mode::solo, false, true}, {true, false, false, Mode::mute, false, false},
                                {false, false, true, Mode::solo, false, true}, {true, true, false, Mode::solo, true, true},
                                {true, true, true, Mode::solo, false, true}};
  for (const auto& c : cases) {
    // The existing "Bass" pushes the new print to "Bass_1" and to index 1, behind it. A whole mix
    // is saved without tracks even though one is passed in.
    const auto p = shortcutPrint("Bass", {track("Bass")}, c.individual, c.solo, c.whole, std::nullopt, {print("Bass")});
    EXPECT_EQ(p.mode, c.mode);
    EXPECT_EQ(p.format.individualTracks, c.individualSaved);
    EXPECT_EQ(p.isSetSoloExport, c.soloFlag);
    EXPECT_EQ(p.name, "Bass_1");
    EXPECT_EQ(p.index, 1);
    EXPECT_TRUE(p.fromShortcut);
    EXPECT_EQ(p.tracks.size(), c.whole ? 0u : 1u);
  }
}

TEST(ShortcutPrints, AnInsertionPointIsNoRange) {
  using varda::protools::TimelineRange;
  // Start and stop are equal, so this is a cursor position and not a selection. Taking it as a
  // range would give a print of no length, so both times stay empty.
  const auto point = shortcutPrint("Bass", {track("Bass")}, false, true, false, TimelineRange{"00:00:01:00", "00:00:01:00"}, {});
  EXPECT_TRUE(point.startTime.empty());
  EXPECT_TRUE(point.stopTime.empty());
  const auto range = shortcutPrint("Bass", {track("Bass")}, false, true, false, TimelineRange{"00:00:01:00", "00:00:02:00"}, {});
  EXPECT_EQ(range.startTime, "00:00:01:00");
  EXPECT_EQ(range.stopTime, "00:00:02:00");
  EXPECT_FALSE(timelineSelectionRange(TimelineRange{"", "00:00:02:00"}));
}

}  // namespace
}  // namespace orvin2
