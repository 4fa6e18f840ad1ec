// The export screen's session rules: the track outline and the column's picks, category offers,
// inactive tracks and markers, the session-change notice and session identity, mix-source
// reconciliation and warnings, the settings draft and the export job.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Orvin2PanelUI/Screens/Export/DraftCategoryOffers.h"
#include "Orvin2PanelUI/Screens/Export/ExportJobBuilding.h"
#include "Orvin2PanelUI/Screens/Export/MixSourceWarnings.h"
#include "Orvin2PanelUI/Screens/Export/MixSources.h"
#include "Orvin2PanelUI/Screens/Export/SessionTrackRules.h"
#include "Orvin2PanelUI/Screens/Export/SettingsDraft.h"
#include "Orvin2PanelUI/Screens/Export/TrackOutline.h"
#include "Orvin2Shared/Models/Session/SessionIdentity.h"
#include "Platform/Coding/JsonCoding.h"
#include "tests/Orvin2PanelUI/Screens/Export/ExportTestPrints.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

using exporttest::category;
using exporttest::folder;
using exporttest::names;
using exporttest::print;
using exporttest::route;
using exporttest::track;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Flattens each row to "name@depth", so one ordered match checks both the order and the nesting:
// Kick inside Drums inside Band reads "Kick@2".
std::vector<std::string> rowNames(const std::vector<TrackOutlineRow>& rows) {
  std::vector<std::string> result;
  for (const auto& row : rows) result.push_back(row.track.name + "@" + std::to_string(row.depth));
  return result;
}

// Nine tracks give eight rows. Band, Drums, Kick, Snare, Bass and Self are placed first. A and B
// name each other as folder, so no walk from a top-level row reaches them, and they are added last
// at depth 0. The second "kick" gets no row, because names differing only in case count as one
// track and the first one stands.
TEST(TrackOutline, FoldersNestInSessionOrderAndCirclesGoLast) {
  // Kick is listed before its folder, and Snare names it as "drums". Nesting may therefore depend
  // neither on the folder coming first nor on the case of its name. Self names itself as its
  // folder and must come out as a plain top-level row.
  const std::vector<varda::protools::Track> tracks{track("Kick", "DRUMS"), folder("Band"), folder("Drums", "Band"),
                                                   track("Bass"),          track("Snare", "drums"),
                                                   folder("A", "B"),       folder("B", "A"),
                                                   track("Self", "self"),  track("kick")};
  const auto outline = trackOutline(tracks);
  EXPECT_THAT(rowNames(outline), ElementsAre("Band@0", "Drums@1", "Kick@2", "Snare@2", "Bass@0", "Self@0", "A@0", "B@0"));
  // The descendants reach through every level below a folder and leave out the folder itself, so
  // Band lists Drums as well as the tracks inside it.
  EXPECT_THAT(outline[0].descendants, ElementsAre("Drums", "Kick", "Snare"));
  EXPECT_THAT(outline[1].descendants, ElementsAre("Kick", "Snare"));

  // The query is trimmed before matching. A match keeps its enclosing folders at their old depths,
  // so the row still shows where it belongs, while its sibling Snare drops out.
  const auto kick = outlineMatching(outline, " kick ");
  EXPECT_THAT(rowNames(kick), ElementsAre("Band@0", "Drums@1", "Kick@2"));
  // A matching folder brings its whole subtree as well as the folders above it: Band stays as the
  // parent, Kick and Snare as the contents.
  EXPECT_THAT(rowNames(outlineMatching(outline, "drums")), ElementsAre("Band@0", "Drums@1", "Kick@2", "Snare@2"));
  // The filter finds a name in any case.
  for (const char* query : {"KICK", "kIcK"}) {
    EXPECT_THAT(rowNames(outlineMatching(outline, query)), ElementsAre("Band@0", "Drums@1", "Kick@2")) << query;
  }
  EXPECT_THAT(rowNames(outlineMatching(outline, "BASS")), ElementsAre("Bass@0"));
  EXPECT_THAT(outlineMatching(outline, "zzz"), IsEmpty());
  // A query of blanks counts as no filter and gives back the outline unchanged, descendants
  // included.
  EXPECT_EQ(outlineMatching(outline, "  "), outline);
}

// The click rule takes the pick and the anchor as arguments and returns both anew, so each case
// below feeds in exactly the state it needs.
TEST(TrackOutline, PicksFollowTheFolderRuleAndRangeClicksKeepTheAnchor) {
  const std::vector<varda::protools::Track> tracks{folder("Drums"), track("Kick", "Drums"), track("Snare", "Drums"), track("Bass")};
  const auto outline = trackOutline(tracks);
  const std::vector<std::string> order{"Drums", "Kick", "Snare", "Bass"};

  auto folderPick = draftTrackClick("Drums", false, order, {}, std::nullopt, outline);
  EXPECT_EQ(folderPick.picked, (TrackNameSet{"Drums", "Kick", "Snare"}));
  // Taking one child out leaves the folder's own name in the pick: from Drums, Kick and Snare only
  // Kick goes.
  auto childOff = draftTrackClick("Kick", false, order, folderPick.picked, folderPick.anchor, outline);
  EXPECT_EQ(childOff.picked, (TrackNameSet{"Drums", "Snare"}));
  // Clicking a picked folder removes its subtree with it, and a pick outside the folder, here
  // Bass, stays.
  auto folderOff = draftTrackClick("Drums", false, order, TrackNameSet{"Drums", "Kick", "Snare", "Bass"}, std::nullopt, outline);
  EXPECT_EQ(folderOff.picked, TrackNameSet{"Bass"});

  // The clicked row decides what happens to the whole stretch. Bass is not yet picked, so
  // everything from the anchor Kick to Bass is switched on, and Snare, already picked, stays on.
  auto range = draftTrackClick("Bass", true, {"Kick", "Snare", "Bass"}, {"Snare"}, std::string("Kick"), outline);
  EXPECT_EQ(range.picked, (TrackNameSet{"Kick", "Snare", "Bass"}));
  // The anchor stays at Kick instead of moving to Bass, so another Shift-click measures its
  // stretch from the same start.
  EXPECT_EQ(range.anchor, "Kick");
  // The same stretch with Bass already picked is switched off. Kick is unpicked in both cases,
  // which shows that the anchor's state does not choose the direction.
  auto unrange = draftTrackClick("Bass", true, {"Kick", "Snare", "Bass"}, {"Bass"}, std::string("Kick"), outline);
  EXPECT_THAT(unrange.picked, IsEmpty());
}

// Visibility only filters what the column lists. The reveal rule then works on the pick, so that a
// folder picked while a child was hidden does not silently lose that child.
TEST(TrackOutline, HiddenTracksComeIntoThePickWhenShown) {
  auto hidden = track("Room", "Drums");
  hidden.isHidden = true;
  const std::vector<varda::protools::Track> tracks{folder("Drums"), track("Kick", "Drums"), hidden, track("Bass")};
  EXPECT_THAT(names(draftTracks(tracks, TrackVisibility::active)), ElementsAre("Drums", "Kick", "Bass"));
  EXPECT_THAT(names(draftTracks(tracks, TrackVisibility::hidden)), ElementsAre("Room"));
  const auto outline = trackOutline(tracks);
  // Room joins because its folder Drums is picked. Bass is unpicked, so this is the folder rule at
  // work and not the rule for a full pick.
  EXPECT_EQ(selectionRevealingHidden({"Drums", "Kick"}, tracks, outline), (TrackNameSet{"Drums", "Kick", "Room"}));
  // A picked sibling is not enough: with Kick alone the folder is not picked, and Room stays out.
  EXPECT_EQ(selectionRevealingHidden({"Kick"}, tracks, outline), TrackNameSet{"Kick"});
  // The outline is empty here, so no folder can bring Room in. It comes in because every shown
  // track is already picked.
  EXPECT_EQ(selectionRevealingHidden({"Drums", "Kick", "Bass"}, tracks, trackOutline({})),
            (TrackNameSet{"Drums", "Kick", "Bass", "Room"}));
  // When every track is hidden, the active view lists all four instead of leaving the column
  // empty.
  auto allHidden = tracks;
  for (auto& t : allHidden) t.isHidden = true;
  EXPECT_EQ(draftTracks(allHidden, TrackVisibility::active).size(), 4u);
}

// Only Band carries the inactive flag. Drums goes because its folder is Band, and Kick because its
// folder is Drums, so the rule has to follow the whole chain of parents and not just one step.
TEST(SessionTracks, InactiveFoldersDropTheirWholeSubtree) {
  auto inactive = folder("Band");
  inactive.isInactive = true;
  const auto kept = droppingInactive({inactive, folder("Drums", "Band"), track("Kick", "Drums"), track("Bass")});
  EXPECT_THAT(names(kept), ElementsAre("Bass"));

  // With an empty second argument there is nothing to label from, and the category comes out as an
  // empty string.
  const auto relabeled = relabeledTracks({track("Kick")}, {});
  EXPECT_EQ(relabeled[0].category, "");
  using Location = varda::protools::PTSLMemoryLocation;
  // Two markers share number 1, and the third location is not a marker. The options keep both
  // markers in their order. The times are keyed by number, so the first one wins ("00:01", not
  // "00:09"). The location that is not a marker appears in neither.
  const std::vector<Location> locations{{1, "Verse", "00:01", "", true, "", 0}, {1, "Again", "00:09", "", true, "", 0},
                                        {2, "Range", "00:05", "", false, "", 0}};
  EXPECT_EQ(markerOptions(locations), (std::vector<MarkerOption>{{1, "Verse"}, {1, "Again"}}));
  EXPECT_EQ(markerTimes(locations), (std::map<std::int64_t, std::string>{{1, "00:01"}}));
}

// Two paths are compared after links and dot components are resolved. The names are used only when
// a path is missing.
TEST(SessionIdentity, PathsResolveLinksAndDotComponentsElseNamesDecide) {
  // This local name hides the track helper folder() for the rest of the test.
  testsupport::TemporaryFolder folder;
  const auto real = folder.path() / "Song";
  // The directory and the session file are really created, so that the path through the link leads
  // to an existing file and can be resolved to the same place.
  std::filesystem::create_directories(real);
  std::ofstream(real / "Song.ptx") << "x";
  std::filesystem::create_directory_symlink(real, folder.path() / "Link");
  using varda::protools::SessionInfo;
  const SessionInfo a{"Song", real / "Song.ptx", 48000, 24};
  // Name, rate and depth all differ, yet the link leads to the same file: once both sides have a
  // path, nothing else counts.
  EXPECT_TRUE(isSameSession(a, SessionInfo{"Other", folder.path() / "Link" / "Song.ptx", 44100, 16}));
  EXPECT_TRUE(isSameSession(a, SessionInfo{"Song", real / "." / "Song.ptx", 48000, 24}));
  // The reverse case: an equal name does not join two sessions whose paths differ.
  EXPECT_FALSE(isSameSession(a, SessionInfo{"Song", folder.path() / "Song 2.ptx", 48000, 24}));
  // Without a path on one side the name decides, and the zero rate and depth are ignored.
  EXPECT_TRUE(isSameSession(a, SessionInfo{"Song", std::nullopt, 0, 0}));
  EXPECT_FALSE(isSameSession(a, SessionInfo{"Other", std::nullopt, 0, 0}));
}

// The second argument is the session the prints were read from, the third the one open now. The
// notice depends on which of them is present and whether they are the same session.
TEST(SessionChangeNotice, TheThreeNotices) {
  using varda::protools::SessionInfo;
  const SessionInfo loaded{"Song A", std::filesystem::path("/s/A.ptx"), 48000, 24};
  const SessionInfo other{"Song B", std::filesystem::path("/s/B.ptx"), 48000, 24};
  // With false as the first argument there is no notice, even though the two sessions differ.
  EXPECT_FALSE(sessionChangeNotice(false, loaded, other));
  EXPECT_EQ(sessionChangeNotice(true, loaded, std::nullopt),
            "\u201CSong A\u201D is no longer open in Pro Tools. These prints were read from it.");
  EXPECT_EQ(sessionChangeNotice(true, loaded, other),
            "Pro Tools switched to \u201CSong B\u201D. These prints were read from \u201CSong A\u201D.");
  // With no session loaded there are no prints to speak of, so the text offers a reload instead of
  // naming a source.
  EXPECT_EQ(sessionChangeNotice(true, std::nullopt, other),
            "\u201CSong B\u201D is open in Pro Tools now. Reload to read its tracks.");
  EXPECT_FALSE(sessionChangeNotice(true, loaded, loaded));
  EXPECT_FALSE(sessionChangeNotice(true, std::nullopt, std::nullopt));
}

// In folders mode a category is available only if it names at least one folder and the session has
// all of them.
TEST(CategoryOffers, FoldersModeNamesWhatIsMissing) {
  const std::vector<varda::protools::Track> tracks{folder("drums"), track("Kick", "drums"), folder("Toms", "drums"),
                                                   track("Tom 1", "Toms"), track("Bass")};
  const CategoryContext folders{ExportCategorySourceMode::folders, {}, {}};
  // The category's "Drums" finds the session's "drums". The rows take in the nested folder Toms
  // and its track, while Bass, outside the folder, stays out.
  const auto offer = draftCategoryOffer(category("d", "Drums", {"Drums", "FX"}), tracks, folders);
  EXPECT_THAT(names(offer.rows), ElementsAre("drums", "Kick", "Toms", "Tom 1"));
  EXPECT_THAT(offer.missing, ElementsAre("FX"));
  EXPECT_EQ(offer.detail(), "1 of 2 folders not in this session");
  EXPECT_EQ(offer.hint(), "Not in this session: FX");
  // One missing folder is enough to block the category, although Drums was found and has rows to
  // offer.
  EXPECT_FALSE(offer.isAvailable());

  const auto present = draftCategoryOffer(category("d", "Drums", {"Drums"}), tracks, folders);
  EXPECT_EQ(present.detail(), "1 folder");
  // The hint uses the session's spelling, "drums", and names the folder alone without listing the
  // tracks below it.
  EXPECT_EQ(present.hint(), "Solos drums");
  EXPECT_TRUE(present.isAvailable());
  // Nothing is missing here, but a category without folders has nothing to solo, so it must not
  // count as available.
  const auto empty = draftCategoryOffer(category("e", "Empty"), tracks, folders);
  EXPECT_EQ(empty.detail(), "Not configured");
  EXPECT_FALSE(empty.isAvailable());
}

// Each of the four rows arrives by its own way: Drums by its folder input, Kick as a child of
// Drums, Bass by its own output, and Keys by the output map.
TEST(CategoryOffers, RoutingModeFollowsFolderInputsAndTrackOutputs) {
  auto bass = track("Bass");
  bass.output = "Drums Bus";
  const std::vector<varda::protools::Track> tracks{folder("Drums"), track("Kick", "Drums"), bass, track("Keys")};
  auto drums = category("d", "Drums");
  drums.routeOutput = route("Drums Bus", RouteOutputType::bus);
  // The map's values need not match letter for letter: "Drums Bus (Stereo)" counts as "Drums Bus",
  // and the key "keys" finds the track Keys.
  const CategoryContext routing{ExportCategorySourceMode::routing, {{"Drums", "Drums Bus (Stereo)"}}, {{"keys", "Drums Bus"}}};
  const auto offer = draftCategoryOffer(drums, tracks, routing);
  EXPECT_THAT(names(offer.rows), ElementsAre("Drums", "Kick", "Bass", "Keys"));
  EXPECT_EQ(offer.detail(), "Drums Bus");
  EXPECT_EQ(offer.hint(), "Captured from Drums Bus, soloing Drums, Kick, Bass, Keys");
  EXPECT_TRUE(offer.isAvailable());

  PrintDraftFields draft;
  // This name belongs to no session track and no category, so it stands for a pick made by hand,
  // which toggling a category must leave alone.
  draft.trackNames = {"Solo pick"};
  draft.addToFavorites = true;
  const auto ticked = togglingCategory(drums, draft, {drums}, tracks, routing);
  EXPECT_EQ(ticked.trackNames, (std::set<std::string>{"Bass", "Drums", "Keys", "Kick", "Solo pick"}));
  // Unticking takes away the names the category brought and keeps the hand pick. With the only
  // ticked category gone, the favourite mark is cleared too.
  const auto unticked = togglingCategory(drums, ticked, {drums}, tracks, routing);
  EXPECT_EQ(unticked.trackNames, std::set<std::string>{"Solo pick"});
  EXPECT_FALSE(unticked.addToFavorites);

  // A pick turns into categories only when it covers all the rows of one. All four names give a
  // result, while Drums and Kick alone, two of four, give none.
  const auto folderCats = folderCategories({"Drums", "Kick", "Bass", "Keys"}, tracks, {drums}, routing);
  ASSERT_TRUE(folderCats);
  EXPECT_FALSE(folderCategories({"Drums", "Kick"}, tracks, {drums}, routing));
}

// The state carries its own way back: a fallback is recorded in it, and a later pass with the
// original route present restores the source and clears the record.
TEST(MixSources, ReconcileFallsBackToTheMainOutputAndUndoesIt) {
  const std::vector<RouteOutput> withoutMain{route("Bus 3-4", RouteOutputType::bus, "Out 3-4")};
  const std::vector<RouteOutput> withMain{route("Out 1-2", RouteOutputType::output, "Out 1-2"), withoutMain[0]};
  // A stored "Out 1-2" does not count as the user's explicit choice, which is what allows it to be
  // replaced when the session lacks it.
  MixSourceState stored{route("Out 1-2", RouteOutputType::output), isExplicitStoredRoute(route("Out 1-2")), false, {}, {}};
  EXPECT_FALSE(stored.isUserChosen);

  const auto fallen = reconciledMixSource(stored, withoutMain);
  EXPECT_EQ(fallen.mixSource, withoutMain[0]);
  // The record holds the missing name first and the replacement second, the two names the fallback
  // warning prints.
  EXPECT_EQ(fallen.fallback, (MixSourceFallback{"Out 1-2", "Bus 3-4"}));
  // The input is the fallen state, not the stored one, so the old source can only come from what
  // the first pass recorded.
  const auto back = reconciledMixSource(fallen, withMain);
  EXPECT_EQ(back.mixSource, stored.mixSource);
  EXPECT_FALSE(back.fallback);
  EXPECT_FALSE(back.appliedFallback);

  // An explicit choice is kept even though the session has no such route. Replacing it would
  // quietly print from another source.
  MixSourceState chosen{route("Stems Bus", RouteOutputType::bus), isExplicitStoredRoute(route("Stems Bus")), false, {}, {}};
  EXPECT_TRUE(chosen.isUserChosen);
  EXPECT_EQ(reconciledMixSource(chosen, withoutMain).mixSource, chosen.mixSource);
  // An empty route list changes nothing, so a stored source is not lost when there are no routes
  // to compare it with.
  EXPECT_EQ(reconciledMixSource(stored, {}), stored);
  // Starting without any source, the state takes the route the session offers and marks it as the
  // session's default, not as the user's choice.
  const auto picked = reconciledMixSource(MixSourceState{}, withoutMain);
  EXPECT_EQ(picked.mixSource, withoutMain[0]);
  EXPECT_TRUE(picked.isSessionDefault);
}

// A trailing part in parentheses is ignored on either side of the comparison, so "Bus 1-2" and
// "Bus 1-2 (Stereo)" find each other.
TEST(MixSources, AvailabilityMatchesParenthesisedNamesAndIgnoresInactiveRoutes) {
  const std::vector<RouteOutput> routes{route("Bus 1-2 (Stereo)", RouteOutputType::bus), route("FX Inactive.", RouteOutputType::bus),
                                        route("aux", RouteOutputType::bus)};
  EXPECT_TRUE(isMixSourceAvailable(route("Bus 1-2"), routes));
  EXPECT_TRUE(isMixSourceAvailable(route("Bus 1-2"), {route("Bus 1-2 (Stereo)")}));
  EXPECT_TRUE(isMixSourceAvailable(route("Bus 1-2 (Stereo)"), {route("Bus 1-2")}));
  // "FX Inactive." is the inactive form of FX. It makes FX neither available nor, below,
  // offerable.
  EXPECT_FALSE(isMixSourceAvailable(route("FX"), routes));
  // The offer is sorted without regard to case: "aux" was given last and comes before "Bus 1-2
  // (Stereo)", which a plain byte comparison would put first.
  EXPECT_THAT(offerableRoutes(routes), ElementsAre(route("aux", RouteOutputType::bus), routes[0]));
}

// Builds inputs whose session has one route, "Out 1-2", so any other source counts as missing. The
// remaining fields keep their defaults, and each test changes just those it is about. The prints
// are taken by value, so the caller's list stays usable.
WarningInputs warningInputsWith(std::vector<Print> prints) {
  WarningInputs inputs;
  inputs.prints = std::move(prints);
  inputs.routes = {route("Out 1-2", RouteOutputType::output, "Out 1-2")};
  return inputs;
}

// The same five prints raise two warnings: one names those whose own source is gone, the other
// counts all that cannot be printed. Three names are spelled out and the rest counted, 5 - 3 = 2.
TEST(Warnings, MissingOwnSourcesListThreeNamesAndHowManyMore) {
  std::vector<Print> prints;
  for (const auto* name : {"A", "B", "C", "D", "E"}) {
    auto p = print(name);
    p.routeOutput = route("Gone Bus");
    prints.push_back(p);
  }
  const auto warnings = mixSourceWarnings(warningInputsWith(prints));
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[0],
            "\u201CA\u201D, \u201CB\u201D, \u201CC\u201D and 2 more use a mix source that isn\u2019t available in this "
            "session. They\u2019ll be skipped \u2014 fix their sources or the session\u2019s routing.");
  EXPECT_EQ(warnings[1],
            "5 prints can\u2019t be printed: their routing sources or folders aren\u2019t in this session, or they "
            "have none set.");
  EXPECT_EQ(mixSourceWarning(prints[0], warningInputsWith(prints)),
            "\u201CGone Bus\u201D isn\u2019t available in this session, so this print can\u2019t be printed.");
}

// Without routes nobody can tell whether "Gone Bus" exists, so that print raises no warning. A
// category without folders is a problem the routes have no part in, hence a count of 1 for two
// prints.
TEST(Warnings, WithoutACatalogueOnlyFolderProblemsShow) {
  auto folderless = print("Drums print");
  folderless.categories = {category("d", "Drums")};
  auto missingOwn = print("Own");
  missingOwn.routeOutput = route("Gone Bus");
  auto inputs = warningInputsWith({folderless, missingOwn});
  inputs.routes.clear();
  inputs.mode = ExportCategorySourceMode::folders;
  EXPECT_EQ(printabilityWarning(folderless, inputs),
            "\u201CDrums\u201D has no routing folders, so there\u2019s nothing to print. Pick one in Settings \u25B8 Export.");
  EXPECT_THAT(mixSourceWarnings(inputs),
              ElementsAre("1 print can\u2019t be printed: its routing folders aren\u2019t in this session, or it has none set."));
  EXPECT_FALSE(mixSourceWarning(missingOwn, inputs));
}

TEST(Warnings, DefaultSourceFallbackAndProjectWarning) {
  // This print has no source of its own, so it inherits the project's, and the warning counts it
  // as affected.
  auto inputs = warningInputsWith({print("Follows")});
  inputs.defaultSource = route("Stems Bus");
  inputs.isUserChosen = true;
  EXPECT_EQ(projectMixSourceWarning(inputs),
            "\u201CStems Bus\u201D isn\u2019t available in this session. 1 print inherits it and it\u2019ll bounce the main "
            "mix instead.");
  // With no print left to inherit the source, the text says what would happen instead of counting.
  // Clearing isUserChosen adds that the source came from the defaults.
  inputs.prints.clear();
  inputs.isUserChosen = false;
  EXPECT_EQ(projectMixSourceWarning(inputs),
            "\u201CStems Bus\u201D (from your defaults) isn\u2019t available in this session. No print uses it, but any "
            "left on Inherit would bounce the main mix.");
  // Once a fallback is recorded its notice comes first in the list, naming the missing source and
  // the one used in its place.
  inputs.fallback = MixSourceFallback{"Out 1-2", "Bus 3-4"};
  EXPECT_EQ(mixSourceWarnings(inputs).at(0),
            "Mix source \u201COut 1-2\u201D isn\u2019t available in this session. Orvin is using \u201CBus 3-4\u201D "
            "instead \u2014 pick one in Print settings to choose for yourself.");
}

// Only one reason is shown at a time, so their order matters. A missing selection is reported
// before missing formats, and reading the session comes before a session change.
TEST(Warnings, PrintDisabledReasons) {
  auto p = print("P");
  WarningInputs inputs;
  inputs.prints = {p};
  inputs.hasFormats = false;
  EXPECT_EQ(printDisabledReason(inputs), "Select at least one print.");
  inputs.selected = {p.id};
  EXPECT_EQ(printDisabledReason(inputs), "Add at least one audio format.");
  inputs.hasFormats = true;
  EXPECT_FALSE(printDisabledReason(inputs));
  inputs.sessionChangeNotice = "Pro Tools switched to \u201CB\u201D. These prints were read from \u201CA\u201D.";
  // The notice is passed on word for word, though a print is selected and formats exist.
  EXPECT_EQ(printDisabledReason(inputs), inputs.sessionChangeNotice);
  // While the session is read Print waits, whatever else holds.
  inputs.readingSession = true;
  EXPECT_EQ(printDisabledReason(inputs), "Reading the session\u2026");
  inputs.sessionChangeNotice.reset();
  EXPECT_EQ(printDisabledReason(inputs), "Reading the session\u2026");
}

TEST(SettingsDraft, FromExportDataAndFormats) {
  ExportData data;
  // No formats are given and the custom directory is empty, so the draft has to fill in both: one
  // default format and the directory passed as the second argument.
  data.location = ExportLocation{true, "", true};
  const auto seeded = settingsDraft(data, std::filesystem::path("/home/u/Bounces"));
  ASSERT_EQ(seeded.formats.size(), 1u);
  EXPECT_EQ(seeded.formats[0], MultipleAudioFormat{});
  EXPECT_EQ(seeded.location.customDirectory, "/home/u/Bounces");
  // The draft starts with goingToVezori off, while the session folder choice is carried over.
  EXPECT_FALSE(seeded.location.goingToVezori);
  EXPECT_TRUE(seeded.location.isSessionFolder);
  // A directory already stored wins over the one passed in, which only fills an empty field.
  data.location->customDirectory = "/mine";
  EXPECT_EQ(settingsDraft(data, std::filesystem::path("/x")).location.customDirectory, "/mine");

  MultipleAudioFormat mp3;
  mp3.audioFormat = AudioFormat::mp3;
  mp3.bitDepth = 16;
  // Realigning replaces rate and depth and keeps the file type: the MP3 goes from 16 to 32 bits
  // and is still an MP3.
  const auto aligned = formatsRealigned({MultipleAudioFormat{}, mp3}, 48000, 32);
  EXPECT_EQ(aligned[1].audioFormat, AudioFormat::mp3);
  EXPECT_EQ(aligned[1].sampleRate, 48000);
  EXPECT_EQ(aligned[1].bitDepth, 32);
  EXPECT_EQ(sessionBounceDirectory("/s/Mix/Song.ptx"), std::filesystem::path("/s/Mix/Bounced Files"));

  auto a = print("A");
  a.routeOutput = route("Bus");
  auto b = print("B");
  auto c = print("C");
  c.routeOutput = route("Bus");
  // Only selected prints are counted. C has its own source too, but with A and B selected the
  // answer is 1; with A and C it is 2.
  EXPECT_EQ(overridesSummary({a, b, c}, {a.id, b.id}), "1 has per-print overrides.");
  EXPECT_EQ(overridesSummary({a, b, c}, {a.id, c.id}), "2 have per-print overrides.");
  EXPECT_EQ(overridesSummary({a, b, c}, {}), "None have per-print overrides.");
  SettingsDraft one;
  SettingsDraft two;
  // The flag takes part in the comparison, so a draft that differs in nothing else still counts as
  // changed.
  two.location.goingToVezori = true;
  EXPECT_NE(one, two);
}

// Gives a print a known id and index, so that the payload text is the same on every run. The id
// must be valid UUID text, since the parse result is dereferenced unchecked.
Print fixedPrint(const char* id, std::string name, std::int64_t index) {
  auto p = print(std::move(name));
  p.id = *platform::Uuid::parse(id);
  p.index = index;
  return p;
}

TEST(ExportJob, GoldenPayloadRenumbersAndMirrorsTheFirstFormat) {
  // The indexes 4, 5 and 7 are neither zero-based nor without gaps, so the 0 and 1 in the payload
  // can only come from renumbering.
  const auto a = fixedPrint("00000000-0000-0000-0000-00000000000A", "A", 4);
  const auto b = fixedPrint("00000000-0000-0000-0000-00000000000B", "B", 5);
  const auto c = fixedPrint("00000000-0000-0000-0000-00000000000C", "C", 7);
  SettingsDraft settings;
  settings.baseFileName = "Song";
  // This sets the addToProject at the top level of the payload. It reads true there although both
  // entries in the format list say false, so that field is not copied from the first format.
  settings.addToProject = true;
  MultipleAudioFormat wav;
  wav.sampleRate = 48000;
  MultipleAudioFormat mp3;
  mp3.audioFormat = AudioFormat::mp3;
  mp3.bitDepth = 16;
  mp3.addToProject = false;
  settings.formats = {wav, mp3};
  settings.mixSource = route("Out 1-2", RouteOutputType::output);
  const varda::protools::SessionInfo session{"Song", std::filesystem::path("/s/Song/Song.ptx"), 48000, 24};

  // The selection names C before A, but the job follows the list: A becomes 0, C becomes 1, and B
  // is left out.
  const auto job = makeExportJob({a, b, c}, {c.id, a.id}, settings, {}, session);
  ASSERT_TRUE(job);
  EXPECT_EQ(job->title, "Song");
  EXPECT_EQ(job->subtitle, "2 prints");
  // The whole text is compared, so key order, spacing and default values count as well. Type,
  // depth and rate at the top level repeat the first format (wav, 24, 48000), while the MP3's 16
  // and 44100 appear only in the list. Slashes stay unescaped to keep the session path readable.
  EXPECT_EQ(platform::JsonCoding::write(job->payload.encode(), {.escapeSlashes = false, .prettyPrinted = true}),
            R"({
  "sessionName" : "Song",
  "sessionPath" : "/s/Song/Song.ptx",
  "exportData" : {
    "baseFileName" : "Song",
    "fileSuffixes" : "",
    "audioFormat" : "wav",
    "method" : "offline",
    "includeMp3" : false,
    "includeMaster" : false,
    "bounceSecondCyclePass" : false,
    "includeAudioTail" : true,
    "addToProject" : true,
    "addToProjectPosition" : "session_start",
    "includeAutomations" : false,
    "bypassEffects" : false,
    "normalize" : "off",
    "fileFormat" : "interleaved",
    "mp3Quality" : "high",
    "bitDepth" : 24,
    "sampleRate" : 48000,
    "location" : {
      "isSessionFolder" : false,
      "customDirectory" : ""
    },
    "prints" : [
      {
        "id" : "00000000-0000-0000-0000-00000000000A",
        "index" : 0,
        "name" : "A",
        "format" : {
          "channel" : "stereo",
          "individualTracks" : false
        },
        "tracks" : [],
        "categories" : [],
        "mode" : "solo",
        "favorite" : false,
        "fromShortcut" : false,
        "isSetSoloExport" : true,
        "startTime" : "",
        "stopTime" : ""
      },
      {
        "id" : "00000000-0000-0000-0000-00000000000C",
        "index" : 1,
        "name" : "C",
        "format" : {
          "channel" : "stereo",
          "individualTracks" : false
        },
        "tracks" : [],
        "categories" : [],
        "mode" : "solo",
        "favorite" : false,
        "fromShortcut" : false,
        "isSetSoloExport" : true,
        "startTime" : "",
        "stopTime" : ""
      }
    ],
    "sessionTracks" : [],
    "routeOutput" : {
      "name" : "Out 1-2",
      "type" : "out"
    },
    "favoritePrints" : [],
    "multipleAudioFormats" : [
      {
        "audioFormat" : "wav",
        "includeMp3" : false,
        "includeAudioTail" : true,
        "addToProject" : false,
        "includeAutomations" : false,
        "bypassEffects" : false,
        "bounceSecondCyclePass" : false,
        "normalize" : "off",
        "fileFormat" : "interleaved",
        "mp3Quality" : "high",
        "bitDepth" : 24,
        "sampleRate" : 48000
      },
      {
        "audioFormat" : "mp3",
        "includeMp3" : false,
        "includeAudioTail" : true,
        "addToProject" : false,
        "includeAutomations" : false,
        "bypassEffects" : false,
        "bounceSecondCyclePass" : false,
        "normalize" : "off",
        "fileFormat" : "interleaved",
        "mp3Quality" : "high",
        "bitDepth" : 16,
        "sampleRate" : 44100
      }
    ],
    "usePrefixSampleRate" : false,
    "timelineRecall" : true,
    "namingStyle" : "titleCased"
  }
})");

  // Without a session the payload falls back to the name "Session" and has no path. C, with index
  // 7, becomes 0 as the only print.
  const auto one = makeExportJob({a, b, c}, {c.id}, SettingsDraft{}, {}, std::nullopt);
  EXPECT_EQ(one->subtitle, "1 print");
  EXPECT_EQ(one->payload.sessionName, "Session");
  EXPECT_FALSE(one->payload.sessionPath);
  EXPECT_EQ(one->payload.exportData.prints.at(0).index, 0);
  // An empty selection gives no job at all, not a job without prints.
  EXPECT_FALSE(makeExportJob({a}, {}, settings, {}, session));

  SettingsDraft noFormats;
  // With no first format to repeat, the list stays empty and the top-level rate keeps its default
  // of 44100.
  noFormats.formats.clear();
  const auto data = makeExportData({a}, noFormats, {});
  EXPECT_TRUE(data.multipleAudioFormats.empty());
  EXPECT_EQ(data.sampleRate, 44100);
}

// Prints marked as favourites are left out when a job's prints are put back into the session; the
// others keep their order.
TEST(ExportJob, RestoreKeepsTheJobsOwnPrints) {
  ExportData data;
  auto favourite = print("Fav");
  favourite.favorite = true;
  data.prints = {print("One"), favourite, print("Two")};
  EXPECT_THAT(names(restoredSessionPrints(data)), ElementsAre("One", "Two"));
}

}  // namespace
}  // namespace orvin2
