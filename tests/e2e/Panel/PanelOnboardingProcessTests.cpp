// The walkthrough as a new user meets it in the whole product: plugin-host opens the panel from the
// assembled plug-in bundle, whose client installs and starts the real helper (no account back-end)
// beside the real stand-in program with the session "Song" open, and the web application stand-in
// serves the demo packs the demo-material tool builds as our file storage. From the first-run
// welcome, Start opens the hub; its import column walks the import flow step by step (each card's
// texts and the spotlight's place checked as they show) over the demo stems the card reveals,
// through the real import into the stand-in's session, to "Ready to try it out?" and back to the
// hub, where the column now offers a review. Settings' "Restart…" brings the hub back over a
// finished walkthrough, and the settings window's prompt to go on starts its block past the step
// that only asks to open the settings.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <sndfile.h>

#include "Platform/Defaults/Defaults.h"
#include "StandIns/ProTools/SessionDocument.h"
#include "StandIns/WebApp/WebAppStandIn.h"
#include "nlohmann/json.hpp"
#include "tests/e2e/Panel/PanelInHost.h"

namespace orvin2::e2e {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr int kSongRate = 48000;
// The walkthrough's progress and the settings, in the product suite.
constexpr const char* kSuite = "com.varda-co.orvin2";
constexpr const char* kCompletedKey = "panel.onboarding.completedBlocks";
constexpr const char* kSourceModeKey = "Orvin2.settings.exportCategorySourceMode";
// A screen slides in over 350 ms and the tour's card springs to its place; a click lands where
// both show.
constexpr const char* kSettled = "wait:800";

class PanelOnboardingProcessTest : public PanelInHostTest {
 protected:
  void SetUp() override {
    PanelInHostTest::SetUp();
    auto song = standin::SessionDocument::create("Song", base_ / "Song", kSongRate, "Bit24");
    for (const char* bus : {"Drums Bus", "Bass Bus"}) song.buses.push_back(standin::StandInIOPath{bus, "Stereo", true, "Out 1-2"});
    song.save();
    startStandIn(base_ / "Song", quickExportSwitches());

    // Our file storage with the three demo packs.
    const std::string command = testsupport::ShellQuoted(DEMO_MATERIAL_TOOL) + " " +
                                testsupport::ShellQuoted((base_ / "demo").string()) + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    standin::WebAppStandIn::Options web;
    web.storage = (base_ / "demo" / "storage").string();
    webApp_ = std::make_unique<standin::WebAppStandIn>(web);
    webApp_->start();
    setVariable("ORVIN2_WEBAPP_ADDRESS", webApp_->url());
    setVariable("ORVIN2_FILE_STORAGE_ADDRESS", webApp_->storageUrl());

    // No file manager answers on a session bus; the desktop's opener is a script that notes the
    // folder it was asked to open, first on plugin-host's PATH.
    unsetVariable("DBUS_SESSION_BUS_ADDRESS");
    fs::create_directories(base_ / "bin");
    const fs::path opener = base_ / "bin" / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> " << testsupport::ShellQuoted(openedFile().string())
                          << "\n";
    fs::permissions(opener, fs::perms::owner_all);
    const char* path = ::getenv("PATH");
    setVariable("PATH", (base_ / "bin").string() + ":" + (path ? path : "/usr/bin:/bin"));
  }

  void TearDown() override {
    if (webApp_) webApp_->stop();
    PanelInHostTest::TearDown();
  }

  fs::path openedFile() const { return base_ / "opened.txt"; }
  // Where the panel installs the demo material: Application Support/Orvin2/DemoMaterials/v2.
  fs::path demoFolder() const { return base_ / "data" / "Orvin2" / "DemoMaterials" / "v2"; }

  platform::Defaults suite() const { return platform::Defaults(kSuite); }

  // The stand-in's clips, each as {clip name, track name}.
  std::vector<std::pair<std::string, std::string>> sessionClips() {
    std::vector<std::pair<std::string, std::string>> clips;
    const nlohmann::json state = standIn_->state();
    for (const auto& clip : state["session"]["clips"]) clips.emplace_back(clip.value("name", ""), clip.value("track", ""));
    return clips;
  }

  // The clips once `count` of them are in the session (its state may lag the job's end a little).
  std::vector<std::pair<std::string, std::string>> clipsOnceThere(std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    std::vector<std::pair<std::string, std::string>> clips = sessionClips();
    while (clips.size() < count && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      clips = sessionClips();
    }
    return clips;
  }

  // A step's card: its title and text as they read, then the spotlight open over `spotlit` (the
  // control the step is about) and closed over `dimmed`.
  static std::vector<std::string> card(const std::string& title, const std::string& text, const std::string& spotlit,
                                       const std::string& dimmed) {
    return {"wait-for-text:tourTitle=" + title, "wait-for-text:tourText=" + text, kSettled,
            "wait-for-hole:tourVeil=" + spotlit, "covered:tourVeil=" + dimmed};
  }

  // A step ended by Continue: a click on the panel (its card) makes it ready.
  static std::vector<std::string> continueOn() { return {"click:tourTitle", "wait:300", "click:tourPrimary"}; }

  std::unique_ptr<standin::WebAppStandIn> webApp_;
};

// The frequency of the tone in `file`'s first channel, from its zero crossings; 0 when unreadable.
double toneHertz(const fs::path& file) {
  SF_INFO info{};
  SNDFILE* sound = sf_open(file.c_str(), SFM_READ, &info);
  if (sound == nullptr || info.frames <= 0 || info.channels <= 0) {
    if (sound != nullptr) sf_close(sound);
    return 0;
  }
  std::vector<float> samples(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
  const sf_count_t read = sf_readf_float(sound, samples.data(), info.frames);
  sf_close(sound);
  std::size_t crossings = 0;
  for (sf_count_t frame = 1; frame < read; ++frame) {
    const float before = samples[static_cast<std::size_t>((frame - 1) * info.channels)];
    const float now = samples[static_cast<std::size_t>(frame * info.channels)];
    if ((before < 0) != (now < 0)) ++crossings;
  }
  return read > 0 ? static_cast<double>(crossings) / 2 / (static_cast<double>(read) / info.samplerate) : 0;
}

void append(std::vector<std::string>& steps, const std::vector<std::string>& more) {
  steps.insert(steps.end(), more.begin(), more.end());
}

TEST_F(PanelOnboardingProcessTest, ANewUserWalksTheImportFlowOverTheDemoStemsIntoTheSessionAndBackToTheHub) {
  ASSERT_NO_FATAL_FAILURE(installAndTrustHelper());
  // A first run: the welcome not yet seen.
  suite().set("panel.access.welcomeSeen", platform::Value(false));
  const fs::path audio = demoFolder() / "Audio";

  std::vector<std::string> steps{"wait-for:PanelWelcomeOverlay", "wait:1000", "click:welcomeStart",
                                 "wait-for:OnboardingHubView", "wait-for:hubColumn:import", "wait:500",
                                 "click:hubColumn:import", "wait-for:tourCard"};
  // import-1: the import column spotlit, the card offering the demo files; the file manager shows
  // them and the user drops them on the drop zone.
  append(steps, card("Add some audio", "Drop audio here, or use the demo files below.", "importSection", "organizeSection"));
  append(steps, {"wait-for:tourDemoMaterial", "click:tourDemoMaterial", "wait:500",
                 "drop:dropZoneCard=" + audio.string(), "wait-for:editorStep", "wait:3000"});
  // The editor's four steps, each ended by Continue.
  append(steps, card("Track controls", "Solo, mute, reorder, set volume, or change a track category.", "trackHeadersAnchor",
                     "timelineAnchor"));
  append(steps, continueOn());
  append(steps, card("Waveform navigation", "Zoom the timeline and click anywhere to move the cursor.", "timelineAnchor",
                     "trackHeadersAnchor"));
  append(steps, continueOn());
  append(steps, {"wait-for-text:tourTitle=Transport and position",
                 "wait-for-text:tourText=Use Play and Stop; the position display shows bars or seconds.", kSettled,
                 "covered:tourVeil=trackHeadersAnchor"});
  append(steps, continueOn());
  append(steps, {"wait-for-text:tourTitle=Tempo and grid",
                 "wait-for-text:tourText=Detect tempo from the audio or choose a different grid.", kSettled,
                 "covered:tourVeil=trackHeadersAnchor"});
  append(steps, continueOn());
  // import-3: Session settings, spotlit in the commit bar, is the only way on.
  append(steps, card("Open Session settings", "Click Session settings below to continue.", "barPrimary", "trackHeadersAnchor"));
  append(steps, {"click:barPrimary", "wait-for:ProToolsImportSessionView", "wait:3000"});
  append(steps, card("Set the placement", "Choose where the imported audio starts on the timeline.", "placementCard",
                     "routeTracksCard"));
  append(steps, continueOn());
  // import-4c: a route picked for one track ends it.
  append(steps, card("Match tracks and outputs", "Choose an output for one track; its category fills matching routes.",
                     "routeTracksCard", "placementCard"));
  append(steps, {"click:routeButton", "wait:1000", "pick:Bus 1-2", "wait:500", "wait-for:tourPrimary", "click:tourPrimary"});
  // import-5: Import, then the confirmation, reaches the processing screen.
  append(steps, card("Import to Pro Tools", "Review the setup, then click Import.", "barPrimary", "routeTracksCard"));
  append(steps, {"click:barPrimary", "wait-for:PanelImportConfirmation", "click:confirmButton", "wait-for:ProcessingView",
                 // import-6 has no card; the queue's completion ends the flow.
                 "wait-for-text:statusBadge=Completed", "wait-for-text:dialogTitle=Ready to try it out?", "wait:500",
                 "click:dialogButton:Back to onboarding", "wait-for:OnboardingHubView",
                 "wait-for-text:hubChipText=Review Import audio", "absent:tourCard"});
  const testsupport::PluginHostRun run = open(steps, "900x800");
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_THAT(run.output, Not(HasSubstr("FAILED"))) << run.output;

  // The demo packs came from our file storage, and the file manager was asked for the demo audio.
  const std::vector<std::string> requests = webApp_->requests();
  EXPECT_THAT(requests, ::testing::Contains("GET /storage/material/onboarding/orvin/Orvin_Import.zip"));
  EXPECT_EQ(readFile(openedFile()), audio.string() + "\n");
  // The import ran at the stand-in: the ten demo stems, one clip each, each reading a file of the
  // session's whose audio is that stem's own tone.
  const auto clips = clipsOnceThere(10);
  EXPECT_EQ(clips.size(), 10u) << helperLog() << run.errors;
  const nlohmann::json sessionClips = standIn_->state()["session"]["clips"];
  const struct {
    const char* stem;
    double hertz;
  } tones[] = {{"01_Kick", 55},       {"17_BassDI", 110},          {"30_Piano", 262},
               {"31_Synth1", 330},    {"39_Cellos_MicPair1", 196}, {"53_LeadVox_Singer1", 440},
               {"56_BackingVox01_Singer1", 523}, {"77_Overheads", 3000}, {"98_ElecGtr1", 659},
               {"99_Tom1", 98}};
  for (const auto& tone : tones) {
    const auto clip = std::find_if(sessionClips.begin(), sessionClips.end(), [&](const nlohmann::json& each) {
      return each.value("name", "").find(tone.stem) != std::string::npos;
    });
    ASSERT_NE(clip, sessionClips.end()) << tone.stem << "\n" << sessionClips.dump();
    const fs::path file = clip->value("file", "");
    EXPECT_EQ(*fs::relative(file, base_ / "Song").begin(), "Audio Files") << file;
    EXPECT_NEAR(toneHertz(file), tone.hertz, tone.hertz * 0.02) << tone.stem << ": " << file;
  }
  // The flow is stored as done.
  EXPECT_EQ(suite().string(kCompletedKey), "import");
}

// "Restart…" over a finished walkthrough: the settings window closes and the hub shows its
// welcome; the progress is cleared and the settings stay as they were.
TEST_F(PanelOnboardingProcessTest, RestartInSettingsClosesThemAndShowsTheHubKeepingTheSettings) {
  ASSERT_NO_FATAL_FAILURE(installAndTrustHelper());
  suite().set(kCompletedKey, platform::Value("export,export-settings,import,import-settings,organize"));
  suite().set("panel.onboarding.hasCompleted", platform::Value(true));
  // A setting of the user's own, not the shipped one.
  suite().set(kSourceModeKey, platform::Value("folders"));
  const testsupport::PluginHostRun run =
      open({"wait-for:HomeView", "wait:2000", "absent:OnboardingHubView", "click:settingsButton",
            "wait-for:SettingsView", "wait:1000", "click:sidebarRow_onboarding", "wait-for:restartOnboardingButton",
            "wait:500", "click:restartOnboardingButton", "wait-for:OnboardingHubView", "wait-for:hubWelcomeCard", "wait:1000",
            "absent:SettingsView"},
           "900x800");
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_THAT(run.output, Not(HasSubstr("FAILED"))) << run.output;
  EXPECT_EQ(suite().string(kCompletedKey).value_or(""), "") << "the progress is cleared";
  EXPECT_EQ(suite().string(kSourceModeKey), "folders") << "the settings are not touched";
}

// The settings window's prompt to go on, left by a settings block walked to its end in the
// screenshot bundle (which sets that up from outside the product, as no click reaches it in a
// sensible time): Continue starts the offered block at its second step, its first only asking to
// open the settings, which are open; the tour then follows the sidebar in the settings window.
TEST_F(PanelOnboardingProcessTest, TheSettingsPromptStartsItsBlockPastOpeningTheSettings) {
  ASSERT_NO_FATAL_FAILURE(installAndTrustHelper());
  suite().set(kCompletedKey, platform::Value("import"));
  setVariable("ORVIN2_PANEL_SCREENSHOT_ONBOARDING", "finish-in-settings:import-settings+export-settings");
  std::vector<std::string> arguments{"open", "--bundle", ORVIN_SCREENSHOT_BUNDLE, "--size", "900x800"};
  for (const std::string& step :
       {"wait-for:HomeView", "wait:2000", "click:settingsButton", "wait-for:settingsOnboardingPrompt",
        "wait-for-text:promptTitle=Set up Export?", "wait-for-text:promptMessage=Takes about 1 minute in Settings.",
        "click:promptPrimary", "wait-for-text:tourTitle=Open Export settings",
        "wait-for-text:tourText=Select Export in the sidebar.", "absent:settingsOnboardingPrompt", kSettled,
        "click:sidebarRow_export", "wait-for-text:tourTitle=Export categories",
        "wait-for-text:tourText=Assign a bus to a category to create its favorite print.", kSettled,
        "wait-for-hole:tourVeil=exportCategoryTable", "covered:tourVeil=settingsSidebar"}) {
    arguments.push_back("--step");
    arguments.push_back(step);
  }
  const testsupport::PluginHostRun run = testsupport::RunPluginHost(arguments);
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_THAT(run.output, Not(HasSubstr("FAILED"))) << run.output;
  EXPECT_EQ(suite().string(kCompletedKey), "import,import-settings") << "the settings block that ended is stored";
}

}  // namespace
}  // namespace orvin2::e2e
