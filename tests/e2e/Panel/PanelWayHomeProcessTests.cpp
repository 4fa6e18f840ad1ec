// The way home from every screen as a person walks it: the plug-in host opens the panel from the
// assembled plug-in bundle, whose client installs and starts the real helper beside the real
// stand-in program with the session "Song" open. One host run walks every way in turn; each walk
// ends by clicking a Home card, so each also shows Home taking input as soon as it shows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "StandIns/ProTools/SessionDocument.h"
#include "tests/StandIns/ProTools/WavFiles.h"
#include "tests/e2e/Panel/PanelInHost.h"

namespace orvin2::e2e {
namespace {

constexpr int kWalkRate = 48000;
constexpr std::int64_t kWalkFrames = 2 * kWalkRate;
// Home's cards lead on once the open session is known.
constexpr const char* kWalkSessionKnown = "wait-for-text:cardSubtitle=48 kHz \u00b7 24-bit";
// A screen slides in over 350 ms; a click lands where it shows.
constexpr const char* kSlidIn = "wait:600";

class PanelWayHomeProcessTest : public PanelInHostTest {
 protected:
  void SetUp() override {
    PanelInHostTest::SetUp();
    auto song = standin::SessionDocument::create("Song", base_ / "Song", kWalkRate, "Bit24");
    for (const char* name : {"Kick", "Snare"}) {
      const fs::path file = song.audioFolder() / (std::string(name) + ".wav");
      standin::testing::writeWav(file, kWalkRate, 1, kWalkFrames, 0.2f);
      song.tracks.push_back(standin::StandInTrack{.id = name, .name = name});
      song.files.push_back(standin::StandInAudioFile{.id = name, .path = file, .frames = kWalkFrames});
      song.clips.push_back(
          standin::StandInClip{.id = name, .name = name, .fileId = name, .track = name, .start = 0, .sourceEnd = kWalkFrames});
    }
    song.save();
    startStandIn(base_ / "Song", quickExportSwitches());
  }
};

TEST_F(PanelWayHomeProcessTest, EveryScreenGoesBackHomeAndHomeTakesTheNextClickAtOnce) {
  struct Walk {
    const char* what;
    std::vector<std::string> steps;
  };
  // Each walk starts and ends on Home; the editor holds the session's two tracks in the workspace,
  // so leaving it asks first.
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
  ASSERT_NO_FATAL_FAILURE(installAndTrustHelper());
  std::vector<std::string> steps{kWalkSessionKnown, "wait:1000"};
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
