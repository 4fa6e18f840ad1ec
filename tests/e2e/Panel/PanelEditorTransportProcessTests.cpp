// The editor's transport as a person meets it: the plug-in host opens the panel from the assembled
// plug-in bundle beside the real helper and stand-in, with no sound server, so the editor plays
// through the free-running null output. Two 2-second stems picked in Home land in the editor; Play
// turns into Pause and, once the output has run the player to the end, back into Play; Forward jumps
// to their end and the LCD says so.
#include <gtest/gtest.h>

#include "StandIns/ProTools/SessionDocument.h"
#include "tests/StandIns/ProTools/WavFiles.h"
#include "tests/e2e/Panel/PanelInHost.h"

namespace orvin2::e2e {
namespace {

constexpr int kTransportStemRate = 48000;

class PanelEditorTransportProcessTest : public PanelInHostTest {
 protected:
  void SetUp() override {
    PanelInHostTest::SetUp();
    auto song = standin::SessionDocument::create("Song", base_ / "Song", kTransportStemRate, "Bit24");
    song.save();
    startStandIn(base_ / "Song", quickExportSwitches());
    fs::create_directories(base_ / "home" / "Stems");
    standin::testing::writeSine(base_ / "home" / "Stems" / "Bass.wav", kTransportStemRate, 2 * kTransportStemRate, 110, 0.5f);
    standin::testing::writeSine(base_ / "home" / "Stems" / "Kick.wav", kTransportStemRate, 2 * kTransportStemRate, 55, 0.5f);
    setVariable("HOME", (base_ / "home").string());
    // No sound server: the editor plays through the free-running null output.
    setVariable("PIPEWIRE_REMOTE", (base_ / "no-sound-server").string());
  }

  // Home's picker opens the folder of stems; the editor then holds both.
  testsupport::PluginHostRun inTheEditor(std::vector<std::string> then) {
    std::vector<std::string> steps{"wait:1000",         "click:chooseImport",     "wait-for:pickerEntry:Stems",
                                   "click:pickerEntry:Stems", "click:pickerOpen", "wait-for-text:trackCount=2",
                                   "wait:500"};
    steps.insert(steps.end(), then.begin(), then.end());
    return open(steps, "900x800");
  }
};

TEST_F(PanelEditorTransportProcessTest, PlayRunsToTheEndOfTheStemsAndTurnsBackIntoPlay) {
  ASSERT_NO_FATAL_FAILURE(installAndTrustHelper());
  const testsupport::PluginHostRun run =
      inTheEditor({"click:transportPlay", "wait-for-text:transportPlay=Pause", "wait-for-text:transportPlay=Play"});
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
}

// The editor starts on the musical grid, where the LCD counts bars (the end of the stems is bar 2):
// its unit switches it to seconds first.
TEST_F(PanelEditorTransportProcessTest, ForwardJumpsToTheEndOfTheStemsOnTheLcd) {
  ASSERT_NO_FATAL_FAILURE(installAndTrustHelper());
  const testsupport::PluginHostRun run = inTheEditor(
      {"click:lcdUnit", "wait-for-text:lcd=00:00.00", "click:transportForward", "wait-for-text:lcd=00:02.00"});
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
}

}  // namespace
}  // namespace orvin2::e2e
