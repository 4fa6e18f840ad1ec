// The rules of an import or organize run: block reasons, what an organize deletes and folds, the
// tempo and meter sent, the confirmation's texts and the job's title and subtitle.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ImportTestTracks.h"
#include "Orvin2PanelUI/Screens/Import/ImportRunRules.h"

namespace orvin2 {
namespace {

using importtest::editorTrack;
using ::testing::ElementsAre;
using Rules = ImportRunRules;

// Checks the static rules of ImportRunRules, which turn the state of a run into block reasons,
// track lists, tempo and meter values, and texts. Most tests walk a table of cases, each row
// changing one or two inputs, so the rows together show which condition decides. Tracks are
// matched to the session by source name, not by the name shown in the editor. The rules are called
// directly with plain values, so no test depends on another.
TEST(ImportRunRulesTest, BlockReasonsInOrder) {
  struct Case {
    bool tracks, organize, ready, incomplete;
    std::optional<std::string> expected;
  };
  // The order of precedence is tracks, then readiness, then placement. The third row is both not
  // ready and incomplete and reports the destination; the fifth fails on everything and reports
  // the missing tracks. Organize changes the wording of the first two reasons.
  const Case cases[] = {
      {true, false, true, false, std::nullopt},
      {true, false, true, true, "Placement incomplete."},
      {true, false, false, true, "Destination incomplete."},
      {true, true, false, false, "No Pro Tools session open."},
      {false, false, false, true, "No tracks to import."},
      {false, true, true, false, "No tracks to organize."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Rules::commitBlockReason(c.tracks, c.organize, c.ready, c.incomplete), c.expected);
  }
}

TEST(ImportRunRulesTest, OrganizeDeletesRemovedTracksAndFoldsKeptPairs) {
  const StereoTrackPair pads{"Pads", "Pads.L", "Pads.R", true};
  const StereoTrackPair keys{"Keys", "Keys.L", "Keys.R", true};
  // "Pads" and "Bass" were loaded but are gone from the kept tracks. "Pads" is a folded pair, so
  // its two halves are deleted by their own names, while "Bass" is deleted as itself. The result
  // follows the loaded order.
  const std::vector<orvin::editor::Track> kept{editorTrack("Kick", "Drums", std::nullopt, "Kick"),
                                               editorTrack("Keys", "Keys", std::nullopt, "Keys")};
  const std::vector<std::string> loaded{"Kick", "Pads", "Bass", "Keys"};
  EXPECT_THAT(Rules::tracksToDelete(kept, loaded, {pads, keys}, true), ElementsAre("Pads.L", "Pads.R", "Bass"));
  // Only a pair whose base is still kept is folded. "Pads" is being deleted, so folding it would
  // work on tracks that are about to go.
  EXPECT_THAT(Rules::stereoPairsToFold(kept, {pads, keys}, true), ElementsAre(keys));
  // With the last argument false, both lists are empty whatever was removed or kept.
  EXPECT_TRUE(Rules::tracksToDelete(kept, loaded, {pads, keys}, false).empty());
  EXPECT_TRUE(Rules::stereoPairsToFold(kept, {pads, keys}, false).empty());
}

// The editor lists a session made from the template by category and instrument: Snare above Kick.
// An organize the user gave no order of their own asks for the session's order, in the places the
// loaded tracks hold; once the user has moved a loaded track, the editor's order stands.
TEST(ImportRunRulesTest, AnOrganizeOfTracksTheUserDidNotMoveKeepsTheSessionsOrder) {
  const std::vector<std::string> session{"Kick", "Snare", "Bass DI"};
  const std::vector<std::string> asLoaded{"Snare", "Kick", "Bass DI"};
  // The shown name differs from the source name on purpose: a rule that matched by shown name
  // would find none of these tracks in the session.
  const auto track = [](const std::string& name) { return editorTrack(name + " (renamed)", "Drums", std::nullopt, name); };
  const auto names = [](const std::vector<orvin::editor::Track>& tracks) {
    std::vector<std::string> out;
    for (const auto& t : tracks) out.push_back(t.sourceName);
    return out;
  };
  struct Case {
    const char* name;
    std::vector<std::string> editor;
    bool organize;
    std::vector<std::string> loadedEditorOrder;
    std::vector<std::string> expected;
  };
  // Whether the user moved anything is judged on the loaded tracks still present, compared with
  // asLoaded. With a track added, the loaded ones hold places 0, 2 and 3; they are refilled in
  // session order with Kick, Snare and Bass DI, and Pad stays at place 1. An empty recorded order
  // gives nothing to compare with, so the editor's order stands.
  const std::vector<Case> cases = {
      {"untouched", {"Snare", "Kick", "Bass DI"}, true, asLoaded, {"Kick", "Snare", "Bass DI"}},
      {"a track removed", {"Snare", "Bass DI"}, true, asLoaded, {"Snare", "Bass DI"}},
      {"a track removed, the rest untouched", {"Snare", "Kick"}, true, asLoaded, {"Kick", "Snare"}},
      {"a track added keeps its place", {"Snare", "Pad", "Kick", "Bass DI"}, true, asLoaded,
       {"Kick", "Pad", "Snare", "Bass DI"}},
      {"a track moved: the editor's order", {"Kick", "Snare", "Bass DI"}, true, asLoaded, {"Kick", "Snare", "Bass DI"}},
      {"moved the other way", {"Bass DI", "Snare", "Kick"}, true, asLoaded, {"Bass DI", "Snare", "Kick"}},
      {"no recorded order", {"Snare", "Kick", "Bass DI"}, true, {}, {"Snare", "Kick", "Bass DI"}},
      {"an import", {"Snare", "Kick", "Bass DI"}, false, asLoaded, {"Snare", "Kick", "Bass DI"}},
  };
  for (const Case& c : cases) {
    std::vector<orvin::editor::Track> editor;
    for (const auto& name : c.editor) editor.push_back(track(name));
    // The recorded editor order comes before the session order. Both are string lists, so swapping
    // them would still compile.
    EXPECT_EQ(names(Rules::organizeTrackOrder(editor, c.loadedEditorOrder, session, c.organize)), c.expected) << c.name;
  }
}

TEST(ImportRunRulesTest, TempoAndMeterOnlyWhenLinkedInBarsAndBeats) {
  struct Case {
    bool linked, musical, believed;
    std::optional<double> expected;
  };
  // All three flags must be true for 96 to be sent; each later row turns one of them off.
  const Case cases[] = {
      {true, true, true, 96.0},
      {false, true, true, std::nullopt},
      {true, false, true, std::nullopt},
      {true, true, false, std::nullopt},  // a tempo the detector doubts, or the editor's starting one
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Rules::resolvedSessionTempoBPM(c.linked, c.musical, 96, c.believed), c.expected)
        << c.linked << c.musical << c.believed;
  }
  // 4/4 yields no meter even with both flags true, so nothing is written for it.
  EXPECT_EQ(Rules::resolvedSessionMeter(true, true, 4, 4), std::nullopt);
  const auto meter = Rules::resolvedSessionMeter(true, true, 6, 8);
  // Stops the test here if there is no meter, before the lines below dereference it.
  ASSERT_TRUE(meter);
  EXPECT_EQ(meter->beats, 6);
  EXPECT_EQ(meter->noteValue, 8);
}

TEST(ImportRunRulesTest, ConfirmationMessage) {
  const std::string summary = "into the session open in Pro Tools";
  // The two counts are routed tracks and all tracks, so 8 of 10 gives "2 without routing". The
  // summary's first letter is raised to open the sentence, and two deletions are few enough to be
  // named inline.
  EXPECT_EQ(Rules::confirmationMessage(summary, ImportationType::sessionStart, PlaceTracksType::topOfSession, 8, 10,
                                       std::nullopt, std::nullopt, {"Kick In", "Kick Out"}),
            "Into the session open in Pro Tools at Session Start, placed Top of Session. 2 without routing. "
            "Deletes 2 tracks from Pro Tools: Kick In, Kick Out.");
  // With 3 of 3 routed and nothing to delete, both sentences are left out instead of stating a
  // zero.
  EXPECT_EQ(Rules::confirmationMessage("into Pro Tools", ImportationType::marker, PlaceTracksType::belowATrack, 3, 3,
                                       std::nullopt, std::nullopt, {}),
            "Into Pro Tools at Marker, placed Below a Track.");
  // One deletion takes the singular "1 track".
  EXPECT_EQ(Rules::confirmationMessage(summary, ImportationType::spot, PlaceTracksType::inRoutingFolder, 1, 1,
                                       std::nullopt, std::nullopt, {"Bass"}),
            "Into the session open in Pro Tools at Spot, placed In Routing Folder. Deletes 1 track from Pro Tools: Bass.");
}

// The tempo the run writes is said before any deletion, as the whole number Pro Tools is given.
TEST(ImportRunRulesTest, TheConfirmationNamesTheTempoItWrites) {
  const std::string summary = "into the session open in Pro Tools";
  struct Case {
    double bpm;
    const char* said;
  };
  // Halves round up: 92.5 gives "93", where rounding to the nearest even number would give 92.
  // 120.49 stays below the half and gives "120".
  const Case cases[] = {{75, "75"}, {119.5, "120"}, {120.49, "120"}, {92.5, "93"}};
  for (const Case& c : cases) {
    // One of two tracks is routed and one is deleted, which fixes the order of the sentences:
    // routing, then tempo, then deletions.
    EXPECT_EQ(Rules::confirmationMessage(summary, ImportationType::sessionStart, PlaceTracksType::topOfSession, 1, 2, c.bpm,
                                         std::nullopt, {"Bass"}),
              std::string("Into the session open in Pro Tools at Session Start, placed Top of Session. 1 without routing. "
                          "Sets the session tempo to ") +
                  c.said + " BPM. Deletes 1 track from Pro Tools: Bass.");
  }
  // A meter the run writes (never 4/4, which it leaves alone) follows the tempo.
  EXPECT_EQ(Rules::confirmationMessage(summary, ImportationType::sessionStart, PlaceTracksType::topOfSession, 1, 1, 90,
                                       Rules::resolvedSessionMeter(true, true, 6, 8), {}),
            "Into the session open in Pro Tools at Session Start, placed Top of Session. Sets the session tempo to 90 BPM. "
            "Sets the meter to 6/8.");
}

// More than three deletions: the sentence counts them and every name follows on its own line, so the
// user sees each track an organize is about to delete.
TEST(ImportRunRulesTest, EveryDeletedTrackIsNamed) {
  // With four names the sentence ends in a full stop instead of a colon, and each name follows a
  // line break in the order given.
  const std::string message = Rules::confirmationMessage("into the session open in Pro Tools", ImportationType::selection,
                                                         PlaceTracksType::bottomOfSession, 4, 4, std::nullopt,
                                                         std::nullopt, {"Kick", "Snare", "Hat", "Tom"});
  EXPECT_EQ(message,
            "Into the session open in Pro Tools at Selection, placed Bottom of Session. Deletes 4 tracks from Pro Tools."
            "\nKick\nSnare\nHat\nTom");
}

TEST(ImportRunRulesTest, TitlesAndCounts) {
  EXPECT_EQ(Rules::confirmationTitle(false), "Import into Pro Tools?");
  EXPECT_EQ(Rules::confirmationTitle(true), "Organize a Pro Tools session?");
  // The count picks the singular for 1 and the plural otherwise; the flag picks the verb.
  EXPECT_EQ(Rules::primaryButtonTitle(false, 1), "Import 1 Track");
  EXPECT_EQ(Rules::primaryButtonTitle(true, 12), "Organize 12 Tracks");
  EXPECT_EQ(Rules::jobSubtitle(1), "1 track");
  EXPECT_EQ(Rules::jobSubtitle(7), "7 tracks");
  // An import takes its title from the last argument, trimmed, and falls back to "Orvin Import"
  // when only blanks remain; "Song" is not used.
  EXPECT_EQ(Rules::queueJobTitle(false, "Song", " \t "), "Orvin Import");
  EXPECT_EQ(Rules::queueJobTitle(false, "Song", "  Mix A "), "Mix A");
  // An organize takes the second argument and ignores the third, even when the second is absent:
  // the title is then "Organize", not "Mix A".
  EXPECT_EQ(Rules::queueJobTitle(true, "Song", "Mix A"), "Song");
  EXPECT_EQ(Rules::queueJobTitle(true, std::nullopt, "Mix A"), "Organize");
}

}  // namespace
}  // namespace orvin2
