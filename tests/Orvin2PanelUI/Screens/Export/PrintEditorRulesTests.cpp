// The print editor's rules: the range kind a draft opens on, the marker range's warning, writing
// typed range texts, the track column's filter and closed folders, the select-all state, and the
// Mix source menu; and the one way the editor and the preview find a stored marker.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Orvin2PanelUI/Screens/Export/MarkerEndpointResolution.h"
#include "Orvin2PanelUI/Screens/Export/PrintEditorRules.h"
#include "Orvin2PanelUI/Screens/Export/PrintPreviewRules.h"
#include "tests/Orvin2PanelUI/Screens/Export/ExportTestPrints.h"

namespace orvin2 {
namespace {

using namespace PrintEditorRules;
using exporttest::folder;
using exporttest::track;
using ::testing::ElementsAre;

// Checks the print editor's rules as plain functions: most tests hold a table of inputs with
// expected results and loop over it, building their own data so that no state passes between them.
// Ranges are covered first, then the track column, then the Mix source menu. The last test runs
// the same stored markers through the editor's lookup and the preview's resolver, so the two
// cannot drift apart unnoticed.
TEST(PrintEditorRules, ARangeOpensOnItsKind) {
  // One end written in bars and beats is enough to open on beats, even with blanks around it: the
  // second row has a timecode start and " 4|1|000 " as its end. A draft with no range opens on
  // time.
  const std::pair<RangeChoice, RangeKind> rows[] = {
      {RangeChoice::time("1|1|000", ""), RangeKind::beats},
      {RangeChoice::time("00:00:10:00", " 4|1|000 "), RangeKind::beats},
      {RangeChoice::time("00:00:10:00", "00:01:00:00"), RangeKind::time},
      {RangeChoice::markers({MarkerEndpoint::sessionStart(), MarkerEndpoint::sessionEnd()}), RangeKind::markers},
      {RangeChoice::none(), RangeKind::time},
  };
  for (const auto& [range, kind] : rows) EXPECT_EQ(seededKind(range), kind);
}

// The problem is nullopt whenever the order cannot be judged: an end not chosen yet, a marker
// whose start is unknown, or two starts written in different shapes. A warning therefore means
// that the two points are known to coincide or to be reversed.
TEST(PrintEditorRules, TheMarkerRangeWarnsOfOnePointAndOfAnEndBeforeTheStart) {
  const auto start = MarkerEndpoint::sessionStart();
  const auto end = MarkerEndpoint::sessionEnd();
  const auto verse = MarkerEndpoint::marker(1, "Verse");
  const auto chorus = MarkerEndpoint::marker(3, "Chorus");
  const auto bridge = MarkerEndpoint::marker(4, "Bridge");  // no start time known
  const auto outro = MarkerEndpoint::marker(5, "Outro");    // bars and beats
  // Start times are keyed by marker number. Number 4 is left out on purpose, so chorus to bridge
  // has nothing to compare, while number 5 is in bars and beats and cannot be ordered against the
  // timecode of number 1.
  const std::map<std::int64_t, std::string> times{{1, "00:00:10:00"}, {3, "00:01:00:00"}, {5, "20|1|000"}};
  const std::string same(kSamePointProblem);
  struct Row {
    std::optional<MarkerEndpoint> from;
    std::optional<MarkerEndpoint> to;
    std::optional<std::string> problem;
  };
  // Sameness is judged on the whole endpoint, name included: marker 1 as "Verse" and as "Intro"
  // share one start time yet give no problem, so equal times do not count as reversed either. In a
  // reversed range the message names the chosen end first: chorus at 00:01:00:00 to verse at
  // 00:00:10:00 reads as Verse coming before Chorus.
  const Row rows[] = {
      {std::nullopt, end, std::nullopt},
      {start, std::nullopt, std::nullopt},
      {start, start, same},
      {end, end, same},
      {verse, verse, same},
      {verse, MarkerEndpoint::marker(1, "Intro"), std::nullopt},  // renamed: another point
      {start, end, std::nullopt},
      {start, verse, std::nullopt},
      {verse, end, std::nullopt},
      {verse, chorus, std::nullopt},
      {chorus, verse, "\u201C1 \u00B7 Verse\u201D comes before \u201C3 \u00B7 Chorus\u201D in this session."},
      // Nothing lies after the session's end or before its start.
      {end, start, "\u201CSession Start\u201D comes before \u201CSession End\u201D in this session."},
      {end, verse, "\u201C1 \u00B7 Verse\u201D comes before \u201CSession End\u201D in this session."},
      {chorus, start, "\u201CSession Start\u201D comes before \u201C3 \u00B7 Chorus\u201D in this session."},
      {chorus, bridge, std::nullopt},
      {outro, verse, std::nullopt},  // two shapes are never ordered
  };
  // The streamed text names both endpoints, with "none" for one not chosen, because the rows carry
  // no label of their own.
  for (const auto& row : rows) {
    EXPECT_EQ(rangeProblem(row.from, row.to, times), row.problem)
        << (row.from ? row.from->displayName() : "none") << " to " << (row.to ? row.to->displayName() : "none");
  }
}

// In a pending range, nullopt means that the end was not typed in, so the draft's value for it is
// kept. In the result, nullopt means that there is nothing to write, either because nothing is
// pending or because the typed texts equal what the draft holds.
TEST(PrintEditorRules, TypedRangeTextsReplaceTheirEndAndKeepTheOther) {
  const auto time = RangeChoice::time("00:00:10:00", "00:01:00:00");
  const auto markers = RangeChoice::markers({MarkerEndpoint::sessionStart(), MarkerEndpoint::sessionEnd()});
  struct Row {
    PendingRange pending;
    RangeChoice range;
    std::optional<RangeChoice> written;
  };
  // Typing 00:00:20:00 as the start of 00:00:10:00 to 00:01:00:00 changes the start and keeps the
  // stop. Over a marker range, typing one end turns the whole range into a time range, and neither
  // marker is carried across as text.
  const Row rows[] = {
      {{}, time, std::nullopt},
      {{"00:00:20:00", std::nullopt}, time, RangeChoice::time("00:00:20:00", "00:01:00:00")},
      {{std::nullopt, ""}, time, RangeChoice::time("00:00:10:00", "")},
      {{"00:00:10:00", "00:01:00:00"}, time, std::nullopt},  // the draft says so already
      {{"00:00:10:00", std::nullopt}, RangeChoice::none(), RangeChoice::time("00:00:10:00", "")},
      {{std::nullopt, "2|1|000"}, markers, RangeChoice::time("", "2|1|000")},
  };
  for (const auto& row : rows) EXPECT_EQ(flushedRange(row.pending, row.range), row.written);
}

TEST(PrintEditorRules, TheTrackColumnFollowsItsFilterAndClosedFolders) {
  // The outline is made from a flat list in which members name their folder. Vox has no folder, so
  // it stays visible whichever folders are closed.
  const auto outline = trackOutline({folder("Drums"), track("Kick", "Drums"), track("Snare", "Drums"),
                                     folder("Keys"), track("Piano", "Keys"), track("Vox")});
  const auto names = [](const std::vector<TrackOutlineRow>& rows) {
    std::vector<std::string> result;
    for (const auto& row : rows) result.push_back(row.track.name);
    return result;
  };
  // Closing Drums hides Kick and Snare but keeps the folder's own row. With the filter "sna" the
  // closed state is ignored, and Drums is listed although its name does not match, because it
  // holds the matching Snare. A closed folder that is not in the outline changes nothing.
  EXPECT_THAT(names(visibleRows(outline, "", {"Drums"})), ElementsAre("Drums", "Keys", "Piano", "Vox"));
  EXPECT_THAT(names(visibleRows(outline, "   ", {"Drums"})), ElementsAre("Drums", "Keys", "Piano", "Vox"))
      << "blanks are no filter";
  EXPECT_THAT(names(visibleRows(outline, "sna", {"Drums"})), ElementsAre("Drums", "Snare"))
      << "a search opens every folder";
  EXPECT_THAT(names(visibleRows(outline, "", {"Gone"})), ElementsAre("Drums", "Kick", "Snare", "Keys", "Piano", "Vox"));

  // The first list is what the column shows and the second is what is selected. A selected track
  // that is not shown has no say: Vox alone counts as none selected, and Vox beside Kick and Snare
  // still counts as all selected.
  EXPECT_EQ(pickingSelection({}, {"Kick"}), PickingSelection::nothingShown);
  EXPECT_EQ(pickingSelection({"Kick", "Snare"}, {"Vox"}), PickingSelection::noneSelected);
  EXPECT_EQ(pickingSelection({"Kick", "Snare"}, {"Kick"}), PickingSelection::someSelected);
  EXPECT_EQ(pickingSelection({"Kick", "Snare"}, {"Kick", "Snare", "Vox"}), PickingSelection::allSelected);
}

// A print without a route of its own follows another source. The menu has to show that source as
// the current choice, yet picking it must store nullopt, so that the print goes on following
// instead of being pinned to the route.
TEST(PrintEditorRules, TheMixSourceMenuOffersTheFollowedSourceAndStoresNoneForIt) {
  using exporttest::route;
  const auto out = route("Out 1-2", RouteOutputType::output);
  const auto stems = route("Stems", RouteOutputType::bus, "Out 3-4");
  const auto gone = route("Old Bus", RouteOutputType::bus);
  const struct {
    const char* label;
    std::optional<RouteOutput> followed;
    std::optional<RouteOutput> own;
    std::vector<std::optional<RouteOutput>> options;
    // The index counts within the built options, not within the session's routes. When the
    // followed route is missing from the session it is put in front, so it sits at 0 and the
    // session's routes move down by one.
    std::optional<std::size_t> shown;
  } cases[] = {
      {"follows an offered route", out, std::nullopt, {out, stems}, 0},
      {"its own route", out, stems, {out, stems}, 1},
      {"follows a route the session lacks: listed first", gone, std::nullopt, {gone, out, stems}, 0},
      {"nothing to follow, nothing of its own", std::nullopt, std::nullopt, {std::nullopt, out, stems}, 0},
  };
  for (const auto& c : cases) {
    // The session offers the same two routes in each case, so the differences between the rows
    // come from the followed and own routes alone. With neither set, a nullopt entry leads the
    // menu and is the one shown.
    const auto options = mixSourceOptions(c.followed, c.own, {out, stems});
    EXPECT_EQ(options, c.options) << c.label;
    EXPECT_EQ(mixSourceSelection(options, c.followed, c.own), c.shown) << c.label;
  }
  // Choosing what is already followed gives nullopt, while choosing another route gives that route
  // to store.
  EXPECT_EQ(chosenMixSource(out, out), std::nullopt);
  EXPECT_EQ(chosenMixSource(stems, out), stems);
  EXPECT_EQ(chosenMixSource(std::nullopt, std::nullopt), std::nullopt);
}

// A stored marker is the marker of its number under that marker's name now; a number gone is found
// by the one marker of its name (case and format tag aside); the preview plays from what the editor
// shows.
TEST(PrintEditorRules, AStoredMarkerIsFoundByNumberElseByItsOnlyName) {
  // Numbers 7 and 8 differ only in case, so a search by the name "Chorus" finds two markers and
  // gives up rather than picking one. "VERSE (Stereo)" is there to be found by a plain "verse".
  const std::vector<MarkerOption> markers{{3, "Bridge"}, {5, "VERSE (Stereo)"}, {7, "Chorus"}, {8, "chorus"}};
  // Each start is distinct, so the text that the preview returns shows which marker it settled on.
  const std::map<std::int64_t, std::string> starts{{3, "30"}, {5, "50"}, {7, "70"}, {8, "80"}};
  const struct {
    const char* label;
    MarkerEndpoint stored;
    std::optional<MarkerEndpoint> found;
  } cases[] = {
      {"number reused under another name", MarkerEndpoint::marker(3, "Verse"), MarkerEndpoint::marker(3, "Bridge")},
      {"number gone, name unique", MarkerEndpoint::marker(4, "verse"), MarkerEndpoint::marker(5, "VERSE (Stereo)")},
      {"number gone, name on two markers", MarkerEndpoint::marker(4, "Chorus"), std::nullopt},
      {"number gone, no name", MarkerEndpoint::marker(4, ""), std::nullopt},
      {"number and name gone", MarkerEndpoint::marker(4, "Intro"), std::nullopt},
      {"session start", MarkerEndpoint::sessionStart(), MarkerEndpoint::sessionStart()},
      {"session end", MarkerEndpoint::sessionEnd(), MarkerEndpoint::sessionEnd()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(resolveMarkerEndpoint(c.stored, markers), c.found);
    // Session start and end are left out here because the expected start below is looked up by
    // marker number.
    if (c.stored.kind() != MarkerEndpoint::Kind::marker) continue;
    const auto played = PrintPreviewRules::resolve(MarkerRange{c.stored, MarkerEndpoint::sessionEnd()}, markers, starts);
    // The stored marker 4 "verse" is found as number 5, so the preview must start at "50". Where
    // the editor finds nothing, the preview must have no start either, not a fallback position.
    // The lookup with at() throws if a found number has no entry in starts.
    EXPECT_EQ(played.start, c.found ? std::optional(starts.at(c.found->number())) : std::nullopt);
  }
}

}  // namespace
}  // namespace orvin2
