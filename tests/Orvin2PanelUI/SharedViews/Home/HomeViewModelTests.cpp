// The home screen's loader on a Qt event loop with a real editor engine (decodes faked): dropped
// files landing as tracks, session loads with their failures, and the load slot that lets a newer
// load start only once the superseded one has ended.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Orvin2PanelUI/SharedViews/Home/HomeScreenModel.h"
#include "Orvin2PanelUI/SharedViews/Home/HomeSessionSource.h"
#include "Orvin2PanelUI/SharedViews/Home/HomeViewModel.h"
#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "OrvinEditorEngine/Views/MultiTrackEngineModel.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "tests/OrvinEditorEngine/Support/FakeTrackLoader.h"
#include "tests/OrvinEditorEngine/Support/RecordingPlayer.h"
#include "tests/Support/QtEventLoopDriver.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using varda::protools::SessionClipImport;
using varda::protools::SessionInfo;
using varda::protools::SessionTrackImport;

// Sessions by file: opening one makes it current and its arrangement the one read.
class FakeSession final : public HomeSessionSource {
 public:
  void add(const fs::path& file, std::vector<SessionTrackImport> tracks) {
    std::lock_guard lock(mutex_);
    sessions_[file] = std::move(tracks);
  }
  // An unknown file throws before open_ changes, so a failed open leaves the earlier session
  // current. The text "no such session" is what the export test later looks for in the picker's
  // error.
  void openSession(const fs::path& file, std::stop_token) override {
    std::lock_guard lock(mutex_);
    if (!sessions_.contains(file)) throw CoreError::invalidState("no such session");
    open_ = file;
  }
  void refreshSession(std::stop_token) override {}
  // Needs an openSession() that succeeded before it: open_ is dereferenced unchecked. It returns a
  // copy, so the caller holds no reference into the map once the lock is released.
  std::vector<SessionTrackImport> sessionArrangement(std::stop_token) override {
    std::lock_guard lock(mutex_);
    return sessions_.at(*open_);
  }
  // fixedCurrent wins over everything, even hasCurrent being false. Otherwise the name is the
  // opened file's stem, so "/sessions/Song.ptx" reports "Song".
  std::optional<SessionInfo> currentSession() const override {
    std::lock_guard lock(mutex_);
    if (fixedCurrent) return fixedCurrent;
    if (!open_ || !hasCurrent) return std::nullopt;
    SessionInfo info;
    info.name = open_->stem().string();
    info.path = *open_;
    return info;
  }
  void reportLoadFailure(std::exception_ptr error) override { failures.push_back(error); }
  void recordLoadedTracks(std::vector<std::string> names, std::vector<StereoTrackPair>) override {
    baselines.push_back(std::move(names));
  }

  // False makes a session that opens and can be read, yet is not reported as current, so a load
  // has no session name to show.
  bool hasCurrent = true;
  // When set, the session open whatever was opened.
  std::optional<SessionInfo> fixedCurrent;
  std::vector<std::exception_ptr> failures;
  std::vector<std::vector<std::string>> baselines;

 private:
  // Mutable because currentSession() is const and still has to lock. It guards sessions_ and
  // open_.
  mutable std::mutex mutex_;
  std::map<fs::path, std::vector<SessionTrackImport>> sessions_;
  std::optional<fs::path> open_;
};

// The label is matched to a category through the instrument word given to category(), not through
// the category's name: "vocal" leads to "Vocals".
AudioClassification verdict(std::string label) {
  AudioClassification classification;
  classification.label = std::move(label);
  classification.isConfident = true;
  classification.confidence = 0.9;
  return classification;
}

// The id is copied from name before name is moved from; the other order would leave the id with a
// moved-from string.
ImportCategoryDefault category(std::string name, std::string word) {
  ImportCategoryDefault result;
  result.id = name;
  result.name = std::move(name);
  result.colorArgb = 0xFF123456;
  result.instruments.push_back({word, word, false});
  return result;
}

// Makes one clip for each file. An empty list gives a track without clips, which the failure test
// uses for a session that opens but has nothing to read.
SessionTrackImport sessionTrack(std::string name, std::vector<fs::path> files) {
  SessionTrackImport track;
  track.name = std::move(name);
  for (const auto& file : files) track.clips.push_back(SessionClipImport{file, 0, std::nullopt, 0, "clip"});
  return track;
}

// Wires a HomeViewModel to a real editor and to fakes that record what it reports. Member order
// matters: the clock and the loader come before the editor built from them, and the model comes
// last, so it is destroyed first, while the editor, the session and the containers its callbacks
// use still exist.
class HomeViewModelTest : public ::testing::Test {
 protected:
  HomeViewModelTest() {
    defaults.categories = {category("Drums", "drums"), category("Vocals", "vocal")};
    defaults.stereoContent.splitStereoContent = StereoContentAction::noConversion;
    HomeLoadServices services;
    services.editor = &editor;
    services.session = &session;
    services.importDefaults = [this] { return defaults; };
    // Recognition finishes at once without a result; what a file is taken for comes from the
    // verdicts map alone.
    services.recognize = [](std::vector<fs::path>) -> QCoro::Task<void> { co_return; };
    // Looks up by file name without its folder, so files of the same name in different folders
    // share a verdict. A file without an entry is unclassified.
    services.classification = [this](const fs::path& file) -> std::optional<AudioClassification> {
      const auto found = verdicts.find(file.filename().string());
      if (found == verdicts.end()) return std::nullopt;
      return found->second;
    };
    // Gives one name for each input, in input order. The stem is taken of whatever string comes
    // in: "b kick.wav" becomes "Named b kick", and the session track name "Kick" becomes "Named
    // Kick".
    services.trackNames = [](const std::vector<std::string>& files, RenameMode, NamingStyle) {
      std::vector<std::string> names;
      for (const auto& file : files) names.push_back("Named " + fs::path(file).stem().string());
      return names;
    };
    services.recordRecent = [this](const SessionInfo& info, AppState, std::uint64_t count) {
      recents.emplace_back(info.name, count);
    };
    model = std::make_unique<HomeViewModel>(std::move(services));
    model->raiseHost = [this] { ++raises; };
  }

  // Hands the load to the model's exclusive slot and does not wait for it. Call settle() before
  // checking results, unless the test is about a load still under way.
  void loadSession(const fs::path& file) {
    model->runExclusively(
        [this, file](std::stop_token stop) { return model->setSession(file, AppState::organize, stop); });
  }
  void settle() {
    testsupport::driveQtEventLoop(clock, [this] { return !model->isLoading(); }, 50ms);
  }
  std::vector<std::string> trackNames() {
    std::vector<std::string> names;
    for (const auto& track : editor.engine().tracks()) names.push_back(track.name);
    return names;
  }
  // The file has to exist on disk for a folder drop to find it, but its one byte is not audio: the
  // decoded model comes from the fake loader, registered under the same path. A path not
  // registered here stands for a file that cannot be decoded.
  fs::path audio(const std::string& relative) {
    const fs::path file = folder.path() / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
    loader->add(file, orvin::editor::testing::makeModel(2));
    return file;
  }

  platform::VirtualClock clock;
  std::shared_ptr<orvin::editor::testing::FakeTrackLoader> loader =
      std::make_shared<orvin::editor::testing::FakeTrackLoader>();
  orvin::editor::MultiTrackEngineModel editor{loader, std::make_shared<orvin::editor::testing::RecordingPlayer>(),
                                              clock, 100, 3};
  testsupport::TemporaryFolder folder{"home-model"};
  FakeSession session;
  ImportDefaults defaults;
  std::map<std::string, AudioClassification> verdicts;
  std::vector<std::pair<std::string, std::uint64_t>> recents;
  int raises = 0;
  std::unique_ptr<HomeViewModel> model;
};

// By file name "a vox" comes before "b kick", while Drums is the first category in the defaults,
// so the expected order can come only from the categories. The text file must add no track.
TEST_F(HomeViewModelTest, DroppedFolderLandsOneTrackPerAudioFileInCategoryOrder) {
  audio("stems/a vox.wav");
  audio("stems/b kick.wav");
  std::ofstream(folder.path() / "stems/notes.txt") << "not audio";
  verdicts["a vox.wav"] = verdict("vocal");
  verdicts["b kick.wav"] = verdict("drums");

  model->loadFiles({folder.path() / "stems"});
  settle();

  const auto& tracks = editor.engine().tracks();
  ASSERT_EQ(trackNames(), (std::vector<std::string>{"Named b kick", "Named a vox"}));
  EXPECT_EQ(tracks[0].category.name, "Drums");
  ASSERT_EQ(tracks[0].clips.size(), 1u);
  EXPECT_EQ(tracks[0].clips[0].startTime, 0);
  EXPECT_EQ(tracks[0].clips[0].sourceStart, 0);
  EXPECT_TRUE(session.baselines.empty());  // a file intake records nothing
  EXPECT_TRUE(recents.empty());
}

TEST_F(HomeViewModelTest, DropWithoutAudioLeavesTheEditorEmpty) {
  std::ofstream(folder.path() / "readme.txt") << "text";
  model->loadFiles({folder.path() / "readme.txt"});
  settle();
  EXPECT_TRUE(editor.engine().tracks().empty());
}

// The session lists Vox, Kick and Broken. The editor shows Kick first, by category, while the
// baseline keeps the session's order and its own names. Broken points to a file the loader does
// not know, so the recent entry counts 2 tracks, not 3.
TEST_F(HomeViewModelTest, SessionLoadsRenamedInOneUndoStepWithBaselineAndRecent) {
  const fs::path kick = audio("s/kick.wav");
  const fs::path vox = audio("s/vox.wav");
  verdicts["kick.wav"] = verdict("drums");
  verdicts["vox.wav"] = verdict("vocal");
  session.add("/sessions/Song.ptx", {sessionTrack("Vox", {vox}), sessionTrack("Kick", {kick}),
                                     sessionTrack("Broken", {folder.path() / "missing.wav"})});

  loadSession("/sessions/Song.ptx");
  settle();

  EXPECT_EQ(trackNames(), (std::vector<std::string>{"Named Kick", "Named Vox"}));
  // The track is renamed, but keeps the name it has in the session as its source name.
  EXPECT_EQ(editor.engine().tracks()[0].sourceName, "Kick");
  EXPECT_EQ(editor.engine().undoActionName(), "Add Tracks");
  // The undecodable track has no lane, so a later organize must not delete it.
  ASSERT_EQ(session.baselines.size(), 1u);
  EXPECT_EQ(session.baselines[0], (std::vector<std::string>{"Vox", "Kick"}));  // session order
  EXPECT_EQ(recents, (std::vector<std::pair<std::string, std::uint64_t>>{{"Song", 2}}));
  EXPECT_EQ(raises, 1);
}

// Covers two failures: a session that opens but has no clips, and a file that does not open at
// all. Each must be reported once and leave no tracks, baseline or recent entry, yet still raise
// the window, hence two raises.
TEST_F(HomeViewModelTest, SessionFailuresAreReportedAndLeaveTheEditorEmpty) {
  session.hasCurrent = false;
  session.add("/sessions/NoClips.ptx", {sessionTrack("A", {}), sessionTrack("B", {})});
  loadSession("/sessions/NoClips.ptx");
  settle();
  ASSERT_EQ(session.failures.size(), 1u);
  try {
    std::rethrow_exception(session.failures[0]);
  } catch (const CoreError& error) {
    EXPECT_EQ(error.kind(), CoreError::Kind::automationFailed);
    // With hasCurrent false there is no name to quote, so the message falls back to "the session".
    EXPECT_NE(std::string(error.what()).find("Opened “the session”, but couldn’t read its clips"), std::string::npos);
  }

  loadSession("/sessions/Missing.ptx");
  settle();
  EXPECT_EQ(session.failures.size(), 2u);
  EXPECT_TRUE(editor.engine().tracks().empty());
  EXPECT_TRUE(session.baselines.empty());
  EXPECT_TRUE(recents.empty());
  EXPECT_EQ(raises, 2);
}

TEST_F(HomeViewModelTest, ANewLoadStartsOnlyOnceTheSupersededLoadHasEnded) {
  const fs::path kick = audio("a/kick.wav");
  const fs::path bass = audio("b/bass.wav");
  session.add("/sessions/A.ptx", {sessionTrack("Kick", {kick})});
  session.add("/sessions/B.ptx", {sessionTrack("Bass", {bass})});
  loader->hold(kick);

  loadSession("/sessions/A.ptx");
  // Waits until A's decode of the held file has begun, so that B arrives in the middle of A's
  // load. settle() would not do here, because A stays loading until finish(kick).
  testsupport::driveQtEventLoop(clock, [&] { return loader->decodes(kick) > 0; }, 50ms);
  loadSession("/sessions/B.ptx");  // A is now adding its tracks: it cannot stop any more
  // Gives B several turns of the event loop in which it could wrongly start; no decode of its file
  // may show while A is held.
  for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents();
  EXPECT_EQ(loader->decodes(bass), 0);
  loader->finish(kick);
  settle();

  // A's bookkeeping completed against A's editor; B replaced it and is the last word.
  EXPECT_EQ(trackNames(), (std::vector<std::string>{"Named Bass"}));
  EXPECT_EQ(session.baselines,
            (std::vector<std::vector<std::string>>{{"Kick"}, {"Bass"}}));
  // Has to be an ASSERT, as the next lines index both entries.
  ASSERT_EQ(recents.size(), 2u);
  EXPECT_EQ(recents[0], (std::pair<std::string, std::uint64_t>{"A", 1}));
  EXPECT_EQ(recents[1], (std::pair<std::string, std::uint64_t>{"B", 1}));
  EXPECT_EQ(raises, 1);  // the superseded load skips raising the window
}

// Adds the screen's model on top of the same loader and fakes. The base's members are built before
// the screen and outlive it, so the raw model and session pointers it is given stay valid
// throughout.
class HomeScreenModelTest : public HomeViewModelTest {
 protected:
  HomeScreenModelTest()
      : screen({model.get(), &session, [this] { return proToolsRunning; },
                [this](AppState state) { chosen.push_back(state); }}) {}

  // Read through the callback at the time of each call. No test here sets it, so the screen is
  // told throughout that Pro Tools is not running.
  bool proToolsRunning = false;
  std::vector<AppState> chosen;
  HomeScreenModel screen;
};

TEST_F(HomeScreenModelTest, CardsAndReceiptFollowWhatIsKnownOfProTools) {
  EXPECT_EQ(screen.organizeCard()["title"].toString(), "Pro Tools Not Connected");
  screen.refreshStatus();
  testsupport::driveQtEventLoop(clock, [&] { return !screen.isRefreshing(); });
  EXPECT_EQ(screen.receiptText(), "Pro Tools isn’t open. Launch it, then check again.");

  // No path is set, which is what makes this session one that was never saved. Its rate of 44100
  // is expected on the export card as "44.1 kHz".
  SessionInfo unsaved;
  unsaved.name = "Untitled";
  unsaved.sampleRate = 44100;
  unsaved.bitDepth = 16;
  session.fixedCurrent = unsaved;
  screen.refreshStatus();
  testsupport::driveQtEventLoop(clock, [&] { return !screen.isRefreshing(); });
  EXPECT_EQ(screen.connectionProbe(), 2);
  EXPECT_EQ(screen.receiptText(), "Reading “Untitled”.");
  EXPECT_TRUE(screen.isLive());
  // A session never saved cannot be organized, but can be exported.
  EXPECT_EQ(screen.organizeCard()["subtitle"].toString(), "Save the session in Pro Tools first");
  EXPECT_FALSE(screen.organizeCard()["isLive"].toBool());
  EXPECT_EQ(screen.exportCard()["subtitle"].toString(), "44.1 kHz · 16-bit");
  EXPECT_TRUE(screen.exportCard()["isLive"].toBool());
  // The organize card is not live, so using the current session must choose no screen.
  screen.useCurrentSessionForOrganize();
  EXPECT_TRUE(chosen.empty());
  screen.clearReceipt();
  EXPECT_FALSE(screen.hasReceipt());
}

// With Pro Tools not running, organize has to ask before anything happens: dismissing chooses no
// screen, confirming chooses organize. An import of the same session asks nothing.
TEST_F(HomeScreenModelTest, RecentSessionsNeedingProToolsAskFirst) {
  session.add("/sessions/Song.ptx", {});
  screen.openRecent("organize", "/sessions/Song.ptx", "Song");
  EXPECT_EQ(screen.proToolsDialogMessage(),
            "Organize works on the session Pro Tools has open. Orvin will launch Pro Tools and open “Song” to continue.");
  screen.dismissRecent();
  EXPECT_TRUE(screen.proToolsDialogMessage().isEmpty());
  EXPECT_TRUE(chosen.empty());

  screen.openRecent("import", "/sessions/Song.ptx", "Song");  // an import goes ahead
  EXPECT_EQ(chosen, std::vector<AppState>{AppState::import});
  screen.openRecent("organize", "/sessions/Song.ptx", "Song");
  screen.confirmRecent();
  EXPECT_EQ(chosen.back(), AppState::organize);
  // The load goes on after the screen has been chosen, so the recent entry can be read only once
  // it has ended. A session without any tracks still gets one.
  settle();
  EXPECT_EQ(recents.back().first, "Song");
}

// A session that was never added fails to open: the screen stays as it was, and the text thrown by
// the fake reaches the picker's error. Opening the known one then switches to the export screen,
// once.
TEST_F(HomeScreenModelTest, ExportOpensSwitchOnlyOnSuccessAndFailuresShowTheError) {
  session.add("/sessions/Mix.ptx", {});
  screen.exportSessionPicked(QUrl::fromLocalFile("/sessions/Nope.ptx"));
  settle();
  EXPECT_TRUE(chosen.empty());
  EXPECT_TRUE(screen.sessionPickerError().contains("no such session"));
  screen.dismissSessionPickerError();
  EXPECT_TRUE(screen.sessionPickerError().isEmpty());

  screen.exportSessionPicked(QUrl::fromLocalFile("/sessions/Mix.ptx"));
  settle();
  EXPECT_EQ(chosen, std::vector<AppState>{AppState::exportScreen});
}

}  // namespace
}  // namespace orvin2
