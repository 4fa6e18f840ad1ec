// Reopening a queued job: the renames, routes and placements as tables, and the resumer over
// recording targets whose session opening the test releases: what each screen gets back, and the
// outcome it reports (restored, superseded by a later reopening, failed with the load's reason).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoro/QCoroTimer>
#include <QCoreApplication>
#include <QTimer>

#include <memory>

#include "Orvin2PanelUI/Screens/Processing/QueueJobResumer.h"
#include "tests/Orvin2PanelUI/Screens/Processing/QueueScreenTestJobs.h"

namespace orvin2 {
namespace {

using Kind = QueueJobResumer::Outcome::Kind;
using ::testing::ElementsAre;
using ::testing::Pair;

// Builds a track whose file path is empty and whose route is unset unless the caller gives them.
// These two defaults are what the tests vary: without a path no placement is made, and without a
// route the output route stays as Instrument leaves it. The fixed type and colour come back as the
// category in the placements test.
Instrument instrument(std::string oldName, std::string name, std::string filePath = {},
                      std::optional<std::string> route = std::nullopt) {
  Instrument result;
  result.oldName = std::move(oldName);
  result.name = std::move(name);
  result.type = "drums";
  result.colorArgb = 0xFFFF9500;
  result.filePath = std::move(filePath);
  if (route) result.outputRoute = RouteOutput{*route, RouteOutputType::bus, std::nullopt};
  return result;
}

// The session path is filled in for imports as well as organizes, so only the organize flag
// decides whether a test expects a session to be opened. The spot time and the anchor are fixed,
// which is why each full restore below ends with "spot 00:00:10:00" and "anchor Click".
QueueJob jobWith(std::vector<Instrument> tracks, bool organize, std::optional<std::string> sessionPath = "/s/Song.ptx") {
  ImportJobPayload payload;
  payload.data.name = "Song";
  payload.data.tracks = std::move(tracks);
  payload.data.importAt = ImportationType::spot;
  payload.data.spotLocation = "00:00:10:00";
  payload.data.placeTracks = PlaceTracksType::belowATrack;
  payload.data.anchorTrackName = "Click";
  payload.isOrganize = organize;
  payload.sessionPath = std::move(sessionPath);
  return QueueJob::enqueued("Job", "", QueueJobKind{payload}, platform::Date{});
}

// Writes every command into one list, so a test can check the order between different kinds of
// call. The commands also change the track list that the resumer reads back, so a rename or an
// added track is visible to the steps after it.
class RecordingTargets final : public QueueJobResumeTargets {
 public:
  std::vector<ResumedEditorTrack> tracks;
  // Replaces the whole track list when an opening is released. All openings of one test share it,
  // so a second opening brings back the same ids under their original names.
  std::vector<ResumedEditorTrack> tracksAfterOpen;
  std::vector<std::string> calls;
  std::optional<std::string> openFailure;
  // Each opening waits for its own release.
  std::vector<std::unique_ptr<QTimer>> openings;

  std::vector<ResumedEditorTrack> editorTracks() const override { return tracks; }
  QCoro::Task<void> addTracks(std::vector<orvin::editor::TrackPlacement> placements) override {
    for (const auto& placement : placements) {
      // Each placement must hold at least one clip, since at(0) throws on an empty list.
      calls.push_back("add " + placement.name + " " + placement.clips.at(0).fileURL.string());
      // The new track gets the placement's name as both its name and its source name, so a route
      // can be found for it by either.
      tracks.push_back({platform::Uuid::random(), placement.name, placement.name});
    }
    // Nothing is awaited here, so an import finishes without a turn of the event loop.
    co_return;
  }
  void renameTrack(const platform::Uuid& id, const std::string& name) override {
    // Recorded before the name changes, so the line shows the old name: "rename Kick to Kick In".
    // A route chosen afterwards is recorded under the new one.
    calls.push_back("rename " + nameOf(id) + " to " + name);
    for (auto& track : tracks) {
      if (track.id == id) track.name = name;
    }
  }
  QCoro::Task<std::optional<std::string>> openSession(platform::FileUrl session, AppState) override {
    calls.push_back("open " + session.path().string());
    auto& timer = openings.emplace_back(std::make_unique<QTimer>());
    timer->setSingleShot(true);
    // Waits until released (a timer that is not running would not be waited for at all).
    timer->start(std::chrono::hours(1));
    // A second opening may make the vector reallocate while this one waits, which would leave the
    // reference above dangling. The timer object itself stays where it is, so the plain pointer
    // remains good across the suspension.
    QTimer* waiting = timer.get();
    co_await waiting;
    // Runs only after the release, and also when a failure is about to be returned. Until then the
    // resumer sees the tracks from before the opening.
    tracks = tracksAfterOpen;
    // Read at the release rather than at the call, so a test may still set the failure while the
    // opening waits.
    co_return openFailure;
  }
  void setImportType(ImportationType) override { calls.push_back("importType"); }
  void setPlaceTracksType(PlaceTracksType) override { calls.push_back("placeTracks"); }
  void setSpotPosition(const std::string& text) override { calls.push_back("spot " + text); }
  void setSessionFileName(const std::string& name) override { calls.push_back("sessionFileName " + name); }
  void restorePlacementAnchor(const std::optional<std::string>& name) override {
    // A missing anchor is recorded as "-", which tells it apart from an empty name.
    calls.push_back("anchor " + name.value_or("-"));
  }
  void selectRoute(const platform::Uuid& id, const RouteOutput& route) override {
    calls.push_back("route " + nameOf(id) + " " + route.name);
  }
  void restoreExport(const ExportData&) override { calls.push_back("export"); }

  // Openings are numbered in the order in which openSession was called, failed ones included. An
  // opening that was never started throws here instead of passing unnoticed.
  void release(std::size_t opening) {
    // Starting the timer again replaces the hour with zero, so it fires on the next turn of the
    // event loop.
    openings.at(opening)->start(0);
    // One turn may only fire the timer, with the resumed coroutines needing further ones.
    // processEvents returns when nothing is pending, so the fixed count keeps the loop from
    // hanging.
    for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents();
  }

 private:
  std::string nameOf(const platform::Uuid& id) const {
    for (const auto& track : tracks) {
      if (track.id == id) return track.name;
    }
    // An id that is not in the list shows up as "?" in the recorded call, so a command for the
    // wrong track fails the comparison.
    return "?";
  }
};

// Writes the result only once the task has finished, so an empty optional means the restore is
// still waiting. The optional must outlive the returned task, since the coroutine holds just its
// address.
QCoro::Task<void> into(QCoro::Task<QueueJobResumer::Outcome> task, std::optional<QueueJobResumer::Outcome>* out) {
  *out = co_await std::move(task);
}

TEST(QueueJobResumerRulesTest, RenamesGoBySourceNameTheFirstRenameOfAnOldNameWinning) {
  const QueueJob job = jobWith({instrument("Kick", "Kick In"), instrument("Kick", "Kick Out"),
                                instrument("Snare", "Snare"), instrument("Gtr", "Guitar")},
                               true);
  const auto map = QueueJobResumer::renameMap(job);
  // Snare is missing because its name does not change, and the second Kick loses to the first. The
  // pairs come out sorted by old name, not in track order.
  EXPECT_THAT(map, ElementsAre(Pair("Gtr", "Guitar"), Pair("Kick", "Kick In")));
  const platform::Uuid a = platform::Uuid::random(), b = platform::Uuid::random(), c = platform::Uuid::random();
  // "Kick 2" has the source name "Kick", so it is renamed too, and both tracks end up with "Kick
  // In".
  const std::vector<ResumedEditorTrack> tracks = {{a, "Kick", "Kick"}, {b, "Kick 2", "Kick"}, {c, "Snare", "Snare"}};
  EXPECT_THAT(QueueJobResumer::renames(map, tracks), ElementsAre(Pair(a, "Kick In"), Pair(b, "Kick In")));
  EXPECT_TRUE(QueueJobResumer::renameMap(queuetest::exportJob("E")).empty());
}

TEST(QueueJobResumerRulesTest, RoutesGoByNameThenBySourceName) {
  QueueJobResumption resumption;
  // Track a matches "Kick In" by name, so the "Old" route under its source name must not be taken.
  // Track b is called "Guitar", which has no entry, and falls back to "Gtr". Bass matches neither
  // way and gets no route, which leaves two.
  resumption.routesByTrackName = {{"Kick In", RouteOutput{"Drums", RouteOutputType::bus, std::nullopt}},
                                  {"Kick", RouteOutput{"Old", RouteOutputType::bus, std::nullopt}},
                                  {"Gtr", RouteOutput{"Guitars", RouteOutputType::bus, std::nullopt}}};
  const platform::Uuid a = platform::Uuid::random(), b = platform::Uuid::random(), c = platform::Uuid::random();
  const auto routes = QueueJobResumer::routes(resumption, {{a, "Kick In", "Kick"}, {b, "Guitar", "Gtr"}, {c, "Bass", "Bass"}});
  ASSERT_EQ(routes.size(), 2u);
  EXPECT_EQ(routes[0].first, a);
  EXPECT_EQ(routes[0].second.name, "Drums");
  EXPECT_EQ(routes[1].first, b);
  EXPECT_EQ(routes[1].second.name, "Guitars");
}

TEST(QueueJobResumerRulesTest, PlacementsLeaveOutTracksWithoutAFile) {
  QueueJobResumption resumption;
  resumption.tracks = {instrument("a", "Kick", "/audio/kick.wav"), instrument("b", "Ghost")};
  const auto placements = QueueJobResumer::placements(resumption);
  ASSERT_EQ(placements.size(), 1u);
  EXPECT_EQ(placements[0].name, "Kick");
  EXPECT_EQ(placements[0].category, (orvin::editor::TrackCategory{"drums", 0xFFFF9500}));
  ASSERT_EQ(placements[0].clips.size(), 1u);
  EXPECT_EQ(placements[0].clips[0].fileURL, "/audio/kick.wav");
  EXPECT_EQ(placements[0].clips[0].startTime, 0);
  EXPECT_FALSE(placements[0].clips[0].duration.has_value());
}

TEST(QueueJobResumerTest, AnImportRebuildsTracksThenRoutesThenFields) {
  RecordingTargets targets;
  QueueJobResumer resumer(targets);
  // Ghost has no file, so no track is added for it, and its "Fx" route finds nothing to apply to.
  // The calls below therefore name Kick alone.
  const QueueJob job = jobWith({instrument("k", "Kick", "/a/kick.wav", "Drums"), instrument("g", "Ghost", "", "Fx")}, false);
  std::optional<QueueJobResumer::Outcome> outcome;
  auto run = into(resumer.restoreWithOutcome(*QueueJobResumption::make(job), job), &outcome);
  // No event loop turn is needed: without a session to open, the restore completes inside the
  // call.
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(outcome->kind, Kind::restored);
  EXPECT_THAT(targets.calls, ElementsAre("add Kick /a/kick.wav", "route Kick Drums", "importType", "placeTracks",
                                         "spot 00:00:10:00", "sessionFileName Song", "anchor Click"));
}

TEST(QueueJobResumerTest, AnOrganizeOpensItsSessionThenRenamesRoutesAndFields) {
  RecordingTargets targets;
  const platform::Uuid kick = platform::Uuid::random();
  targets.tracksAfterOpen = {{kick, "Kick", "Kick"}};
  QueueJobResumer resumer(targets);
  const QueueJob job = jobWith({instrument("Kick", "Kick In", "", "Drums")}, true);
  std::optional<QueueJobResumer::Outcome> outcome;
  auto run = into(resumer.restoreWithOutcome(*QueueJobResumption::make(job), job), &outcome);
  // The restore must wait for the session, because the tracks it has to rename exist only after
  // the opening.
  EXPECT_FALSE(outcome.has_value());
  targets.release(0);
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(outcome->kind, Kind::restored);
  // The route line names "Kick In", which shows that the rename came before the routing.
  EXPECT_THAT(targets.calls, ElementsAre("open /s/Song.ptx", "rename Kick to Kick In", "route Kick In Drums", "importType",
                                         "placeTracks", "spot 00:00:10:00", "sessionFileName Song", "anchor Click"));
}

TEST(QueueJobResumerTest, ASessionThatDoesNotOpenReportsItsReasonSoTheJobStaysQueued) {
  RecordingTargets targets;
  targets.openFailure = "Couldn't open that session";
  QueueJobResumer resumer(targets);
  const QueueJob job = jobWith({instrument("Kick", "Kick In", "", "Drums")}, true);
  std::optional<QueueJobResumer::Outcome> outcome;
  auto run = into(resumer.restoreWithOutcome(*QueueJobResumption::make(job), job), &outcome);
  targets.release(0);
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(*outcome, (QueueJobResumer::Outcome{Kind::failed, "Couldn't open that session"}));
  // Starts as true, so the false expected at the end can only have been written by the finished
  // restore.
  bool restored = true;
  // The captures live in the lambda object and not in the coroutine's frame, so the lambda is kept
  // in a named variable until the release has let it finish.
  auto asBool = [&]() -> QCoro::Task<void> { restored = co_await resumer.restore(*QueueJobResumption::make(job), job); };
  auto second = asBool();
  // The failed opening keeps its place in the list, so this attempt is number 1.
  targets.release(1);
  EXPECT_FALSE(restored);
}

TEST(QueueJobResumerTest, ALaterReopeningSupersedesOneStillOpeningItsSession) {
  RecordingTargets targets;
  targets.tracksAfterOpen = {{platform::Uuid::random(), "Kick", "Kick"}};
  QueueJobResumer resumer(targets);
  const QueueJob first = jobWith({instrument("Kick", "First", "", "A")}, true);
  const QueueJob second = jobWith({instrument("Kick", "Second", "", "B")}, true);
  std::optional<QueueJobResumer::Outcome> firstOutcome, secondOutcome;
  auto a = into(resumer.restoreWithOutcome(*QueueJobResumption::make(first), first), &firstOutcome);
  // Starts while the first is still waiting, so two openings are pending at once.
  auto b = into(resumer.restoreWithOutcome(*QueueJobResumption::make(second), second), &secondOutcome);
  // This release does put the Kick track in the editor, so the first restore would have something
  // to rename if it went on.
  targets.release(0);
  ASSERT_TRUE(firstOutcome.has_value());
  EXPECT_EQ(firstOutcome->kind, Kind::superseded);
  targets.release(1);
  ASSERT_TRUE(secondOutcome.has_value());
  EXPECT_EQ(secondOutcome->kind, Kind::restored);
  EXPECT_THAT(targets.calls, ::testing::Contains("rename Kick to Second"));
  EXPECT_THAT(targets.calls, ::testing::Not(::testing::Contains("rename Kick to First")));
}

TEST(QueueJobResumerTest, ARestoreStillWaitingWhenItsResumerGoesWritesNothingMore) {
  RecordingTargets targets;
  targets.tracksAfterOpen = {{platform::Uuid::random(), "Kick", "Kick"}};
  auto resumer = std::make_unique<QueueJobResumer>(targets);
  const QueueJob job = jobWith({instrument("Kick", "Kick In", "", "Drums")}, true);
  std::optional<QueueJobResumer::Outcome> outcome;
  auto run = into(resumer->restoreWithOutcome(*QueueJobResumption::make(job), job), &outcome);
  resumer.reset();  // the panel closes while the session opens
  targets.release(0);
  // The waiting coroutine still runs to its end after the resumer has gone, and reports superseded
  // instead of leaving the caller without an answer.
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(outcome->kind, Kind::superseded);
  EXPECT_THAT(targets.calls, ElementsAre("open /s/Song.ptx"));
}

TEST(QueueJobResumerTest, AnExportIsRestoredAtOnceAndOtherScreensRestoreNothing) {
  RecordingTargets targets;
  QueueJobResumer resumer(targets);
  const QueueJob job = queuetest::exportJob("Stems");
  std::optional<QueueJobResumer::Outcome> outcome;
  auto run = into(resumer.restoreWithOutcome(*QueueJobResumption::make(job), job), &outcome);
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(outcome->kind, Kind::restored);
  EXPECT_THAT(targets.calls, ElementsAre("export"));

  QueueJobResumption dashboard;
  dashboard.screen = AppState::dashboard;
  auto none = into(resumer.restoreWithOutcome(dashboard, job), &outcome);
  // The optional still held the restored outcome of the export, so reading failed here shows that
  // the second run finished and overwrote it.
  EXPECT_EQ(outcome->kind, Kind::failed);
  EXPECT_THAT(targets.calls, ElementsAre("export"));
}

}  // namespace
}  // namespace orvin2
