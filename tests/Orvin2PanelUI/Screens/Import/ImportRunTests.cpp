// The run of a confirmed import or organize over the model, with the recent sessions it records.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "ImportTestTracks.h"
#include "Orvin2PanelUI/CoreManagers/RecentsManager.h"
#include "Orvin2PanelUI/CoreServices/Persistence/BackgroundPersister.h"
#include "Orvin2PanelUI/Screens/Import/ImportRun.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

using importtest::editorTrack;
using ::testing::ElementsAre;

// Exercises two independent pieces: an ImportRun fed by in-memory lambdas, and a RecentsManager
// that saves to a file in a temporary folder. An ImportRun test changes the rig's screen, session
// or tracks, usually calls refresh(), then goes through requestRun() and confirm() or straight to
// runImportation(). Jobs and recent entries land in vectors, so a blocked run shows up as empty
// vectors. The RecentsManager tests go through the file: one joins the writer pool and reloads the
// list with a second manager, the other stores a list first and then loads it.
varda::protools::SessionInfo openSession(std::string name, std::optional<std::filesystem::path> path) {
  varda::protools::SessionInfo session;
  session.name = std::move(name);
  session.path = std::move(path);
  return session;
}

// The lambdas in `run` capture `this`, so a rig must stay where it was built; a copy would still
// read the first one's members. `run` is declared last, so what those lambdas read is constructed
// before it and destroyed after it.
struct RunRig {
  ProToolsImportSessionViewModel model{nullptr};
  std::vector<orvin::editor::Track> tracks{editorTrack("Kick", "Drums", "/stems/Kick.wav"), editorTrack("Pad", "Keys")};
  AppState screen = AppState::import;
  // Has the same name and path as `loaded`, so an organize is allowed until a test replaces or
  // resets the session.
  std::optional<varda::protools::SessionInfo> session = openSession("Song", "/s/Song.ptx");
  // The organize workspace's tracks were read from Song.
  std::optional<PlannedSession> loaded = PlannedSession{"Song", "/s/Song.ptx", std::nullopt};
  struct Committed {
    ImportJobPayload payload;
    std::string title;
    std::string subtitle;
  };
  std::vector<Committed> committed;
  std::vector<std::string> recorded;
  int shown = 0;
  // The lambdas look the members up on each call, which is why a test can change `rig.session` or
  // `rig.screen` after the run was built.
  ImportRun run{[this] {
    ImportRun::Dependencies deps;
    deps.model = &model;
    deps.tracks = [this] { return tracks; };
    deps.screen = [this] { return screen; };
    deps.currentSession = [this] { return session; };
    // Kick and Pad are also in `tracks`; the other four names are what an organize has left over
    // to delete.
    deps.loadedAudioTrackNames = [] { return std::vector<std::string>{"Kick", "Pad", "Bass", "Gtr", "Keys", "Tom"}; };
    deps.loadedSession = [this] { return loaded; };
    deps.importDefaults = [] { return ImportDefaults{}; };
    deps.recordRecent = [this](const varda::protools::SessionInfo& s, AppState operation, std::uint64_t count) {
      // Flattens the three arguments into one string such as "Song/import/2", so one comparison
      // checks session, operation and count.
      recorded.push_back(s.name + "/" + std::string(codingKey(operation)) + "/" + std::to_string(count));
    };
    deps.sink.runNow = [this](const ImportJobPayload& payload, const std::string& title, const std::string& subtitle) {
      committed.push_back({payload, title, subtitle});
    };
    deps.showProcessing = [this] { ++shown; };
    return deps;
  }()};
};

TEST(ImportRunTest, BlockedWithoutASessionWithTheModesSentence) {
  RunRig rig;
  rig.session.reset();
  rig.run.refresh();
  EXPECT_EQ(rig.run.commitBlockReason(), "Destination incomplete.");
  rig.screen = AppState::organize;
  rig.run.refresh();
  EXPECT_EQ(rig.run.commitBlockReason(), "No Pro Tools session open.");
  // A request made while a block reason stands must not open the question.
  rig.run.requestRun();
  EXPECT_FALSE(rig.run.isConfirmingImport());
  // The model's own changes re-announce the texts.
  rig.session = openSession("Song", "/s/Song.ptx");
  rig.run.refresh();
  // Attached after refresh(), so the one signal counted below comes from the model's change alone.
  QSignalSpy texts(&rig.run, &ImportRun::textsChanged);
  rig.model.setImportType(ImportationType::marker);
  EXPECT_EQ(texts.count(), 1);
  EXPECT_EQ(rig.run.commitBlockReasonText(), "Placement incomplete.");
}

TEST(ImportRunTest, ConfirmedImportQueuesOneJobAndRecordsTheSession) {
  RunRig rig;
  // A name made only of spaces neither blocks the run nor reaches the texts; the job is still
  // titled "Orvin Import".
  rig.model.setSessionFileName("  ");
  rig.run.requestRun();
  EXPECT_TRUE(rig.run.isConfirmingImport());
  EXPECT_EQ(rig.run.confirmationTitle(), "Import into Pro Tools?");
  EXPECT_EQ(rig.run.confirmationPrimaryTitle(), "Import 2 Tracks");
  EXPECT_EQ(rig.run.confirmationMessage(),
            "Into the session open in Pro Tools at Session Start, placed In Routing Folder. 2 without routing.");
  rig.run.confirm();
  EXPECT_FALSE(rig.run.isConfirmingImport());
  // An ASSERT, because the lines below index element 0.
  ASSERT_EQ(rig.committed.size(), 1u);
  EXPECT_EQ(rig.committed[0].title, "Orvin Import");
  EXPECT_EQ(rig.committed[0].subtitle, "2 tracks");
  EXPECT_FALSE(rig.committed[0].payload.isOrganize);
  EXPECT_EQ(rig.committed[0].payload.sessionPath, "/s/Song.ptx");
  EXPECT_THAT(rig.recorded, ElementsAre("Song/import/2"));
  EXPECT_EQ(rig.shown, 1);
}

TEST(ImportRunTest, OrganizeNamesEveryTrackItDeletes) {
  RunRig rig;
  rig.screen = AppState::organize;
  // Of the six loaded names only Kick and Pad survive, so 6 - 2 = 4 are deleted. "Keys" is also
  // Pad's second argument here, but that does not spare the loaded track called Keys.
  rig.tracks = {editorTrack("Kick", "Drums", std::nullopt, "Kick"), editorTrack("Pad", "Keys", std::nullopt, "Pad")};
  rig.run.refresh();
  EXPECT_EQ(rig.run.confirmationMessage(),
            "Into the session open in Pro Tools at Session Start, placed In Routing Folder. 2 without routing. "
            "Deletes 4 tracks from Pro Tools.\nBass\nGtr\nKeys\nTom");
  EXPECT_EQ(rig.run.queueJobTitle(), "Song");
  // Runs without the question being asked; true means a job was handed to the sink, which the next
  // line relies on.
  ASSERT_TRUE(rig.run.runImportation());
  EXPECT_THAT(rig.committed[0].payload.data.tracksToDelete, ElementsAre("Bass", "Gtr", "Keys", "Tom"));
}

TEST(ImportRunTest, AnOrganizeRunsOnlyWhileItsSessionIsTheOpenOneAndNamesItInTheJob) {
  RunRig rig;
  rig.screen = AppState::organize;
  rig.tracks = {editorTrack("Kick", "Drums", std::nullopt, "Kick"), editorTrack("Pad", "Keys", std::nullopt, "Pad")};
  rig.run.refresh();
  rig.run.requestRun();
  ASSERT_TRUE(rig.run.isConfirmingImport());

  // Pro Tools switched to another session while the question was open.
  QSignalSpy texts(&rig.run, &ImportRun::textsChanged);
  rig.session = openSession("Other Song", "/s/Other Song.ptx");
  rig.run.refresh();
  EXPECT_EQ(texts.count(), 1);
  const std::string reason = "This job was made for “Song”, but Pro Tools has “Other Song” open. Nothing was changed.";
  EXPECT_EQ(rig.run.commitBlockReason(), reason);
  EXPECT_EQ(rig.run.sessionMismatchText().toStdString(), reason);
  EXPECT_FALSE(rig.run.canRun());
  // The question had already been opened, so confirm() has to check the session again itself;
  // otherwise a switch made in between would still queue the job.
  rig.run.confirm();
  EXPECT_FALSE(rig.run.runImportation());
  EXPECT_TRUE(rig.committed.empty());
  EXPECT_TRUE(rig.recorded.empty());
  rig.run.requestRun();
  EXPECT_FALSE(rig.run.isConfirmingImport());

  // Without any session the shorter reason says so; back in Song the organize runs there.
  rig.session.reset();
  // No refresh() comes first: the reason is worked out from the session at the time of the call.
  EXPECT_EQ(rig.run.commitBlockReason(), "No Pro Tools session open.");
  rig.session = openSession("Song", "/s/Song.ptx");
  rig.run.refresh();
  EXPECT_EQ(rig.run.commitBlockReason(), std::nullopt);
  EXPECT_TRUE(rig.run.sessionMismatchText().isEmpty());
  ASSERT_TRUE(rig.run.runImportation());
  ASSERT_EQ(rig.committed.size(), 1u);
  // `loaded` holds a value here, so equality also proves that the payload carries a planned
  // session.
  EXPECT_EQ(rig.committed[0].payload.plannedSession(), rig.loaded);
  EXPECT_EQ(rig.committed[0].payload.sessionName, "Song");

  // An import has no such session: a switch only changes where it goes.
  rig.screen = AppState::import;
  rig.session = openSession("Other Song", "/s/Other Song.ptx");
  EXPECT_EQ(rig.run.sessionMismatch(), std::nullopt);
}

TEST(ImportRunTest, NoJobBodyMeansNoJobNoRecordNoNavigation) {
  RunRig rig;
  rig.session.reset();
  // Called directly, past the check in requestRun(), so the run itself must stop before the sink,
  // the record and the navigation.
  EXPECT_FALSE(rig.run.runImportation());
  EXPECT_TRUE(rig.committed.empty());
  EXPECT_TRUE(rig.recorded.empty());
  EXPECT_EQ(rig.shown, 0);
}

// Managers from make() share only `file_` and `pool_`, so a second one knows just what reached the
// file. `folder_` must be declared before `file_`, whose initializer reads its path.
class RecentsManagerTest : public ::testing::Test {
 protected:
  std::unique_ptr<RecentsManager> make() {
    // Copied into the mutable lambda, so each manager's clock starts over and gives 101, 102 and
    // so on, without depending on real time.
    double clock = 100;
    return std::make_unique<RecentsManager>(std::make_shared<RecentSessionsStore>(file_),
                                            std::make_shared<BackgroundPersister>(pool_),
                                            [clock]() mutable { return platform::Date{clock += 1}; });
  }
  std::vector<std::string> paths(const std::vector<RecentSession>& list) {
    std::vector<std::string> result;
    for (const auto& s : list) result.push_back(s.path.string());
    return result;
  }

  testsupport::TemporaryFolder folder_;
  std::filesystem::path file_ = folder_.path() / "com.varda-co.orvin2" / "recents.orvinbin";
  BackgroundWriterPool pool_;
};

TEST_F(RecentsManagerTest, RecordReplacesByPathAndKeepsTen) {
  auto manager = make();
  QSignalSpy changed(manager.get(), &RecentsManager::recentsChanged);
  manager->record(openSession("A", "/s/A.ptx"), AppState::import, 3);
  // Taken as a copy, since recording A again replaces this entry.
  const platform::Uuid firstID = manager->recents().front().id;
  manager->record(openSession("B", "/s/B.ptx"), AppState::exportScreen, 1);
  manager->record(openSession("A", "/s/A.ptx"), AppState::organize, 5);
  EXPECT_THAT(paths(manager->recents()), ElementsAre("/s/A.ptx", "/s/B.ptx"));
  EXPECT_NE(manager->recents().front().id, firstID);
  EXPECT_EQ(manager->recents().front().operation, AppState::organize);
  manager->record(openSession("C", "/s/C.ptx"), AppState::dashboard, 1);
  manager->record(openSession("D", std::nullopt), AppState::import, 1);
  // Three signals for A, B and A again. The dashboard entry and the session without a path are
  // neither stored nor announced.
  EXPECT_EQ(changed.count(), 3);
  // The ten entries share a name but not a path, so they do not replace each other; they push out
  // A and B and leave N9 first and N0 last.
  for (int i = 0; i < 10; ++i) manager->record(openSession("N", "/s/N" + std::to_string(i) + ".ptx"), AppState::processing, 1);
  EXPECT_EQ(manager->recents().size(), 10u);
  EXPECT_EQ(manager->recents().back().path, "/s/N0.ptx");

  manager->remove(manager->recents().front());
  EXPECT_EQ(manager->recents().size(), 9u);
  const int before = changed.count();
  RecentSession stranger;
  stranger.path = "/s/Nowhere.ptx";
  // Removing an entry that is not in the list must not emit a signal.
  manager->remove(stranger);
  EXPECT_EQ(changed.count(), before);

  // Saving happens on the pool, so the file is complete only after the join; reloading earlier
  // could read an older list.
  pool_.joinAll();
  auto reloaded = make();
  EXPECT_EQ(reloaded->recents(), manager->recents());
}

TEST_F(RecentsManagerTest, LoadDropsHomeScreenEntriesAndKeepsTheFirstTen) {
  std::vector<RecentSession> stored;
  for (int i = 0; i < 12; ++i) {
    RecentSession session;
    session.name = "S";
    session.path = "/s/" + std::to_string(i) + ".ptx";
    // Entry 1 is dropped before the list is cut to ten, which leaves 0 and 2 to 10. Cutting first
    // would leave only nine.
    session.operation = i == 1 ? AppState::dashboard : AppState::import;
    stored.push_back(session);
  }
  RecentSessionsStore(file_).save(stored);
  auto manager = make();
  EXPECT_EQ(manager->recents().size(), 10u);
  EXPECT_EQ(manager->recents()[1].path, "/s/2.ptx");
  EXPECT_EQ(manager->recents()[9].path, "/s/10.ptx");
}

}  // namespace
}  // namespace orvin2
