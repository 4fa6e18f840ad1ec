// The import workspace as a person runs it: the plug-in host opens the panel from the assembled
// plug-in bundle, whose client installs and starts the real helper beside the real stand-in program
// with the session "Song" open. Stems are picked through Home's drop zone and its own picker, land
// in the editor (or are dropped there from a file manager), and the workspace's settings step imports
// them into the session: its pickers list the session's markers, tracks and routes (a route picked
// by its name), and the tracks land where they were sent. The recent
// sessions the panel found damaged are read as far as they can be and kept aside. From an empty
// session, an import that brings the template's tracks first lands each stem in its category's
// folder. An organize takes the open session in.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <thread>

#include "Platform/Coding/BinaryPropertyList.h"
#include "StandIns/ProTools/SessionDocument.h"
#include "nlohmann/json.hpp"
#include "tests/StandIns/ProTools/WavFiles.h"
#include "VardaProToolsKit/Client/GRPCChannelPTSLTransport.h"
#include "VardaProToolsKit/Client/GRPCPTSLClient.h"
#include "tests/e2e/Panel/PanelInHost.h"

namespace orvin2::e2e {
namespace {

constexpr int kStemRate = 48000;
constexpr std::int64_t kStemFrames = 2 * kStemRate;

// Two markers two seconds apart, from the session start.
constexpr std::int64_t kChorusStart = 4 * kStemRate;

class PanelImportProcessTest : public PanelInHostTest {
 protected:
  void SetUp() override {
    PanelInHostTest::SetUp();
    // The session has a click and an effect return, a verse and a chorus marker, and buses for the
    // drums and the bass besides the stand-in's own.
    auto song = standin::SessionDocument::create("Song", base_ / "Song", kStemRate, "Bit24");
    song.tracks.push_back(standin::StandInTrack{.id = "click", .name = "Click"});
    song.tracks.push_back(standin::StandInTrack{.id = "fx", .name = "FX Return", .type = "TT_Aux", .format = "TF_Stereo"});
    song.memoryLocations.push_back(standin::StandInMemoryLocation{.number = 1, .name = "Verse", .start = 2 * kStemRate, .end = 2 * kStemRate});
    song.memoryLocations.push_back(standin::StandInMemoryLocation{.number = 2, .name = "Chorus", .start = kChorusStart, .end = kChorusStart});
    for (const char* bus : {"Drums Bus", "Bass Bus"}) song.buses.push_back(standin::StandInIOPath{bus, "Stereo", true, "Out 1-2"});
    song.save();
    startStandIn(base_ / "Song", quickExportSwitches());
    writeHomeStems();
  }

  // The picker opens in the home folder, where the user keeps a folder of stems.
  void writeHomeStems() const {
    fs::create_directories(base_ / "home" / "Stems");
    for (const char* name : {"Kick", "Snare", "Bass"}) {
      standin::testing::writeWav(base_ / "home" / "Stems" / (std::string(name) + ".wav"), kStemRate, 1, kStemFrames, 0.2f);
    }
  }

  // The stand-in's tracks in session order, each as {name, output}.
  std::vector<std::pair<std::string, std::string>> sessionTracks() {
    std::vector<std::pair<std::string, std::string>> found;
    const nlohmann::json state = standIn_->state();
    for (const auto& track : state["session"]["tracks"]) found.emplace_back(track.value("name", ""), track.value("output", ""));
    return found;
  }

  // The stand-in's tracks named `names`, each as {name, output}.
  std::vector<std::pair<std::string, std::string>> tracksNamed(const std::vector<std::string>& names) {
    std::vector<std::pair<std::string, std::string>> found;
    for (auto& track : sessionTracks()) {
      if (std::find(names.begin(), names.end(), track.first) != names.end()) found.push_back(std::move(track));
    }
    return found;
  }

  // Where each clip on the tracks named `names` starts, by track.
  std::map<std::string, std::int64_t> clipStarts(const std::vector<std::string>& names) {
    std::map<std::string, std::int64_t> starts;
    const nlohmann::json state = standIn_->state();
    for (const auto& clip : state["session"]["clips"]) {
      const std::string track = clip.value("track", "");
      if (std::find(names.begin(), names.end(), track) != names.end()) starts[track] = clip.value("start", std::int64_t{-1});
    }
    return starts;
  }

  fs::path recentsFile() const { return base_ / "data" / "com.varda-co.orvin2" / "recents.orvinbin"; }

  // A recents file one of whose two entries lost its track count: "Earlier Song" reads, the other
  // does not.
  std::string writeDamagedRecents() const {
    const auto entry = [](const char* id, const char* name, const char* url) {
      platform::Dictionary values;
      values.set("id", platform::Value(id));
      values.set("name", platform::Value(name));
      values.set("path", platform::Value(platform::Dictionary{{"relative", platform::Value(url)}}));
      values.set("operation", platform::Value(platform::Dictionary{{"import", platform::Value(platform::Dictionary{})}}));
      values.set("tracksCount", platform::Value(std::uint64_t{4}));
      values.set("openedAt", platform::Value(platform::Date{780000000}));
      return values;
    };
    platform::Dictionary damaged = entry("6F1C2B8E-3D4A-4E5F-9A0B-1C2D3E4F5A6B", "Lost Song", "file:///Sessions/Lost/Lost.ptx");
    damaged.erase("tracksCount");
    const platform::Data bytes = platform::BinaryPropertyList::encode(platform::Value(platform::Array{
        platform::Value(entry("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D", "Earlier Song", "file:///Sessions/Earlier/Earlier.ptx")),
        platform::Value(std::move(damaged))}));
    fs::create_directories(recentsFile().parent_path());
    const std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::ofstream(recentsFile(), std::ios::binary) << text;
    return text;
  }
};

TEST_F(PanelImportProcessTest, TheSettingsPickersListTheSessionAndTheStemsLandWhereTheyWereSent) {
  ASSERT_NO_FATAL_FAILURE(installAndTrustHelper());
  const std::string damagedRecents = writeDamagedRecents();
  setVariable("HOME", (base_ / "home").string());
  const testsupport::PluginHostRun run = open(
      {// The damaged recents were kept aside, and the panel says so once before anything else.
       "wait-for-text:dialogTitle=Orvin 2 couldn't read your recent sessions", "click:dialogButton:OK",
       "wait:3000", "absent:keptAsideDialog", "click:chooseImport", "wait-for:pickerEntry:Stems", "click:pickerEntry:Stems", "click:pickerOpen",
       "wait-for:editorStep", "wait:3000", "click:barPrimary", "wait-for:ProToolsImportSessionView", "wait:3000",
       // At the chorus marker, read from the session.
       "click:importAtPickerButton", "wait-for:popUpItem:Marker", "wait:500", "click:popUpItem:Marker",
       "wait-for:markerPicker", "wait:500", "click:markerPickerButton", "wait-for:popUpItem:1 · Verse", "wait:500",
       "click:popUpItem:2 · Chorus", "wait:500",
       // Below the click, among the session's tracks.
       "click:placeTracksPickerButton", "wait-for:popUpItem:Below a Track", "wait:500", "click:popUpItem:Below a Track",
       "wait-for:anchorPicker", "wait:500", "click:anchorPickerButton", "wait-for:popUpItem:FX Return  –  Aux", "wait:500",
       "click:popUpItem:Click", "wait:500",
       // One row sent to the session's own second bus, picked from the route list.
       "click:routeButton", "wait-for:line:option:bus:Drums Bus Active.", "wait:500", "pick:Bus 1-2",
       "wait:500",
       "click:barPrimary", "wait-for:PanelImportConfirmation", "click:confirmButton", "wait-for:ProcessingView",
       // Closing the last panel stops a job still under way, so the host stays until it is done.
       "wait-for-text:statusBadge=Completed"});
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_THAT(run.output, ::testing::Not(::testing::HasSubstr("FAILED"))) << run.output;

  // The helper imports the three stems as tracks of their own names, then routes them off the
  // session's main output (which is where a new track starts); the stand-in's state may lag the
  // job's end a little.
  const auto imported = [&] { return tracksNamed({"Kick", "Snare", "Bass"}); };
  const auto routed = [&] {
    const auto now = imported();
    return now.size() == 3 &&
           std::none_of(now.begin(), now.end(), [](const auto& track) { return track.second == "Out 1-2"; });
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (!routed() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  const auto tracks = imported();
  ASSERT_EQ(tracks.size(), 3u) << helperLog() << run.errors;
  // Each track is on its category's bus, which this session has, but for the one sent to "Bus 1-2".
  const std::map<std::string, std::string> categoryBus{{"Kick", "Drums Bus"}, {"Snare", "Drums Bus"}, {"Bass", "Bass Bus"}};
  int picked = 0;
  for (const auto& [name, output] : tracks) {
    if (output == "Bus 1-2") {
      ++picked;
    } else {
      EXPECT_EQ(output, categoryBus.at(name)) << name << helperLog();
    }
  }
  EXPECT_EQ(picked, 1) << helperLog();
  // Placed below the click, before the effect return; at the chorus.
  const auto order = sessionTracks();
  ASSERT_GE(order.size(), 5u);
  EXPECT_EQ(order[0].first, "Click");
  EXPECT_EQ(order.back().first, "FX Return");
  const auto starts = clipStarts({"Kick", "Snare", "Bass"});
  EXPECT_EQ(starts.size(), 3u);
  for (const auto& [track, start] : starts) EXPECT_EQ(start, kChorusStart) << track;

  // The run records the session among the recent ones, after the entry the damaged file still gave;
  // the damaged file itself is kept aside as it was.
  const std::string recents = readFile(recentsFile());
  EXPECT_NE(recents.find("Song"), std::string::npos);
  EXPECT_NE(recents.find("Earlier Song"), std::string::npos);
  EXPECT_EQ(recents.find("Lost Song"), std::string::npos);
  EXPECT_EQ(readFile(recentsFile().string() + ".unreadable"), damagedRecents);
}

// The folder of stems dragged in from a file manager and dropped on Home's drop zone lands its stems
// in the editor, and the settings step lists them.
TEST_F(PanelImportProcessTest, AFolderOfStemsDroppedOnHomeLandsInTheEditor) {
  ASSERT_NO_FATAL_FAILURE(installAndTrustHelper());
  const testsupport::PluginHostRun run =
      open({"wait:3000", "drop:dropZoneCard=" + (base_ / "home" / "Stems").string(), "wait-for:editorStep", "wait:3000",
            "click:barPrimary", "wait-for:ProToolsImportSessionView", "wait-for-text:routingRowName=Kick",
            "wait-for-text:routingRowName=Snare", "wait-for-text:routingRowName=Bass"});
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_THAT(run.output, ::testing::Not(::testing::HasSubstr("FAILED"))) << run.output;
}

// Pro Tools switches to another session while the import workspace is open at the settings step,
// its markers already read: the step reads the new session's markers anew, and the import lands in
// the new session at the new session's marker, never at the old one's time.
TEST_F(PanelImportProcessTest, ASessionSwitchedWhileTheWorkspaceIsOpenIsReadAnewBeforeTheImport) {
  constexpr std::int64_t kBridgeStart = 6 * kStemRate;
  auto other = standin::SessionDocument::create("Other", base_ / "Other", kStemRate, "Bit24");
  other.memoryLocations.push_back(standin::StandInMemoryLocation{.number = 1, .name = "Intro", .start = kStemRate, .end = kStemRate});
  other.memoryLocations.push_back(standin::StandInMemoryLocation{.number = 2, .name = "Bridge", .start = kBridgeStart, .end = kBridgeStart});
  for (const char* bus : {"Drums Bus", "Bass Bus"}) other.buses.push_back(standin::StandInIOPath{bus, "Stereo", true, "Out 1-2"});
  other.save();
  ASSERT_NO_FATAL_FAILURE(installAndTrustHelper());
  setVariable("HOME", (base_ / "home").string());

  // Once the old session's chorus is picked, Pro Tools opens the other session.
  auto transport = std::make_shared<varda::protools::GRPCChannelPTSLTransport>("127.0.0.1", standIn_->port());
  auto scripting = std::make_shared<varda::protools::GRPCPTSLClient>("127.0.0.1", standIn_->port(), transport, "e2e",
                                                                     varda::protools::PTSLHeaderVersion::current);
  std::string switchFailure = "never switched";
  const auto onLine = [&](const std::string& line) {
    if (line != "step click:popUpItem:2 · Chorus: done") return;
    try {
      scripting->connect("Varda!", "Orvin 2");
      scripting->openSession(other.filePath().string());
      switchFailure.clear();
    } catch (const std::exception& error) {
      switchFailure = error.what();
    }
    std::ofstream(base_ / "switched").put('\n');
  };
  const testsupport::PluginHostRun run = open(
      {"wait:3000", "click:chooseImport", "wait-for:pickerEntry:Stems", "click:pickerEntry:Stems", "click:pickerOpen",
       "wait-for:editorStep", "wait:3000", "click:barPrimary", "wait-for:ProToolsImportSessionView", "wait:3000",
       "click:placeTracksPickerButton", "wait-for:popUpItem:Top of Session", "wait:500", "click:popUpItem:Top of Session",
       "wait:500", "click:importAtPickerButton", "wait-for:popUpItem:Marker", "wait:500", "click:popUpItem:Marker",
       "wait-for:markerPicker", "wait:500", "click:markerPickerButton", "wait-for:popUpItem:2 · Chorus", "wait:500",
       "click:popUpItem:2 · Chorus",
       // The other session opens now (the host waits until the case has opened it); the step reads its
       // markers.
       "wait-for-file:" + (base_ / "switched").string(), "wait:8000", "click:markerPickerButton", "wait-for:popUpItem:2 · Bridge", "wait:500", "click:popUpItem:2 · Bridge",
       "wait:500", "click:barPrimary", "wait-for:PanelImportConfirmation", "click:confirmButton",
       "wait-for:ProcessingView", "wait:15000"},
      {}, onLine);
  EXPECT_EQ(switchFailure, "");
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_THAT(run.output, ::testing::HasSubstr("step wait-for:popUpItem:2 · Bridge: done")) << run.output;

  // The stems land in the other session, at its bridge.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (clipStarts({"Kick", "Snare", "Bass"}).size() < 3 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  EXPECT_EQ(standIn_->state()["session"].value("name", ""), "Other");
  const auto starts = clipStarts({"Kick", "Snare", "Bass"});
  EXPECT_EQ(starts.size(), 3u) << helperLog() << run.errors;
  for (const auto& [track, start] : starts) EXPECT_EQ(start, kBridgeStart) << track << "\n" << helperLog();
}

// An import into an empty session that brings the default template's tracks first: the settings
// step offers the template's routes and folders, each stem's category picks its folder's bus, and
// the helper lands each stem in that folder, routed to it.
class PanelTemplateTracksImportProcessTest : public PanelImportProcessTest {
 protected:
  void SetUp() override {
    PanelInHostTest::SetUp();
    standin::SessionDocument::create("Song", base_ / "Song", kStemRate, "Bit24").save();
    writeHomeStems();
  }

  // Each track that holds a clip of the import (the template's own tracks hold none), as
  // {its folder, its output}, by the clip's name.
  using Places = std::map<std::string, std::pair<std::string, std::string>>;
  Places stemPlaces() {
    Places places;
    const nlohmann::json state = standIn_->state();
    Places byTrack;
    for (const auto& track : state["session"]["tracks"]) {
      byTrack[track.value("name", "")] = {track.value("parent", ""), track.value("output", "")};
    }
    for (const auto& clip : state["session"]["clips"]) places[clip.value("name", "")] = byTrack[clip.value("track", "")];
    return places;
  }
};

// The template's folders arrive first and take each stem on its category's bus. The one stem the
// user sends to the session's own bus, which no folder takes, is routed there and left below the
// other tracks, and the card's warning names it; another names the template's "Bass DI", left
// empty beside the stem "Bass" (its track "Bass 1" beside the template's folder "Bass").
TEST_F(PanelTemplateTracksImportProcessTest, EachStemLandsInItsCategorysFolderAndOneNoFolderTakesIsNamed) {
  startStandIn(base_ / "Song", quickExportSwitches());
  ASSERT_NO_FATAL_FAILURE(installAndTrustHelper());
  setVariable("HOME", (base_ / "home").string());
  const testsupport::PluginHostRun run = open(
      {"wait:3000", "click:chooseImport", "wait-for:pickerEntry:Stems", "click:pickerEntry:Stems", "click:pickerOpen",
       "wait-for:editorStep", "wait:3000", "click:barPrimary", "wait-for:ProToolsImportSessionView", "wait:2000",
       "click:importTemplateTracksSwitch", "wait:1000",
       // The first row (Snare) to the session's own bus.
       "click:routeButton", "wait:1000", "pick:Bus 1-2", "wait:500",
       "click:barPrimary", "wait-for:PanelImportConfirmation", "click:confirmButton", "wait-for:ProcessingView",
       "wait-for-text:statusBadge=Completed", "wait-for-text:warningBadge=2 warnings",
       "wait-for-text:phaseTitle=Template track \u201CBass DI\u201D stayed empty beside \u201CBass 1\u201D: their names "
       "differ, so the stem has a track of its own. Move its audio there or rename one of them.",
       "wait-for-text:phaseTitle=No routing folder in the session takes the route of Snare (Bus 1-2) \u2014 placed "
       "below the session\u2019s other tracks instead."});
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;

  // The card has shown the outcome, so the helper is done with the session.
  const Places expected{{"Kick", {"Drums", "Drums Bus"}}, {"Snare", {"", "Bus 1-2"}}, {"Bass", {"Bass", "Bass Bus"}}};
  EXPECT_EQ(stemPlaces(), expected) << helperLog() << run.errors;
}

// An organize of the session open in Pro Tools: its tracks (a left and right guitar pair and a kick)
// come into the editor with the pair folded, and the settings step sends the organize as one job.
class PanelOrganizeProcessTest : public PanelImportProcessTest {
 protected:
  void SetUp() override {
    PanelInHostTest::SetUp();
    auto song = standin::SessionDocument::create("Song", base_ / "Song", kStemRate, "Bit24");
    for (const char* name : {"Gtr.L", "Gtr.R", "Kick"}) {
      const fs::path file = song.audioFolder() / (std::string(name) + ".wav");
      standin::testing::writeWav(file, kStemRate, 1, kStemFrames, 0.2f);
      song.tracks.push_back(standin::StandInTrack{.id = name, .name = name});
      song.files.push_back(standin::StandInAudioFile{.id = name, .path = file, .frames = kStemFrames});
      song.clips.push_back(
          standin::StandInClip{.id = name, .name = name, .fileId = name, .track = name, .start = 0, .sourceEnd = kStemFrames});
    }
    song.save();
    startStandIn(base_ / "Song", quickExportSwitches());
  }
};

TEST_F(PanelOrganizeProcessTest, TheOpenSessionComesIntoTheEditorWithItsPairFoldedAndOrganizeSendsOneJob) {
  ASSERT_NO_FATAL_FAILURE(installAndTrustHelper());
  // Home's organize card acts once the open session is known.
  const testsupport::PluginHostRun run =
      open({"wait:4000", "click:chooseOrganize", "wait-for:editorStep", "wait:6000", "click:barPrimary", "wait-for:ProToolsImportSessionView", "wait:3000",
            "click:barPrimary", "wait-for:PanelImportConfirmation", "click:confirmButton", "wait-for:ProcessingView",
            "wait:3000"});
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_THAT(run.output, ::testing::HasSubstr("step wait-for:PanelImportConfirmation: done")) << run.output << run.errors;
  EXPECT_THAT(run.output, ::testing::HasSubstr("step wait-for:ProcessingView: done")) << run.output << run.errors;
  const std::string recents = readFile(base_ / "data" / "com.varda-co.orvin2" / "recents.orvinbin");
  EXPECT_NE(recents.find("organize"), std::string::npos) << "the organized session is recorded as recent";
  EXPECT_EQ(run.errorLinesWith("collapsed 1 stereo pair(s) into one lane each [Gtr]").size(), 1u) << run.errors;
}

}  // namespace
}  // namespace orvin2::e2e
