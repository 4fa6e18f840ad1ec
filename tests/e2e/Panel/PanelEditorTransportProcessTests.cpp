// The editor's transport as a person meets it: the plug-in host opens the panel from the assembled
// plug-in bundle beside the real helper and stand-in, with no sound server, so the editor plays
// through the free-running null output. Two 2-second stems picked in Home land in the editor; Play
// turns into Pause and, once the output has run the player to the end, back into Play; Forward jumps
// to their end and the LCD says so. Under a private sound server the same Play runs through a real
// stream to its sink; a stream that nothing links is never asked for sound, and the editor says so
// and turns back into Play. Organizing a session whose audio comes from an AAF file shows the load
// status's card saying so, without Try Again.
#include <fstream>

#include <gmock/gmock.h>

#include "StandIns/ProTools/SessionDocument.h"
#include "tests/Support/PrivateSoundServer.h"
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
  EXPECT_THAT(run.errors, ::testing::HasSubstr("No sound server answers for playback")) << run.errors;
}

// The editor starts on the musical grid, where the LCD counts bars (the end of the stems is bar 2):
// its unit switches it to seconds first.
TEST_F(PanelEditorTransportProcessTest, ForwardJumpsToTheEndOfTheStemsOnTheLcd) {
  ASSERT_NO_FATAL_FAILURE(installAndTrustHelper());
  const testsupport::PluginHostRun run = inTheEditor(
      {"click:lcdUnit", "wait-for-text:lcd=00:00.00", "click:transportForward", "wait-for-text:lcd=00:02.00"});
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
}

// The editor plays through a private sound server: the panel's output is a real stream on it.
class PanelEditorSoundServerProcessTest : public PanelEditorTransportProcessTest {
 protected:
  // The reason no server could start, or nothing once the panel's programs will reach it.
  std::optional<std::string> startSoundServer(testsupport::PrivateSoundServer::Linking linking) {
    if (auto failure = sound_.start(linking)) return failure;
    if (linking == testsupport::PrivateSoundServer::Linking::sessionManager) {
      if (auto failure = sound_.waitForDefaultSink()) return failure;
    }
    setVariable("PIPEWIRE_REMOTE", sound_.socket().string());
    setVariable("PIPEWIRE_RUNTIME_DIR", sound_.socket().parent_path().string());
    return std::nullopt;
  }

  testsupport::PrivateSoundServer sound_;
};

// The server's graph pulls the stream to the null sink in real time: Play, then Pause until the two
// seconds have played, then Play again, with no word of a missing server or a stalled output.
TEST_F(PanelEditorSoundServerProcessTest, PlayRunsThroughTheServersNullSinkToTheEndOfTheStems) {
  if (auto reason = startSoundServer(testsupport::PrivateSoundServer::Linking::sessionManager)) {
    GTEST_SKIP() << "no private sound server: " << *reason;
  }
  ASSERT_NO_FATAL_FAILURE(installAndTrustHelper());
  const testsupport::PluginHostRun run =
      inTheEditor({"click:transportPlay", "wait-for-text:transportPlay=Pause", "wait-for-text:transportPlay=Play"});
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors << sound_.logs();
  EXPECT_THAT(run.errors, ::testing::Not(::testing::HasSubstr("No sound server answers"))) << run.errors;
  EXPECT_THAT(run.errors, ::testing::Not(::testing::HasSubstr("playback stopped"))) << run.errors;
}

// A server with no session manager: the stream is made and never linked, so nothing asks it for
// sound. The player gives up, says why, and the button is Play again instead of a frozen Pause.
TEST_F(PanelEditorSoundServerProcessTest, AStreamNothingLinksEndsPlaybackWithTheReasonAndPlayComesBack) {
  if (auto reason = startSoundServer(testsupport::PrivateSoundServer::Linking::none)) {
    GTEST_SKIP() << "no private sound server: " << *reason;
  }
  ASSERT_NO_FATAL_FAILURE(installAndTrustHelper());
  const testsupport::PluginHostRun run =
      inTheEditor({"click:transportPlay", "wait-for-text:transportPlay=Pause", "wait-for-text:transportPlay=Play"});
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors << sound_.logs();
  EXPECT_THAT(run.errors, ::testing::HasSubstr("the output never began asking for sound")) << run.errors;
  EXPECT_THAT(run.errors, ::testing::Not(::testing::HasSubstr("No sound server answers"))) << run.errors;
}

// The session "Film", one track playing one clip, whose media the stand-in reports as an AAF
// import: the editor cannot read it through the workstation, and no retry can.
class PanelEditorAafProcessTest : public PanelInHostTest {
 protected:
  void SetUp() override {
    PanelInHostTest::SetUp();
    auto film = standin::SessionDocument::create("Film", base_ / "Film", kTransportStemRate, "Bit24");
    const fs::path file = film.audioFolder() / "Dialogue.wav";
    standin::testing::writeWav(file, kTransportStemRate, 1, kTransportStemRate, 0.2f);
    film.tracks.push_back(standin::StandInTrack{.id = "Dialogue", .name = "Dialogue"});
    film.files.push_back(standin::StandInAudioFile{.id = "Dialogue", .path = file, .frames = kTransportStemRate});
    film.clips.push_back(standin::StandInClip{
        .id = "Dialogue", .name = "Dialogue", .fileId = "Dialogue", .track = "Dialogue", .start = 0, .sourceEnd = kTransportStemRate});
    film.save();
    startStandIn(base_ / "Film", quickExportSwitches(), {"--aaf-media", "Film.aaf"});
    setVariable("PIPEWIRE_REMOTE", (base_ / "no-sound-server").string());
  }
};

TEST_F(PanelEditorAafProcessTest, OrganizingASessionOfAafMediaShowsTheAafCard) {
  ASSERT_NO_FATAL_FAILURE(installAndTrustHelper());
  const testsupport::PluginHostRun run =
      open({"wait-for-text:cardSubtitle=48 kHz \u00b7 24-bit", "wait:1000", "click:chooseOrganize", "wait-for:editorStep",
            "wait-for-text:loadStatusTitle=AAF sessions aren\u2019t supported", "wait-for:backButton",
            "absent:retryButton"},
           "900x800");
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
}

}  // namespace
}  // namespace orvin2::e2e
