// The import journal as a file one helper writes and the next one reads, and the left-overs plan
// a retry makes from it, as a table over session listings.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ImportJournal.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsImportLeftovers.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;
namespace pt = varda::protools;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Clips are compared as whole values in these tests, so a different start time alone makes a clip
// count as changed. The file lies in the session's audio folder, not where the stem came from.
pt::SessionClipImport journalClip(const std::string& name, double start = 0) {
  return pt::SessionClipImport{.fileURL = "/Song/Audio Files/" + name + ".wav",
                               .startTime = start,
                               .duration = 2.0,
                               .sourceStart = 0,
                               .clipName = name};
}

// The source is the stem's path, which differs from the file its clip plays. A retry matches on
// the source and judges changes by the clips.
ImportJournal::Track journalTrack(const std::string& name) {
  return {.name = name, .source = "/Stems/" + name + ".wav", .clips = {journalClip(name)}};
}

// Leaving the inner block without endJob stands in for the killed helper, so this also requires
// that destroying a journal does not clear its records.
TEST(ImportJournalTest, ARunThatDidNotEndIsReadByTheNextHelperInItsOwnSessionOnlyAndAnEndedOneLeavesNothing) {
  const ::testsupport::TemporaryFolder folder("import-journal");
  const fs::path file = folder.path() / "Support" / std::string(ImportJournal::kFileName);
  {
    ImportJournal journal(file);
    journal.beginJob("/Sessions/Song/Song.ptx");
    journal.recordAnchor("Orvin Anchor 0A1B2C");
    journal.beginBatch({.before = {"Click"}, .files = {{"Kick In", "/Stems/Kick In.wav"}}});
    journal.endBatch({journalTrack("Kick In")});
    // This batch gets no endBatch, so it must come back under importing, while "Kick In", whose
    // batch was ended, comes back as a finished track.
    journal.beginBatch({.before = {"Click", "Kick In"}, .files = {{"Bass Amp", "/Stems/Bass Amp.wav"}}});
    // Announces the new name before the rename is known to have happened. The reader gets it as
    // the file's third field and can then recognise the track under either name.
    journal.namingBatch({{"Bass Amp", "Bass Amp 1"}});
    // Killed here: nothing more is written.
  }
  ImportJournal next(file);
  // Opening and ending a job for another session must leave the first session's record in the
  // file; the second beginJob below depends on it.
  next.beginJob("/Sessions/Other/Other.ptx");
  EXPECT_TRUE(next.deadRun().empty()) << "another session's record is not this one's";
  next.endJob();
  next.beginJob("/Sessions/Song/Song.ptx");
  const ImportJournal::Left left = next.deadRun();
  EXPECT_THAT(left.tracks, ElementsAre(journalTrack("Kick In")));
  EXPECT_THAT(left.anchors, ElementsAre("Orvin Anchor 0A1B2C"));
  ASSERT_EQ(left.importing.size(), 1u);
  EXPECT_EQ(left.importing[0].before, (std::set<std::string>{"Click", "Kick In"}));
  EXPECT_THAT(left.importing[0].files, ElementsAre(ImportJournal::File{"Bass Amp", "/Stems/Bass Amp.wav", "Bass Amp 1"}));

  // This job records its own, settles the dead run's and ends: the file goes with the last record.
  next.endBatch({journalTrack("Lead Vox")});
  // Clears what the dead run left, with nothing carried over. The file has to stay because this
  // job's own "Lead Vox" record is still in it.
  next.settleDeadRun({});
  EXPECT_TRUE(fs::exists(file));
  // Ending the job drops the last record, and an empty journal is removed from disk rather than
  // kept as an empty file.
  next.endJob();
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(ImportJournal(file).deadRun().empty());
}

TEST(ImportJournalTest, AJournalThatCannotBeReadIsSetAsideAndReadsAsEmpty) {
  const ::testsupport::TemporaryFolder folder("import-journal");
  const fs::path file = folder.path() / std::string(ImportJournal::kFileName);
  // JSON broken off in the middle. The stream is a temporary, so it is flushed and closed at the
  // end of this statement, before the journal opens the file.
  std::ofstream(file) << "{\"sessions\": [{\"session\": 3";
  ImportJournal journal(file);
  journal.beginJob("Song");
  EXPECT_TRUE(journal.deadRun().empty());
  EXPECT_FALSE(fs::exists(file));
  // concat appends to the file name without adding a separator, so the bad file is found beside
  // the original path and its contents are not lost.
  EXPECT_TRUE(fs::exists(fs::path(file).concat(".unreadable")));
}

// One left-over and what the retry does with it.
struct LeftoverCase {
  // Doubles as the test's name through the generator at the end of the suite, so it must be unique
  // and hold no spaces or punctuation.
  std::string what;
  // What the dead run recorded. Fields a row leaves out stay empty, so a row that sets none of the
  // three expectations demands that the plan does nothing.
  ImportJournal::Left left;
  std::vector<pt::SessionTrackImport> listing;
  std::vector<std::string> remove;
  // The track's name as the session has it now, with the stem it came from.
  std::vector<ProToolsImportLeftovers::Kept> kept;
  // Names of tracks that stay on record for a later retry, because this one does not bring their
  // stem again.
  std::vector<std::string> still;
};

class ImportLeftoversPlanTest : public ::testing::TestWithParam<LeftoverCase> {};

TEST_P(ImportLeftoversPlanTest, RemovesOnlyWhatTheDeadRunLeftAsItLeftItAndKeepsWhatTheUserChanged) {
  const LeftoverCase& c = GetParam();
  // The user's own tracks are in every session and never in any record.
  std::vector<pt::SessionTrackImport> listing{{"Click", {}}, {"Guide Vox", {journalClip("Guide Vox", 1)}}};
  listing.insert(listing.end(), c.listing.begin(), c.listing.end());
  // The stems this retry brings. "Lead Vox" is missing on purpose, which is what makes its row end
  // in still. The Bass Amp path has a redundant dot segment that the records lack, so it is up to
  // sourceKey to give both spellings one key.
  const std::set<std::string> sources{ProToolsImportLeftovers::sourceKey("/Stems/Kick In.wav"),
                                      ProToolsImportLeftovers::sourceKey("/Stems/./Bass Amp.wav")};

  const ProToolsImportLeftovers::Plan plan = ProToolsImportLeftovers::plan(c.left, listing, sources);

  EXPECT_EQ(plan.remove, c.remove);
  EXPECT_EQ(plan.kept, c.kept);
  std::vector<std::string> still;
  for (const auto& track : plan.still.tracks) still.push_back(track.name);
  EXPECT_EQ(still, c.still);
  // Only finished tracks are ever carried over in these rows: anchors and interrupted calls are
  // dealt with once, whatever became of their tracks.
  EXPECT_THAT(plan.still.anchors, IsEmpty());
  EXPECT_THAT(plan.still.importing, IsEmpty());
}

// An interrupted call has no clip records to compare with, so its tracks are told by what is new
// since before. The user's two tracks are listed there and so stay out of reach.
const ImportJournal::Batch kUnderWay{.before = {"Click", "Guide Vox"},
                                     .files = {{"Kick In", "/Stems/Kick In.wav"}, {"Bass Amp", "/Stems/Bass Amp.wav"}}};

// A recorded track is removed only if its clips equal the record, so a moved, added or missing
// clip turns it into kept. A renamed one is still found through its clip and reported under its
// present name. For an interrupted call the track must be new, hold one clip and be named after
// one of the files: "Bass Amp.01" passes, while "Room" fails although its clip is called "Kick
// In". Of the three anchors only the empty one is removed; the filled one is left without a
// warning and the absent one is ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImportLeftoversPlanTest,
    ::testing::Values(
        LeftoverCase{.what = "AsLeftAndBroughtAgain",
                     .left = {.tracks = {journalTrack("Kick In")}},
                     .listing = {{"Kick In", {journalClip("Kick In")}}},
                     .remove = {"Kick In"}},
        LeftoverCase{.what = "AsLeftButNotBroughtAgain",
                     .left = {.tracks = {journalTrack("Lead Vox")}},
                     .listing = {{"Lead Vox", {journalClip("Lead Vox")}}},
                     .still = {"Lead Vox"}},
        LeftoverCase{.what = "AClipMovedByTheUser",
                     .left = {.tracks = {journalTrack("Kick In")}},
                     .listing = {{"Kick In", {journalClip("Kick In", 1)}}},
                     .kept = {{"Kick In", "/Stems/Kick In.wav"}}},
        LeftoverCase{.what = "AClipAddedByTheUser",
                     .left = {.tracks = {journalTrack("Kick In")}},
                     .listing = {{"Kick In", {journalClip("Kick In"), journalClip("Kick Sub", 2)}}},
                     .kept = {{"Kick In", "/Stems/Kick In.wav"}}},
        LeftoverCase{.what = "RenamedByTheUser",
                     .left = {.tracks = {journalTrack("Bass Amp")}},
                     .listing = {{"Bass Amp Keep", {journalClip("Bass Amp")}}},
                     .kept = {{"Bass Amp Keep", "/Stems/Bass Amp.wav"}}},
        LeftoverCase{.what = "DeletedByTheUser", .left = {.tracks = {journalTrack("Kick In")}}},
        LeftoverCase{.what = "ATrackOfThatNameTheUserMadeAfresh",
                     .left = {.tracks = {journalTrack("Kick In")}},
                     .listing = {{"Kick In", {}}},
                     .kept = {{"Kick In", "/Stems/Kick In.wav"}}},
        LeftoverCase{.what = "ARecordWhoseClipsWereNeverRead",
                     .left = {.tracks = {{.name = "Kick In", .source = "/Stems/Kick In.wav"}}},
                     .listing = {{"Kick In", {journalClip("Kick In")}}},
                     .kept = {{"Kick In", "/Stems/Kick In.wav"}}},
        LeftoverCase{.what = "TheTracksOfAnImportCallUnderWay",
                     .left = {.importing = {kUnderWay}},
                     .listing = {{"Kick In", {journalClip("Kick In")}}, {"Bass Amp.01", {journalClip("Bass Amp")}}},
                     .remove = {"Kick In", "Bass Amp.01"}},
        LeftoverCase{.what = "TheTracksOfACallUnderWayAsTheRunWasRenamingThem",
                     .left = {.importing = {{.before = kUnderWay.before,
                                             .files = {{"Kick In", "/Stems/Kick In.wav", "Kick In 2"},
                                                       {"Bass Amp", "/Stems/Bass Amp.wav", "Bass Amp 2"}}}}},
                     // One renamed with its clip, one not yet.
                     .listing = {{"Kick In 2", {journalClip("Kick In 2")}}, {"Bass Amp", {journalClip("Bass Amp")}}},
                     .remove = {"Kick In 2", "Bass Amp"}},
        LeftoverCase{.what = "TracksBesideACallUnderWayThatAreNotItsOwn",
                     .left = {.importing = {{.before = {"Click", "Guide Vox", "Kick In"},
                                             .files = kUnderWay.files}}},
                     // There before the call; two clips; named after no file of the call.
                     .listing = {{"Kick In", {journalClip("Kick In")}},
                                 {"Bass Amp", {journalClip("Bass Amp"), journalClip("Bass Amp", 3)}},
                                 {"Room", {journalClip("Kick In")}}}},
        LeftoverCase{.what = "AnEmptyPlacementTrackAndOneTheUserFilled",
                     .left = {.anchors = {"Orvin Anchor 111111", "Orvin Anchor 222222", "Orvin Anchor 333333"}},
                     .listing = {{"Orvin Anchor 111111", {}}, {"Orvin Anchor 222222", {journalClip("Take")}}},
                     .remove = {"Orvin Anchor 111111"}}),
    [](const ::testing::TestParamInfo<LeftoverCase>& info) { return info.param.what; });

// Kept tracks are matched to instruments by file path, then to new tracks by instrument id. "Kick
// In" has a new track and gets the long sentence. "Bass Amp" has no entry in the map and gets the
// short one. "Lead Vox" is now the very track the map names, so nothing is said of it.
TEST(ImportLeftoversTest, EachKeptTrackIsNamedBesideTheTrackItsFileGotNow) {
  Instrument kick;
  kick.name = "Kick In";
  kick.filePath = "/Stems/Kick In.wav";
  Instrument bass;
  bass.name = "Bass Amp";
  bass.filePath = "/Stems/Bass Amp.wav";
  Instrument vox;
  vox.name = "Lead Vox";
  // Only kick and vox go into the map below. It is keyed by id, so the test relies on
  // default-constructed instruments having different ids.
  vox.filePath = "/Stems/Lead Vox.wav";
  // The vocal landed on the emptied track of its name.
  const std::map<std::string, std::string> trackNames{{kick.id.text(), "Kick In 1"}, {vox.id.text(), "Lead Vox"}};

  EXPECT_THAT(ProToolsImportLeftovers::keptWarnings({{"Kick In", "/Stems/Kick In.wav"}, {"Bass Amp", "/Stems/Bass Amp.wav"},
                                                     {"Lead Vox", "/Stems/Lead Vox.wav"}},
                                                    {kick, bass, vox}, trackNames),
              ElementsAre("\u201CKick In\u201D was left by an import that did not finish; the new track is \u201CKick In 1\u201D.",
                          "\u201CBass Amp\u201D was left by an import that did not finish."));
}

}  // namespace
}  // namespace orvin2
