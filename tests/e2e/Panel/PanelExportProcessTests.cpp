// The product as a person runs it: the plug-in host opens the panel from the assembled plug-in
// bundle, whose client installs and starts the real helper beside the real stand-in program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <numbers>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Coding/BinaryPropertyList.h"
#include "StandIns/ProTools/SessionDocument.h"
#include "tests/StandIns/ProTools/WavFiles.h"
#include "tests/e2e/Panel/PanelInHost.h"

namespace orvin2::e2e {
namespace {

constexpr int kRate = 48000;
constexpr std::int64_t kClipFrames = 2 * kRate;

// The whole system as a person runs it: the plug-in host opens the panel from the plug-in bundle,
// whose client installs and starts the helper, beside the stand-in with a session of the four
// folders the default template's automatic favourites name. The user is new: the factory settings
// name the default template, whose routing gives the categories of those four prints. The export
// screen lists the four automatic favourites; "TV Mix" selected and printed makes one export job,
// shows the processing screen, and the helper delivers the bounce.
class PanelExportProcessTest : public PanelInHostTest {
 protected:
  static constexpr const char* kFolders[] = {"ACCAPPELLA", "INSTRUMENTAL", "LV BUSS", "LV FX"};

  void SetUp() override {
    PanelInHostTest::SetUp();
    auto song = standin::SessionDocument::create("Song", base_ / "Song", kRate, "Bit24");
    for (const char* folder : kFolders) {
      const std::string name = folder;
      song.tracks.push_back(standin::StandInTrack{.id = name, .name = name, .type = "TT_BasicFolder", .format = "TF_Stereo"});
      const std::string member = name + " Lead";
      const fs::path file = song.audioFolder() / (member + ".wav");
      standin::testing::writeWav(file, kRate, 1, clipFrames(), 0.1f);
      song.tracks.push_back(standin::StandInTrack{.id = member, .name = member, .parent = name});
      song.files.push_back(standin::StandInAudioFile{.id = member, .path = file, .frames = clipFrames()});
      song.clips.push_back(standin::StandInClip{
          .id = member, .name = member, .fileId = member, .track = member, .start = 0, .sourceEnd = clipFrames()});
    }
    arrange(song);
    song.save();
    startStandIn(base_ / "Song", standInSwitches());
  }

  // The stand-in's switches; quick bounces and windows unless a case says otherwise.
  virtual nlohmann::json standInSwitches() const { return quickExportSwitches(); }
  // The length of each member's clip, and what a case changes in the session before it opens.
  virtual std::int64_t clipFrames() const { return kClipFrames; }
  virtual void arrange(standin::SessionDocument&) const {}

  // The files of the session folder, recursively, whose lower-cased names contain `text`.
  std::vector<fs::path> sessionFilesNamed(const std::string& text) const {
    std::vector<fs::path> found;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(base_ / "Song", error)) {
      std::string name = entry.path().filename().string();
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
      if (entry.is_regular_file() && name.find(text) != std::string::npos) {
        found.push_back(entry.path());
      }
    }
    return found;
  }
};

TEST_F(PanelExportProcessTest, TheFourAutomaticFavouritesAreListedAndPrintingTvMixSendsOneJob) {
  ASSERT_NO_FATAL_FAILURE(installAndTrustHelper());
  const testsupport::PluginHostRun run =
      open({"wait:3000", "click:chooseExport", "wait-for:printRow:Accappella", "wait-for:printRow:Instrumental",
            "wait-for:printRow:TV Mix", "wait-for:printRow:Full Mix",
            // The rows show while the session's routes are still being read; the job is built after.
            "wait:4000", "click:select:TV Mix", "wait-for-text:barStatus=1 print selected",
            // The bar's first press shows the print settings; once they are ready, the second is Print.
            "click:barPrimary", "wait-for-text:barStatus=1 print to print", "click:barPrimary",
            "wait-for:ProcessingView", "wait:10000"},
           "900x800");
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_THAT(run.output, ::testing::HasSubstr("step wait-for:printRow:TV Mix: done"));
  EXPECT_THAT(run.output, ::testing::HasSubstr("step wait-for:ProcessingView: done"));
  EXPECT_EQ(run.errorLinesWith("Export: print started").size(), 1u) << run.errors;
  // A print that went to the queue makes its session a recent one (written in the per-user file).
  const std::string recents = readFile(base_ / "data" / "com.varda-co.orvin2" / "recents.orvinbin");
  EXPECT_NE(recents.find("Song"), std::string::npos) << "the printed session is recorded as recent";

  // The helper bounced the one print of the job (the bounce takes the print's name, capitalised).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (sessionFilesNamed("tv mix").empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  EXPECT_FALSE(sessionFilesNamed("tv mix").empty()) << helperLog() << run.errors;
}

// The plug-in window closed while its export bounces: the helper finishes the job, and the next
// panel opened opens on the processing screen with the job's card completed; the file is whole.
class PanelExportOutlivesItsPanelTest : public PanelExportProcessTest {
 protected:
  nlohmann::json standInSwitches() const override {
    nlohmann::json switches = quickExportSwitches();
    switches["rendering"]["held"] = true;
    return switches;
  }
};

TEST_F(PanelExportOutlivesItsPanelTest, TheNextPanelShowsTheJobThatEndedAfterTheLastOneClosed) {
  ASSERT_NO_FATAL_FAILURE(installAndTrustHelper());
  testsupport::PluginHostRun run =
      open({"wait:3000", "click:chooseExport", "wait-for:printRow:TV Mix", "wait:4000", "click:select:TV Mix",
            "wait-for-text:barStatus=1 print selected", "click:barPrimary",
            "wait-for-text:barStatus=1 print to print", "click:barPrimary", "wait-for:ProcessingView",
            "wait-for-text:statusBadge=Rendering\u2026"},
           "900x800");
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  const auto bouncing = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (standIn_->state()["bounces"]["growing"].empty() && std::chrono::steady_clock::now() < bouncing) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_FALSE(standIn_->state()["bounces"]["growing"].empty()) << helperLog();

  // The panel is gone; the bounce goes on to its end and the helper keeps what became of the job.
  standIn_->set({{"rendering", {{"held", false}}}});
  const fs::path kept = logsFolder().parent_path() / "Finished Jobs.plist";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (!fs::exists(kept) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(fs::exists(kept)) << helperLog();
  EXPECT_FALSE(sessionFilesNamed("tv mix").empty()) << helperLog();

  run = open({"wait-for:ProcessingView", "wait-for-text:statusBadge=Completed"}, "900x800");
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors << helperLog();
  EXPECT_FALSE(fs::exists(kept)) << "claimed by the panel";
}

// A print's row as a person handles it: a double click on its name opens the name for editing, and a
// right click opens the row's menu, whose "Delete Print" (picked by its text) asks before deleting.
TEST_F(PanelExportProcessTest, ARowRenamesOnADoubleClickAndOffersItsMenuOnARightClick) {
  ASSERT_NO_FATAL_FAILURE(installAndTrustHelper());
  const testsupport::PluginHostRun run =
      open({"wait:3000", "click:chooseExport", "wait-for:printRow:Accappella", "wait-for:printRow:Full Mix", "wait:2000",
            "double-click:nameArea", "wait-for:nameField", "key:Escape", "wait:500", "right-click:rowArea",
            "wait-for:printMenu", "pick:Delete Print", "wait-for:rowDeleteDialog"},
           "900x800");
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_THAT(run.output, ::testing::Not(::testing::HasSubstr("FAILED"))) << run.output;
}

// Print pressed as soon as the prints show, while the session's I/O is still being read (the
// stand-in's I/O Setup opens slowly): Print waits and the bar says why, and once the read has ended
// a press sends one job, which delivers the TV Mix alone.
class PanelExportWhileReadingTest : public PanelExportProcessTest {
 protected:
  nlohmann::json standInSwitches() const override {
    nlohmann::json switches = quickExportSwitches();
    switches["ioSetupOpenDelayMs"] = 5000;
    return switches;
  }
};

TEST_F(PanelExportWhileReadingTest, PrintPressedAtOnceWaitsForTheSessionReadThenDeliversTheRightFiles) {
  ASSERT_NO_FATAL_FAILURE(installAndTrustHelper());
  const testsupport::PluginHostRun run =
      open({"wait:3000", "click:chooseExport", "wait-for:printRow:TV Mix", "click:select:TV Mix", "wait:800",
            // The bar's first press shows the print settings; the second is Print.
            "click:barPrimary", "wait:800", "click:barPrimary", "wait-for-text:barStatus=Reading the session\u2026",
            "wait-for-text:barStatus=1 print to print", "click:barPrimary", "wait-for:ProcessingView", "wait:10000"},
           "900x800");
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_THAT(run.output, ::testing::HasSubstr("step wait-for-text:barStatus=Reading the session\u2026: done"));
  EXPECT_THAT(run.output, ::testing::HasSubstr("step wait-for-text:barStatus=1 print to print: done"));
  EXPECT_THAT(run.output, ::testing::HasSubstr("step wait-for:ProcessingView: done"));
  // The press during the read sent nothing; the one after it sent the one job.
  EXPECT_EQ(run.errorLinesWith("Export: print started").size(), 1u) << run.errors;

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (sessionFilesNamed("tv mix").empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  EXPECT_FALSE(sessionFilesNamed("tv mix").empty()) << helperLog() << run.errors;
  EXPECT_TRUE(sessionFilesNamed("full mix").empty()) << "only the print asked for";
}

// A print auditioned from the prints list in the real stand-in: the session has a solo, a mute, a
// selected track and a timeline selection of the user's own, and clips long enough to play on (the
// Instrumental's short, so that its print ends by itself). Space on the selected row isolates its
// print and plays it with a playhead; every way a preview ends stops the transport and puts every
// solo, mute and selection back, and the next preview again starts the transport itself.
class PanelPreviewProcessTest : public PanelExportProcessTest {
 protected:
  std::int64_t clipFrames() const override { return 60 * kRate; }
  void arrange(standin::SessionDocument& song) const override {
    for (standin::StandInTrack& track : song.tracks) {
      track.soloed = track.name == "LV FX Lead";
      track.muted = track.name == "INSTRUMENTAL Lead";
      track.selected = track.name == "LV BUSS Lead";
    }
    for (standin::StandInClip& clip : song.clips) {
      if (clip.track == "INSTRUMENTAL Lead") clip.sourceEnd = 3 * kRate;
    }
    song.selection.in = kRate / 2;
    song.selection.out = 3 * kRate;
  }

  // What the user left set in the session: each track's solo, mute and selection, and the timeline
  // selection.
  nlohmann::json userState() {
    const nlohmann::json session = standIn_->state()["session"];
    nlohmann::json kept{{"selection", session["selection"]}};
    for (const auto& track : session["tracks"]) {
      kept["tracks"][track.value("name", "")] = {track["soloed"], track["muted"], track["selected"]};
    }
    return kept;
  }
  bool playing() { return standIn_->log("scripting")["transport"].value("playing", false); }
};

TEST_F(PanelPreviewProcessTest, EveryWayAPreviewEndsStopsTheTransportPutsTheSessionBackAndTheNextGetsItsPlayhead) {
  ASSERT_NO_FATAL_FAILURE(installAndTrustHelper());
  const nlohmann::json before = userState();
  ASSERT_TRUE(before["tracks"]["LV FX Lead"][0].get<bool>()) << before.dump();
  const std::vector<std::string> toList{"click:chooseExport", "wait-for:printRow:Accappella",
                                        "wait-for:printRow:Instrumental",
                                        "wait-for-text:barStatus=0 prints selected", "wait:1000"};
  // The rows' selection as the steps leave it: a click on a row's box selects it or takes its
  // selection back, and Space plays the selected row.
  std::string selected;
  const auto select = [&](const std::string& print) {
    std::vector<std::string> clicks;
    if (selected == print) return clicks;
    if (!selected.empty()) clicks.push_back("click:select:" + selected);
    clicks.push_back("click:select:" + print);
    clicks.push_back("wait:800");
    selected = print;
    return clicks;
  };
  // A preview of `print` started with Space shows its playhead, and plays on a while.
  const auto preview = [&](const std::string& print) {
    std::vector<std::string> steps = select(print);
    steps.insert(steps.end(), {"key:Space", "wait-for:previewPlayer", "wait-for:previewPlayhead", "wait:1500"});
    return steps;
  };
  struct Ending {
    const char* name;
    // From a playing preview; none: the host closes the panel.
    std::function<std::vector<std::string>()> steps;
    bool sessionPutBack = true;  // another preview has isolated its own print by then
    bool stopped = true;         // another preview plays by then
  };
  const std::vector<Ending> endings{
      {"the bar's stop button", [] { return std::vector<std::string>{"click:previewStop", "wait:2500"}; }},
      // The Instrumental's play button (short) over the Accappella; it is left to run out.
      {"another preview",
       [] {
         return std::vector<std::string>{"click:printRow:Instrumental > playButton", "wait-for:previewPlayer",
                                         "wait-for:previewPlayhead", "wait:1500"};
       },
       false, false},
      {"the print's end", [] { return std::vector<std::string>{"wait:6000"}; }},
      {"leaving the export screen", [&] {
         selected.clear();  // the list comes back with nothing selected
         std::vector<std::string> steps{"click:barHome", "wait:2500"};
         steps.insert(steps.end(), toList.begin(), toList.end());
         return steps;
       }},
      // The workstation closes the panel's window and runs on: what the preview started ends.
      {"the panel closing", [] { return std::vector<std::string>{"close", "wait:4000"}; }},
  };

  // One run goes through the endings in turn; each is checked as its last step is done.
  std::vector<std::string> steps{"wait:3000"};
  steps.insert(steps.end(), toList.begin(), toList.end());
  // Each ending is checked as its step is done; the host then waits until the case has looked (the
  // file named beside it is there), since the next preview's steps change the session again.
  std::map<std::size_t, std::pair<const Ending*, fs::path>> checkedAt;
  int previews = 0;
  for (const Ending& ending : endings) {
    // The print's end is the Instrumental's, which "another preview" left playing.
    if (std::string(ending.name) != "the print's end") {
      const auto started = preview("Accappella");
      steps.insert(steps.end(), started.begin(), started.end());
      ++previews;
    }
    if (!ending.steps) continue;
    const std::size_t before = steps.size();
    const auto more = ending.steps();
    steps.insert(steps.end(), more.begin(), more.end());
    const std::size_t at = std::string(ending.name) == "leaving the export screen" ? before + 1 : steps.size() - 1;
    const fs::path looked = base_ / ("looked-" + std::to_string(checkedAt.size()));
    steps.insert(steps.begin() + static_cast<std::ptrdiff_t>(at) + 1, "wait-for-file:" + looked.string());
    checkedAt[at] = {&ending, looked};
    if (std::string(ending.name) == "another preview") ++previews;
  }
  std::optional<nlohmann::json> whilePlaying;
  std::size_t stepLines = 0;
  std::vector<std::string> failures;
  const testsupport::PluginHostRun run = open(steps, "900x800", [&](const std::string& line) {
    if (!line.starts_with("step ")) return;
    const std::size_t index = stepLines++;
    if (line == "step wait-for:previewPlayer: done" && !whilePlaying) whilePlaying = userState();
    const auto checked = checkedAt.find(index);
    if (checked == checkedAt.end()) return;
    const Ending& ending = *checked->second.first;
    if (ending.stopped && playing()) failures.push_back(std::string(ending.name) + ": still playing");
    // Putting the session back is several requests to the workstation; on a busy machine they may
    // still be under way as the step ends, so it is looked for a while (the host waits meanwhile).
    if (ending.sessionPutBack) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(6);
      bool putBack = userState() == before;
      while (!putBack && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        putBack = userState() == before;
      }
      if (!putBack) failures.push_back(std::string(ending.name) + ": session not put back");
    }
    std::ofstream(checked->second.second).put('\n');
  });
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_THAT(run.output, ::testing::Not(::testing::HasSubstr("FAILED"))) << run.output;
  EXPECT_THAT(failures, ::testing::IsEmpty()) << run.errors;
  ASSERT_TRUE(whilePlaying.has_value());
  EXPECT_FALSE((*whilePlaying)["tracks"]["LV FX Lead"][0].get<bool>()) << "the other solo was cleared while it played";
  EXPECT_NE(*whilePlaying, before);
  // The host quit after its panel closed mid-preview: the session is as the user left it.
  EXPECT_FALSE(playing()) << "the panel closing stopped the transport\n" << run.errors;
  EXPECT_EQ(userState(), before) << "solo, mute and selection are put back\n" << run.errors;
  // Every preview found the transport stopped and started it itself, so each had its playhead.
  EXPECT_EQ(run.errorLinesWith("PrintPreview: transport before play \u2014 stopped").size(),
            static_cast<std::size_t>(previews))
      << run.errors;
  EXPECT_THAT(run.errorLinesWith("already in progress"), ::testing::IsEmpty());

  // The next panel's preview, in the stand-in the closed one left, gets its playhead as well.
  std::vector<std::string> again{"wait:3000"};
  again.insert(again.end(), toList.begin(), toList.end());
  selected.clear();
  const auto started = preview("Accappella");
  again.insert(again.end(), started.begin(), started.end());
  again.insert(again.end(), {"click:previewStop", "wait:2500"});
  const testsupport::PluginHostRun next = open(again, "900x800");
  EXPECT_EQ(next.exitCode, 0) << next.output << next.errors;
  EXPECT_THAT(next.output, ::testing::Not(::testing::HasSubstr("FAILED"))) << next.output;
  EXPECT_EQ(next.errorLinesWith("PrintPreview: transport before play \u2014 stopped").size(), 1u) << next.errors;
  EXPECT_FALSE(playing());
  EXPECT_EQ(userState(), before);
}

// A print made, changed and deleted through the panel alone: the four automatic favourites deleted
// from their rows' menus leave "No prints yet"; its create row opens the print editor, where the
// name is typed and a track ticked; "Create Print" lists it, "Edit Print" renames it, and deleting it
// brings the empty state back.
TEST_F(PanelExportProcessTest, APrintIsCreatedFromTheEmptyStateEditedAndDeleted) {
  ASSERT_NO_FATAL_FAILURE(installAndTrustHelper());
  std::vector<std::string> steps{"wait:3000", "click:chooseExport", "wait-for:printRow:Accappella",
                                 "wait-for:printRow:Full Mix", "wait-for-text:barStatus=0 prints selected", "wait:1000"};
  for (int print = 0; print < 4; ++print) {
    steps.insert(steps.end(), {"right-click:rowArea", "wait-for:printMenu", "pick:Delete Print",
                               "wait-for:rowDeleteDialog", "click:dialogButton:Delete Print", "wait:800"});
  }
  steps.insert(steps.end(),
               {"wait-for:emptyState", "click:CreateCustomPrintRow", "wait-for:printEditorCommit", "wait:500",
                "click:printEditorName", "type:Vocal Stem", "key:Return", "click:trackRow:ACCAPPELLA Lead", "wait:500",
                "click:printEditorCommit", "wait-for:printRow:Vocal Stem", "wait:800",
                // Edit Print, renamed.
                "right-click:rowArea", "wait-for:editPrintMenuItem", "click:editPrintMenuItem",
                "wait-for:printEditorCommit", "wait:500", "click:printEditorName", "key:Ctrl+A", "type:Lead Vocal Stem",
                "key:Return", "click:printEditorCommit", "wait-for:printRow:Lead Vocal Stem", "wait:800",
                // Deleted.
                "right-click:rowArea", "wait-for:printMenu", "pick:Delete Print", "wait-for:rowDeleteDialog",
                "click:dialogButton:Delete Print", "wait-for:emptyState"});
  const testsupport::PluginHostRun run = open(steps, "900x800");
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_THAT(run.output, ::testing::Not(::testing::HasSubstr("FAILED"))) << run.output;
  EXPECT_THAT(run.output, ::testing::HasSubstr("step wait-for:printRow:Lead Vocal Stem: done"));
}

// Two custom prints made in the print editor are kept with the session, as the tour says: the panel
// closed and opened again on the same session lists both under "Custom Prints (2)", and the print
// library file holds them under the session's file.
TEST_F(PanelExportProcessTest, TwoCustomPrintsComeBackWhenThePanelIsOpenedAgainOnTheSameSession) {
  ASSERT_NO_FATAL_FAILURE(installAndTrustHelper());
  std::vector<std::string> steps{"wait:3000", "click:chooseExport", "wait-for:printRow:Full Mix",
                                 "wait-for-text:barStatus=0 prints selected", "wait:1000"};
  for (const auto& [name, track] : {std::pair<std::string, std::string>{"Vocal Stem", "ACCAPPELLA Lead"},
                                    {"Band Stem", "INSTRUMENTAL Lead"}}) {
    steps.insert(steps.end(), {"click:CreateCustomPrintRow", "wait-for:printEditorCommit", "wait:500",
                               "click:printEditorName", "type:" + name, "key:Return", "click:trackRow:" + track,
                               "wait:500", "click:printEditorCommit", "wait-for:printRow:" + name, "wait:800"});
  }
  steps.push_back("wait-for-text:sectionTitle=Custom Prints (2)");
  const testsupport::PluginHostRun made = open(steps, "900x800");
  ASSERT_EQ(made.exitCode, 0) << made.output << made.errors;

  // Only the one wait that tells (a missing row would hold the host for its whole limit).
  const testsupport::PluginHostRun reopened =
      open({"wait:3000", "click:chooseExport", "wait-for:printRow:Full Mix",
            "wait-for-text:sectionTitle=Custom Prints (2)", "wait:500"},
           "900x800");
  EXPECT_EQ(reopened.exitCode, 0) << reopened.output << reopened.errors;
  EXPECT_THAT(reopened.output, ::testing::HasSubstr("step wait-for-text:sectionTitle=Custom Prints (2): done"))
      << reopened.output;

  // The library file: each print under the session's file, by name.
  std::vector<std::string> kept;
  const fs::path file = base_ / "data" / "com.varda-co.orvin2" / "prints.orvinbin";
  ASSERT_TRUE(fs::exists(file)) << "nothing was written to the print library";
  const std::string bytes = readFile(file);
  const platform::Value library = platform::BinaryPropertyList::decode(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  const platform::Value* sessions = library.dictionaryIf()->find("sessionPrints");
  ASSERT_NE(sessions, nullptr);
  ASSERT_EQ(sessions->arrayIf()->size(), 1u);
  const platform::Dictionary& session = *sessions->arrayIf()->front().dictionaryIf();
  EXPECT_THAT(*session.find("sessionFile")->stringIf(), ::testing::EndsWith("Song.ptx"));
  for (const platform::Value& print : *session.find("prints")->arrayIf()) {
    kept.push_back(*print.dictionaryIf()->find("name")->stringIf());
  }
  EXPECT_THAT(kept, ::testing::ElementsAre("Vocal Stem", "Band Stem"));
}

// A track hidden in Pro Tools picked in the print editor under "Hidden", then printed through the
// panel: "Room Mic" (hidden, a 1 kHz tone) soloed into its own stem beside the folders' leads (one of
// them a 440 Hz tone). The delivered stem holds the hidden track's tone and nothing of the others.
class PanelHiddenTrackExportTest : public PanelExportProcessTest {
 protected:
  static constexpr double kRoomHertz = 1000;
  static constexpr double kLeadHertz = 440;

  void arrange(standin::SessionDocument& song) const override {
    standin::testing::writeSine(song.audioFolder() / "LV FX Lead.wav", kRate, clipFrames(), kLeadHertz, 0.3f);
    const fs::path room = song.audioFolder() / "Room Mic.wav";
    standin::testing::writeSine(room, kRate, clipFrames(), kRoomHertz, 0.3f);
    song.tracks.push_back(standin::StandInTrack{.id = "Room Mic", .name = "Room Mic", .hidden = true});
    song.files.push_back(standin::StandInAudioFile{.id = "Room Mic", .path = room, .frames = clipFrames()});
    song.clips.push_back(standin::StandInClip{
        .id = "Room Mic", .name = "Room Mic", .fileId = "Room Mic", .track = "Room Mic", .start = 0, .sourceEnd = clipFrames()});
  }
};

TEST_F(PanelHiddenTrackExportTest, AHiddenTrackPickedUnderHiddenIsInTheDeliveredStem) {
  ASSERT_NO_FATAL_FAILURE(installAndTrustHelper());
  const testsupport::PluginHostRun run =
      open({"wait:3000", "click:chooseExport", "wait-for:printRow:Accappella", "wait-for:printRow:Full Mix",
            "wait-for-text:barStatus=0 prints selected", "wait:1000", "click:CreateCustomPrintRow",
            "wait-for:printEditorCommit", "wait:500", "click:trackVisibility:Hidden", "wait-for:trackRow:Room Mic",
            "click:trackRow:Room Mic", "wait:300", "click:printEditorName", "type:Room Stem", "key:Return",
            "click:printEditorCommit", "wait-for:printRow:Room Stem", "wait-for-text:barStatus=1 print selected",
            "wait:1000", "click:barPrimary", "wait-for-text:barStatus=1 print to print", "click:barPrimary",
            "wait-for:ProcessingView", "wait:10000"},
           "900x800");
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
  ASSERT_THAT(run.output, ::testing::HasSubstr("step wait-for:printRow:Room Stem: done")) << run.output;
  EXPECT_EQ(run.errorLinesWith("Export: print started").size(), 1u) << run.errors;

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (sessionFilesNamed("room stem").empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  const auto stems = sessionFilesNamed("room stem");
  ASSERT_EQ(stems.size(), 1u) << helperLog() << run.errors;
  // The stem may still be being written when it first shows; read it once it holds the clips'
  // length (at the print's own sample rate).
  const auto whole = [&](const standin::testing::ReadBack& read) {
    return read.info.samplerate > 0 && read.info.frames * kRate >= clipFrames() * read.info.samplerate;
  };
  standin::testing::ReadBack stem = standin::testing::readWav(stems.front());
  while (!whole(stem) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    stem = standin::testing::readWav(stems.front());
  }
  ASSERT_TRUE(whole(stem)) << stem.info.frames << " frames at " << stem.info.samplerate << "\n" << helperLog();
  EXPECT_GT(standin::testing::toneAmplitude(stem, kRoomHertz), 0.1) << "the hidden track is in the stem";
  EXPECT_LT(standin::testing::toneAmplitude(stem, kLeadHertz), 0.01) << "and no other track";
}

// The solo print shortcut in the whole product, with "LV FX Lead" selected in the stand-in: while a
// print's name is being edited, or while the print editor's window is open, Ctrl+Alt+C goes to them
// and prints nothing; on the prints list it makes the print "LV FX Lead", listed. (The editor comes
// last: the offscreen platform makes no window active again when one closes.)
class PanelShortcutProcessTest : public PanelExportProcessTest {
 protected:
  void arrange(standin::SessionDocument& song) const override {
    for (standin::StandInTrack& track : song.tracks) track.selected = track.name == "LV FX Lead";
  }
};

TEST_F(PanelShortcutProcessTest, CtrlAltCMakesThePrintOfTheSelectedTrackButNotWhileANameOrTheEditorHasTheKeys) {
  ASSERT_NO_FATAL_FAILURE(installAndTrustHelper());
  const testsupport::PluginHostRun run =
      open({"wait:3000", "click:chooseExport", "wait-for:printRow:Accappella", "wait-for:printRow:Full Mix",
            "wait-for-text:barStatus=0 prints selected", "wait:1000",
            // A name being edited takes the keys.
            "double-click:nameArea", "wait-for:nameField", "key:Ctrl+Alt+C", "wait:1000", "key:Escape", "wait:500",
            // The prints list itself.
            "key:Ctrl+Alt+C", "wait-for:printRow:LV FX Lead", "wait:500",
            // The print editor's window takes them too.
            "click:CreateCustomPrintRow", "wait-for:printEditorCommit", "key:Ctrl+Alt+C", "wait:1500"},
           "900x800");
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_THAT(run.output, ::testing::HasSubstr("step wait-for:printRow:LV FX Lead: done")) << run.output;
  EXPECT_EQ(run.errorLinesWith("Print shortcut: soloSelection").size(), 1u) << "only the press on the list printed\n"
                                                                              << run.errors;
}

// Print shortcuts relayed between two panels over a private session bus (the program run under
// dbus-run-session with ORVIN_DBUS_TESTS set; elsewhere it skips), with "LV FX Lead" selected: two
// plugin-host processes show the prints list, a sender broadcasts a query and hears both claim it,
// commits to one of them, and only that panel prints; a request committed 3 seconds after its claim
// prints nowhere.
class PanelRelayProcessTest : public PanelShortcutProcessTest {
 protected:
  static constexpr const char* kPath = "/com/varda/orvin2/panelPrint";
  static constexpr const char* kInterface = "com.varda.orvin2.panelPrint";

  void SetUp() override {
    if (std::getenv("ORVIN_DBUS_TESTS") == nullptr) GTEST_SKIP() << "runs only under dbus-run-session (ORVIN_DBUS_TESTS)";
    PanelShortcutProcessTest::SetUp();
  }

  // Broadcasts one of the handshake's signals with GVariant-text arguments, as another process would.
  void emit(const char* member, const std::vector<std::string>& arguments) const {
    std::vector<std::string> command{"emit", "--session", "--object-path", kPath, "--signal",
                                     std::string(kInterface) + "." + member};
    command.insert(command.end(), arguments.begin(), arguments.end());
    ChildProcess sender("/usr/bin/gdbus", command, base_ / "gdbus.err");
    EXPECT_EQ(sender.waitForExit(), 0) << readFile(base_ / "gdbus.err");
  }
  // The claimants (unique bus names) of the replies to `request` heard so far.
  std::vector<std::string> claimantsOf(const std::string& request) const {
    std::vector<std::string> claimants;
    std::istringstream lines(readFile(base_ / "replies.txt"));
    std::vector<std::string> strings;
    for (std::string line; std::getline(lines, line);) {
      if (line.find("member=reply") != std::string::npos) strings.clear();
      const auto quote = line.find("string \"");
      if (quote == std::string::npos) continue;
      strings.push_back(line.substr(quote + 8, line.rfind('"') - quote - 8));
      if (strings.size() == 2 && strings[0] == request) claimants.push_back(strings[1]);
    }
    return claimants;
  }
  bool awaitClaimants(const std::string& request, std::size_t count) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (claimantsOf(request).size() < count && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return claimantsOf(request).size() >= count;
  }
};

TEST_F(PanelRelayProcessTest, OneCommitPrintsInTheOnePanelItNamesAndALateCommitPrintsNowhere) {
  ASSERT_NO_FATAL_FAILURE(installAndTrustHelper());
  ChildProcess replies("/bin/sh",
                       {"-c", "exec dbus-monitor --session \"type='signal',interface='" + std::string(kInterface) +
                                  "',member='reply'\" >" + (base_ / "replies.txt").string()},
                       base_ / "monitor.err");
  std::atomic<int> ready = 0;
  const std::vector<std::string> steps{"wait:3000", "click:chooseExport", "wait-for:printRow:Accappella",
                                       "wait-for:printRow:Full Mix", "wait-for-text:barStatus=0 prints selected",
                                       "wait:20000"};
  const auto onLine = [&](const std::string& line) {
    if (line == "step wait-for-text:barStatus=0 prints selected: done") ++ready;
  };
  testsupport::PluginHostRun first;
  testsupport::PluginHostRun second;
  std::thread firstHost([&] { first = open(steps, "900x800", onLine); });
  std::thread secondHost([&] { second = open(steps, "900x800", onLine); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (ready < 2 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const bool bothShowTheList = ready == 2;
  if (bothShowTheList) {
    emit("query", {"'r1'", "{'action': <'soloSelection'>}"});
    EXPECT_TRUE(awaitClaimants("r1", 2)) << "both panels claim the request\n" << readFile(base_ / "replies.txt");
    const std::vector<std::string> claimants = claimantsOf("r1");
    if (!claimants.empty()) emit("commit", {"'r1'", "'" + claimants.front() + "'"});

    emit("query", {"'r2'", "{'action': <'soloSelection'>}"});
    EXPECT_TRUE(awaitClaimants("r2", 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(3500));
    const std::vector<std::string> late = claimantsOf("r2");
    if (!late.empty()) emit("commit", {"'r2'", "'" + late.front() + "'"});
  }
  firstHost.join();
  secondHost.join();
  ASSERT_TRUE(bothShowTheList) << first.output << second.output;
  EXPECT_EQ(first.exitCode, 0) << first.output << first.errors;
  EXPECT_EQ(second.exitCode, 0) << second.output << second.errors;
  const std::size_t printed = first.errorLinesWith("Print shortcut: soloSelection").size() +
                              second.errorLinesWith("Print shortcut: soloSelection").size();
  EXPECT_EQ(printed, 1u) << "one commit, one print in one panel; the late commit none\n"
                         << first.errors << second.errors;
}

}  // namespace
}  // namespace orvin2::e2e
