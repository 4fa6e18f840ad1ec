// Home and the processing screen as a person uses them: the plug-in host opens the panel from the
// assembled plug-in bundle, whose client installs and starts the real helper beside the real
// stand-in program with the session "Song" open. The organize card brings the session into the
// editor and its organize, run by the helper, leaves alone the track the editor could not read; an
// import whose route Pro Tools refuses ends on its card with the routing retry offered, and the
// retry runs the routing again. Every screen goes back home, and Home takes the next click at once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "StandIns/ProTools/SessionDocument.h"
#include "nlohmann/json.hpp"
#include "tests/StandIns/ProTools/WavFiles.h"
#include "tests/e2e/Helper/StandInSessionSwitch.h"
#include "tests/e2e/Panel/PanelInHost.h"

namespace orvin2::e2e {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

constexpr int kSongRate = 48000;
constexpr std::int64_t kSongFrames = 2 * kSongRate;
// Home's cards show the open session's format once it is known (the session is saved, so both are
// live); the screen then eases into the panel's width class, which a click must not race.
constexpr const char* kSessionKnown = "wait-for-text:cardSubtitle=48 kHz \u00b7 24-bit";
constexpr const char* kLayoutSettled = "wait:1000";
// A screen slides in over 350 ms; a click lands where it shows.
constexpr const char* kSlidIn = "wait:600";

class PanelHomeQueueProcessTest : public PanelInHostTest {
 protected:
  // The session "Song" open in the stand-in: each of `tracks` a mono track playing a clip of its
  // own file, with `unreadable` also "Broken", whose clip's file holds no audio at all, and the
  // stereo `buses` (each to "Out 3-4").
  void openSong(const std::vector<std::string>& tracks, const nlohmann::json& switches, bool unreadable,
                const std::vector<std::string>& buses = {}) {
    saveSession("Song", tracks, unreadable, buses);
    startStandIn(base_ / "Song", switches);
  }

  // The session `name` saved in its own folder, as openSong describes it; answers its file.
  fs::path saveSession(const std::string& name, const std::vector<std::string>& tracks, bool unreadable = false,
                       const std::vector<std::string>& buses = {}) {
    auto song = standin::SessionDocument::create(name, base_ / name, kSongRate, "Bit24");
    for (const std::string& bus : buses) song.buses.push_back(standin::StandInIOPath{bus, "Stereo", true, "Out 3-4"});
    const auto add = [&](const std::string& name, const fs::path& file) {
      song.tracks.push_back(standin::StandInTrack{.id = name, .name = name});
      song.files.push_back(standin::StandInAudioFile{.id = name, .path = file, .frames = kSongFrames});
      song.clips.push_back(
          standin::StandInClip{.id = name, .name = name, .fileId = name, .track = name, .start = 0, .sourceEnd = kSongFrames});
    };
    for (const std::string& name : tracks) {
      const fs::path file = song.audioFolder() / (name + ".wav");
      standin::testing::writeWav(file, kSongRate, 1, kSongFrames, 0.2f);
      add(name, file);
    }
    if (unreadable) {
      const fs::path broken = song.audioFolder() / "Broken.wav";
      std::ofstream(broken) << "these bytes are no audio";
      add("Broken", broken);
    }
    song.save();
    return song.filePath();
  }

  // The names of the tracks of the session open in the stand-in, in order.
  std::vector<std::string> sessionTracks() {
    std::vector<std::string> names;
    const nlohmann::json state = standIn_->state();
    for (const auto& track : state["session"]["tracks"]) names.push_back(track.value("name", ""));
    return names;
  }

  // From the editor, once its tracks have landed, to the session settings step, whose routing list
  // shows the editor's tracks as `named`; then, the session's routes read, the question and the
  // queue.
  static std::vector<std::string> commitSteps(const std::vector<std::string>& named) {
    std::vector<std::string> steps{"wait:3000", "click:barPrimary", "wait-for:ProToolsImportSessionView"};
    for (const std::string& name : named) steps.push_back("wait-for-text:routingRowName=" + name);
    steps.insert(steps.end(), {"wait:3000", "click:barPrimary", "wait-for:PanelImportConfirmation", "click:confirmButton",
                               "wait-for:ProcessingView"});
    return steps;
  }
  static std::vector<std::string> joined(std::vector<std::string> first, const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
  }
};

TEST_F(PanelHomeQueueProcessTest, TheOrganizeCardFoldsAndRenamesTheSessionAndItsOrganizeKeepsTheUnreadableTrack) {
  openSong({"Gtr.L", "Gtr.R", "kick_01_120bpm"}, quickExportSwitches(), true);
  ASSERT_NO_FATAL_FAILURE(installAndTrustHelper());
  // The card leads on once the open session is known; the editor holds the folded pair and the
  // drum track under their suggested names ("Gtr" reads "Guitar"), the unreadable track not at all.
  std::vector<std::string> steps{kSessionKnown, kLayoutSettled, "click:chooseOrganize", "wait-for:editorStep"};
  steps = joined(steps, commitSteps({"Guitar", "Kick 01"}));
  steps.push_back("wait-for-text:statusBadge=Completed");
  const testsupport::PluginHostRun run = open(steps, "900x800");
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors << helperLog();
  EXPECT_EQ(run.errorLinesWith("collapsed 1 stereo pair(s) into one lane each [Gtr]").size(), 1u) << run.errors;
  EXPECT_EQ(run.errorLinesWith("1 track(s) have no lane (empty or undecodable) — kept out of organize's delete "
                               "baseline [Broken]")
                .size(),
            1u)
      << run.errors;
  const std::string recents = readFile(base_ / "data" / "com.varda-co.orvin2" / "recents.orvinbin");
  EXPECT_THAT(recents, HasSubstr("Song"));
  EXPECT_THAT(recents, HasSubstr("organize"));

  // The helper folded the pair into one track and renamed both lanes; the track that never reached
  // the editor is not in the organize's baseline, so it is still in the session.
  const std::vector<std::string> after = sessionTracks();
  EXPECT_THAT(after, UnorderedElementsAre("Guitar", "Kick 01", "Broken")) << helperLog();
}

// The user brings "Song" into the organize workspace and removes two tracks; then opens "Other Song",
// whose tracks bear the same names, in Pro Tools. The bar says why the organize cannot run, and its
// button does nothing; nothing changes in either session. Back in "Song", the organize runs there.
TEST_F(PanelHomeQueueProcessTest, AnOrganizeLoadedFromOneSessionIsBlockedInAnotherAndRunsBackInItsOwn) {
  const std::vector<std::string> names{"Kick", "Snare", "Bass", "Keys"};
  const fs::path other = saveSession("Other Song", names);
  openSong(names, quickExportSwitches(), false);
  const fs::path song = base_ / "Song" / "Song.ptx";
  ASSERT_NO_FATAL_FAILURE(installAndTrustHelper());
  const std::string blocked =
      "wait-for-text:barStatus=This job was made for \u201cSong\u201d, but Pro Tools has \u201cOther Song\u201d "
      "open. Nothing was changed.";
  std::vector<std::string> steps{kSessionKnown, kLayoutSettled, "click:chooseOrganize", "wait-for:editorStep",
                                 "wait:3000"};
  for (int removed = 0; removed < 2; ++removed) {
    steps.insert(steps.end(), {"right-click:nameText", "wait:400", "pick:Remove Track", "wait:600"});
  }
  // The settings step; the user switches sessions once it shows (below), then presses Organize.
  // The host waits at each switch until the case has made it (the file named there is its word).
  const std::string switched = "wait-for-file:" + (base_ / "switched").string();
  const std::string switchedBack = "wait-for-file:" + (base_ / "switched-back").string();
  steps.insert(steps.end(), {"click:barPrimary", "wait-for:ProToolsImportSessionView", "wait:1001", switched, blocked,
                             "click:barPrimary", "wait:1500", "wait-for:ProToolsImportSessionView", "wait:1002",
                             switchedBack});
  // Back in Song: the reason goes, and the organize runs.
  steps.insert(steps.end(), {"wait:4000", "click:barPrimary", "wait-for:PanelImportConfirmation",
                             "click:confirmButton", "wait-for:ProcessingView", "wait-for-text:statusBadge=Completed"});
  const testsupport::PluginHostRun run = open(steps, "900x800", [&](const std::string& line) {
    if (line == "step wait:1001: done") {
      openInStandIn(*standIn_, other);
      std::ofstream(base_ / "switched").put('\n');
    }
    if (line == "step wait:1002: done") {
      openInStandIn(*standIn_, song);
      std::ofstream(base_ / "switched-back").put('\n');
    }
  });
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors << helperLog();
  EXPECT_THAT(sessionTracks(), UnorderedElementsAre("Bass", "Keys")) << helperLog();
  openInStandIn(*standIn_, other);
  EXPECT_EQ(sessionTracks(), names) << "nothing of the organize reached the other session";
}

TEST_F(PanelHomeQueueProcessTest, AnImportWhoseRouteProToolsRefusesOffersTheRoutingRetryOnItsCard) {
  // The drums category's bus is in the session, and Pro Tools refuses it.
  nlohmann::json switches = quickExportSwitches();
  switches["routesRefused"] = {"Drums Bus"};
  openSong({}, switches, false, {"Drums Bus"});
  fs::create_directories(base_ / "home" / "Stems");
  standin::testing::writeWav(base_ / "home" / "Stems" / "Kick.wav", kSongRate, 1, kSongFrames, 0.2f);
  ASSERT_NO_FATAL_FAILURE(installAndTrustHelper());
  setVariable("HOME", (base_ / "home").string());
  std::vector<std::string> steps{kSessionKnown, kLayoutSettled, "click:chooseImport", "wait-for:pickerEntry:Stems",
                                 "click:pickerEntry:Stems",       "click:pickerOpen",    "wait-for:editorStep"};
  steps = joined(steps, commitSteps({"Kick"}));
  // The card offers the retry; pressed, it runs the routing again ("Rendering…" meanwhile), which
  // Pro Tools still refuses, so the retry is offered again.
  steps.insert(steps.end(), {"wait-for:retryRoutingButton", "wait-for-text:statusBadge=Completed with issues",
                             "click:retryRoutingButton", "wait-for-text:statusBadge=Rendering\u2026",
                             "wait-for-text:statusBadge=Completed with issues", "wait-for:retryRoutingButton"});
  const testsupport::PluginHostRun run = open(steps, "900x800");
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors << helperLog();
  // The stem arrived; only its routing failed, once in the import and once in the retry (as the
  // helper's log says once it has ended and written all of it).
  EXPECT_THAT(sessionTracks(), Contains("Kick"));
  testsupport::StopProgramsRunningFrom(base_ / "data");
  const std::string log = helperLog();
  std::size_t refusals = 0;
  for (std::size_t at = log.find("routing failed for 1 track(s) on 'Drums Bus'"); at != std::string::npos;
       at = log.find("routing failed for 1 track(s) on 'Drums Bus'", at + 1)) {
    ++refusals;
  }
  EXPECT_EQ(refusals, 2u) << log;
}

// The ways home, walked in one host run: each walk starts and ends on Home, then clicks a Home card
// at once. The editor holds the session's two tracks in the workspace, so leaving it asks first.
TEST_F(PanelHomeQueueProcessTest, EveryScreenGoesBackHomeAndHomeTakesTheNextClickAtOnce) {
  struct Walk {
    const char* what;
    std::vector<std::string> steps;
  };
  const std::vector<Walk> walks{
      {"export, by the bar's Home button", {"click:chooseExport", "wait-for:printRow:Full Mix", kSlidIn, "click:barHome"}},
      {"export, by Escape", {"click:chooseExport", "wait-for:printRow:Full Mix", kSlidIn, "key:Escape"}},
      {"workspace, by the bar's Home button",
       {"click:chooseOrganize", "wait-for:editorStep", "wait:1500", "click:barHome", "wait-for:leaveButton",
        "wait-for-text:leaveButton=Clear 2 Tracks and Leave", "click:leaveButton"}},
      {"workspace closed by Ctrl+W, by the column's Home button",
       {"click:chooseOrganize", "wait-for:editorStep", "wait:1500", "key:Ctrl+W", "wait-for:reopenerHomeButton",
        kSlidIn, "click:reopenerHomeButton", "wait-for:leaveButton", "click:leaveButton"}},
  };
  openSong({"Kick", "Snare"}, quickExportSwitches(), false);
  ASSERT_NO_FATAL_FAILURE(installAndTrustHelper());
  std::vector<std::string> steps{kSessionKnown, kLayoutSettled};
  for (const Walk& walk : walks) {
    steps.insert(steps.end(), walk.steps.begin(), walk.steps.end());
    // Home is back, and its export card takes the very next click.
    steps.insert(steps.end(), {"wait-for:chooseExport", "click:chooseExport", "wait-for:printRow:Full Mix", kSlidIn,
                               "click:barHome", "wait-for:chooseExport"});
  }
  const testsupport::PluginHostRun run = open(steps, "900x800");
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors << helperLog();
  for (const Walk& walk : walks) {
    for (const std::string& step : walk.steps) {
      EXPECT_THAT(run.output, ::testing::HasSubstr("step " + step + ": done")) << walk.what;
    }
  }
}

}  // namespace
}  // namespace orvin2::e2e
