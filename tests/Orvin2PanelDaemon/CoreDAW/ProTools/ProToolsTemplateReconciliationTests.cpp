/*
 * Checks the template reconciliation rules on plain values, with no Pro Tools host involved:
 * template rows and session tracks go in, and the names to report, move, delete or reorder come
 * out. The first test chains the rules as an import would, with the collisions found by the
 * verdict feeding the duplicates, the rescues and the final order, while the test itself plays the
 * host by writing out the session after each stage. The later tests take one rule at a time,
 * mostly as tables of labelled cases.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTemplateReconciliation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace orvin2 {
namespace {

using Rules = ProToolsTemplateReconciliation;
using Row = MultiTrackImportData::TemplateRow;
using Kind = Rules::Verdict::Kind;
using Names = std::vector<std::string>;
using varda::protools::Track;
using varda::protools::TrackType;

// An empty parent puts the track at the top level; otherwise parent is the name of the folder that
// holds it. Folders are tied to their members by name alone, so renaming a folder in a test
// session means changing the parent of its members too.
Track live(std::string name, std::string parent = "") {
  return Track{.name = std::move(name), .type = TrackType::audio, .parent = std::move(parent)};
}
Track liveFolder(std::string name, std::string parent = "") {
  return Track{.name = std::move(name), .type = TrackType::basicFolder, .parent = std::move(parent)};
}
// A top-level row has no folder at all (nullopt), unlike a live track, whose top level is an empty
// parent string.
Row row(std::string name) { return Row{.name = std::move(name), .folder = std::nullopt}; }
Row row(std::string name, std::string folder) { return Row{.name = std::move(name), .folder = std::move(folder)}; }

Names namesOf(const std::vector<Track>& tracks) {
  Names out;
  for (const auto& track : tracks) out.push_back(track.name);
  return out;
}

// A template of a drum folder, an effects folder and a vocal brought into a session that already
// has the drum folder and its kick, from the verdict to the final top-level order.
TEST(ProToolsTemplateReconciliation, AWholeImportFromVerdictToOrder) {
  const std::vector<Row> rows = {row("Drums"), row("Kick", "Drums"), row("Toms", "Drums"),
                                 row("FX"),    row("Verb", "FX"),    row("Vox")};
  // MyPerc and Bass match no template row, so they must come through each stage untouched. "Kick
  // (Mono)" does match the row "Kick", although the spelling differs.
  const std::vector<Track> before = {live("Click"), liveFolder("Drums"), live("Kick (Mono)", "Drums"),
                                     live("MyPerc", "Drums"), live("Bass")};

  const auto verdict = Rules::verdict(rows, before);
  ASSERT_EQ(verdict.kind, Kind::partial);
  // Present names use the session's spelling ("Kick (Mono)", not "Kick") because those are the
  // tracks to be renamed. Missing names use the template's spelling and order.
  EXPECT_EQ(verdict.collisions.present, (Names{"Drums", "Kick (Mono)"}));
  EXPECT_EQ(verdict.collisions.missing, (Names{"Toms", "FX", "Verb", "Vox"}));

  // The present rows set aside, then the template imported.
  const std::vector<Track> imported = {liveFolder("Drums"), live("Kick", "Drums"), live("Toms", "Drums"),
                                       liveFolder("FX"),    live("Verb", "FX"),    live("Vox")};
  std::vector<Track> afterImport = {live("Click"), liveFolder("Drums-ov"), live("Kick (Mono)-ov", "Drums-ov"),
                                    live("MyPerc", "Drums-ov"), live("Bass")};
  afterImport.insert(afterImport.end(), imported.begin(), imported.end());

  // Duplicates are the imported tracks that match a present name, here by key: the imported "Kick"
  // is a copy of "Kick (Mono)". Toms was missing before, so its import is the wanted one and isn't
  // listed.
  const auto duplicates = Rules::duplicates(imported, verdict.collisions.present);
  EXPECT_EQ(namesOf(duplicates), (Names{"Drums", "Kick"}));

  // Toms was missing but its folder was present, so it landed in the imported Drums and has to
  // move to the session's own folder, now named "Drums-ov". Verb needs no move, since its folder
  // FX was missing too and came in with it.
  EXPECT_EQ(Rules::rescues(rows, verdict.collisions, afterImport),
            (Rules::Rescues{.moves = {{"Drums-ov", {"Toms"}}}, .unreachable = {}}));

  // While Toms is still in the imported Drums, that folder and the Kick inside it must stay.
  EXPECT_EQ(Rules::deletionOrder(duplicates, afterImport), (Rules::DeletionOrder{.toDelete = {}, .keep = {"Drums", "Kick"}}));
  auto afterRescue = afterImport;
  // Index 7 is the imported Toms: five session tracks come first (0 to 4), then the imported Drums
  // (5), Kick (6) and Toms (7). The assertion below catches a change to either list that shifts
  // it.
  afterRescue[7].parent = "Drums-ov";
  ASSERT_EQ(afterRescue[7].name, "Toms");
  EXPECT_EQ(Rules::deletionOrder(duplicates, afterRescue), (Rules::DeletionOrder{.toDelete = {"Kick", "Drums"}, .keep = {}}));

  const std::vector<Track> restored = {live("Click"), liveFolder("Drums"), live("Kick (Mono)", "Drums"),
                                       live("MyPerc", "Drums"), live("Toms", "Drums"), live("Bass"),
                                       liveFolder("FX"), live("Verb", "FX"), live("Vox")};
  // Toms and Verb are nested rows and are passed over. FX goes after Drums, the top-level row
  // before it in the template, and Vox goes after FX, which pushes Bass to the end.
  EXPECT_EQ(Rules::topLevelOrder(verdict.collisions.missing, rows, restored),
            (Names{"Click", "Drums", "FX", "Vox", "Bass"}));
}

TEST(ProToolsTemplateReconciliation, VerdictMatchesRowsByNameKey) {
  struct Case {
    const char* label;
    std::vector<Row> rows;
    std::vector<Track> session;
    Rules::Verdict expected;
  };
  // The key ignores case, outer spaces and a "(Mono)" or "(Stereo)" ending, but keeps other groups
  // such as "(Room)". Two rows sharing a key give one present name, because there is one track to
  // set aside, yet stay two entries when missing. The collisions are filled only for a partial
  // verdict; the other three kinds leave them empty.
  const std::vector<Case> cases = {
      {"no rows", {}, {live("A")}, {Kind::noTemplateRows, {}}},
      {"all present beside other tracks", {row("A"), row("b (Stereo)")}, {live("X"), live("B "), live("a")},
       {Kind::allPresent, {}}},
      {"an empty session", {row("A")}, {}, {Kind::nonePresent, {}}},
      {"the earlier of two tracks sharing a key", {row("KICK"), row("Zed")}, {live("Kick"), live("kick")},
       {Kind::partial, {{"Kick"}, {"Zed"}}}},
      {"two rows of one key are present once", {row("Pad"), row("Pad (Stereo)"), row("Zed")}, {live("Pad")},
       {Kind::partial, {{"Pad"}, {"Zed"}}}},
      {"two rows of one key are both missing", {row("Pad"), row("Pad (Stereo)"), row("Other")}, {live("Other")},
       {Kind::partial, {{"Other"}, {"Pad", "Pad (Stereo)"}}}},
      {"present in session order", {row("B"), row("A"), row("Zed")}, {live("a"), live("b")},
       {Kind::partial, {{"a", "b"}, {"Zed"}}}},
      {"another group stays apart", {row("Kick (Room)"), row("Kick")}, {live("Kick")},
       {Kind::partial, {{"Kick"}, {"Kick (Room)"}}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Rules::verdict(c.rows, c.session), c.expected) << c.label;
}

TEST(ProToolsTemplateReconciliation, RescuesReachOnlyTopLevelSetAsideFolders) {
  const std::vector<Row> rows = {row("Drums"), row("Kick", "Drums"), row("Toms", "Drums"), row("Perc", "Drums"),
                                 row("Keys"),  row("Rhodes", "Keys"), row("FX"), row("Verb", "FX")};
  // The template says "Keys" and the session "KEYS", so the set-aside folder has to be looked for
  // as "KEYS-ov", from the session's spelling. FX is itself missing, so Verb must appear neither
  // among the moves nor as unreachable.
  const Rules::Collisions collisions{.present = {"Drums", "KEYS"}, .missing = {"Toms", "Perc", "Rhodes", "FX", "Verb"}};
  struct Case {
    const char* label;
    std::vector<Track> live;
    Rules::Rescues expected;
  };
  // A row is reported as unreachable when its set-aside folder is nested or gone. That doesn't
  // hold up the other folders: Rhodes still gets its move in both of those cases.
  const std::vector<Case> cases = {
      {"several rows of one folder",
       {liveFolder("Drums-ov"), liveFolder("KEYS-ov")},
       {{{"Drums-ov", {"Toms", "Perc"}}, {"KEYS-ov", {"Rhodes"}}}, {}}},
      {"a set-aside folder inside another folder", {liveFolder("Band"), liveFolder("Drums-ov", "Band"), liveFolder("KEYS-ov")},
       {{{"KEYS-ov", {"Rhodes"}}}, {"Toms", "Perc"}}},
      {"a set-aside folder that is gone", {liveFolder("KEYS-ov")}, {{{"KEYS-ov", {"Rhodes"}}}, {"Toms", "Perc"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Rules::rescues(rows, collisions, c.live), c.expected) << c.label;
}

TEST(ProToolsTemplateReconciliation, DeletionOrderKeepsFoldersHoldingOtherTracks) {
  EXPECT_EQ(Rules::deletionOrder({}, {live("A")}), (Rules::DeletionOrder{}));
  // The copy of Bus sits in a folder that is not a candidate: it goes; the Pads folder holds the
  // user's Pad 2 and stays with its candidate Pad 1; routing folders count as folders.
  const std::vector<Track> candidates = {liveFolder("Pads"), live("Pad 1", "Pads"), live("Bus", "Other"),
                                         Track{.name = "Route", .type = TrackType::routingFolder}};
  const std::vector<Track> session = {liveFolder("Pads"), live("Pad 1", "Pads"), live("Pad 2", "Pads"),
                                      liveFolder("Other"), live("Bus", "Other"),
                                      Track{.name = "Route", .type = TrackType::routingFolder}};
  // Pad 2 is no candidate, so it holds Pads in place, and a kept folder keeps the candidates
  // inside it, here Pad 1. Bus comes before Route because plain tracks are listed ahead of
  // folders.
  EXPECT_EQ(Rules::deletionOrder(candidates, session),
            (Rules::DeletionOrder{.toDelete = {"Bus", "Route"}, .keep = {"Pads", "Pad 1"}}));

  // A copied folder whose copied subfolder holds the rows left to place by hand stays, with all
  // of the copies inside it; a copied folder holding only copies goes.
  const std::vector<Track> nested = {liveFolder("Band"),        liveFolder("Drums", "Band"), live("Kick", "Drums"),
                                     live("Toms", "Drums"),     liveFolder("Horns"),         liveFolder("Brass", "Horns"),
                                     live("Trumpet", "Brass")};
  const std::vector<Track> copies = {liveFolder("Band"), liveFolder("Drums", "Band"), live("Kick", "Drums"),
                                     liveFolder("Horns"), liveFolder("Brass", "Horns"), live("Trumpet", "Brass")};
  // Toms isn't a copy, so Drums stays, then Band because it holds Drums, and Kick because it sits
  // in a kept folder. Among the deletable ones the track Trumpet leads, and the folders follow in
  // candidate order, so Horns comes before the Brass inside it.
  EXPECT_EQ(Rules::deletionOrder(copies, nested),
            (Rules::DeletionOrder{.toDelete = {"Trumpet", "Horns", "Brass"}, .keep = {"Band", "Drums", "Kick"}}));
}

TEST(ProToolsTemplateReconciliation, StrayCopiesAreNumberedCopiesOfEarlierNames) {
  // These names are compared with their case, unlike rows, which match by key. That is why
  // "bass.2" is no stray although "Bass" was there.
  const std::unordered_set<std::string> before = {"Bass", "Vox", "Gtr.1"};
  const std::vector<Row> rows = {row("vox.1 (Mono)")};
  struct Case {
    const char* name;
    bool stray;
  };
  // The name is split at its last dot and what follows must be digits: "Gtr.1.2" is a copy of
  // "Gtr.1", but "Bass.1.2" would need an earlier "Bass.1". "Vox.1" is spared because the row
  // "vox.1 (Mono)" asks for it, whereas "Vox.2" has no such row.
  const std::vector<Case> cases = {
      {"Bass.2", true},   {"Bass.v2", false}, {"Bass.", false},  {"Bass", false},       {"Bass.1.2", false},
      {"Gtr.1.2", true},  {"Vox.1", false},   {"Vox.2", true},   {"Bass.\xD9\xA3", true},  // Arabic-Indic three
      {"bass.2", false},  {".2", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Rules::strayCopies({live(c.name)}, rows, before), c.stray ? Names{c.name} : Names{}) << c.name;
  }
}

TEST(ProToolsTemplateReconciliation, TopLevelOrderPlacesAfterTheNearestEarlierTopLevelRow) {
  struct Case {
    const char* label;
    Names placing;
    std::vector<Row> rows;
    std::vector<Track> live;
    // An empty optional means there is nothing to reorder; otherwise the list names all top-level
    // tracks, not just the placed ones.
    std::optional<Names> expected;
  };
  // In the case where a placed row serves the next, B first moves behind A, giving C, A, B, Z. C
  // then looks back past the nested x and past F, which isn't in the session, finds B and gives A,
  // B, C, Z. For the repeated V the first row decides, so V follows A and not C.
  const std::vector<Case> cases = {
      {"no usable predecessor goes to the front", {"New"}, {row("New"), row("Old")}, {live("Old"), live("New")},
       Names{"New", "Old"}},
      {"names compare exactly", {"B"}, {row("Drums"), row("B")}, {live("drums"), live("X"), live("B")},
       Names{"B", "drums", "X"}},
      {"a placed row serves the next", {"B", "C"}, {row("A"), row("B"), row("F"), row("x", "F"), row("C")},
       {live("C"), live("A"), live("Z"), live("B")}, Names{"A", "B", "C", "Z"}},
      {"no given name is a top-level row there", {"Verb", "Ghost"}, {row("Verb", "FX"), row("Ghost")},
       {liveFolder("FX"), live("Verb", "FX")}, std::nullopt},
      {"the order already stands", {"B"}, {row("A"), row("B")}, {live("A"), live("B"), live("C")}, std::nullopt},
      {"a name two rows carry is placed once", {"V"}, {row("A"), row("V"), row("C"), row("V")},
       {live("V"), live("A"), live("C")}, Names{"A", "V", "C"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Rules::topLevelOrder(c.placing, c.rows, c.live), c.expected) << c.label;
}

// Names a user may type: the rules neither break on them nor hand back a name no track bears.
TEST(ProToolsTemplateReconciliation, OddNamesKeepTheSessionsSpelling) {
  // Both strings show as "Café", one with a single accented letter and the other with a plain e
  // and a combining accent. Their bytes differ, so a plain std::string comparison would treat them
  // as two names.
  const std::string composed = "Caf\xC3\xA9";
  const std::string decomposed = "Cafe\xCC\x81";
  const std::string longName(255, 'z');
  const std::vector<Row> rows = {row(decomposed), row("Gtr/DI"), row("Vox\nDouble"), row(longName), row("New")};
  const std::vector<Track> session = {live("New"), live(composed), live("gtr/di"), live("VOX\nDOUBLE"),
                                      live(longName + " (Stereo)")};
  const auto verdict = Rules::verdict(rows, session);
  EXPECT_EQ(verdict, (Rules::Verdict{Kind::allPresent, {}}));

  // A name made only of spaces matches no track and is reported as missing with its spaces intact.
  const auto partial = Rules::verdict({row(decomposed), row("   "), row("Ghost")}, session);
  EXPECT_EQ(partial, (Rules::Verdict{Kind::partial, {{composed}, {"   ", "Ghost"}}}));

  // The order compares case exactly but still treats the two accent spellings as one name, and it
  // answers with the spelling the session holds.
  EXPECT_EQ(Rules::topLevelOrder({decomposed}, {row("New"), row(decomposed)}, {live(composed), live("New")}),
            (Names{"New", composed}));
  // The user's track sits in the folder under the other spelling: the folder stays.
  EXPECT_EQ(Rules::deletionOrder({liveFolder(decomposed)}, {liveFolder(decomposed), live("Mine", composed)}),
            (Rules::DeletionOrder{.toDelete = {}, .keep = {decomposed}}));
  EXPECT_EQ(Rules::strayCopies({live(composed + ".2")}, {}, {decomposed}), (Names{composed + ".2"}));
}

}  // namespace
}  // namespace orvin2
