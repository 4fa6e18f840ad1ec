// A session's custom prints are kept with that session: made in the print editor of the real export
// model, they are written to the real print library file beside the favourites, under the session's
// file, and come back when the export workflow is entered again and when a new panel (a new
// library over the same file, as at the next launch) opens the same session; another session shows
// only its own; a print loses the tracks the session no longer has; the session-change banner's
// Reload forgets them for good; a library file from before sessions kept their prints reads as
// before and keeps its favourites. The model's other collaborators are faked (ExportModelRig).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Orvin2PanelUI/CoreManagers/PrintLibraryManager.h"
#include "Orvin2PanelUI/CoreServices/Persistence/BackgroundPersister.h"
#include "Orvin2PanelUI/CoreServices/Persistence/BackgroundWriterPool.h"
#include "Orvin2PanelUI/CoreServices/PrintLibrary/PrintLibraryStore.h"
#include "Orvin2PanelUI/Models/Export/PrintLibrarySnapshot.h"
#include "Orvin2PanelUI/PanelShell/ExportPrintLibrary.h"
#include "Orvin2PanelUI/Screens/Export/PrintsListScreen.h"
#include "Platform/Coding/BinaryPropertyList.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "tests/Orvin2PanelUI/Screens/Export/ExportModelRig.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;
using exporttest::names;
using exporttest::session;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Phase = ProToolsExportSessionViewModel::Phase;

class SessionPrintsKeptTest : public ::testing::Test {
 protected:
  // One panel: the export model over the process's print library on the test's file.
  struct Panel {
    std::shared_ptr<PrintLibraryManager> manager;
    exporttest::Rig rig;
  };

  // `library`: the process's library, when another panel of the same process has it already.
  std::unique_ptr<Panel> openPanel(const std::string& sessionName, std::shared_ptr<PrintLibraryManager> library = {}) {
    auto panel = std::make_unique<Panel>();
    panel->manager = library ? std::move(library)
                             : std::make_shared<PrintLibraryManager>(std::make_shared<PrintLibraryStore>(file_),
                                                                     std::make_unique<BackgroundPersister>(pool_));
    panel->rig.ptsl->onGetTrackList([this, sessions = panel->rig.sessions] {
      const auto open = sessions->currentSession();
      if (!open) throw std::runtime_error("no session");
      return tracks_.at(open->name);
    });
    panel->rig.sessions->publish(session(sessionName));
    ProToolsExportSessionViewModel::Dependencies dependencies = panel->rig.dependencies();
    dependencies.printLibrary = std::make_shared<ExportPrintLibrary>(panel->manager);
    panel->rig.model.attach(std::move(dependencies));
    panel->rig.load();
    return panel;
  }

  // Makes a custom print in the print editor.
  static void makePrint(Panel& panel, const std::string& name, const std::vector<std::string>& tracks) {
    auto& model = panel.rig.model;
    model.beginCreate();
    model.draftStore().setName(QString::fromStdString(name));
    model.selectDraftTracks(tracks);
    model.commitDraft();
  }

  // "Name: track, track" for each custom print the list shows.
  static std::vector<std::string> customPrints(const Panel& panel) {
    std::vector<std::string> shown;
    for (const Print& print : panel.rig.model.customPrints()) {
      std::string line = print.name + ":";
      for (const std::string& track : names(print.tracks)) line += " " + track;
      shown.push_back(line);
    }
    return shown;
  }

  // Waits (in real time, bounded) for the library's writes to reach the file.
  static void settle(const Panel& panel) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (panel.manager->pendingWrites() != 0 && std::chrono::steady_clock::now() < limit) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_EQ(panel.manager->pendingWrites(), 0);
  }

  // The session prints the file holds, by session file, as names.
  std::map<std::string, std::vector<std::string>> storedSessionPrints() {
    std::map<std::string, std::vector<std::string>> stored;
    for (const auto& [sessionFile, prints] : PrintLibraryStore(file_).load().sessionPrints) {
      stored[sessionFile] = names(prints);
    }
    return stored;
  }

  static std::string fileOf(const std::string& sessionName) { return session(sessionName).path->string(); }

  ::testsupport::TemporaryFolder folder_{"session-prints"};
  fs::path file_ = folder_.path() / "container" / "prints.orvinbin";
  BackgroundWriterPool pool_;
  std::map<std::string, std::vector<varda::protools::Track>> tracks_{
      {"Song", {exporttest::track("Kick"), exporttest::track("Snare"), exporttest::track("Keys")}},
      {"Other", {exporttest::track("Vox")}}};
};

TEST_F(SessionPrintsKeptTest, ASessionsCustomPrintsComeBackWithItAndOnlyWithIt) {
  auto first = openPanel("Song");
  makePrint(*first, "Drums", {"Kick", "Snare"});
  makePrint(*first, "Keys Only", {"Keys"});
  ASSERT_THAT(customPrints(*first), ElementsAre("Drums: Kick Snare", "Keys Only: Keys"));

  // Leaving the export workflow and entering it again: the navigator's step, then the screen's load.
  first->rig.model.clearSessionPrints();
  EXPECT_THAT(customPrints(*first), IsEmpty());
  first->rig.load();
  EXPECT_THAT(customPrints(*first), ElementsAre("Drums: Kick Snare", "Keys Only: Keys"));

  // Another session shows only its own prints; the first one's come back with it.
  first->rig.sessions->publish(session("Other"));
  first->rig.load();
  EXPECT_THAT(customPrints(*first), IsEmpty());
  makePrint(*first, "Vocal", {"Vox"});
  first->rig.sessions->publish(session("Song"));
  first->rig.load();
  EXPECT_THAT(customPrints(*first), ElementsAre("Drums: Kick Snare", "Keys Only: Keys"));
  settle(*first);
  EXPECT_EQ(storedSessionPrints(), (std::map<std::string, std::vector<std::string>>{
                                       {fileOf("Other"), {"Vocal"}}, {fileOf("Song"), {"Drums", "Keys Only"}}}));

  // The panel closes; the next one, over the same file, finds them on the same session.
  first.reset();
  auto second = openPanel("Song");
  EXPECT_THAT(customPrints(*second), ElementsAre("Drums: Kick Snare", "Keys Only: Keys"));

  // The user deleted Snare in Pro Tools: the print keeps the tracks the session still has.
  std::erase_if(tracks_.at("Song"), [](const varda::protools::Track& track) { return track.name == "Snare"; });
  second->rig.load();
  EXPECT_THAT(customPrints(*second), ElementsAre("Drums: Kick", "Keys Only: Keys"));
  settle(*second);
  ASSERT_EQ(PrintLibraryStore(file_).load().sessionPrints.at(fileOf("Song")).front().tracks.size(), 1u);
}

// Two panels of one Pro Tools process on the same session share the library: what one makes is
// never written over by the other, which has changed nothing, and shows in it at its next load.
TEST_F(SessionPrintsKeptTest, TwoPanelsOnOneSessionNeverWriteOverEachOthersPrints) {
  auto first = openPanel("Song");
  auto second = openPanel("Song", first->manager);
  makePrint(*first, "Drums", {"Kick", "Snare"});

  // The other panel's routing pickers read the tracks again: its prints list is rebuilt.
  bool refreshed = false;
  [](ProToolsExportSessionViewModel& model, bool& done) -> QCoro::Task<void> {
    co_await model.refreshSessionTracks();
    done = true;
  }(second->rig.model, refreshed);
  exporttest::driveUntil([&] { return refreshed; });
  EXPECT_THAT(names(first->manager->sessionPrints(fileOf("Song"))), ElementsAre("Drums"));

  second->rig.load();
  EXPECT_THAT(customPrints(*second), ElementsAre("Drums: Kick Snare"));
  makePrint(*second, "Keys Only", {"Keys"});
  first->rig.load();
  EXPECT_THAT(customPrints(*first), ElementsAre("Drums: Kick Snare", "Keys Only: Keys"));
}

// The banner that says Pro Tools has another session open offers Reload, which "clears this
// session's custom prints": they are gone from the list and from the library, and the other
// session's stay.
TEST_F(SessionPrintsKeptTest, TheSessionChangeBannersReloadForgetsTheShownSessionsCustomPrints) {
  auto panel = openPanel("Other");
  makePrint(*panel, "Vocal", {"Vox"});
  panel->rig.sessions->publish(session("Song"));
  panel->rig.load();
  makePrint(*panel, "Drums", {"Kick", "Snare"});
  makePrint(*panel, "Keys Only", {"Keys"});

  panel->rig.sessions->publish(session("Other"));
  exporttest::driveUntil([&] { return panel->rig.model.sessionChangeNotice().has_value(); });
  platform::VirtualClock clock;
  PrintsListScreen list(panel->rig.model, clock);
  list.reload();
  exporttest::driveUntil([&] {
    return panel->rig.model.phase() == Phase::ready && panel->rig.model.loadedSession() == session("Other");
  });
  EXPECT_THAT(customPrints(*panel), ElementsAre("Vocal: Vox")) << "the open session's own";

  panel->rig.sessions->publish(session("Song"));
  panel->rig.load();
  EXPECT_THAT(customPrints(*panel), IsEmpty());
  settle(*panel);
  EXPECT_EQ(storedSessionPrints(), (std::map<std::string, std::vector<std::string>>{{fileOf("Other"), {"Vocal"}}}));
}

// A library file written before sessions kept their prints (the five keys of old): its favourite
// shows, no session has prints, and the first custom print is written beside what it held.
TEST_F(SessionPrintsKeptTest, ALibraryFileFromBeforeSessionsKeptTheirPrintsReadsAsBefore) {
  Print favorite = exporttest::print("Stems For Mastering", {exporttest::track("Kick")});
  favorite.favorite = true;
  const platform::Value old(platform::Dictionary{{"favorites", platform::Array{favorite.encode()}},
                                                 {"presets", platform::Array{}},
                                                 {"dismissedCategoryIDs", platform::Array{"template-mix:TV Mix"}},
                                                 {"archivedFavorites", platform::Array{}},
                                                 {"isFavoritesArchived", false}});
  const platform::Data bytes = platform::BinaryPropertyList::encode(old);
  fs::create_directories(file_.parent_path());
  std::ofstream(file_, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));

  auto panel = openPanel("Song");
  EXPECT_THAT(names(panel->rig.model.favoritePrints()), ElementsAre("Stems For Mastering"));
  EXPECT_THAT(customPrints(*panel), IsEmpty());
  makePrint(*panel, "Drums", {"Kick", "Snare"});
  settle(*panel);
  const PrintLibrarySnapshot stored = PrintLibraryStore(file_).load();
  EXPECT_THAT(names(stored.favorites), ElementsAre("Stems For Mastering"));
  EXPECT_THAT(stored.dismissedCategoryIDs, ElementsAre("template-mix:TV Mix"));
  ASSERT_EQ(stored.sessionPrints.size(), 1u);
  EXPECT_THAT(names(stored.sessionPrints.at(fileOf("Song"))), ElementsAre("Drums"));
}

}  // namespace
}  // namespace orvin2
