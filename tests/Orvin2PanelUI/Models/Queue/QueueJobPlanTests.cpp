// The pure views of a job and of a run: planned checklist, plan line, output folder, resumption,
// and the run summary.
#include <gmock/gmock.h>

#include <filesystem>

#include "Orvin2PanelUI/Models/Queue/QueueJobPlan.h"
#include "Orvin2PanelUI/Models/Queue/QueueJobResumption.h"
#include "Orvin2PanelUI/Models/Queue/QueueRules.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;

// Builds the tracks, payloads and jobs that the tests below feed to pure functions, whose results
// are compared with literal tables. No queue, engine or client takes part, and the paths are only
// text that is taken apart and joined. A track made without a route leaves its output route unset,
// and that is what the routed counts and the route map depend on.
Instrument planTrack(std::string name, std::optional<std::string> route = std::nullopt) {
  Instrument track;
  track.name = std::move(name);
  if (route) track.outputRoute = RouteOutput{*route, std::nullopt, std::nullopt};
  return track;
}

// The default date keeps the job independent of the clock; the expected values depend on the kind
// alone.
QueueJob planJob(QueueJobKind kind) { return QueueJob::enqueued("Job", "", std::move(kind), platform::Date{}); }

// Two of the three tracks have a route, which is where the "2 routed" in the plan lines comes
// from. Import position and placement keep their defaults, shown there as Session Start and Top of
// Session.
ImportJobPayload planImport(ImportDestination destination, bool isOrganize = false) {
  ImportJobPayload payload;
  payload.destination = std::move(destination);
  payload.isOrganize = isOrganize;
  payload.data.name = "Song";
  payload.data.tracks = {planTrack("Kick", "Drums"), planTrack("Snare", "Drums"), planTrack("Pad")};
  return payload;
}

// Prints and formats are stored as two separate lists, in the given order and with duplicates
// kept. Pairing them is left to the code under test.
ExportJobPayload planExport(std::vector<std::string> prints, std::vector<AudioFormat> formats) {
  ExportJobPayload payload;
  payload.sessionName = "Film Cue";
  for (std::string& name : prints) {
    Print print;
    print.name = std::move(name);
    payload.exportData.prints.push_back(print);
  }
  for (AudioFormat format : formats) {
    MultipleAudioFormat entry;
    entry.audioFormat = format;
    payload.exportData.multipleAudioFormats.push_back(entry);
  }
  return payload;
}

// Checks on the way that every planned item is still pending, then returns the names alone, since
// the items' ids differ from one evaluation to the next and could not be compared with a table.
std::vector<std::string> plannedNames(const QueueJob& job) {
  std::vector<std::string> names;
  for (const QueueJobItem& item : QueueJobPlan::plannedItems(job)) {
    EXPECT_EQ(item.state, QueueJobItem::State::pending);
    names.push_back(item.name);
  }
  return names;
}

TEST(QueueJobPlanTest, PlannedItemsListTracksRemovalsAndEveryPrintInEveryFormat) {
  ImportJobPayload import;
  import.data.tracks = {planTrack("Kick"), planTrack("Snare")};
  import.data.tracksToDelete = {"Old Pad"};
  struct Case {
    QueueJobKind kind;
    std::vector<std::string> expected;
  };
  // An import lists its tracks first and then the removals. An export runs through the formats
  // inside each print, so two prints in two formats give four items with both Mix entries first.
  // If either list is empty there is nothing to pair, and the checklist is empty.
  const std::vector<Case> table{
      {{import}, {"Kick", "Snare", "Remove \u2014 Old Pad"}},
      {{planExport({"Mix", "Stems"}, {AudioFormat::wav, AudioFormat::mp3})},
       {"Mix \u2014 WAV", "Mix \u2014 MP3", "Stems \u2014 WAV", "Stems \u2014 MP3"}},
      {{planExport({"", "Mix"}, {AudioFormat::aiff})}, {" \u2014 AIFF", "Mix \u2014 AIFF"}},
      {{planExport({"Mix", "Stems"}, {})}, {}},
      {{planExport({}, {AudioFormat::wav})}, {}},
  };
  for (const Case& row : table) EXPECT_EQ(plannedNames(planJob(row.kind)), row.expected);

  const QueueJob job = planJob({import});
  // Both sides evaluate the same job. An id taken from one evaluation therefore cannot be used to
  // find the item in another.
  EXPECT_NE(QueueJobPlan::plannedItems(job)[0].id, QueueJobPlan::plannedItems(job)[0].id) << "fresh on every evaluation";
}

TEST(QueueJobPlanTest, ThePlanSummaryNamesWhereAndHowTheJobActs) {
  ImportJobPayload newSession = planImport(ImportDestination(ImportDestination::NewSession{"Demo", platform::FileUrl(fs::path("/tmp"))}));
  // The replacement track has no route, so the routed part drops out of the line altogether and
  // does not read "0 routed".
  newSession.data.tracks = {planTrack("Kick")};
  newSession.data.placeTracks = PlaceTracksType::bottomOfSession;
  ImportJobPayload existing = planImport(ImportDestination(ImportDestination::ExistingSession{platform::FileUrl(fs::path("/s/Song.ptx"))}));
  existing.data.importAt = ImportationType::marker;
  existing.data.placeTracks = PlaceTracksType::belowATrack;
  struct Case {
    QueueJobKind kind;
    std::string expected;
  };
  // An organize job leaves out import position and placement, as it only routes. New sessions are
  // named after the destination: Demo, Reel 2 and Reel 3, not the payload's own name, Song. Export
  // formats follow the session name in list order without merging, so WAV twice reads "WAV, WAV",
  // and without formats the name stands alone.
  const std::vector<Case> table{
      {{planImport(ImportDestination(), /*isOrganize=*/true)}, "Current session \u00B7 2 routed"},
      {{planImport(ImportDestination())}, "Current session \u00B7 Session Start \u00B7 Top of Session \u00B7 2 routed"},
      {{newSession}, "New session \u201CDemo\u201D \u00B7 Session Start \u00B7 Bottom of Session"},
      {{existing}, "Song \u00B7 Marker \u00B7 Below a Track \u00B7 2 routed"},
      {{planImport(ImportDestination(ImportDestination::Template{"Film", "Stems", "Reel 2", platform::FileUrl(fs::path("/t"))}), true)},
       "New session \u201CReel 2\u201D \u00B7 2 routed"},
      {{planImport(ImportDestination(ImportDestination::TemplateFile{platform::FileUrl(fs::path("/t/x.ptxt")), "Reel 3",
                                                                      platform::FileUrl(fs::path("/t"))}),
                   true)},
       "New session \u201CReel 3\u201D \u00B7 2 routed"},
      {{planExport({"Mix"}, {AudioFormat::aiff, AudioFormat::wav})}, "Film Cue \u00B7 AIFF, WAV"},
      {{planExport({"Mix"}, {AudioFormat::wav, AudioFormat::wav})}, "Film Cue \u00B7 WAV, WAV"},
      {{planExport({"Mix"}, {})}, "Film Cue"},
  };
  for (const Case& row : table) {
    const QueueJob job = planJob(row.kind);
    EXPECT_EQ(QueueJobPlan::planSummary(job), row.expected);
    // Its parts are the line's, in its order.
    std::string joined;
    // The separator goes in front of every part but the first, so an empty part or a part in the
    // wrong place would make the joined text differ from the line.
    for (const std::string& part : QueueJobPlan::planSummaryParts(job)) joined += (joined.empty() ? "" : " \u00B7 ") + part;
    EXPECT_EQ(joined, row.expected);
  }
}

TEST(QueueJobPlanTest, TheOutputFolderIsTheCustomFolderOrBouncedFilesBesideTheSession) {
  // Varies just the two inputs that decide the folder, location and session path; prints and
  // formats stay the same in every row.
  const auto exportWith = [](std::optional<ExportLocation> location, std::optional<std::string> sessionPath) {
    ExportJobPayload payload = planExport({"Mix"}, {AudioFormat::wav});
    payload.exportData.location = std::move(location);
    payload.sessionPath = std::move(sessionPath);
    return QueueJobKind{payload};
  };
  ExportLocation custom;
  custom.isSessionFolder = false;
  custom.customDirectory = "/deliveries/cue";
  // A copy that still carries the custom directory. Its row shows that the session folder flag
  // wins: the result is /s/Bounced Files and not /deliveries/cue.
  ExportLocation sessionFolder = custom;
  sessionFolder.isSessionFolder = true;
  // Asks for a custom folder but names none, and so falls back to Bounced Files beside the
  // session.
  ExportLocation emptyCustom;
  emptyCustom.isSessionFolder = false;
  struct Case {
    QueueJobKind kind;
    std::optional<fs::path> expected;
  };
  // With /s/Cue.ptx the fallback replaces the file name and gives /s/Bounced Files. Without a
  // usable session path there is nothing to stand beside, so the result is empty, as it is for an
  // import.
  const std::vector<Case> table{
      {exportWith(custom, "/s/Cue.ptx"), fs::path("/deliveries/cue")},
      {exportWith(sessionFolder, "/s/Cue.ptx"), fs::path("/s/Bounced Files")},
      {exportWith(emptyCustom, "/s/Cue.ptx"), fs::path("/s/Bounced Files")},
      {exportWith(std::nullopt, "/s/Cue.ptx"), fs::path("/s/Bounced Files")},
      {exportWith(sessionFolder, std::nullopt), std::nullopt},
      {exportWith(sessionFolder, ""), std::nullopt},
      {{planImport(ImportDestination())}, std::nullopt},
  };
  for (const Case& row : table) {
    const auto folder = QueueJobPlan::outputDirectory(planJob(row.kind));
    // The result is unwrapped to a plain path, so an absent folder and a wrong folder are both
    // caught by one comparison.
    EXPECT_EQ(folder ? std::optional(folder->path()) : std::nullopt, row.expected);
  }
}

TEST(QueueJobResumptionTest, AnExportReopensTheExportScreenWithItsSettings) {
  ExportJobPayload payload = planExport({"Mix"}, {AudioFormat::wav});
  payload.sessionPath = "/s/Cue.ptx";
  const auto resumption = QueueJobResumption::make(planJob({payload}));
  ASSERT_TRUE(resumption.has_value());
  // Only three fields are set and the rest keep their defaults. Comparing whole objects thus also
  // shows that an export fills in none of the import fields.
  QueueJobResumption expected;
  expected.screen = AppState::exportScreen;
  expected.sessionToOpen = platform::FileUrl(fs::path("/s/Cue.ptx"));
  expected.exportData = payload.exportData;
  EXPECT_EQ(*resumption, expected);
}

TEST(QueueJobResumptionTest, AnImportRebuildsItsTracksAndAnOrganizeNeedsItsSession) {
  // Aimed at the current session and given no session path, so the resumption has no session to
  // open and is still valid.
  ImportJobPayload import = planImport(ImportDestination());
  import.data.tracks.push_back(planTrack("Kick", "Other"));  // a repeated name keeps its first route
  import.data.placeTracks = PlaceTracksType::belowATrack;
  import.data.anchorTrackName = "Vox";
  import.data.spotLocation = "00:01:00:00";
  const auto resumed = QueueJobResumption::make(planJob({import}));
  ASSERT_TRUE(resumed.has_value());
  EXPECT_EQ(resumed->screen, AppState::import);
  EXPECT_FALSE(resumed->sessionToOpen.has_value());
  EXPECT_TRUE(resumed->rebuildsTracksFromPayload);
  // The track list is handed back complete, including the second Kick; only the route map drops
  // the repeat.
  EXPECT_EQ(resumed->tracks, import.data.tracks);
  // Four tracks give two entries: Kick and Snare. Pad has no route, and the second Kick does not
  // replace the first one's Drums with Other.
  EXPECT_EQ(resumed->routesByTrackName.size(), 2u);
  EXPECT_EQ(resumed->routesByTrackName.at("Kick").name, "Drums");
  EXPECT_EQ(resumed->placementAnchorName, "Vox");
  EXPECT_EQ(resumed->spotPosition, "00:01:00:00");
  EXPECT_EQ(resumed->sessionFileName, "Song");
  EXPECT_EQ(resumed->importType, ImportationType::sessionStart);
  EXPECT_FALSE(resumed->exportData.has_value());

  import.data.placeTracks = PlaceTracksType::topOfSession;
  import.destination = ImportDestination(ImportDestination::ExistingSession{platform::FileUrl(fs::path("/s/Song.ptx"))});
  import.sessionPath = "/other/Other.ptx";
  // The payload now names two sessions. The destination's own file, /s/Song.ptx, wins over the
  // separate session path.
  const auto existing = QueueJobResumption::make(planJob({import}));
  ASSERT_TRUE(existing.has_value());
  // The anchor name Vox is still in the payload; the placement at the top of the session is what
  // keeps it out.
  EXPECT_FALSE(existing->placementAnchorName.has_value()) << "an anchor only for a placement below a track";
  EXPECT_EQ(existing->sessionToOpen, platform::FileUrl(fs::path("/s/Song.ptx")));

  ImportJobPayload organize = planImport(ImportDestination(), /*isOrganize=*/true);
  // Unlike an import, an organize job has nothing to work on without a session, so no resumption
  // is made until a path is set.
  EXPECT_FALSE(QueueJobResumption::make(planJob({organize})).has_value());
  organize.sessionPath = "/s/Song.ptx";
  const auto organized = QueueJobResumption::make(planJob({organize}));
  ASSERT_TRUE(organized.has_value());
  EXPECT_EQ(organized->screen, AppState::organize);
  EXPECT_EQ(organized->sessionToOpen, platform::FileUrl(fs::path("/s/Song.ptx")));
  // The tracks are not rebuilt from the payload, but the routes are still passed on by name: Kick
  // and Snare give two.
  EXPECT_FALSE(organized->rebuildsTracksFromPayload);
  EXPECT_TRUE(organized->tracks.empty());
  EXPECT_EQ(organized->routesByTrackName.size(), 2u);
}

TEST(QueueRulesTest, TheRunSummaryCountsWhatRanFailedAndWhetherItWasCancelled) {
  struct Case {
    std::int64_t ran, succeeded, failed;
    bool cancelled;
    std::string expected;
    // Placed last with a default of 0, so rows without such jobs can leave it out.
    std::int64_t withIssues = 0;
  };
  // If nothing ran, that decides the text and the other counts are ignored, as the row 0, 2, 1
  // shows. Otherwise the parts come in a fixed order: complete, with issues, failed, cancelled. A
  // count that is zero or negative adds no part, so -1 failed is left out. Jobs with issues are
  // not among the complete ones: 3 ran gives 1 complete, 1 with issues and 1 failed. Large numbers
  // are written without grouping.
  const std::vector<Case> table{
      {0, 0, 0, true, "Cancelled \u2014 nothing ran."},
      {0, 2, 1, false, "Nothing to process."},
      {3, 2, 1, false, "2 of 3 complete \u00B7 1 failed"},
      {2, 1, 0, true, "1 of 2 complete \u00B7 cancelled"},
      {4, 1, 2, true, "1 of 4 complete \u00B7 2 failed \u00B7 cancelled"},
      {1, 0, 0, false, "0 of 1 complete"},
      {2, 1, -1, false, "1 of 2 complete"},
      {1200, 1200, 0, false, "1200 of 1200 complete"},
      {1, 0, 0, false, "0 of 1 complete \u00B7 1 with issues", 1},
      {3, 1, 1, false, "1 of 3 complete \u00B7 1 with issues \u00B7 1 failed", 1},
  };
  for (const Case& row : table) {
    EXPECT_EQ(QueueRules::summary(row.ran, row.succeeded, row.failed, row.cancelled, row.withIssues), row.expected)
        << row.ran << " " << row.succeeded << " " << row.failed;
  }
}

}  // namespace
}  // namespace orvin2
