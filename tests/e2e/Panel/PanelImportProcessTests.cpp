// The import workspace as a person runs it: the plug-in host opens the panel from the assembled
// plug-in bundle, whose client installs and starts the real helper beside the real stand-in program
// with the session "Song" open. Stems are picked through Home's drop zone and its own picker, land
// in the editor, and the workspace's settings step imports them into the session; an organize takes
// the open session in.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "StandIns/ProTools/SessionDocument.h"
#include "nlohmann/json.hpp"
#include "tests/StandIns/ProTools/WavFiles.h"
#include "tests/e2e/Panel/PanelInHost.h"

namespace orvin2::e2e {
namespace {

constexpr int kStemRate = 48000;
constexpr std::int64_t kStemFrames = 2 * kStemRate;

class PanelImportProcessTest : public PanelInHostTest {
 protected:
  void SetUp() override {
    PanelInHostTest::SetUp();
    standin::SessionDocument::create("Song", base_ / "Song", kStemRate, "Bit24").save();
    startStandIn(base_ / "Song", quickExportSwitches());
    // The picker opens in the home folder, where the user keeps a folder of stems.
    fs::create_directories(base_ / "home" / "Stems");
    for (const char* name : {"Kick", "Snare", "Bass"}) {
      standin::testing::writeWav(base_ / "home" / "Stems" / (std::string(name) + ".wav"), kStemRate, 1, kStemFrames, 0.2f);
    }
  }

  // The stand-in's tracks named `names`, each as {name, output}.
  std::vector<std::pair<std::string, std::string>> tracksNamed(const std::vector<std::string>& names) {
    std::vector<std::pair<std::string, std::string>> found;
    const nlohmann::json state = standIn_->state();
    for (const auto& track : state["session"]["tracks"]) {
      const std::string name = track.value("name", "");
      if (std::find(names.begin(), names.end(), name) != names.end()) found.emplace_back(name, track.value("output", ""));
    }
    return found;
  }

};

TEST_F(PanelImportProcessTest, DroppedStemsAreImportedIntoTheOpenSessionOnTheirPrefilledRoutes) {
  ASSERT_NO_FATAL_FAILURE(installAndTrustHelper());
  setVariable("HOME", (base_ / "home").string());
  const testsupport::PluginHostRun run = open(
      {"wait:3000", "click:chooseImport", "wait-for:pickerEntry:Stems", "click:pickerEntry:Stems", "click:pickerOpen",
       "wait-for:editorStep", "wait:3000", "click:barPrimary", "wait-for:ProToolsImportSessionView",
       "wait:3000", "click:barPrimary", "wait-for:PanelImportConfirmation", "click:confirmButton", "wait-for:ProcessingView",
       "wait:15000"});
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_THAT(run.output, ::testing::HasSubstr("step wait-for:ProToolsImportSessionView: done"));
  EXPECT_THAT(run.output, ::testing::HasSubstr("step wait-for:ProcessingView: done")) << run.output << run.errors;

  // The helper imports the three stems as tracks of their own names.
  const auto imported = [&] { return tracksNamed({"Kick", "Snare", "Bass"}); };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (imported().size() < 3 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  const auto tracks = imported();
  ASSERT_EQ(tracks.size(), 3u) << helperLog() << run.errors;
  // The categories' buses are not in this session: each track goes to the output the settings step
  // put in their place.
  for (const auto& [name, output] : tracks) EXPECT_EQ(output, "Out 1-2") << name;
  // The run records the session among the recent ones.
  const std::string recents = readFile(base_ / "data" / "com.varda-co.orvin2" / "recents.orvinbin");
  EXPECT_NE(recents.find("Song"), std::string::npos);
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
