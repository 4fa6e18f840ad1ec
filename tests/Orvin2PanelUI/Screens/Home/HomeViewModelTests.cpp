// The home screen's loader on a Qt event loop with a real editor engine (decodes faked): dropped
// files landing as tracks, session loads with their failures, and the load slot that lets a newer
// load start only once the superseded one has ended.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <QLocale>

#include <tuple>

#include "Orvin2PanelUI/Screens/Home/RecognizedCategory.h"
#include "Platform/Logging/LogCapture.h"
#include "tests/Orvin2PanelUI/Screens/Home/HomeTestFixture.h"

namespace orvin2 {
namespace {

using namespace hometest;

TEST_F(HomeViewModelTest, DroppedFolderLandsOneTrackPerAudioFileInCategoryOrder) {
  audio("stems/a vox.wav");
  audio("stems/b kick.wav");
  std::ofstream(folder.path() / "stems/notes.txt") << "not audio";
  verdicts["a vox.wav"] = confidentVerdict("vocal");
  verdicts["b kick.wav"] = confidentVerdict("drums");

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

// Stems whose names say nothing land before the sound verdicts come; each verdict fills in its
// track's category when it arrives, one that came before its track landed as the track lands, and
// a category the user chose meanwhile stays. The verdicts are no undo steps of their own.
TEST_F(HomeViewModelTest, TracksLandBeforeTheirSoundVerdictsWhichFillInCategoriesTheUserLeftAlone) {
  const fs::path a = audio("drop/Stem 01.wav");
  const fs::path b = audio("drop/Stem 02.wav");
  const fs::path c = audio("drop/Stem 03.wav");
  loader->hold(c);
  settleNamesFirst = true;
  holdRecognition = true;
  model->loadFiles({a, b, c});
  auto& engine = editor.engine();
  testsupport::driveQtEventLoop(clock, [&] { return engine.tracks().size() == 2; }, 50ms);
  ASSERT_EQ(trackNames(), (std::vector<std::string>{"Named Stem 01", "Named Stem 02"}));
  const orvin::editor::TrackCategory given = engine.tracks()[0].category;
  EXPECT_EQ(given.name, RecognizedCategory::kUnclassifiedName);
  const orvin::editor::TrackCategory chosen{"Mine", 0xFF00AA00};
  engine.selectTrack(engine.tracks()[1].id);
  engine.setTrackCategory(engine.tracks()[1].id, chosen);

  verdicts["Stem 01.wav"] = confidentVerdict("vocal");
  verdicts["Stem 02.wav"] = confidentVerdict("drums");
  verdicts["Stem 03.wav"] = confidentVerdict("drums");
  ASSERT_TRUE(recognitionProgress.verdictArrived);
  recognitionProgress.verdictArrived();
  EXPECT_EQ(engine.tracks()[0].category.name, "Vocals") << "the guess arrives";
  EXPECT_EQ(engine.tracks()[1].category, chosen) << "the user's choice stays";

  // Its verdict came before it landed: it takes it as it lands, while the other files are still
  // being recognised.
  loader->finish(c);
  testsupport::driveQtEventLoop(
      clock, [&] { return engine.tracks().size() == 3 && engine.tracks()[2].category != given; }, 50ms);
  EXPECT_EQ(engine.tracks()[2].category.name, "Drums");
  EXPECT_TRUE(model->isLoading());
  recognitionHeld.resolve(true);
  settle();
  ASSERT_EQ(trackNames(), (std::vector<std::string>{"Named Stem 01", "Named Stem 02", "Named Stem 03"}));
  EXPECT_EQ(engine.tracks()[2].category.name, "Drums");
  EXPECT_EQ(engine.tracks()[1].category, chosen);

  // Going back through the history never takes a guess back. The pick the user made while the
  // last stem decoded is a step of its own, between the landings: the first undo takes the last
  // track back, the next the pick, the last the first tracks.
  engine.undo();
  ASSERT_EQ(trackNames(), (std::vector<std::string>{"Named Stem 01", "Named Stem 02"}));
  EXPECT_EQ(engine.tracks()[0].category.name, "Vocals");
  EXPECT_EQ(engine.tracks()[1].category, chosen);
  engine.undo();
  ASSERT_EQ(engine.tracks().size(), 2u);
  EXPECT_EQ(engine.tracks()[0].category.name, "Vocals");
  EXPECT_NE(engine.tracks()[1].category, chosen);
  engine.undo();
  EXPECT_TRUE(engine.tracks().empty());
  EXPECT_FALSE(engine.canUndo());
}

// Stereo files the rules make mono land at once, before their copies exist; once a copy is made
// and decoded, the clips of its file take it, and the file's verdict with it. Going back through
// the history never brings the stereo file back, and a copy that cannot be decoded leaves its
// track as it landed.
TEST_F(HomeViewModelTest, TracksLandBeforeTheirMonoCopiesWhichThenTakeTheirClipsPlaces) {
  const fs::path a = audio("drop/Stem 01.wav");
  const fs::path b = audio("drop/Stem 02.wav");
  const fs::path copyOfA = audio("copies/Stem 01.wav");
  const auto copyModel = orvin::editor::testing::makeModel(2, 0.25F);
  loader->add(copyOfA, copyModel);
  const fs::path unreadableCopyOfB = folder.path() / "copies" / "Stem 02.wav";
  conversions = {{a, {copyOfA}}, {b, {unreadableCopyOfB}}};
  holdConversion = true;
  verdicts["Stem 01.wav"] = confidentVerdict("vocal");
  model->loadFiles({a, b});
  auto& engine = editor.engine();
  testsupport::driveQtEventLoop(clock, [&] { return engine.tracks().size() == 2; }, 50ms);
  const auto clipOf = [&](const std::string& name) -> const orvin::editor::TrackClip& {
    for (const auto& track : engine.tracks()) {
      if (track.name == name) return track.clips.at(0);
    }
    throw std::runtime_error("no track " + name);
  };
  EXPECT_EQ(clipOf("Named Stem 01").sourceURL, a) << "landed before its copy was made";
  EXPECT_TRUE(model->isLoading());
  const platform::Uuid renamed = engine.tracks()[1].id;
  engine.renameTrack(renamed, "Mine");

  conversionHeld.resolve(true);
  settle();
  EXPECT_EQ(clipOf("Named Stem 01").sourceURL, copyOfA);
  EXPECT_EQ(clipOf("Named Stem 01").model, copyModel);
  EXPECT_EQ(clipOf("Mine").sourceURL, b) << "its copy could not be decoded";
  ASSERT_TRUE(stored.contains(copyOfA));
  EXPECT_EQ(stored.at(copyOfA).label, "vocal");

  engine.undo();
  ASSERT_EQ(trackNames(), (std::vector<std::string>{"Named Stem 01", "Named Stem 02"}));
  EXPECT_EQ(clipOf("Named Stem 01").sourceURL, copyOfA) << "the history's copy of the clip took it too";
}

TEST_F(HomeViewModelTest, DropWithoutAudioLeavesTheEditorEmptyAndSaysSo) {
  std::ofstream(folder.path() / "readme.txt") << "text";
  fs::create_directories(folder.path() / "empty");
  platform::LogCapture capture({.subsystem = "com.varda.Orvin2", .category = "audio"});
  model->loadFiles({folder.path() / "readme.txt", folder.path() / "empty"});
  settle();
  EXPECT_TRUE(editor.engine().tracks().empty());
  EXPECT_THAT(capture.messages(),
              ::testing::ElementsAre(
                  "ImportFilesRow: selection held no audio files (empty or non-audio folder) — editor stays empty"));
  EXPECT_TRUE(recents.empty());
}

TEST_F(HomeViewModelTest, SessionLoadsRenamedInOneUndoStepWithBaselineAndRecent) {
  const fs::path kick = audio("s/kick.wav");
  const fs::path vox = audio("s/vox.wav");
  verdicts["kick.wav"] = confidentVerdict("drums");
  verdicts["vox.wav"] = confidentVerdict("vocal");
  session.add("/sessions/Song.ptx", {sessionTrack("Vox", {vox}), sessionTrack("Kick", {kick}),
                                     sessionTrack("Broken", {folder.path() / "missing.wav"})});

  loadSession("/sessions/Song.ptx");
  settle();

  EXPECT_EQ(trackNames(), (std::vector<std::string>{"Named Kick", "Named Vox"}));
  EXPECT_EQ(editor.engine().tracks()[0].sourceName, "Kick");
  EXPECT_EQ(editor.engine().undoActionName(), "Add Tracks");
  // The undecodable track has no lane, so a later organize must not delete it.
  ASSERT_EQ(session.baselines.size(), 1u);
  EXPECT_EQ(session.baselines[0], (std::vector<std::string>{"Vox", "Kick"}));  // session order
  // Beside it, the editor's own order, by category: what an organize the user did not reorder undoes.
  EXPECT_EQ(session.editorOrders, (std::vector<std::vector<std::string>>{{"Kick", "Vox"}}));
  EXPECT_EQ(recents, (std::vector<std::pair<std::string, std::uint64_t>>{{"Song", 2}}));
  EXPECT_EQ(raises, 1);
  // One undo takes the tracks and their renames back together; the clearing before is no step.
  editor.engine().undo();
  EXPECT_TRUE(editor.engine().tracks().empty());
  EXPECT_FALSE(editor.engine().canUndo());
}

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
  testsupport::driveQtEventLoop(clock, [&] { return loader->decodes(kick) > 0; }, 50ms);
  loadSession("/sessions/B.ptx");  // A is now adding its tracks: it cannot stop any more
  for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents();
  EXPECT_EQ(loader->decodes(bass), 0);
  loader->finish(kick);
  settle();

  // A's bookkeeping completed against A's editor; B replaced it and is the last word.
  EXPECT_EQ(trackNames(), (std::vector<std::string>{"Named Bass"}));
  EXPECT_EQ(session.baselines,
            (std::vector<std::vector<std::string>>{{"Kick"}, {"Bass"}}));
  ASSERT_EQ(recents.size(), 2u);
  EXPECT_EQ(recents[0], (std::pair<std::string, std::uint64_t>{"A", 1}));
  EXPECT_EQ(recents[1], (std::pair<std::string, std::uint64_t>{"B", 1}));
  EXPECT_EQ(raises, 1);  // the superseded load skips raising the window
}

// Files the user adds to the editor and then leaves (the navigator cancels the load and clears
// the editor): whether the leave comes while the files are being recognised or while they decode,
// nothing of them lands in the next session, and the decodes not yet begun never run.
TEST_F(HomeViewModelTest, FilesAddedToTheEditorLandUnlessTheUserLeavesFirst) {
  const fs::path kick = audio("add/kick.wav");
  const fs::path vox = audio("add/vox.wav");
  verdicts["kick.wav"] = confidentVerdict("drums");
  editor.engine().addTracks({{"Existing", {}, {{platform::Uuid::random(), vox, 0, 0, std::nullopt, std::nullopt}}}});
  testsupport::driveQtEventLoop(clock, [&] { return editor.engine().tracks().size() == 1; }, 50ms);

  model->addFiles({vox, kick});
  testsupport::driveQtEventLoop(clock, [&] { return editor.engine().tracks().size() == 3; }, 50ms);
  EXPECT_EQ(trackNames(), (std::vector<std::string>{"Existing", "Named kick", "Named vox"}));

  // Long enough, in real and virtual time, for any decode to finish and any batch to land.
  const auto runAWhile = [&] {
    for (int turn = 0; turn < 100; ++turn) {
      QCoreApplication::processEvents();
      std::this_thread::sleep_for(1ms);
      clock.advance(20ms);
    }
  };
  const auto leave = [&] {
    model->cancelLoad();
    editor.engine().stop();
    editor.engine().clearTracks();
  };
  // Leaving while the files are being recognised.
  holdRecognition = true;
  model->addFiles({kick});
  testsupport::driveQtEventLoop(clock, [&] { return recognitions == 2; }, 50ms);
  leave();
  recognitionHeld.resolve(true);
  holdRecognition = false;
  runAWhile();
  EXPECT_TRUE(editor.engine().tracks().empty());

  // Leaving while they decode: the files beyond the engine's three decodes at a time never start.
  std::vector<fs::path> many;
  for (int i = 0; i < 5; ++i) many.push_back(audio("many/stem" + std::to_string(i) + ".wav"));
  for (int i = 0; i < 3; ++i) loader->hold(many[i]);
  model->addFiles(many);
  testsupport::driveQtEventLoop(clock, [&] { return loader->decodes(many[2]) > 0; }, 50ms);
  leave();
  for (int i = 0; i < 3; ++i) loader->finish(many[i]);
  runAWhile();
  EXPECT_TRUE(editor.engine().tracks().empty());
  EXPECT_EQ(loader->decodes(many[4]), 0);

  // The next addition is not stopped by the earlier leave.
  model->addFiles({kick});
  testsupport::driveQtEventLoop(clock, [&] { return editor.engine().tracks().size() == 1; }, 50ms);
}

TEST_F(HomeScreenModelTest, CardsAndReceiptFollowWhatIsKnownOfProTools) {
  EXPECT_EQ(screen.organizeCard()["title"].toString(), "Pro Tools Not Connected");
  screen.refreshStatus();
  testsupport::driveQtEventLoop(clock, [&] { return !screen.isRefreshing(); });
  EXPECT_EQ(screen.receiptText(), "Pro Tools isn’t open. Launch it, then check again.");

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
  screen.useCurrentSessionForOrganize();
  EXPECT_TRUE(chosen.empty());
  screen.clearReceipt();
  EXPECT_FALSE(screen.hasReceipt());
}

TEST_F(HomeScreenModelTest, RecentSessionsNeedingProToolsAskFirst) {
  session.add("/sessions/Song.ptx", {});
  screen.openRecent("organize", "/sessions/Song.ptx", "Song");
  EXPECT_EQ(screen.proToolsDialogMessage(),
            "Organize works on the session Pro Tools has open. Orvin will launch Pro Tools and open “Song” to continue.");
  screen.dismissRecent();
  EXPECT_TRUE(screen.proToolsDialogMessage().isEmpty());
  EXPECT_TRUE(chosen.empty());

  screen.openRecent("import", "/sessions/Song.ptx", "Song");  // an import goes ahead
  settle();
  EXPECT_EQ(chosen, std::vector<AppState>{AppState::import});
  screen.openRecent("organize", "/sessions/Song.ptx", "Song");
  screen.confirmRecent();
  EXPECT_EQ(chosen.back(), AppState::organize);
  settle();
  EXPECT_EQ(recents.back().first, "Song");
}

// A recent import reopens the session it went into, with an empty editor: loading the session's own
// tracks would import them into it a second time.
TEST_F(HomeScreenModelTest, ARecentImportOpensItsSessionWithAnEmptyEditor) {
  const fs::path kick = audio("s/kick.wav");
  session.add("/sessions/Song.ptx", {sessionTrack("Kick", {kick})});
  proToolsRunning = true;
  screen.openRecent("import", "/sessions/Song.ptx", "Song");
  settle();
  EXPECT_EQ(chosen, std::vector<AppState>{AppState::import});
  ASSERT_TRUE(session.currentSession().has_value());
  EXPECT_EQ(session.currentSession()->path, fs::path("/sessions/Song.ptx")) << "the session is open in Pro Tools";
  EXPECT_TRUE(editor.engine().tracks().empty()) << "none of the session's own tracks";
  EXPECT_TRUE(session.baselines.empty());

  // A session that cannot be opened stays on Home and says why.
  screen.openRecent("import", "/sessions/Gone.ptx", "Gone");
  settle();
  EXPECT_EQ(chosen.size(), 1u);
  EXPECT_EQ(screen.sessionPickerError().toStdString().find("Pro Tools couldn’t open “Gone.ptx”: "), 0u)
      << "which session, then why: " << screen.sessionPickerError().toStdString();
  EXPECT_TRUE(screen.sessionPickerError().contains("no such session"));
}

// While Pro Tools launches and opens a recent session, Home says what it waits for, until the open
// has ended either way.
TEST_F(HomeScreenModelTest, HomeSaysWhichSessionItOpensUntilTheOpenEnds) {
  session.add("/sessions/Song.ptx", {});
  proToolsRunning = true;
  QSignalSpy opening(&screen, &HomeScreenModel::openingChanged);
  // What Home says at each change (the fake open may end before openRecent returns).
  QStringList said;
  QObject::connect(&screen, &HomeScreenModel::openingChanged, &screen, [&] { said << screen.openingText(); });
  screen.openRecent("export", "/sessions/Song.ptx", "Song");
  settle();
  EXPECT_EQ(said, (QStringList{QStringLiteral("Opening \u201cSong\u201d in Pro Tools\u2026"), QString()}));
  EXPECT_EQ(chosen, std::vector<AppState>{AppState::exportScreen});
  EXPECT_TRUE(screen.openingText().isEmpty());
  EXPECT_EQ(opening.count(), 2);
  screen.openRecent("import", "/sessions/Gone.ptx", "Gone");
  settle();
  EXPECT_TRUE(screen.openingText().isEmpty()) << "a failed open says so in its dialog instead";
  EXPECT_FALSE(screen.sessionPickerError().isEmpty());
}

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

TEST_F(HomeScreenModelTest, RecentCardsSayTodayYesterdayOrTheMediumDate) {
  const QLocale previous;
  const std::vector<std::tuple<QLocale, QDateTime, QString>> cases{
      {QLocale(QLocale::English, QLocale::UnitedStates), now.addSecs(-14 * 3600), "Today · 3 tracks"},
      {QLocale(QLocale::English, QLocale::UnitedStates), now.addDays(-1), "Yesterday · 3 tracks"},
      {QLocale(QLocale::English, QLocale::UnitedStates), now.addDays(-2), "Dec 16, 2026 · 3 tracks"},
      {QLocale(QLocale::German, QLocale::Germany), now.addDays(-2), "16. Dez. 2026 · 3 tracks"},
  };
  for (const auto& [locale, openedAt, subtitle] : cases) {
    QLocale::setDefault(locale);
    const QVariantMap row = screen.recentRow({{"name", "Song"}, {"operation", "organize"}, {"tracksCount", 3},
                                              {"openedAt", openedAt}});
    EXPECT_EQ(row["subtitle"].toString(), subtitle);
    EXPECT_EQ(row["accessibleLabel"].toString(), "Song, opened for Organize. " + subtitle);
  }
  QLocale::setDefault(previous);
  EXPECT_EQ(screen.recentRow({{"name", "Old"}, {"operation", "dashboard"}})["tooltip"].toString(), "Reopen in ");
}

}  // namespace
}  // namespace orvin2
