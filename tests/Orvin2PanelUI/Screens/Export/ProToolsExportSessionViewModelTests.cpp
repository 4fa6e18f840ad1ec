// The export screen model on a Qt event loop: loading and its guards, the session-change notices,
// the route catalogue read again for another session, folders closed after the read, favourites
// that cannot travel, the list's edits and selection, and commits held while Pro Tools shows
// another session. Collaborators are fakes; reads run on worker threads as in the panel.
#include "Orvin2PanelUI/Screens/Export/ProToolsExportSessionViewModel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "Orvin2PanelUI/Screens/Export/DefaultTemplatePrints.h"
#include "Platform/Logging/LogCapture.h"
#include "tests/Orvin2PanelUI/Screens/Export/ExportModelFakes.h"
#include "tests/Orvin2PanelUI/Screens/Export/ExportModelRig.h"
#include "tests/Orvin2PanelUI/Screens/Export/ExportTestPrints.h"
#include "tests/VardaProToolsKit/Support/FakePTSLClient.h"

namespace orvin2 {
namespace {

using exporttest::driveUntil;
using exporttest::Rig;
using exporttest::ScriptedPTSL;
using exporttest::session;

using exporttest::category;
using exporttest::folder;
using exporttest::names;
using exporttest::print;
using exporttest::route;
using exporttest::track;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using varda::protools::SessionInfo;

TEST(ExportModelLoading, WithoutCollaboratorsTheLoadFailsAndNothingElseChanges) {
  ProToolsExportSessionViewModel model;
  QSignalSpy prints(&model, &ProToolsExportSessionViewModel::printsChanged);
  bool done = false;
  // The model and the flag are passed as parameters because a coroutine keeps its parameters in
  // its frame, whereas captures would go with the temporary lambda at its first suspension. The
  // other tests start their coroutines in the same way.
  [](ProToolsExportSessionViewModel& m, bool& flag) -> QCoro::Task<void> {
    co_await m.loadSession();
    flag = true;
  }(model, done);
  // There is no event loop to drive here: a load without collaborators has to finish before its
  // first suspension.
  ASSERT_TRUE(done);
  EXPECT_EQ(model.phase(), ProToolsExportSessionViewModel::Phase::failed);
  EXPECT_EQ(model.failureMessage().toStdString(), "Export isn\u2019t configured.");
  EXPECT_EQ(prints.count(), 0);
}

TEST(ExportModelLoading, ALoadReadsTracksMarkersRoutesAndAutomaticFavourites) {
  Rig rig;
  rig.sessions->publish(session("Song"));
  // The default template's name is what turns on the automatic favourites. They are made from the
  // category names below, with LV BUSS and LV FX giving "TV Mix", and "Full Mix" comes last.
  rig.settings->importSettings.templateName = std::string(kDefaultTemplateName);
  rig.settings->categories = {category("c1", "ACCAPPELLA"), category("c2", "INSTRUMENTAL"), category("c3", "LV BUSS"),
                              category("c4", "LV FX")};
  rig.ptsl->locations = {{1, "Verse", "00:01", "", true, "", 0}};
  QSignalSpy phase(&rig.model, &ProToolsExportSessionViewModel::phaseChanged);
  rig.attachAndLoad();
  EXPECT_EQ(rig.model.phase(), ProToolsExportSessionViewModel::Phase::ready);
  // Two changes for one load: into the loading phase and out of it to ready.
  EXPECT_EQ(phase.count(), 2);
  EXPECT_EQ(rig.model.loadedSession(), session("Song"));
  EXPECT_THAT(names(rig.model.sessionTracks()), ElementsAre("Song Drums", "Kick"));
  EXPECT_EQ(rig.model.markers(), (std::vector<MarkerOption>{{1, "Verse"}}));
  EXPECT_EQ(rig.model.routes().size(), 1u);
  EXPECT_THAT(names(rig.model.prints()), ElementsAre("Accappella", "Instrumental", "TV Mix", "Full Mix"));
  EXPECT_EQ(rig.model.settings().mixSource, route("Out 1-2", RouteOutputType::output, "Out 1-2"));
  EXPECT_THAT(rig.ptsl->calls(), Contains("close"));

  // A second load of the same session must recognise the automatic favourites it made before. With
  // fresh ids the selection and any reference to a print would be lost on every reload. The route
  // catalogue is not read again either.
  const auto ids = rig.model.prints().front().id;
  rig.load();
  EXPECT_EQ(rig.model.prints().front().id, ids);
  EXPECT_EQ(rig.discovery->catalogueReads, 1);
}

TEST(ExportModelLoading, AnOvertakenLoadPublishesNothing) {
  Rig rig;
  rig.sessions->publish(session("A"));
  rig.model.attach(rig.dependencies());
  // From here each session refresh blocks until it is released by its number, which lets the test
  // finish the loads in the opposite order to their start.
  rig.sessions->holdRefreshes();
  bool firstDone = false;
  bool secondDone = false;
  rig.start(firstDone);
  // The first load has to be waiting in its refresh before the second starts, otherwise the
  // numbers 1 and 2 would not be tied to a known load.
  driveUntil([&] { return rig.sessions->refreshes() == 1; });
  rig.sessions->publish(session("B"));
  rig.start(secondDone);
  rig.sessions->releaseRefresh(2);
  driveUntil([&] { return secondDone; });
  EXPECT_THAT(names(rig.model.sessionTracks()), ElementsAre("B Drums", "Kick"));
  // The spies are created after B has been published, so whatever they count can only come from
  // the overtaken load waking up late.
  QSignalSpy tracks(&rig.model, &ProToolsExportSessionViewModel::sessionTracksChanged);
  QSignalSpy loaded(&rig.model, &ProToolsExportSessionViewModel::loadedSessionChanged);
  rig.sessions->releaseRefresh(1);
  driveUntil([&] { return firstDone; });
  EXPECT_EQ(tracks.count(), 0);
  EXPECT_EQ(loaded.count(), 0);
  EXPECT_EQ(rig.model.loadedSession(), session("B"));
  // The one track list read belongs to B: the overtaken load notices it is stale after its refresh
  // and stops before asking for tracks.
  EXPECT_EQ(rig.ptsl->callCount("getTrackList"), 1u);
}

// Session `name` loaded, with one print of its own restored and selected.
void selectOwnPrintOf(Rig& rig, const std::string& name) {
  // The order matters: the session is published before the load that reads it, and the print is
  // restored after the load and then clicked by its id, which restore keeps.
  rig.sessions->publish(session(name));
  rig.attachAndLoad();
  auto mine = print("Mine");
  ExportData data;
  data.prints = {mine};
  rig.model.restore(data);
  rig.model.handlePrintClick(mine.id, false);
}

// Print pressed while the session is still being read would build a job over no tracks, or over
// the session read before: it waits, saying why, and the reason goes once the read has ended.
TEST(ExportModelLoading, PrintWaitsUntilTheSessionReadEnds) {
  Rig rig;
  selectOwnPrintOf(rig, "A");
  ASSERT_FALSE(rig.model.printDisabledReason());

  QSignalSpy reason(&rig.model, &ProToolsExportSessionViewModel::printDisabledReasonChanged);
  // Refreshes are held only now, after the helper's own load has used the first one. The load
  // under test is therefore refresh number 2.
  rig.sessions->holdRefreshes();
  bool done = false;
  rig.start(done);
  driveUntil([&] { return rig.sessions->refreshes() == 2; });
  EXPECT_EQ(rig.model.printDisabledReason(), "Reading the session\u2026");
  EXPECT_EQ(reason.count(), 1);
  // printSelection reports a refusal through its result. processAll returns nothing, so the empty
  // list of commits is the evidence for both.
  EXPECT_FALSE(rig.model.printSelection());
  rig.model.processAll();
  EXPECT_THAT(rig.committed, IsEmpty());

  rig.sessions->releaseRefresh(2);
  driveUntil([&] { return done; });
  EXPECT_FALSE(rig.model.printDisabledReason());
  // Exactly one commit in total: the presses refused during the read were dropped, not queued to
  // run when it ended.
  EXPECT_TRUE(rig.model.printSelection());
  EXPECT_EQ(rig.committed.size(), 1u);
}

TEST(ExportModelLoading, SessionChangesShowTheNoticeAndHoldTheCommit) {
  Rig rig;
  selectOwnPrintOf(rig, "A");
  EXPECT_FALSE(rig.model.printDisabledReason());

  QSignalSpy notice(&rig.model, &ProToolsExportSessionViewModel::sessionChangeNoticeChanged);
  QSignalSpy open(&rig.model, &ProToolsExportSessionViewModel::openSessionChanged);
  rig.sessions->publish(session("B"));
  driveUntil([&] { return open.count() == 1; });
  // Publishing an equal session again must not signal. The events are processed before the count
  // is checked, so that a queued notification would have had its chance to arrive.
  rig.sessions->publish(session("B"));
  QCoreApplication::processEvents();
  EXPECT_EQ(open.count(), 1);
  EXPECT_EQ(notice.count(), 1);
  const std::string switched = "Pro Tools switched to \u201CB\u201D. These prints were read from \u201CA\u201D.";
  EXPECT_EQ(rig.model.sessionChangeNotice(), switched);
  // The notice doubles as the reason for the disabled button, so both places say the same thing.
  EXPECT_EQ(rig.model.printDisabledReason(), switched);
  EXPECT_FALSE(rig.model.printSelection());
  rig.model.processAll();
  EXPECT_THAT(rig.committed, IsEmpty());

  // Closing the session is also a change, with its own wording, since there is no new session to
  // name.
  rig.sessions->publish(std::nullopt);
  driveUntil([&] { return open.count() == 2; });
  EXPECT_EQ(rig.model.sessionChangeNotice(), "\u201CA\u201D is no longer open in Pro Tools. These prints were read from it.");

  // Going back to the session the prints were read from lifts the hold without a reload, and the
  // single commit shows that nothing was sent while B or no session was open.
  rig.sessions->publish(session("A"));
  driveUntil([&] { return open.count() == 3; });
  EXPECT_TRUE(rig.model.printSelection());
  EXPECT_THAT(rig.committed, ElementsAre("A: 1 print"));
}

TEST(ExportModelRoutes, ALoadOfAnotherSessionReadsTheCatalogueAgain) {
  Rig rig;
  rig.sessions->publish(session("A"));
  rig.discovery->routes = {route("Bus A", RouteOutputType::bus, "Out 1-2")};
  rig.attachAndLoad();
  // The fake's routes are changed before the second load, so finding the new ones in the model
  // proves a real read and not a kept catalogue.
  rig.discovery->routes = {route("Bus B", RouteOutputType::bus, "Out 1-2")};
  rig.sessions->publish(session("B"));
  rig.model.clearSessionPrints();
  rig.load();
  EXPECT_EQ(rig.discovery->catalogueReads, 2);
  EXPECT_EQ(rig.model.routes(), rig.discovery->routes);
  // The catalogue is tied to the session it was read from. Loading B a second time finds it
  // current and the count stays at 2.
  rig.load();
  EXPECT_EQ(rig.discovery->catalogueReads, 2);
}

// After a switch, a reading of the new session replaces the old one's folder inputs and track
// outputs even when it has none; an empty refresh of the same session keeps what it had.
TEST(ExportModelRoutes, AnotherSessionsEmptyReadingDropsTheOldFolderInputsAndTrackOutputs) {
  Rig rig;
  rig.sessions->publish(session("A"));
  rig.discovery->routes = {route("Drum Bus", RouteOutputType::bus, "Out 1-2")};
  rig.discovery->inputs = {{"Drums", "Drum Bus"}};
  rig.discovery->io = {{"Kick", TrackIO{.output = "Drum Bus"}}};
  rig.attachAndLoad();
  ASSERT_EQ(rig.model.folderInputs().size(), 1u);
  ASSERT_EQ(rig.model.trackOutputs().size(), 1u);

  // The readings are emptied while A is still open. An empty answer for the same session may be a
  // failed reading, so the model keeps what it holds.
  rig.discovery->inputs.clear();
  rig.discovery->io.clear();
  bool refreshed = false;
  [](ProToolsExportSessionViewModel& m, bool& flag) -> QCoro::Task<void> {
    co_await m.discoverRouteCatalogue();
    flag = true;
  }(rig.model, refreshed);
  driveUntil([&] { return refreshed; });
  EXPECT_EQ(rig.model.folderInputs().size(), 1u) << "an empty refresh of the same session keeps its reading";
  EXPECT_EQ(rig.model.trackOutputs().size(), 1u);

  rig.discovery->routes = {route("Bus B", RouteOutputType::bus, "Out 1-2")};
  rig.sessions->publish(session("B"));
  rig.model.clearSessionPrints();
  rig.load();
  // The three reads are A's load, the explicit refresh and B's load. The last must have happened
  // for the empty results below to mean that A's readings were replaced.
  EXPECT_EQ(rig.discovery->catalogueReads, 3);
  EXPECT_TRUE(rig.model.folderInputs().empty()) << "A's folder inputs survived B's reading";
  EXPECT_TRUE(rig.model.trackOutputs().empty());
  EXPECT_TRUE(rig.model.trackIO().empty());
}

// A route read waiting on the helper when the model goes is stopped with it: no worker outlives it.
TEST(ExportModelRoutes, TheModelsEndStopsItsRouteReadUnderWay) {
  // A route read that never finishes by itself. It counts its entry and its exit, so the test can
  // tell a worker that was stopped from one still waiting; the counters are atomic because the
  // worker writes them while the test thread polls.
  class HeldRoutes final : public exporttest::FakeRouteDiscovery {
   public:
    std::atomic<int> begun = 0;
    std::atomic<int> stopped = 0;
    RouteDiscoveryReading<std::vector<RouteOutput>> discoverAllRoutes(std::stop_token stop) override {
      ++begun;
      std::mutex mutex;
      // The wait that takes a stop token exists only on condition_variable_any. The predicate is
      // constantly false, so a stop request is the one thing that ends the wait.
      std::condition_variable_any never;
      std::unique_lock lock(mutex);
      never.wait(lock, stop, [] { return false; });
      ++stopped;
      return {};
    }
  };
  Rig rig;
  rig.sessions->publish(session("A"));
  auto held = std::make_shared<HeldRoutes>();
  auto deps = rig.dependencies();
  deps.routeDiscovery = held;
  // The model lives on the heap, separate from the rig's own, so that the test can destroy it in
  // the middle of a read.
  auto model = std::make_unique<ProToolsExportSessionViewModel>();
  model->attach(deps);
  [](ProToolsExportSessionViewModel& m) -> QCoro::Task<void> { co_await m.discoverRouteCatalogue(); }(*model);
  // The worker must be inside the read before the model goes, or the stop could arrive before
  // there was anything to stop.
  driveUntil([&] { return held->begun == 1; });
  model.reset();
  driveUntil([&] { return held->stopped == 1; });
  EXPECT_EQ(held->stopped, 1);
}

TEST(ExportModelRoutes, ClosedFoldersAreOpenedForTheReadAndClosedAfterEvenAnEmptyOne) {
  Rig rig;
  rig.sessions->publish(session("A"));
  // The fake keeps reporting Drums as closed whatever it is told, so each catalogue read has to
  // open it again, and the open and closed calls can be counted per read.
  rig.ptsl->onGetTrackList([] {
    auto closed = folder("Drums");
    closed.isOpen = false;
    return std::vector<varda::protools::Track>{closed, track("Kick", "Drums")};
  });
  rig.attachAndLoad();
  // The load has already read one route. Emptying the fake now makes the second read come back
  // with nothing, the case in which closing the folders could be forgotten.
  rig.discovery->routes.clear();
  bool done = false;
  [](ProToolsExportSessionViewModel& m, bool& flag) -> QCoro::Task<void> {
    co_await m.discoverRouteCatalogue();
    flag = true;
  }(rig.model, done);
  driveUntil([&] { return done; });
  const auto calls = rig.ptsl->calls();
  // Two opens and two closes: one pair for the load and one for the explicit read. The route from
  // the first read is still there afterwards, as an empty answer does not replace it.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "setTrackOpenState Drums open"), 2);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "setTrackOpenState Drums closed"), 2);
  EXPECT_EQ(rig.model.routes().size(), 1u);
}

TEST(ExportModelFavorites, FavouritesThatCannotTravelAreLoggedByNameAfterOneCopyIsKept) {
  Rig rig;
  rig.sessions->publish(session("A"));
  rig.settings->categories = {category("d", "Drums", {"Drums"})};
  // A favourite travels between sessions through its category's folder. This one has only a loose
  // track, so nothing could find it again elsewhere, while the Drums folder of the next print
  // matches the category.
  auto loose = print("Loose tracks", {track("Kick")});
  loose.favorite = true;
  auto byFolder = print("Drum stem", {folder("Drums")});
  byFolder.favorite = true;
  rig.library->stored = {loose, byFolder};
  // The capture has to be in place before the load, because the message is logged during it.
  platform::LogCapture logs;
  rig.attachAndLoad();
  // The copy is kept before the library is replaced, so the dropped favourite can still be
  // recovered from it.
  EXPECT_THAT(rig.library->events, ElementsAre("keepCopy", "replace"));
  EXPECT_THAT(names(rig.library->stored), ElementsAre("Drum stem"));
  EXPECT_THAT(logs.messages(), Contains(HasSubstr("'Loose tracks' dropped")));
  rig.load();
  // The next load finds nothing more to drop and makes no second copy, which leaves the one
  // holding the dropped print as it was.
  EXPECT_EQ(rig.library->copiesKept, 1);
}

TEST(ExportModelList, RenameSelectionRemovalAndToggles) {
  Rig rig;
  rig.sessions->publish(session("A"));
  rig.settings->importSettings.templateName = std::string(kDefaultTemplateName);
  rig.settings->categories = {category("c3", "LV BUSS"), category("c4", "LV FX")};
  rig.attachAndLoad();
  ASSERT_THAT(names(rig.model.prints()), ElementsAre("TV Mix", "Full Mix"));
  ExportData job;
  job.prints = {print("One"), print("Two"), print("Three")};
  rig.model.restore(job);
  const auto order = rig.model.printDisplayOrder();
  ASSERT_EQ(order.size(), 5u);

  // A plain click selects one print and sets the anchor. The second click extends from it, so
  // positions 1 to 3 are selected and the anchor stays at 1.
  rig.model.handlePrintClick(order[1], false);
  rig.model.handlePrintClick(order[3], true);
  EXPECT_EQ(rig.model.selectedPrintIDs(), (PrintIDSet{order[1], order[2], order[3]}));
  EXPECT_EQ(rig.model.printsAnchor(), order[1]);

  QSignalSpy printsChanged(&rig.model, &ProToolsExportSessionViewModel::printsChanged);
  const auto two = rig.model.prints()[1];
  // Names are trimmed before they are compared, so "Two " is no change and sends no signal.
  rig.model.renamePrint(two.id, "Two ");
  EXPECT_EQ(printsChanged.count(), 0);
  rig.model.renamePrint(two.id, "Second");
  EXPECT_EQ(printsChanged.count(), 1);
  // An edited print keeps its id but goes to the end of the session prints. The toggle of "One"
  // below moves it behind "Three" in the same way.
  EXPECT_EQ(rig.model.sessionPrints().back().name, "Second");
  EXPECT_EQ(rig.model.sessionPrints().back().id, two.id);

  const auto tv = rig.model.categoryPrints().front();
  // An automatic mix is rebuilt from the categories on each load, so removing it must also record
  // its key as dismissed. The load further down shows that it stays away.
  rig.model.removePrints({tv.id, two.id});
  EXPECT_TRUE(rig.library->dismissed.contains("template-mix:TV Mix"));
  EXPECT_FALSE(rig.model.selectedPrintIDs().contains(two.id));
  EXPECT_THAT(names(rig.model.prints()), ElementsAre("One", "Three", "Full Mix"));
  rig.load();
  EXPECT_THAT(names(rig.model.prints()), ElementsAre("One", "Three", "Full Mix"));

  const auto one = rig.model.prints()[0];
  rig.model.toggleMode(one.id);
  EXPECT_THAT(names(rig.model.prints()), ElementsAre("Three", "One", "Full Mix"));
  EXPECT_EQ(rig.model.prints()[1].mode, Mode::mute);
  EXPECT_EQ(rig.model.prints()[1].id, one.id);
}

// Renaming an automatic favourite stores it under its new name and retires the mix it came from:
// the list shows one print with its id, now and after the next load, never the mix again beside it.
TEST(ExportModelList, RenamingAnAutomaticFavouriteListsItOnceUnderItsNewName) {
  Rig rig;
  rig.sessions->publish(session("A"));
  rig.settings->importSettings.templateName = std::string(kDefaultTemplateName);
  rig.settings->categories = {category("c3", "LV BUSS"), category("c4", "LV FX")};
  rig.attachAndLoad();
  ASSERT_THAT(names(rig.model.prints()), ElementsAre("TV Mix", "Full Mix"));
  // A copy, not a reference: the rename rebuilds the list, and the id is needed afterwards for the
  // comparison.
  const Print tv = rig.model.prints().front();

  rig.model.renamePrint(tv.id, "Broadcast");
  EXPECT_THAT(names(rig.model.prints()), ElementsAre("Broadcast", "Full Mix"));
  EXPECT_EQ(rig.model.prints().front().id, tv.id);
  // The rename carries the mix's mode over with its id. If the old key were not dismissed, the
  // next load would build "TV Mix" again beside "Broadcast".
  EXPECT_EQ(rig.model.prints().front().mode, Mode::mute);
  EXPECT_TRUE(rig.library->dismissed.contains("template-mix:TV Mix"));
  rig.load();
  EXPECT_THAT(names(rig.model.prints()), ElementsAre("Broadcast", "Full Mix"));

  // A toggle keeps the name: the mix stays listed, once, as the saved favourite.
  const Print full = rig.model.prints().back();
  rig.model.toggleIndividualTracks(full.id);
  EXPECT_THAT(names(rig.model.prints()), ElementsAre("Broadcast", "Full Mix"));
  EXPECT_FALSE(rig.library->dismissed.contains("template-mix:Full Mix"));
}

TEST(ExportModelDraft, CreatingSavesAUniqueNameAndSelectsTheNewPrint) {
  Rig rig;
  rig.sessions->publish(session("A"));
  rig.attachAndLoad();
  ExportData job;
  // The existing print is in lower case to show that names are compared without regard to case: "
  // Drums " is trimmed, collides with "drums" and is saved as "Drums_1".
  job.prints = {print("drums")};
  rig.model.restore(job);
  rig.model.beginCreate();
  EXPECT_TRUE(rig.model.isEditorPresented());
  rig.model.draftStore().setName("  Drums ");
  // Clicking a folder picks the tracks inside it too, so one click gives both "A Drums" and
  // "Kick".
  rig.model.handleDraftTrackClick("A Drums", false);
  EXPECT_EQ(rig.model.draft().trackNames, (std::set<std::string>{"A Drums", "Kick"}));
  rig.model.commitDraft();
  EXPECT_FALSE(rig.model.isEditorPresented());
  const auto& created = rig.model.sessionPrints().back();
  EXPECT_EQ(created.name, "Drums_1");
  EXPECT_THAT(names(created.tracks), ElementsAre("A Drums", "Kick"));
  EXPECT_EQ(rig.model.lastCreatedPrintID(), created.id);
  EXPECT_TRUE(rig.model.selectedPrintIDs().contains(created.id));
}

TEST(ExportModelSettings, SeedingRealignsFormatsUntilTheUserChangesThem) {
  Rig rig;
  rig.model.attach(rig.dependencies());
  rig.settings->defaults.routeOutput = route("Stems Bus", RouteOutputType::bus);
  // Seeding without a session gives the format 44100. The later load realigns it to the session's
  // 48000 but leaves the mix source alone, because one set in the defaults counts as chosen by the
  // user.
  rig.model.seedSettingsFromDefaults();
  EXPECT_TRUE(rig.model.isMixSourceUserChosen());
  EXPECT_EQ(rig.model.settings().formats.at(0).sampleRate, 44100);
  rig.sessions->publish(session("A"));
  rig.load();
  EXPECT_EQ(rig.model.settings().formats.at(0).sampleRate, 48000);
  EXPECT_EQ(rig.model.settings().mixSource, route("Stems Bus", RouteOutputType::bus));

  rig.sessions->publish(std::nullopt);
  rig.model.seedSettingsFromDefaults();
  // Adding a format marks the formats as the user's own. The same load that realigned them before
  // now leaves the first at 44100.
  rig.model.addFormat();
  rig.sessions->publish(session("A"));
  rig.load();
  EXPECT_EQ(rig.model.settings().formats.at(0).sampleRate, 44100);
  EXPECT_EQ(rig.model.overridesSummary(), "None have per-print overrides.");
}

}  // namespace
}  // namespace orvin2

namespace orvin2 {
namespace {

// Answers the selection questions from two plain fields. They are set only between shortcut calls,
// each of which waits for its outcome, so no read is under way while they change.
class SelectionPTSL : public ScriptedPTSL {
 public:
  std::vector<varda::protools::Track> selected;
  std::optional<varda::protools::TimelineRange> range;
  std::vector<varda::protools::Track> getSelectedTracks(std::stop_token) override { return selected; }
  std::optional<varda::protools::TimelineRange> getTimelineSelection(std::stop_token) override { return range; }
};

ShortcutPrintOutcome shortcut(ProToolsExportSessionViewModel& model, std::shared_ptr<varda::protools::PTSLClient> ptsl,
                              bool individual, bool solo, bool whole, std::optional<std::string> typed) {
  // The empty optional serves as the "not finished" flag: the event loop is driven until the
  // coroutine has written an outcome.
  std::optional<ShortcutPrintOutcome> outcome;
  [](ProToolsExportSessionViewModel& m, std::shared_ptr<varda::protools::PTSLClient> client, bool i, bool s, bool w,
     std::optional<std::string> name, std::optional<ShortcutPrintOutcome>& out) -> QCoro::Task<void> {
    // Plays the name prompt: a value is the name typed, nullopt is the prompt cancelled. The
    // lambda is a local of the outer coroutine and so outlives the await that calls it, keeping
    // its captured name valid.
    auto asking = [name]() -> QCoro::Task<std::optional<std::string>> { co_return name; };
    QCoro::Task<ShortcutPrintOutcome> making = m.createPrintFromSelection(client, i, s, w, asking);
    out = co_await making;
  }(model, std::move(ptsl), individual, solo, whole, std::move(typed), outcome);
  driveUntil([&] { return outcome.has_value(); });
  return *outcome;
}

TEST(ExportModelShortcuts, SelectionPrintsAndTheirOutcomes) {
  Rig rig;
  rig.sessions->publish(session("A"));
  rig.attachAndLoad();
  auto ptsl = std::make_shared<SelectionPTSL>();
  EXPECT_EQ(shortcut(rig.model, ptsl, false, true, false, std::nullopt), ShortcutPrintOutcome::nothingSelected());

  ptsl->selected = {track("Bass")};
  // Start and end are equal, which is only a cursor position. The print is made without a range,
  // as its empty start time shows.
  ptsl->range = varda::protools::TimelineRange{"00:00:05:00", "00:00:05:00"};
  // A single track lends its name to the print, so nobody is asked and the nullopt does not
  // cancel. With solo false the print is a mute.
  EXPECT_EQ(shortcut(rig.model, ptsl, false, false, false, std::nullopt), ShortcutPrintOutcome::created("Bass", 1));
  const auto bass = rig.model.sessionPrints().back();
  EXPECT_EQ(bass.mode, Mode::mute);
  EXPECT_TRUE(bass.startTime.empty());
  EXPECT_TRUE(rig.model.selectedPrintIDs().contains(bass.id));

  ptsl->selected = {track("Kick"), track("Snare")};
  // Two tracks offer no obvious name, so the prompt is used and its cancellation ends the attempt
  // without a print.
  EXPECT_EQ(shortcut(rig.model, ptsl, false, true, false, std::nullopt), ShortcutPrintOutcome::cancelled());
  // The outcome repeats the typed name and the number of tracks, while the stored print gets the
  // free name "Bass_1".
  EXPECT_EQ(shortcut(rig.model, ptsl, false, true, false, "Bass"), ShortcutPrintOutcome::created("Bass", 2));
  EXPECT_EQ(rig.model.sessionPrints().back().name, "Bass_1");
  // A whole-session print ignores the two selected tracks, hence the 0, and brings its own name,
  // so no prompt is needed.
  EXPECT_EQ(shortcut(rig.model, ptsl, false, true, true, std::nullopt), ShortcutPrintOutcome::created("Full Mix", 0));
  // Session A is still the one loaded and open, so the call leaves its three prints in place.
  rig.model.clearSessionPrints();
  EXPECT_EQ(rig.model.sessionPrints().size(), 3u);
}

TEST(ExportModelTracks, ARefreshOfTheSameSessionPrunesPrintsAndShowingHiddenTracksPicksThem) {
  Rig rig;
  rig.sessions->publish(session("A"));
  rig.attachAndLoad();
  ExportData job;
  // "Gone" is not among the session's tracks. The refresh removes it from the print and keeps the
  // print with what remains.
  job.prints = {print("Both", {track("Kick"), track("Gone")})};
  rig.model.restore(job);
  bool done = false;
  [](ProToolsExportSessionViewModel& m, bool& flag) -> QCoro::Task<void> {
    QCoro::Task<void> refreshing = m.refreshSessionTracks();
    co_await refreshing;
    flag = true;
  }(rig.model, done);
  driveUntil([&] { return done; });
  EXPECT_THAT(names(rig.model.sessionPrints().at(0).tracks), ElementsAre("Kick"));

  // From now on the folder holds a hidden track as well, and it takes the load below to bring it
  // into the model.
  rig.ptsl->onGetTrackList([] {
    auto room = track("Room", "Drums");
    room.isHidden = true;
    return std::vector<varda::protools::Track>{folder("Drums"), track("Kick", "Drums"), room};
  });
  rig.load();
  rig.model.beginCreate();
  rig.model.handleDraftTrackClick("Drums", false);
  // The hidden Room is left out of the count while it cannot be seen: the folder and Kick make 2.
  // Showing all tracks then adds it to the selection, because its folder was already picked.
  EXPECT_EQ(rig.model.draftSelectedTrackCount(), 2);
  rig.model.setTrackVisibility(TrackVisibility::all);
  EXPECT_EQ(rig.model.draft().trackNames, (std::set<std::string>{"Drums", "Kick", "Room"}));
  EXPECT_EQ(rig.model.draftSelectedTrackCount(), 3);
}

}  // namespace
}  // namespace orvin2

namespace orvin2 {
namespace {

TEST(ExportModelFavorites, StarringAndUnstarringKeepTheId) {
  Rig rig;
  rig.sessions->publish(session("A"));
  rig.settings->mode = ExportCategorySourceMode::folders;
  rig.settings->categories = {category("d", "Drums", {"A Drums"})};
  rig.attachAndLoad();
  auto withCategory = print("Drum stem", {track("Kick")});
  // The category is what makes this print fit to be a favourite. "Loose" has none, so starring it
  // stores nothing.
  withCategory.categories = rig.settings->categories;
  ExportData job;
  job.prints = {withCategory, print("Loose")};
  rig.model.restore(job);

  rig.model.toggleFavorite(rig.model.prints()[1].id);
  EXPECT_TRUE(rig.library->stored.empty());
  rig.model.toggleFavorite(withCategory.id);
  ASSERT_EQ(rig.library->stored.size(), 1u);
  // The library keeps no tracks, as they belong to one session. The listed favourite gets them
  // back from the category's folder, so it shows "A Drums" and "Kick" although only Kick was there
  // at first.
  EXPECT_TRUE(rig.library->stored[0].tracks.empty());
  EXPECT_THAT(names(rig.model.favoritePrints()), ElementsAre("Drum stem"));
  EXPECT_THAT(names(rig.model.favoritePrints()[0].tracks), ElementsAre("A Drums", "Kick"));

  rig.model.toggleFavorite(withCategory.id);
  EXPECT_TRUE(rig.library->stored.empty());
  // Unstarring returns the print to the custom ones, at the end and under the same id, so a
  // selection pointing at it stays valid.
  EXPECT_THAT(names(rig.model.customPrints()), ElementsAre("Loose", "Drum stem"));
  EXPECT_EQ(rig.model.customPrints()[1].id, withCategory.id);
}

}  // namespace
}  // namespace orvin2
