// An audio Import and an Import of session data as the helper sends them through the scripting
// client: the tracks' names with and without the channel-format word, the warning and the missing
// track of a file whose unique identifier the session already holds, the busy window after each
// kind of import, and a spot position in bars and beats at the session's tempo and meter.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "UiHarness.h"
#include "VardaProToolsKit/Envelope/ProToolsImportErrors.h"
#include "tests/StandIns/ProTools/WavFiles.h"

namespace standin::ui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Pair;
using varda::protools::PTSLAudioOperation;
using varda::protools::PTSLMediaDestination;
using varda::protools::PTSLMediaLocation;
using varda::protools::PTSLTimelineLocationType;
using varda::protools::TimelineLocation;

class ImportTest : public UiTest {
 protected:
  // "Kick.wav" (stereo) and "Snare.wav" (mono), 0.1 s at 48 kHz.
  std::vector<std::filesystem::path> stems() {
    const auto kick = folder.path() / "stems" / "Kick.wav";
    const auto snare = folder.path() / "stems" / "Snare.wav";
    std::filesystem::create_directories(kick.parent_path());
    standin::testing::writeWav(kick, 48000, 2, 4800, 0.25f);
    standin::testing::writeWav(snare, 48000, 1, 4800, 0.25f);
    return {kick, snare};
  }
  std::vector<std::string> importFiles(const std::vector<std::filesystem::path>& files,
                                       PTSLMediaLocation location = PTSLMediaLocation::sessionStart,
                                       std::optional<TimelineLocation> spot = std::nullopt) {
    return client->importAudioAsTrack(files, PTSLAudioOperation::copy, PTSLMediaDestination::newTrack, location,
                                      std::nullopt, spot);
  }
};

TEST_F(ImportTest, TrackNamesWarningsAndSelectionUnderTheImportSwitches) {
  struct Case {
    const char* name;
    json switches;
    std::vector<std::string> tracks;
    // The files the warnings name, as the helper reads them.
    std::vector<std::string> duplicates;
    std::vector<std::string> selected;
  };
  const Case cases[] = {
      {"plain", json::object(), {"Vox", "Kick", "Snare"}, {}, {"Kick", "Snare"}},
      {"format word", {{"formatWord", true}}, {"Vox", "Kick (Stereo)", "Snare (Mono)"}, {}, {"Kick (Stereo)", "Snare (Mono)"}},
      {"one duplicate identifier", {{"duplicateIdentifiers", {"Snare.wav"}}}, {"Vox", "Kick"}, {"Snare.wav"}, {"Kick"}},
      // No track made: the selection stays where it was.
      {"every file a duplicate", {{"duplicateIdentifiers", {"*"}}}, {"Vox"}, {"Kick.wav", "Snare.wav"}, {"Vox"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto vox = track("Vox");
    vox.selected = true;
    start({vox}, {{"imports", c.switches}});
    const auto warnings = importFiles(stems());
    std::vector<std::string> named;
    for (const auto& warning : warnings) {
      if (const auto file = varda::protools::ProToolsImportErrors::duplicateUniqueIdentifierFile(warning)) {
        named.push_back(*file);
      }
    }
    EXPECT_THAT(named, ElementsAreArray(c.duplicates));
    EXPECT_EQ(warnings.size(), c.duplicates.size());
    EXPECT_THAT(trackNames(), ElementsAreArray(c.tracks));
    EXPECT_THAT(selectedTracks(), ElementsAreArray(c.selected));
    // Every file's clip is in the session, on a track or in the clip list only.
    EXPECT_EQ(standIn->session()->clips.size(), 2U);
    TearDown();
  }
}

TEST_F(ImportTest, AClashingFormatWordNameTakesTheImportsSuffix) {
  start({track("Kick (Stereo)")}, {{"imports", {{"formatWord", true}}}});
  importFiles({stems()[0]});
  EXPECT_THAT(trackNames(), ElementsAre("Kick (Stereo)", "Kick (Stereo).01"));
}

TEST_F(ImportTest, NewTracksTakeTheHeightTheSwitchGivesAndTheSessionsTracksKeepTheirs) {
  start({track("Vox")}, {{"imports", {{"newTrackHeightStep", 5}}}});
  importFiles(stems());
  std::vector<std::int64_t> heights;
  // The session comes back by value: a range over a member of that temporary would outlive it.
  const auto session = standIn->session();
  ASSERT_TRUE(session);
  for (const auto& t : session->tracks) heights.push_back(t.heightStep);
  EXPECT_THAT(heights, ElementsAre(3, 5, 5));
}

TEST_F(ImportTest, ATrackIsNamedAfterTheImportedFileWhenItsCopyTakesAnotherName) {
  start();
  const auto snare = stems()[1];
  importFiles({snare});
  importFiles({snare});
  EXPECT_THAT(trackNames(), ElementsAre("Snare", "Snare.01"));
  EXPECT_TRUE(std::filesystem::exists(standIn->session()->audioFolder() / "Snare-1.wav"));
}

TEST_F(ImportTest, ABusyWindowFollowsEachKindOfImportForItsSetTime) {
  start({track("Vox")}, {{"imports", {{"audioBusyMs", 1500}, {"sessionDataBusyMs", 700}}}});
  auto busy = [&] {
    const auto w = window("Progress");
    return w && find(*w, 3, "AXProgressIndicator").has_value();
  };
  EXPECT_THAT(importFiles({stems()[1]}), IsEmpty());
  EXPECT_TRUE(busy());
  clock.advance(1499ms);
  EXPECT_TRUE(busy());
  clock.advance(1ms);
  EXPECT_FALSE(busy());

  auto other = SessionDocument::create("Rows", folder.path() / "Rows", 48000, "Bit24");
  other.tracks = {track("Bass Bus", "TT_Aux", "TF_Stereo")};
  other.save();
  client->importSessionData(other.filePath().string(), varda::protools::PTSLMatchTrackOptions::importAsNewTrack,
                            varda::protools::PTSLMainPlaylistOptions::doNotImport,
                            varda::protools::PTSLAudioMediaOptions::linkToSource,
                            varda::protools::TrackDataToImport{});
  EXPECT_TRUE(busy());
  clock.advance(700ms);
  EXPECT_FALSE(busy());
  EXPECT_THAT(trackNames(), ElementsAre("Vox", "Snare", "Bass Bus"));
}

// A template's routing folder and its member arrive with the bus between them; a bus of the
// template that none of its tracks uses stays behind, and one the session has keeps its own setup.
TEST_F(ImportTest, SessionDataBringsTheBusesItsTracksUse) {
  start({track("Vox")});
  standIn->editSession([](SessionDocument& s) { s.buses.push_back(StandInIOPath{"Vox Bus", "Mono", true, "Out 3-4"}); });
  auto other = SessionDocument::create("Rows", folder.path() / "Rows", 48000, "Bit24");
  auto drums = track("Drums", "TT_RoutingFolder", "TF_Stereo");
  drums.input = "Drums Bus";
  auto kick = track("Kick");
  kick.parent = "Drums";
  kick.output = "Drums Bus";
  auto lead = track("Lead");
  lead.output = "Vox Bus";
  other.tracks = {drums, kick, lead};
  other.buses = {StandInIOPath{"Drums Bus", "Stereo", true, "Out 1-2"}, StandInIOPath{"Vox Bus", "Stereo", true, "Out 1-2"},
                 StandInIOPath{"Spare Bus", "Stereo", true, "Out 1-2"}};
  other.save();
  client->importSessionData(other.filePath().string(), varda::protools::PTSLMatchTrackOptions::importAsNewTrack,
                            varda::protools::PTSLMainPlaylistOptions::doNotImport,
                            varda::protools::PTSLAudioMediaOptions::linkToSource,
                            varda::protools::TrackDataToImport{});
  EXPECT_THAT(trackNames(), ElementsAre("Vox", "Drums", "Kick", "Lead"));
  std::vector<std::pair<std::string, std::string>> buses;
  const auto session = standIn->session();
  for (const auto& bus : session->buses) buses.emplace_back(bus.name, bus.format);
  EXPECT_THAT(buses, ElementsAre(Pair("Out 1-2", "Stereo"), Pair("Bus 1-2", "Stereo"), Pair("Vox Bus", "Mono"),
                                 Pair("Drums Bus", "Stereo")));
}

TEST_F(ImportTest, ASpotInBarsAndBeatsLandsAtTheSessionsTempoAndMeter) {
  start({track("Vox")});
  standIn->editSession([](SessionDocument& s) { s.timeline = {.tempoBpm = 120, .meterNumerator = 6, .meterDenominator = 8}; });
  // At 120 quarter notes a minute an eighth lasts 0.25 s and a bar of 6/8 1.5 s.
  struct Case {
    const char* spot;
    std::int64_t sample;
  };
  const Case cases[] = {{"1|1|000", 0}, {"3|1|000", 144000}, {"2|4|000", 108000}, {"1|2|240", 18000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spot);
    importFiles({stems()[1]}, PTSLMediaLocation::spot, TimelineLocation{PTSLTimelineLocationType::barsBeats, c.spot});
    EXPECT_EQ(standIn->session()->clips.back().start, c.sample);
  }
}

}  // namespace
}  // namespace standin::ui::testing
