// The session tempo an import writes, as a person meets it: the plug-in host opens the panel from
// the assembled plug-in bundle, whose client installs and starts the real helper beside the real
// stand-in program with the session "Song" open at 98 BPM. Stems picked in Home land in the editor,
// whose tempo detection listens to them; with the factory settings (tempo linked, a musical grid)
// the import's confirmation names the tempo it is about to write and the helper sets it in the
// session. Stems whose tempo the detector doubts are imported without touching the session's tempo,
// and the confirmation says nothing of one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "StandIns/ProTools/SessionDocument.h"
#include "nlohmann/json.hpp"
#include "tests/StandIns/ProTools/WavFiles.h"
#include "tests/e2e/Panel/PanelInHost.h"

namespace orvin2::e2e {
namespace {

constexpr int kTempoStemRate = 48000;
// Ten seconds: enough beats for detection to hear a bar at its slowest tempo several times over.
constexpr std::int64_t kTempoStemFrames = 10 * kTempoStemRate;
constexpr double kSessionTempo = 98;

class PanelImportTempoProcessTest : public PanelInHostTest {
 protected:
  void SetUp() override {
    PanelInHostTest::SetUp();
    auto song = standin::SessionDocument::create("Song", base_ / "Song", kTempoStemRate, "Bit24");
    song.timeline.tempoBpm = kSessionTempo;
    song.save();
    startStandIn(base_ / "Song", quickExportSwitches());
    fs::create_directories(base_ / "home" / "Stems");
  }

  // Home's picker opens the folder of stems; once the editor has listened to them, the settings
  // step's "Import" asks, and the confirmation must show `message` before it is confirmed.
  testsupport::PluginHostRun importStems(const std::string& message) {
    setVariable("HOME", (base_ / "home").string());
    return open({"wait-for-text:cardSubtitle=48 kHz \u00b7 24-bit", "wait:1000", "click:chooseImport",
                 "wait-for:pickerEntry:Stems", "click:pickerEntry:Stems", "click:pickerOpen", "wait-for:editorStep",
                 "wait:2000", "click:barPrimary", "wait-for:ProToolsImportSessionView", "wait:1000", "click:barPrimary",
                 "wait-for-text:confirmationMessage=" + message, "click:confirmButton",
                 "wait-for-text:statusBadge=Completed"},
                "900x800");
  }

  double sessionTempo() { return standIn_->state()["session"]["timeline"].value("tempoBpm", 0.0); }

  static constexpr const char* kPlaced = "Into the session open in Pro Tools at Session Start, placed In Routing Folder.";
};

TEST_F(PanelImportTempoProcessTest, TheConfirmationNamesTheDetectedTempoAndTheImportSetsIt) {
  standin::testing::writeClicks(base_ / "home" / "Stems" / "Kick.wav", kTempoStemRate, kTempoStemFrames, 75, 0.8f);
  ASSERT_NO_FATAL_FAILURE(installAndTrustHelper());
  const testsupport::PluginHostRun run =
      importStems(std::string(kPlaced) + " Sets the session tempo to 75 BPM.");
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors << helperLog();
  EXPECT_EQ(sessionTempo(), 75.0) << helperLog();
}

TEST_F(PanelImportTempoProcessTest, StemsWhoseTempoTheDetectorDoubtsLeaveTheSessionTempoAlone) {
  standin::testing::writeNoise(base_ / "home" / "Stems" / "Bass.wav", kTempoStemRate, kTempoStemFrames, 0.5f);
  ASSERT_NO_FATAL_FAILURE(installAndTrustHelper());
  const testsupport::PluginHostRun run = importStems(kPlaced);
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors << helperLog();
  EXPECT_THAT(standIn_->state()["session"]["tracks"].dump(), ::testing::HasSubstr("\"Bass\"")) << "the stem arrived";
  EXPECT_EQ(sessionTempo(), kSessionTempo) << helperLog();
}

}  // namespace
}  // namespace orvin2::e2e
