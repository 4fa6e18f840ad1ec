// The import screen's model on a Qt event loop: reset and adoption, placement and its reads from
// Pro Tools, the route catalogue's reads through the helper, the prefill and the routing selection.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "ImportModelRig.h"
#include "ImportTestTracks.h"
#include "Orvin2PanelUI/Screens/Import/ProToolsImportSessionViewModel.h"
#include "Platform/Defaults/Defaults.h"
#include "Platform/Logging/LogCapture.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

using importtest::driveUntil;
using importtest::editorTrack;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Model = ProToolsImportSessionViewModel;

// Builds a route that is a bus unless a type is given; the third field stays empty. The physical
// outputs are typed explicitly below, because the prefill falls back on an output and not on a
// bus.
RouteOutput route(std::string name, std::optional<RouteOutputType> type = RouteOutputType::bus) {
  return RouteOutput{std::move(name), type, std::nullopt};
}

// Builds a Settings category whose id equals its name, so two categories of one name would also
// share an id.
ImportCategoryDefault category(std::string name, std::string routeName) {
  ImportCategoryDefault result;
  // The id is copied before the next line moves the name away; in the other order it would be
  // taken from a moved-from string.
  result.id = name;
  result.name = std::move(name);
  result.route = std::move(routeName);
  return result;
}

varda::protools::Track sessionTrack(std::string name, varda::protools::TrackType type = varda::protools::TrackType::audio) {
  varda::protools::Track track;
  track.name = std::move(name);
  track.type = type;
  return track;
}

// A model on a defaults store of its own. The members are built in this order because the store
// needs the folder's path and the model needs the store, and they are destroyed in reverse. The
// store is shared so that a test can open a second model on it.
struct ModelRig {
  testsupport::TemporaryFolder folder;
  std::shared_ptr<platform::Defaults> defaults = std::make_shared<platform::Defaults>("plugin-host", folder.path());
  Model model{defaults};
};

TEST(ImportModelTest, TemplateTracksFlagIsStoredAndReadBack) {
  ModelRig rig;
  EXPECT_FALSE(rig.model.importsTemplateTracks());
  rig.model.setImportsTemplateTracks(true);
  EXPECT_TRUE(rig.defaults->boolValue(Model::kImportsTemplateTracksKey));
  // The second model shares nothing with the first but the defaults store, so a true flag here has
  // to come from what the setter stored.
  Model second(rig.defaults);
  EXPECT_TRUE(second.importsTemplateTracks());
}

// Gives the model's state values that differ from those of a fresh import, then resets. Without
// that, an expectation such as the 120 in 4/4 tempo would also pass if the reset did nothing; here
// the tempo is 90 in 3/4 beforehand.
TEST(ImportModelTest, ResetReturnsToAFreshImportAndKeepsTheRest) {
  ModelRig rig;
  Model& model = rig.model;
  const platform::Uuid track = platform::Uuid::random();
  // This setting survives the reset and also decides where the reset leaves the place type: off
  // gives the top of the session, on gives the routing folder, as the second reset below shows.
  model.setMoveIntoMatchingFolders(false);
  model.setImportsTemplateTracks(true);
  model.adoptSettingsTemplate("/t/Band.ptx", "Band", ImportMode::matchTemplate, {route("Bus 1")}, {}, {category("Drums", "Bus 1")});
  model.setTrackPresets({ProToolsTrackPreset{"Kit", std::nullopt}}, "/presets");
  model.adoptImportSource("Song");
  model.adoptImportAudioMode(ImportAudioMode::copy);
  model.adoptEditorTempo(orvin::editor::Tempo(90, orvin::editor::TimeSignature(3, 4)));
  model.setImportType(ImportationType::marker);
  model.setMarkers({MarkerOption{1, "Verse"}}, {{1, "0:10.000"}});
  model.setSpotPosition("1|1|000");
  model.setSessionFileName("Mix");
  // The read has to begin first, because it sets the session key that the outcome on the next line
  // is matched against. Anchors for another key would be ignored, and the reset would have none to
  // clear.
  ASSERT_TRUE(model.beginPlacementAnchorRead("/s/Song.ptx", false));
  model.setPlacementAnchors(Model::PlacementAnchorOutcome::loadedAnchors({PlacementAnchor{"Click", {}, 0}}), "/s/Song.ptx");
  model.setPlaceTracksType(PlaceTracksType::belowATrack);
  model.setSelectedPlacementAnchor(model.sessionPlacementAnchors().front());
  model.setSelectedRoute(track, route("Bus 1"));
  model.handleRoutingClick(track, Model::RoutingClickKind::replace, {track});
  model.setTemplateTrack(track, "Kick");

  model.resetForNewSession();
  EXPECT_EQ(model.importType(), ImportationType::sessionStart);
  EXPECT_EQ(model.placeTracksType(), PlaceTracksType::topOfSession);
  EXPECT_TRUE(model.markers().empty());
  EXPECT_FALSE(model.selectedMarker());
  EXPECT_EQ(model.spotPosition(), "");
  EXPECT_TRUE(model.markerStartTimes().empty());
  EXPECT_EQ(model.sessionFileName(), "");
  EXPECT_EQ(model.templateSource(), TemplateSource::installed);
  EXPECT_TRUE(model.templateTracks().empty());
  EXPECT_TRUE(model.templateTrackByTrack().empty());
  EXPECT_TRUE(model.templateCategories().empty());
  EXPECT_EQ(model.placementMode(), ImportMode::routing);
  EXPECT_EQ(model.importAudioMode(), ImportAudioMode::copyAndConvert);
  EXPECT_EQ(model.editorTempo(), orvin::editor::Tempo(120, orvin::editor::TimeSignature(4, 4)));
  EXPECT_TRUE(model.plannedSessionRoutes().empty());
  EXPECT_TRUE(model.sessionPlacementAnchors().empty());
  EXPECT_FALSE(model.selectedPlacementAnchor());
  EXPECT_FALSE(model.placementAnchorSessionKey());
  EXPECT_TRUE(model.selectedRoutes().empty());
  EXPECT_TRUE(model.routingSelection().empty());
  EXPECT_FALSE(model.routingAnchor());
  EXPECT_FALSE(model.source());
  EXPECT_FALSE(model.liveSessionName());
  // Kept.
  EXPECT_FALSE(model.moveIntoMatchingFolders());
  EXPECT_TRUE(model.importsTemplateTracks());
  EXPECT_EQ(model.settingsTemplateURL(), std::filesystem::path("/t/Band.ptx"));
  EXPECT_EQ(model.settingsTemplateName(), "Band");
  // The template's categories are emptied by the reset, yet the folder made from them stays:
  // category Drums with route Bus 1 is still the pair Drums, Bus 1.
  EXPECT_EQ(model.templateFolders(), (RouteFolders{{"Drums", "Bus 1"}}));
  EXPECT_EQ(model.trackPresets().size(), 1u);
  EXPECT_EQ(model.trackPresetsFolderPath(), "/presets");

  // The same reset with the setting on ends at the routing folder, so the place type after a reset
  // follows the setting and is not a fixed value.
  model.setMoveIntoMatchingFolders(true);
  model.resetForNewSession();
  EXPECT_EQ(model.placeTracksType(), PlaceTracksType::inRoutingFolder);
}

TEST(ImportModelTest, SourceAndTempoAdoption) {
  ModelRig rig;
  Model& model = rig.model;
  // Adopting no session while no template is known still sets a source, one of kind none. That
  // differs from the unset source a reset leaves behind.
  model.adoptImportSource(std::nullopt);
  ASSERT_TRUE(model.source());
  EXPECT_EQ(model.source()->kind(), ImportSource::Kind::none);
  // No template name is passed, so the "Band" expected next can come only from the path
  // /t/Band.ptx. Adopting the template also replaces the source of kind none, and the live session
  // adopted afterwards takes over from the template.
  model.adoptSettingsTemplate("/t/Band.ptx", std::nullopt, ImportMode::routing, {route("Bus 1")}, {}, {});
  EXPECT_EQ(*model.source(), ImportSource::sessionTemplate("Band"));
  model.adoptImportSource("Song");
  EXPECT_EQ(*model.source(), ImportSource::liveSession("Song"));

  QSignalSpy tempo(&model, &Model::editorTempoChanged);
  // This equals the tempo the model starts with, so no signal is sent. The next call keeps the 120
  // and changes just the time signature, which is enough for one signal.
  model.adoptEditorTempo(orvin::editor::Tempo(120, orvin::editor::TimeSignature(4, 4)));
  EXPECT_EQ(tempo.count(), 0);
  model.adoptEditorTempo(orvin::editor::Tempo(120, orvin::editor::TimeSignature(3, 4)));
  EXPECT_EQ(tempo.count(), 1);
}

TEST(ImportModelTest, MarkersAndResolvedStartTimes) {
  ModelRig rig;
  Model& model = rig.model;
  model.setImportType(ImportationType::marker);
  EXPECT_TRUE(model.isPlacementIncomplete());
  // The position is set before the markers arrive, as when a stored import is restored. Setting
  // the markers then selects the one whose start time equals it: 0:20.000 belongs to marker 2,
  // Verse.
  model.setSpotPosition("0:20.000");
  model.setMarkers({MarkerOption{1, "Intro"}, MarkerOption{2, "Verse"}}, {{1, "0:00.000"}, {2, "0:20.000"}});
  EXPECT_EQ(model.selectedMarker(), (MarkerOption{2, "Verse"}));
  EXPECT_EQ(model.resolvedMarkerStartTime(), "0:20.000");
  model.setSelectedMarker(std::nullopt);
  // No marker starts at 0:30.000, so none is selected when the list arrives. The position is kept
  // as one without a marker, and it is enough to make the placement complete.
  model.setSpotPosition("0:30.000");
  model.setMarkers({MarkerOption{1, "Intro"}}, {{1, "0:00.000"}});
  EXPECT_FALSE(model.selectedMarker());
  EXPECT_EQ(model.restoredPositionWithoutMarker(), "0:30.000");
  EXPECT_FALSE(model.isPlacementIncomplete());

  model.setImportType(ImportationType::spot);
  model.adoptEditorTempo(orvin::editor::Tempo(120, orvin::editor::TimeSignature(6, 8)));
  // The spaces around the position are ignored. Bar 1, beat 1 adds nothing, and 240 ticks come to
  // 0.125 s, so 960 ticks last 0.5 s, a quarter note at 120 beats a minute. The 6/8 signature does
  // not change the length of a tick.
  model.setSpotPosition(" 1|1|240 ");
  EXPECT_EQ(model.resolvedSpotPosition(), "0:00.125");
  model.setSpotPosition("  ");
  EXPECT_EQ(model.resolvedSpotPosition(), std::nullopt);
  // Text that is no position comes back exactly as typed, its trailing space included, whereas
  // blank text resolves to no position at all.
  model.setSpotPosition("0:1x ");
  EXPECT_EQ(model.resolvedSpotPosition(), "0:1x ");
}

TEST(ImportModelTest, MarkerAndSelectionReadsLandOnlyForTheirImportType) {
  ModelRig rig;
  Model& model = rig.model;
  auto ptsl = std::make_shared<importtest::ScriptedPTSL>();
  ptsl->locations = [] {
    varda::protools::PTSLMemoryLocation marker;
    marker.number = 4;
    marker.name = "Chorus";
    marker.startTime = "0:42.000";
    marker.isMarker = true;
    return std::vector<varda::protools::PTSLMemoryLocation>{marker};
  };
  bool done = false;
  // The import type is spot while markers are being loaded, so the marker the script would answer
  // with must not end up in the model.
  model.setImportType(ImportationType::spot);
  // Each coroutine lambda is named: its frame reaches the captures through the closure, which must
  // outlive every suspension.
  const auto step1 = [&]() -> QCoro::Task<void> {
    co_await model.loadMarkers(ptsl);
    done = true;
  };
  // The returned task is dropped, so the done flag is what tells that the coroutine has finished.
  // Waiting for it also keeps the captured locals alive for as long as the coroutine uses them.
  step1();
  driveUntil([&] { return done; });
  EXPECT_TRUE(model.markers().empty());

  model.setImportType(ImportationType::marker);
  // The flag must be lowered before each new step. Left true, it would end the wait at once, and
  // the expectations could run before the read has landed.
  done = false;
  const auto step2 = [&]() -> QCoro::Task<void> {
    co_await model.loadMarkers(ptsl);
    done = true;
  };
  step2();
  driveUntil([&] { return done; });
  EXPECT_THAT(model.markers(), ElementsAre(MarkerOption{4, "Chorus"}));
  // The test has set neither a marker nor a position, so this time has to come from the marker
  // just loaded.
  EXPECT_EQ(model.resolvedMarkerStartTime(), "0:42.000");
  EXPECT_THAT(ptsl->calls(), ::testing::Contains(HasSubstr("connect Varda!/Orvin")));

  // A failed selection read makes a selection placement incomplete.
  model.setImportType(ImportationType::selection);
  done = false;
  const auto step3 = [&]() -> QCoro::Task<void> {
    co_await model.loadTimelineSelection(ptsl);
    done = true;
  };
  step3();
  driveUntil([&] { return done; });
  EXPECT_TRUE(model.didTimelineSelectionReadFail());
  EXPECT_TRUE(model.isPlacementIncomplete());
  // Until now the script had no selection to give, and the read failed. Once it has one, a new
  // read clears the failure, joins start and end with an arrow and makes the placement complete
  // again.
  ptsl->selection = [] { return varda::protools::TimelineRange{"0:01.000", "0:05.000"}; };
  done = false;
  const auto step4 = [&]() -> QCoro::Task<void> {
    co_await model.loadTimelineSelection(ptsl);
    done = true;
  };
  step4();
  driveUntil([&] { return done; });
  EXPECT_EQ(model.timelineSelection(), "0:01.000 \u2192 0:05.000");
  EXPECT_FALSE(model.isPlacementIncomplete());
}

TEST(ImportModelTest, AnchorReadsFollowTheSessionKey) {
  ModelRig rig;
  Model& model = rig.model;
  auto ptsl = std::make_shared<importtest::ScriptedPTSL>();
  // The unnamed track gives no anchor but still counts as a position: the result has two anchors,
  // and the second is at position 2 of the track list, not 1.
  ptsl->onGetTrackList([] { return std::vector<varda::protools::Track>{sessionTrack("Click"), sessionTrack(""), sessionTrack("Vox (Stereo)")}; });
  // The name is restored before any anchor exists, so it waits as pending until a read lands.
  // "vox" then finds "Vox (Stereo)", which takes a match that ignores case and the bracketed
  // suffix, and the pending name is cleared.
  model.restorePlacementAnchor(std::optional<std::string>("vox"));
  bool done = false;
  const auto step5 = [&]() -> QCoro::Task<void> {
    co_await model.loadPlacementAnchors(ptsl, "/s/A.ptx", false);
    done = true;
  };
  step5();
  driveUntil([&] { return done; });
  ASSERT_EQ(model.sessionPlacementAnchors().size(), 2u);
  EXPECT_EQ(model.sessionPlacementAnchors()[1].position, 2);
  EXPECT_EQ(model.selectedPlacementAnchor()->name, "Vox (Stereo)");
  EXPECT_FALSE(model.pendingPlacementAnchorName());
  // With the last argument false, a session whose anchors are already loaded is not read again.
  EXPECT_FALSE(model.beginPlacementAnchorRead("/s/A.ptx", false));

  // Pro Tools unreachable: the anchors go and the message says what to do.
  ptsl->onGetTrackList([]() -> std::vector<varda::protools::Track> { throw std::runtime_error("down"); });
  done = false;
  const auto step6 = [&]() -> QCoro::Task<void> {
    // With the last argument true the read runs although the key is the same as before, so the
    // failure reaches the model and replaces the loaded anchors.
    co_await model.loadPlacementAnchors(ptsl, "/s/A.ptx", true);
    done = true;
  };
  step6();
  driveUntil([&] { return done; });
  EXPECT_TRUE(model.sessionPlacementAnchors().empty());
  EXPECT_EQ(model.placementAnchorError(), std::string(Model::kAnchorReadFailure));
  EXPECT_FALSE(model.isLoadingPlacementAnchors());

  // An outcome for another session changes nothing.
  model.setPlacementAnchors(Model::PlacementAnchorOutcome::loadedAnchors({PlacementAnchor{"X", {}, 0}}), "/s/B.ptx");
  EXPECT_TRUE(model.sessionPlacementAnchors().empty());

  // Forgetting the anchors leaves nothing to place tracks below, so this choice falls back to the
  // top of the session. Another choice is kept, as the test of the offered options shows.
  model.setPlaceTracksType(PlaceTracksType::belowATrack);
  model.forgetPlacementAnchors();
  EXPECT_EQ(model.placeTracksType(), PlaceTracksType::topOfSession);
}

// A read cancelled while it waits on Pro Tools ends its loading state, so "Below a Track" can be read
// again for the same session rather than spinning for ever.
TEST(ImportModelTest, ACancelledAnchorReadStopsLoading) {
  ModelRig rig;
  Model& model = rig.model;
  auto ptsl = std::make_shared<importtest::ScriptedPTSL>();
  ptsl->onGetTrackList([] { return std::vector<varda::protools::Track>{sessionTrack("Click")}; });
  ptsl->holdNext("getTrackList");
  bool done = false;
  const auto step7 = [&]() -> QCoro::Task<void> {
    co_await model.loadPlacementAnchors(ptsl, "/s/A.ptx", true);
    done = true;
  };
  step7();
  // Waits until the track list request has been made and is held. Cancelling earlier could stop
  // the read before it reaches Pro Tools, which would not be the case tested here.
  ptsl->waitForCalls("getTrackList");
  EXPECT_TRUE(model.isLoadingPlacementAnchors());
  model.cancelPlacementReads();
  // A cancelled read still runs to its end, so the line after the await sets the flag. The loading
  // state is checked after that, when the coroutine has had its chance to clear it.
  driveUntil([&] { return done; });
  EXPECT_FALSE(model.isLoadingPlacementAnchors());
  EXPECT_TRUE(model.beginPlacementAnchorRead("/s/A.ptx", true));
}

TEST(ImportModelTest, BelowATrackIsOfferedOnlyWithASession) {
  ModelRig rig;
  Model& model = rig.model;
  // With both flags off the list has three options and ends with the routing folder; with both on,
  // placing below a track comes last.
  EXPECT_THAT(Model::placeTracksOptions(ImportMode::matchTemplate, false, false),
              ElementsAre(PlaceTracksType::topOfSession, PlaceTracksType::bottomOfSession, PlaceTracksType::inRoutingFolder));
  EXPECT_EQ(Model::placeTracksOptions(ImportMode::routing, true, true).back(), PlaceTracksType::belowATrack);
  // The setter takes the choice even though no session is known. It is the repair that checks it
  // against the options on offer and moves it to the top of the session.
  model.setPlaceTracksType(PlaceTracksType::belowATrack);
  model.repairPlaceTracksSelection();
  EXPECT_EQ(model.placeTracksType(), PlaceTracksType::topOfSession);
  model.setPlaceTracksType(PlaceTracksType::bottomOfSession);
  model.forgetPlacementAnchors();
  EXPECT_EQ(model.placeTracksType(), PlaceTracksType::bottomOfSession);
  // Beginning a read gives the model a session key, and that alone brings the fourth option; no
  // anchor has been loaded yet.
  ASSERT_TRUE(model.beginPlacementAnchorRead("/s/A.ptx", false));
  EXPECT_EQ(model.placeTracksOptionsList().size(), 4);
}

TEST(ImportModelTest, RouteReadsLandOnlyWhileCurrent) {
  ModelRig rig;
  Model& model = rig.model;
  auto discovery = std::make_shared<importtest::GatedRouteDiscovery>();
  // True means that a read has started. While it runs, a second load is refused, and so is the
  // rescan below, which keeps two answers from competing for the catalogue.
  ASSERT_TRUE(model.loadRoutes(discovery));
  EXPECT_TRUE(model.isDiscoveringRoutes());
  EXPECT_FALSE(model.loadRoutes(discovery));
  // Starts as true so that the false expected below has to come from the rescan itself.
  bool rescanned = true;
  bool rescanDone = false;
  const auto step8 = [&]() -> QCoro::Task<void> {
    rescanned = co_await model.rescanRoutes(discovery);
    rescanDone = true;
  };
  step8();
  // No event loop has turned since the call, so the refused rescan must have returned without
  // suspending.
  EXPECT_TRUE(rescanDone);
  EXPECT_FALSE(rescanned);

  // Cancelled while the helper works: the busy flag goes at once and the late answer is dropped.
  driveUntil([&] { return discovery->readsBegun() == 1; });
  model.cancelRouteDiscovery();
  EXPECT_FALSE(model.isDiscoveringRoutes());
  driveUntil([&] { return discovery->readsEnded() == 1; });
  // The helper has finished, but its answer may still be queued for this thread. Running the
  // events gives it the chance to land; without this, the empty catalogue would not show that the
  // answer was dropped.
  QCoreApplication::processEvents();
  EXPECT_TRUE(model.availableRoutes().empty());

  discovery->answerNext({{route("Out 1-2", RouteOutputType::output), route("Drum Bus")}, {{"Drums", "Drum Bus"}}});
  ASSERT_TRUE(model.loadRoutes(discovery));
  driveUntil([&] { return !model.isDiscoveringRoutes(); });
  EXPECT_EQ(model.availableRoutes().size(), 2u);
  // Once a catalogue is there, a load does not read again; a rescan is the way to refresh it.
  EXPECT_FALSE(model.loadRoutes(discovery));
  // The three destinations are the two routes of the answer plus its one folder, Drums.
  EXPECT_EQ(model.routeDestinations().size(), 3u);
}

TEST(ImportModelTest, AnEmptyRescanKeepsTheCatalogue) {
  ModelRig rig;
  Model& model = rig.model;
  auto discovery = std::make_shared<importtest::GatedRouteDiscovery>();
  discovery->answerNext({{route("Out 1-2", RouteOutputType::output)}, {}});
  model.loadRoutes(discovery);
  driveUntil([&] { return !model.isDiscoveringRoutes(); });

  // Capturing begins after the first load, so the exact list of messages below holds the rescan's
  // lines alone.
  platform::LogCapture capture({.category = "general"});
  discovery->answerNext({{}, {{"VOX", "Bus 7"}, {"Drums", "Bus 3"}}});
  // Empty until the rescan returns, so one variable serves both as the sign that it has finished
  // and as its result.
  std::optional<bool> replaced;
  const auto step9 = [&]() -> QCoro::Task<void> { replaced = co_await model.rescanRoutes(discovery); };
  step9();
  driveUntil([&] { return replaced.has_value(); });
  // The result says whether the route catalogue was replaced, not whether anything changed: the
  // old route stays because no paths came, while the folders go from none to the two just found.
  EXPECT_FALSE(*replaced);
  EXPECT_EQ(model.availableRoutes().size(), 1u);
  EXPECT_EQ(model.discoveredFolders().size(), 2u);
  EXPECT_THAT(capture.messages(),
              ElementsAre("route rescan: 0 I/O path(s); 2 routing folder(s) \u2014 empty, previous catalogue kept",
                          "route rescan paths: []"));
}

TEST(ImportModelTest, PrefillFillsSubstitutesAndReportsOnce) {
  ModelRig rig;
  Model& model = rig.model;
  auto discovery = std::make_shared<importtest::GatedRouteDiscovery>();
  discovery->answerNext({{route("Out 1-2", RouteOutputType::output), route("Bass Bus")}, {}});
  model.loadRoutes(discovery);
  driveUntil([&] { return !model.isDiscoveringRoutes(); });
  const auto kick = editorTrack("Kick", "Drums");
  const auto bass = editorTrack("Bass", "Bass");
  const auto pad = editorTrack("Pad", "Pads");
  const auto manual = editorTrack("Snare", "Drums");
  // Picked by hand before the prefill runs. The prefill must leave it alone, although the Drums
  // category would ask for Stem Bus.
  model.setSelectedRoute(manual.id, route("Bass Bus"));
  const std::vector<ImportCategoryDefault> categories{category("Drums", "Stem Bus"), category("Bass", "Bass Bus")};

  platform::LogCapture capture({.category = "general"});
  // Each track takes a different path. Kick wants Stem Bus, which is not in the catalogue, and
  // gets the output Out 1-2 with the request remembered. Bass finds its bus. Pad has no Settings
  // category and stays without a route. Snare keeps its manual pick. The log therefore counts 2 of
  // 4 as filled.
  model.applyRoutePrefill({kick, bass, pad, manual}, categories);
  EXPECT_EQ(model.selectedRoutes().at(kick.id).name, "Out 1-2");
  EXPECT_EQ(model.selectedRoutes().at(bass.id).name, "Bass Bus");
  EXPECT_EQ(model.selectedRoutes().at(manual.id).name, "Bass Bus");
  EXPECT_FALSE(model.selectedRoutes().contains(pad.id));
  EXPECT_THAT(model.prefillReport().unmatchedCategories, ElementsAre("Pads"));
  EXPECT_EQ(model.routeFallback(kick.id)->requested, "Stem Bus");
  EXPECT_THAT(capture.messages(),
              ElementsAre("route prefill: filled 2/4 track(s); routes substituted with a physical output "
                          "[Stem Bus\u2192Out 1-2]; track categories with no Settings category [Pads]"));
  // Running the prefill again with nothing changed writes no second line, so it can be called
  // repeatedly without filling the log.
  model.applyRoutePrefill({kick, bass, pad, manual}, categories);
  EXPECT_EQ(capture.messages().size(), 1u);

  // A pick by hand also removes the note that the track's route was a substitute, since the route
  // is now the user's choice.
  model.setSelectedRoute(kick.id, route("Bass Bus"));
  EXPECT_FALSE(model.routeFallback(kick.id));
}

// When the destination starts holding the template's structure, prefilled routes are taken back
// and a manual pick the destination lacks is dropped, each with its log line.
TEST(ImportModelTest, AuthorityChangeDropsWhatTheDestinationCannotHonour) {
  ModelRig rig;
  Model& model = rig.model;
  auto discovery = std::make_shared<importtest::GatedRouteDiscovery>();
  discovery->answerNext({{route("Out 1-2", RouteOutputType::output), route("Old Bus"), route("Bass Bus")}, {}});
  model.loadRoutes(discovery);
  driveUntil([&] { return !model.isDiscoveringRoutes(); });
  const auto bass = editorTrack("Bass", "Bass");
  const auto vox = editorTrack("Vox", "Vox");
  const std::vector<ImportCategoryDefault> categories{category("Bass", "Bass Bus")};
  model.applyRoutePrefill({bass, vox}, categories);
  // The catalogue has no such bus. The setter accepts it all the same; a pick is checked against
  // the destination when a prefill finds that the authority has changed.
  model.setSelectedRoute(vox.id, route("Planned Bus"));

  platform::LogCapture capture({.category = "general"});
  model.adoptSettingsTemplate("/t/Band.ptx", "Band", ImportMode::matchTemplate, {route("Planned Bus")}, {}, categories);
  model.applyRoutePrefill({bass, vox}, categories);
  EXPECT_EQ(model.selectedRoutes().at(vox.id).name, "Planned Bus");
  // Bass was the one prefilled route, so it is the one the log reports as dropped. It has its bus
  // again because the same prefill call fills it anew from its category.
  EXPECT_EQ(model.selectedRoutes().at(bass.id).name, "Bass Bus");
  EXPECT_THAT(capture.messages(), ::testing::Contains(HasSubstr("dropped 1 of 1 prefilled route(s)")));

  model.setSelectedRoute(vox.id, route("Nowhere Bus"));
  // Going back to routing mode changes the authority a second time. Neither the session nor the
  // template has Nowhere Bus, so the pick goes, and Vox stays empty because no category can refill
  // it.
  model.adoptSettingsTemplate("/t/Band.ptx", "Band", ImportMode::routing, {route("Planned Bus")}, {}, categories);
  capture.clear();
  model.applyRoutePrefill({bass, vox}, categories);
  EXPECT_FALSE(model.selectedRoutes().contains(vox.id));
  EXPECT_THAT(capture.messages(),
              ::testing::Contains("route prefill: authority changed \u2014 dropped 1 manual pick(s) the destination "
                                  "cannot honour [Nowhere Bus]"));
}

// In routing mode the session's own routes are all an import can count on, until the import brings
// the template's tracks in first: then the rows offer the template's folders and buses too, and the
// category prefill sends each track to its category's bus instead of the main output. Switched off
// again, the template's routes go and the prefill falls back as before.
TEST(ImportModelTest, BringingTheTemplatesTracksOffersItsRoutesAndFoldersToThePrefill) {
  ModelRig rig;
  Model& model = rig.model;
  auto discovery = std::make_shared<importtest::GatedRouteDiscovery>();
  // The session's names end in " Active." while the categories name their buses without it. The
  // match has to ignore that ending, and the selected route keeps the full name: Drums Bus leads
  // to "Drums Bus Active.".
  discovery->answerNext({{route("Out 1-2 Active.", RouteOutputType::output), route("Bus 1-2 Active.")}, {}});
  model.loadRoutes(discovery);
  driveUntil([&] { return !model.isDiscoveringRoutes(); });
  const std::vector<ImportCategoryDefault> categories{category("Drums", "Drums Bus"), category("Bass", "Bass Bus")};
  model.adoptSettingsTemplate("/t/Band.ptx", "Band", ImportMode::routing,
                              {route("Drums Bus Active."), route("Bass Bus Active.")}, {}, categories);
  const auto kick = editorTrack("Kick", "Drums");
  const auto bass = editorTrack("Bass", "Bass");
  // Reads the offered destinations afresh at each call, in their order, so the lists before and
  // after the switch can be compared whole.
  const auto names = [&] {
    std::vector<std::pair<std::string, std::optional<RouteOutputType>>> offered;
    for (const auto& destination : model.routeDestinations()) offered.emplace_back(destination.name, destination.type);
    return offered;
  };
  using Offered = std::vector<std::pair<std::string, std::optional<RouteOutputType>>>;
  const Offered sessionOnly{{"Out 1-2 Active.", RouteOutputType::output}, {"Bus 1-2 Active.", RouteOutputType::bus}};

  model.applyRoutePrefill({kick, bass}, categories);
  EXPECT_EQ(names(), sessionOnly);
  EXPECT_EQ(model.selectedRoutes().at(kick.id).name, "Out 1-2 Active.");
  EXPECT_EQ(model.routeFallback(kick.id)->requested, "Drums Bus");

  QSignalSpy offeredChanged(&model, &Model::routeDestinationsChanged);
  model.setImportsTemplateTracks(true);
  EXPECT_EQ(offeredChanged.count(), 1);
  // The order is part of the expectation: the template's folders by name, so Bass precedes Drums
  // although the categories list Drums first, then the template's buses as given, then the
  // session's own routes.
  EXPECT_EQ(names(), (Offered{{"Bass", RouteOutputType::routingFolder},
                              {"Drums", RouteOutputType::routingFolder},
                              {"Drums Bus Active.", RouteOutputType::bus},
                              {"Bass Bus Active.", RouteOutputType::bus},
                              {"Out 1-2 Active.", RouteOutputType::output},
                              {"Bus 1-2 Active.", RouteOutputType::bus}}));
  // Kick already has a route, the substitute Out 1-2. As it was prefilled and not picked by hand,
  // the prefill may replace it now that the proper bus is offered, and the fallback note goes with
  // it.
  model.applyRoutePrefill({kick, bass}, categories);
  EXPECT_EQ(model.selectedRoutes().at(kick.id), route("Drums Bus Active."));
  EXPECT_EQ(model.selectedRoutes().at(bass.id), route("Bass Bus Active."));
  EXPECT_FALSE(model.routeFallback(kick.id));
  EXPECT_THAT(model.prefillReport().fallbackByTrack, ::testing::IsEmpty());

  model.setImportsTemplateTracks(false);
  EXPECT_EQ(names(), sessionOnly);
  model.applyRoutePrefill({kick, bass}, categories);
  EXPECT_EQ(model.selectedRoutes().at(bass.id).name, "Out 1-2 Active.");
  EXPECT_EQ(model.routeFallback(bass.id)->requested, "Bass Bus");
}

TEST(ImportModelTest, RoutingClicksReplaceToggleAndExtend) {
  ModelRig rig;
  Model& model = rig.model;
  // The order of this list is the order of the rows, and a range click selects whatever lies
  // between the anchor and the clicked row in it.
  const std::vector<platform::Uuid> rows{platform::Uuid::random(), platform::Uuid::random(), platform::Uuid::random(),
                                         platform::Uuid::random()};
  const auto& [a, b, c, d] = std::tie(rows[0], rows[1], rows[2], rows[3]);
  using Kind = Model::RoutingClickKind;
  struct Step {
    platform::Uuid clicked;
    Kind kind;
    std::set<platform::Uuid> selection;
    std::optional<platform::Uuid> anchor;
  };
  // Each step starts from the selection the one before it left, so the order matters. A range
  // replaces the earlier range and keeps its anchor: from b, d gives b to d, then a gives a to b.
  // A toggle moves the anchor to its row even when it deselects it. Replacing the sole selected
  // row with itself clears everything, and a range without an anchor selects just its row.
  const Step steps[] = {
      {b, Kind::replace, {b}, b},        {d, Kind::range, {b, c, d}, b}, {a, Kind::range, {a, b}, b},
      {c, Kind::toggle, {a, b, c}, c},   {c, Kind::toggle, {a, b}, c},   {a, Kind::range, {a, b, c}, c},
      {d, Kind::replace, {d}, d},        {d, Kind::replace, {}, std::nullopt},
      {b, Kind::range, {b}, b},
  };
  for (const Step& step : steps) {
    model.handleRoutingClick(step.clicked, step.kind, rows);
    EXPECT_EQ(model.routingSelection(), step.selection);
    EXPECT_EQ(model.routingAnchor(), step.anchor);
  }
  // The steps left b selected, so these two toggles make the selection a, b and c with the anchor
  // at c. The assignment then reaches three tracks and overwrites the route b already had;
  // assigning no route removes all three.
  model.handleRoutingClick(a, Kind::toggle, rows);
  model.handleRoutingClick(c, Kind::toggle, rows);
  model.setSelectedRoute(b, route("Prefilled"));
  model.assignRouteToSelection(route("FX"));
  EXPECT_EQ(model.selectedRoutes().size(), 3u);
  EXPECT_EQ(model.selectedRoutes().at(b).name, "FX");
  model.assignRouteToSelection(std::nullopt);
  EXPECT_TRUE(model.selectedRoutes().empty());
  // The anchor is c here, so it is not the anchor that decides which row is kept in view.
  EXPECT_EQ(model.rowToKeepInView(rows), a);
  // Keeps what is both selected and still listed: of a, b and c, b remains. The anchor c is no
  // longer listed, so it is cleared as well.
  model.pruneRoutingSelection({b, d});
  EXPECT_EQ(model.routingSelection(), (std::set<platform::Uuid>{b}));
  EXPECT_FALSE(model.routingAnchor());
  model.pruneRoutingSelection({});
  // With nothing selected the first row is the answer, and with no rows there is none.
  EXPECT_EQ(model.rowToKeepInView(rows), a);
  EXPECT_EQ(model.rowToKeepInView({}), std::nullopt);
}

TEST(ImportModelTest, PayloadNeedsASessionForAnImportOnly) {
  ModelRig rig;
  Model::PayloadArguments arguments;
  arguments.tracks = {editorTrack("Kick", "Drums")};
  // No live session has been adopted, so an import has no destination and gets no payload. An
  // organize run with the same tracks does get one, aimed at the current session.
  EXPECT_FALSE(rig.model.makeImportPayload(arguments));
  arguments.isOrganize = true;
  const auto payload = rig.model.makeImportPayload(arguments);
  ASSERT_TRUE(payload);
  EXPECT_TRUE(payload->isOrganize);
  EXPECT_TRUE(payload->destination.as<ImportDestination::CurrentSession>());
}

}  // namespace
}  // namespace orvin2
