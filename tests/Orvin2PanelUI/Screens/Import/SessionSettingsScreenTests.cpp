// The session settings screen's upkeep without a window, over the real import model: a settings
// change re-adopts only what changed, a session opening clears the rescan note and ends the
// no-source question, a category change re-categorises the selection and forgets its routes, and a
// route given to a large selection refreshes the rows once.
#include <gmock/gmock.h>

#include <QAbstractItemModel>
#include <QSignalSpy>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <atomic>
#include <thread>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <optional>
#include <vector>

#include "Orvin2PanelUI/CoreDAW/ProTools/ProToolsTemplateCatalog.h"
#include "Orvin2PanelUI/Screens/Import/ProToolsImportSessionViewModel.h"
#include "Orvin2PanelUI/Screens/Import/ImportRoutingRowsModel.h"
#include "Orvin2PanelUI/Screens/Import/ImportSessionSettingsScreen.h"
#include "OrvinEditorEngine/Models/TrackModel.h"
#include "Platform/Defaults/Defaults.h"
#include "tests/Orvin2PanelUI/Screens/Import/ImportModelRig.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

class SessionSettingsScreenTest : public testing::Test {
 protected:
  SessionSettingsScreenTest() {
    for (const char* name : {"Kick", "Snare", "Bass"}) {
      tracks.emplace_back(platform::Uuid::random(), name, std::vector<orvin::editor::TrackClip>{}, 0,
                          orvin::editor::TrackCategory{"Drums", 0xFFCC3300u});
    }
    ImportSessionSettingsScreen::Dependencies dependencies{*model};
    dependencies.importDefaults = [this] {
      ++settingsReads;
      return stored;
    };
    dependencies.currentSession = [this] { return session; };
    dependencies.editorTracks = [this] { return tracks; };
    dependencies.trackPresets = [this](const std::optional<std::string>& folder) {
      ++presetReads;
      presetThread = std::this_thread::get_id();
      return std::vector<ProToolsTrackPreset>{{"Lead Vox", std::nullopt}, {"Pad", folder}};
    };
    dependencies.setTrackCategory = [this](const platform::Uuid& id, const orvin::editor::TrackCategory& category) {
      for (auto& track : tracks) {
        if (track.id == id) track.category = category;
      }
    };
    dependencies.routingInteraction = [this] { ++routingInteractions; };
    screen = std::make_unique<ImportSessionSettingsScreen>(std::move(dependencies));
  }
  QString id(int index) const { return QString::fromStdString(tracks[static_cast<std::size_t>(index)].id.text()); }

  testsupport::TemporaryFolder folder{"import-settings-screen"};
  std::shared_ptr<platform::Defaults> defaults = std::make_shared<platform::Defaults>("com.varda.tests.screen", folder.path());
  std::unique_ptr<ProToolsImportSessionViewModel> model = std::make_unique<ProToolsImportSessionViewModel>(defaults);
  ImportDefaults stored;
  std::optional<ImportSessionSettingsScreen::SessionFacts> session;
  std::vector<orvin::editor::Track> tracks;
  std::atomic<int> presetReads = 0;
  std::atomic<std::thread::id> presetThread;
  int settingsReads = 0;
  int routingInteractions = 0;
  std::unique_ptr<ImportSessionSettingsScreen> screen;
};

// The walkthrough hears of a route picker opened and of each route picked; "None" is no pick.
TEST_F(SessionSettingsScreenTest, OpeningARoutePickerAndPickingARouteAreReportedButNoneIsNot) {
  session = ImportSessionSettingsScreen::SessionFacts{"Song", std::nullopt, 48000, 24};
  screen->appear();
  screen->routePickerOpened();
  EXPECT_EQ(routingInteractions, 1);
  screen->pickRoute(id(0), QVariantMap{{"name", "Drum Bus"}, {"type", "bus"}});
  EXPECT_EQ(routingInteractions, 2);
  screen->pickRoute(id(0), QVariantMap{});
  EXPECT_EQ(routingInteractions, 2) << "None picks nothing";
  EXPECT_TRUE(model->selectedRoutes().empty());
  screen->disappear();
}

TEST_F(SessionSettingsScreenTest, ASettingsChangeReadoptsOnlyWhatChanged) {
  screen->appear();
  EXPECT_EQ(presetReads, 0);  // routing mode: no presets are read
  stored.trackPresetsFolderPath = "/presets/new";
  screen->settingsChanged();
  EXPECT_EQ(model->trackPresetsFolderPath(), std::optional<std::string>("/presets/new"));
  EXPECT_TRUE(model->trackPresets().empty());
  EXPECT_EQ(presetReads, 0);

  stored.proTools.importAudio = ImportAudioMode::addWithoutCopying;  // unrelated to the template or presets
  screen->settingsChanged();
  EXPECT_EQ(model->importAudioMode(), ImportAudioMode::addWithoutCopying);
  EXPECT_EQ(presetReads, 0);

  stored.mode = ImportMode::trackPreset;
  screen->settingsChanged();
  // Listed off the GUI thread: the answer lands on a later turn.
  importtest::driveUntil([&] { return !model->trackPresets().empty(); });
  EXPECT_EQ(presetReads, 1);
  EXPECT_EQ(model->trackPresets().size(), 2u);
  EXPECT_NE(presetThread, std::this_thread::get_id()) << "a large presets folder would stall the panel";
  EXPECT_EQ(screen->templateTrackSummary(), "2 Track Presets in new");
}

// Each time the screen loads the templates (it comes on screen, or the Settings template changes)
// the model lists the templates installed in Pro Tools again, group by group, straight from disk.
TEST_F(SessionSettingsScreenTest, EachLoadOfTheTemplatesListsTheInstalledTemplatesAgain) {
  testsupport::TemporaryFolder templates{"session-templates"};
  const auto touch = [&](const std::filesystem::path& relative) {
    std::filesystem::create_directories((templates.path() / relative).parent_path());
    std::ofstream(templates.path() / relative) << "template";
  };
  touch("Music/Band.ptxt");
  touch("Quick.PTXT");
  const ProToolsTemplateCatalog catalog(templates.path());
  model->setSessionTemplateCatalog(&catalog);
  QSignalSpy announced(model.get(), &ProToolsImportSessionViewModel::installedTemplateGroupsChanged);

  screen->appear();
  EXPECT_EQ(model->installedTemplateGroups(),
            (std::vector<SessionTemplateGroup>{{"Music", {"Band"}}, {"", {"Quick"}}}));
  const QVariantList groups = model->property("installedTemplateGroups").toList();
  ASSERT_EQ(groups.size(), 2);
  EXPECT_EQ(groups[0].toMap().value("name").toString(), "Music");
  EXPECT_EQ(groups[0].toMap().value("templates").toStringList(), QStringList{"Band"});
  EXPECT_EQ(announced.count(), 1);
  screen->disappear();

  touch("Post/Dialogue.ptxt");
  std::filesystem::remove(templates.path() / "Quick.PTXT");
  screen->appear();  // back on screen: read again
  EXPECT_EQ(model->installedTemplateGroups(),
            (std::vector<SessionTemplateGroup>{{"Music", {"Band"}}, {"Post", {"Dialogue"}}}));
  touch("Post/Foley.ptxt");
  stored.templateSourcePath = "/templates/Film.ptx";
  stored.templateName = "Film";
  screen->settingsChanged();  // another Settings template is loaded
  EXPECT_EQ(model->installedTemplateGroups(),
            (std::vector<SessionTemplateGroup>{{"Music", {"Band"}}, {"Post", {"Dialogue", "Foley"}}}));
  EXPECT_EQ(announced.count(), 3);
  screen->disappear();
}

TEST_F(SessionSettingsScreenTest, ASessionOpeningClearsTheRescanNoteAndTheNoSourceQuestion) {
  screen->appear();
  EXPECT_TRUE(screen->isShowingNoSourceAlert());
  screen->refreshRoutes();
  EXPECT_EQ(screen->rescanNotice(), "Pro Tools session not open — open one to re-read its I/O.");
  session = ImportSessionSettingsScreen::SessionFacts{"Song", std::nullopt, 48000, 24};
  screen->sessionChanged();
  EXPECT_TRUE(screen->rescanNotice().isEmpty());
  EXPECT_FALSE(screen->isShowingNoSourceAlert());
  EXPECT_EQ(screen->sessionName(), "Song");

  screen->refreshRoutes();
  session.reset();
  screen->refreshRoutes();
  const QString note = screen->rescanNotice();
  screen->sessionChanged();  // a session closing keeps the note
  EXPECT_EQ(screen->rescanNotice(), note);
  EXPECT_TRUE(screen->isShowingNoSourceAlert());  // and the question comes back
  screen->disappear();
}

TEST_F(SessionSettingsScreenTest, ACategoryChangeOnASelectedRowChangesTheWholeSelection) {
  session = ImportSessionSettingsScreen::SessionFacts{"Song", std::nullopt, 48000, 24};
  screen->appear();
  screen->clickRow(id(0), 0);
  screen->clickRow(id(1), 1);
  screen->pickRoute(id(0), QVariantMap{{"name", "Drum Bus"}, {"type", "bus"}});
  ASSERT_EQ(model->selectedRoutes().size(), 2u);
  screen->changeCategory(id(1), QVariantMap{{"name", "Bass"}, {"color", 0xFF0000CC}});
  EXPECT_EQ(tracks[0].category.name, "Bass");
  EXPECT_EQ(tracks[1].category.name, "Bass");
  EXPECT_EQ(tracks[2].category.name, "Drums");
  EXPECT_EQ(model->selectedRoutes().count(tracks[0].id), 0u);  // the old category's route is forgotten
  screen->changeCategory(id(2), QVariantMap{{"name", "Keys"}, {"color", 0xFF00CC00}});  // outside: that row alone
  EXPECT_EQ(tracks[2].category.name, "Keys");
  EXPECT_EQ(tracks[1].category.name, "Bass");
  screen->disappear();
}

// A route picked for 500 selected rows is one change: the
// model publishes once, the screen rebuilds its rows once (each row's change announced once), and
// the notices a view re-reads on that refresh decode the stored settings no more often than they
// change.
TEST_F(SessionSettingsScreenTest, ARoutePickedForALargeSelectionRefreshesTheRowsOnce) {
  tracks.clear();
  for (int index = 0; index < 500; ++index) {
    tracks.emplace_back(platform::Uuid::random(), "Track " + std::to_string(index),
                        std::vector<orvin::editor::TrackClip>{}, index, orvin::editor::TrackCategory{"Drums", 0xFFCC3300u});
  }
  session = ImportSessionSettingsScreen::SessionFacts{"Song", std::nullopt, 48000, 24};
  screen->appear();
  // What a view reads again on every refresh of the screen.
  QObject::connect(screen.get(), &ImportSessionSettingsScreen::shownChanged, screen.get(), [this] {
    (void)screen->templateIsSet();
    (void)screen->categoryOptions();
  });
  screen->clickRow(id(0), 0);
  screen->clickRow(id(499), 2);
  ASSERT_EQ(model->routingSelection().size(), 500u);

  auto* rows = qobject_cast<QAbstractItemModel*>(screen->rowsObject());
  QSignalSpy published(model.get(), &ProToolsImportSessionViewModel::selectedRoutesChanged);
  QSignalSpy refreshed(screen.get(), &ImportSessionSettingsScreen::shownChanged);
  QSignalSpy resets(rows, &QAbstractItemModel::modelReset);
  std::map<int, int> changesPerRow;
  QObject::connect(rows, &QAbstractItemModel::dataChanged, screen.get(), [&](const QModelIndex& first, const QModelIndex& last) {
    for (int row = first.row(); row <= last.row(); ++row) ++changesPerRow[row];
  });
  const int readsBefore = settingsReads;
  screen->pickRoute(id(250), QVariantMap{{"name", "Drum Bus"}, {"type", "bus"}});

  EXPECT_EQ(model->selectedRoutes().size(), 500u);
  EXPECT_EQ(published.count(), 1);
  EXPECT_EQ(refreshed.count(), 1);
  EXPECT_EQ(resets.count(), 0);
  EXPECT_EQ(changesPerRow.size(), 500u);
  EXPECT_TRUE(std::all_of(changesPerRow.begin(), changesPerRow.end(), [](const auto& row) { return row.second == 1; }));
  EXPECT_EQ(settingsReads, readsBefore) << "nothing stored changed";

  // Cleared for the whole selection the same way; a settings change is read once more.
  screen->pickRoute(id(3), QVariantMap{});
  EXPECT_TRUE(model->selectedRoutes().empty());
  EXPECT_EQ(published.count(), 2);
  EXPECT_EQ(refreshed.count(), 2);
  stored.proTools.importAudio = ImportAudioMode::addWithoutCopying;
  screen->settingsChanged();
  EXPECT_EQ(settingsReads, readsBefore + 1);
  screen->disappear();
}

}  // namespace
}  // namespace orvin2

namespace orvin2 {
namespace {

// Pro Tools switches to another session while the workspace is open: what was read from the first
// (its routes, its markers with their start times and the chosen marker) is dropped and the new
// session is read anew, so an import "at marker 3" lands at the new session's marker 3.
class SessionSwitchTest : public SessionSettingsScreenTest {
 protected:
  SessionSwitchTest() {
    // The fixture's screen reads nothing from Pro Tools; this one reads both.
    ImportSessionSettingsScreen::Dependencies dependencies{*model};
    dependencies.importDefaults = [this] { return stored; };
    dependencies.currentSession = [this] { return session; };
    dependencies.editorTracks = [this] { return tracks; };
    dependencies.ptsl = ptsl;
    dependencies.routeDiscovery = discovery;
    screen = std::make_unique<ImportSessionSettingsScreen>(std::move(dependencies));
    ptsl->locations = [this] {
      if (heldRead.valid()) heldRead.wait();
      return locations;
    };
  }
  void open(const char* name, const char* chorusStart, const char* bus) {
    session = ImportSessionSettingsScreen::SessionFacts{name, std::filesystem::path("/sessions") / name / (std::string(name) + ".ptx"),
                                                        48000, 24};
    locations = {{3, "Chorus", chorusStart, "", true, "", 0}};
    discovery->answerNext(RoutingCatalogue{{RouteOutput{bus, RouteOutputType::bus, "Out 1-2"}}, {}});
  }
  std::vector<std::string> routeNames() const {
    std::vector<std::string> names;
    for (const auto& route : model->availableRoutes()) names.push_back(route.name);
    return names;
  }

  std::shared_ptr<importtest::ScriptedPTSL> ptsl = std::make_shared<importtest::ScriptedPTSL>();
  std::shared_ptr<importtest::GatedRouteDiscovery> discovery = std::make_shared<importtest::GatedRouteDiscovery>();
  std::vector<varda::protools::PTSLMemoryLocation> locations;
  // Holds the marker read on its worker, so what shows before it lands can be checked: a read
  // that lands at once would otherwise resume inside the switch itself.
  std::shared_future<void> heldRead;
};

TEST_F(SessionSwitchTest, ASessionSwitchDropsTheOldSessionsReadsAndReadsTheNewOne) {
  open("Song", "00:00:10:00", "Song Bus");
  model->setImportType(ImportationType::marker);
  screen->appear();
  importtest::driveUntil([&] { return !model->markers().empty() && !model->availableRoutes().empty(); });
  model->setSelectedMarkerNumber(3);
  ASSERT_EQ(model->resolvedMarkerStartTime(), std::optional<std::string>("00:00:10:00"));
  EXPECT_THAT(routeNames(), testing::ElementsAre("Song Bus"));

  open("Other Song", "00:00:20:00", "Other Bus");
  std::promise<void> release;
  heldRead = release.get_future().share();
  screen->sessionChanged();
  EXPECT_FALSE(model->selectedMarker().has_value()) << "the old session's marker is not the new one's";
  EXPECT_FALSE(model->resolvedMarkerStartTime().has_value());
  EXPECT_TRUE(model->isPlacementIncomplete()) << "the import waits for a marker of the new session";
  release.set_value();
  importtest::driveUntil([&] { return !model->markers().empty() && !model->availableRoutes().empty(); });
  EXPECT_THAT(routeNames(), testing::ElementsAre("Other Bus"));
  model->setSelectedMarkerNumber(3);
  EXPECT_EQ(model->resolvedMarkerStartTime(), std::optional<std::string>("00:00:20:00"));

  // The same session noticed again reads nothing anew.
  const int reads = discovery->readsBegun();
  screen->sessionChanged();
  EXPECT_EQ(model->resolvedMarkerStartTime(), std::optional<std::string>("00:00:20:00"));
  EXPECT_EQ(discovery->readsBegun(), reads);
  screen->disappear();
}

// A switch while the settings step is not shown (the editor step) drops the reads too; the step
// reads the new session when it appears.
TEST_F(SessionSwitchTest, ASwitchWhileTheStepIsHiddenIsReadWhenItAppears) {
  open("Song", "00:00:10:00", "Song Bus");
  model->setImportType(ImportationType::marker);
  screen->appear();
  importtest::driveUntil([&] { return !model->markers().empty() && !model->availableRoutes().empty(); });
  screen->disappear();

  open("Other Song", "00:00:20:00", "Other Bus");
  screen->sessionChanged();
  EXPECT_TRUE(model->markers().empty());
  EXPECT_TRUE(model->availableRoutes().empty());
  screen->appear();
  importtest::driveUntil([&] { return !model->markers().empty() && !model->availableRoutes().empty(); });
  model->setSelectedMarkerNumber(3);
  EXPECT_EQ(model->resolvedMarkerStartTime(), std::optional<std::string>("00:00:20:00"));
  EXPECT_THAT(routeNames(), testing::ElementsAre("Other Bus"));
  screen->disappear();
}

// What the old session's routes prefilled goes with the switch; the user's own choices stay: the
// placement kind, a picked route the new session has, and one it lacks, shown as missing rather
// than swapped.
TEST_F(SessionSwitchTest, ASwitchDropsTheOldPrefillAndKeepsTheUsersChoicesShowingAMissingRoute) {
  const auto bus = [](const char* name) { return RouteOutput{name, RouteOutputType::bus, "Out 1-2"}; };
  const auto routeOf = [&](int track) -> std::optional<std::string> {
    const auto found = model->selectedRoutes().find(tracks[static_cast<std::size_t>(track)].id);
    if (found == model->selectedRoutes().end()) return std::nullopt;
    return found->second.name;
  };
  const auto warningOf = [&](int row) {
    auto* rows = qobject_cast<QAbstractItemModel*>(screen->rowsObject());
    return rows->data(rows->index(row, 0), ImportRoutingRowsModel::FallbackHelpRole).toString().toStdString();
  };
  stored.categories = {ImportCategoryDefault{.id = "drums", .name = "Drums", .route = "Song Bus"}};
  session = ImportSessionSettingsScreen::SessionFacts{"Song", std::filesystem::path("/sessions/Song/Song.ptx"), 48000, 24};
  discovery->answerNext(RoutingCatalogue{{bus("Song Bus"), bus("Shared Bus"), bus("Picked Bus")}, {}});
  screen->appear();
  importtest::driveUntil([&] { return !model->availableRoutes().empty(); });
  ASSERT_EQ(routeOf(0), "Song Bus") << "prefilled from the category";
  screen->pickRoute(id(1), QVariantMap{{"name", "Shared Bus"}, {"type", "bus"}});
  screen->pickRoute(id(2), QVariantMap{{"name", "Picked Bus"}, {"type", "bus"}});
  model->setPlaceTracksType(PlaceTracksType::belowATrack);

  session = ImportSessionSettingsScreen::SessionFacts{"Other Song", std::filesystem::path("/sessions/Other/Other.ptx"),
                                                      48000, 24};
  discovery->answerNext(RoutingCatalogue{{bus("Other Bus"), bus("Shared Bus")}, {}});
  screen->sessionChanged();
  EXPECT_NE(routeOf(0), "Song Bus") << "the old session's prefill is gone at once";
  EXPECT_EQ(routeOf(1), "Shared Bus");
  EXPECT_EQ(routeOf(2), "Picked Bus");
  EXPECT_EQ(model->placeTracksType(), PlaceTracksType::belowATrack) << "kept, waiting for a track of the new session";
  importtest::driveUntil([&] { return !model->availableRoutes().empty(); });
  EXPECT_EQ(routeOf(1), "Shared Bus");
  EXPECT_EQ(routeOf(2), "Picked Bus") << "never silently swapped";
  EXPECT_EQ(warningOf(1), "");
  EXPECT_EQ(warningOf(2), "\u201cPicked Bus\u201d isn\u2019t in the session open in Pro Tools. Pick another route for this track.");
  EXPECT_TRUE(model->isRouteMissing(tracks[2].id));
  EXPECT_EQ(model->placeTracksType(), PlaceTracksType::belowATrack);
  screen->disappear();
}

}  // namespace
}  // namespace orvin2
