// The walkthrough as a new user meets it in the whole product: plugin-host opens the panel from the
// assembled plug-in bundle, whose client installs and starts the real helper (no account back-end)
// beside the real stand-in program with the session "Song" open, and the web application stand-in
// serves the demo packs the demo-material tool builds as our file storage. From the first-run
// welcome, Start opens the hub at its flow picker; its import column walks the import flow step by
// step (each card's texts, its control in the veil's hole and the user's click on it checked as
// they show, and Continue taken once the step's presenter clip has played to its end) over the demo
// stems the card reveals, through the real import into the stand-in's session, to "Ready to try it
// out?", whose "Set up Import" walks the import settings in the settings window and comes back to
// the hub, where the column now offers a review. The export flow goes the same way through the
// print editor's window, the print at the stand-in and its settings block to the finale. Settings'
// "Restart…" brings the hub back over a finished walkthrough, and the settings window's prompt to
// go on starts its block past the step that only asks to open the settings. With ORVIN_TOUR_SHOTS
// naming a folder, the walks leave screenshots of every card there, and with ORVIN_TOUR_FILM naming
// one, a film of each step being done (the walks then open the shipped bundle, so that each step
// lasts its clip, its narration's length), from which scripts/presenter-clip makes the presenter's
// clips.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <sndfile.h>

#include "Platform/Defaults/Defaults.h"
#include "StandIns/ProTools/SessionDocument.h"
#include "StandIns/WebApp/WebAppStandIn.h"
#include "tests/StandIns/ProTools/WavFiles.h"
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
// Continue is ready once the step's presenter clip has played to its end and the user has clicked
// in the panel. The walks' bundle has each step's clip cut to 0.3 s (tests/e2e/CMakeLists.txt).
constexpr const char* kContinueReady = "wait-for-true:tourPrimary.ready";

class PanelOnboardingProcessTest : public PanelInHostTest {
 protected:
  void SetUp() override {
    PanelInHostTest::SetUp();
    auto song = standin::SessionDocument::create("Song", base_ / "Song", kSongRate, "Bit24");
    for (const char* bus : {"Drums Bus", "Bass Bus"}) song.buses.push_back(standin::StandInIOPath{bus, "Stereo", true, "Out 1-2"});
    arrange(song);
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

  // What a case puts in the session before it opens; nothing by default.
  virtual void arrange(standin::SessionDocument&) const {}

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
  std::vector<std::string> card(const std::string& title, const std::string& text, const std::string& spotlit,
                                const std::string& dimmed) const {
    std::vector<std::string> steps{"wait-for-text:tourTitle=" + title};
    append(steps, stepFilm(title));
    append(steps, {"wait-for-text:tourText=" + text, kSettled, "wait-for-hole:tourVeil=" + spotlit,
                   "covered:tourVeil=" + dimmed});
    append(steps, stepShot(title, spotlit));
    return steps;
  }

  // A step ended by Continue: a click on the panel (its card) makes it ready.
  static std::vector<std::string> continueOn() { return {"click:tourTitle", kContinueReady, "click:tourPrimary"}; }

  // A step as the user meets it: its card, its control on screen in the veil's hole, a click on
  // that control, then Continue (or, for a step that waits for the control, nothing more: the
  // click itself moves the walk on).
  std::vector<std::string> spotlit(const std::string& title, const std::string& text, const std::string& target,
                                   bool continues = true) const {
    return spotlit(title, text, target, target, continues);
  }
  // The same, clicking `click` (the card, where a click on the control would open its menu).
  std::vector<std::string> spotlit(const std::string& title, const std::string& text, const std::string& target,
                                   const std::string& click, bool continues) const {
    std::vector<std::string> steps{"wait-for-text:tourTitle=" + title};
    append(steps, stepFilm(title));
    append(steps, {"wait-for-text:tourText=" + text, kSettled, "wait-for-hole:tourVeil=" + target});
    append(steps, stepShot(title, target));
    // A step the click ends is filmed with the demo cursor at work first.
    if (!continues) append(steps, filmHold());
    steps.push_back("click:" + click);
    if (continues) steps.insert(steps.end(), {kContinueReady, "click:tourPrimary"});
    if (!continues) append(steps, filmCut());
    return steps;
  }

  // A step that moves on by itself with its narration (the print editor's sections, the print just
  // made, the print settings' cards): its card and its control in the veil's hole while it shows.
  std::vector<std::string> passing(const std::string& title, const std::string& target) const {
    std::vector<std::string> steps{"wait-for-text:tourTitle=" + title};
    append(steps, stepFilm(title));
    steps.push_back("wait-for-hole:tourVeil=" + target);
    append(steps, stepShot(title, target));
    return steps;
  }

  static void append(std::vector<std::string>& steps, const std::vector<std::string>& more) {
    steps.insert(steps.end(), more.begin(), more.end());
  }

  // With ORVIN_TOUR_SHOTS naming a folder, the windows as they are then, as "<name>.png" there
  // (for a person to look at, and for the presenter's clips), after the steps `first` that let the
  // picture settle; nothing otherwise.
  static std::vector<std::string> shot(const std::string& name, std::vector<std::string> first = {}) {
    const char* folder = ::getenv("ORVIN_TOUR_SHOTS");
    if (folder == nullptr || *folder == '\0') return {};
    first.push_back("shot:" + (fs::path(folder) / (name + ".png")).string());
    return first;
  }
  // With ORVIN_TOUR_FILM naming a folder, a film of the windows from now on in the folder `name`
  // there, until the next; nothing otherwise.
  static const char* filmFolder() {
    const char* folder = ::getenv("ORVIN_TOUR_FILM");
    return folder != nullptr && *folder != '\0' ? folder : nullptr;
  }
  static std::vector<std::string> film(const std::string& name) {
    if (filmFolder() == nullptr) return {};
    return {"film:" + (fs::path(filmFolder()) / name).string()};
  }
  // While filming, the time a step the user's click ends is left to its narration and the demo
  // cursor before the click.
  static std::vector<std::string> filmHold() {
    if (filmFolder() == nullptr) return {};
    return {"wait:2500"};
  }
  // While filming, the end of a step's film once the screen has answered the click that ended the
  // step, before the walk waits for the next card (whose film is that step's).
  static std::vector<std::string> filmCut() {
    if (filmFolder() == nullptr) return {};
    return {"wait:1200", "film:"};
  }
  // The walk in plugin-host; while filming, in the shipped bundle, whose clips last their narration.
  testsupport::PluginHostRun walk(const std::vector<std::string>& steps, const std::string& size) const {
    return open(steps, size, {}, filmFolder() != nullptr ? ORVIN_PRODUCT_BUNDLE : kPanelBundle);
  }

  // The shot of the card titled `title`, once its spotlit control `target` (which a scroll view may
  // still be gliding into place) and the card (which springs to its place beside it, from where the
  // step before left it) stand still. A shot taken as the title changes shows the card where the
  // last step had it: over the next section of a stack such as the print settings.
  std::vector<std::string> stepShot(const std::string& title, const std::string& target = {}) const {
    std::vector<std::string> settle{"wait-for-still:tourCard"};
    if (!target.empty()) settle.insert(settle.begin(), "wait-for-still:" + target);
    return shot(stepName(title), settle);
  }
  std::vector<std::string> stepFilm(const std::string& title) const { return film(stepName(title)); }
  // The name of the card titled `title` in the block being walked: "<block>--<title in lower case,
  // words joined by hyphens>", as "import--track-controls".
  std::string stepName(const std::string& title) const {
    std::string name = block_ + "--";
    bool gap = false;
    for (const char c : title) {
      if (std::isalnum(static_cast<unsigned char>(c))) {
        if (gap && name.back() != '-') name += '-';
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        gap = false;
      } else {
        gap = true;
      }
    }
    return name;
  }

  // The block the walk is in, which names its cards' shots.
  std::string block_ = "import";

  std::unique_ptr<standin::WebAppStandIn> webApp_;
};

// The session with two tracks of audio, for the flows that work on what a session holds.
class PanelOnboardingSessionTest : public PanelOnboardingProcessTest {
 protected:
  void arrange(standin::SessionDocument& song) const override {
    constexpr std::int64_t kFrames = kSongRate * 4;
    for (const char* track : {"Kick", "Bass"}) {
      const std::string name = track;
      const fs::path file = song.audioFolder() / (name + ".wav");
      standin::testing::writeWav(file, kSongRate, 1, kFrames, 0.1f);
      song.tracks.push_back(standin::StandInTrack{.id = name, .name = name});
      song.files.push_back(standin::StandInAudioFile{.id = name, .path = file, .frames = kFrames});
      song.clips.push_back(
          standin::StandInClip{.id = name, .name = name, .fileId = name, .track = name, .start = 0, .sourceEnd = kFrames});
    }
  }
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

TEST_F(PanelOnboardingProcessTest, ANewUserWalksTheImportFlowOverTheDemoStemsIntoTheSessionAndBackToTheHub) {
  ASSERT_NO_FATAL_FAILURE(installAndTrustHelper());
  // A first run: the welcome not yet seen.
  suite().set("panel.access.welcomeSeen", platform::Value(false));
  const fs::path audio = demoFolder() / "Audio";

  std::vector<std::string> steps{"wait-for:PanelWelcomeOverlay", "wait:1000"};
  append(steps, shot("welcome"));
  append(steps, {"click:welcomeStart", "wait-for:OnboardingHubView", "wait-for:hubColumn:import", "wait:500"});
  append(steps, shot("hub"));
  append(steps, {"click:hubColumn:import", "wait-for:tourCard"});
  // import-1: the import column spotlit, the card offering the demo files; the file manager shows
  // them and the user drops them on the drop zone.
  append(steps, card("Add some audio", "Drop audio here, or use the demo files below.", "importSection", "organizeSection"));
  append(steps, shot("import-1-add-some-audio"));
  append(steps, filmHold());
  append(steps, {"wait-for:tourDemoMaterial", "click:tourDemoMaterial", "wait:500",
                 "drop:dropZoneCard=" + audio.string(), "wait-for:editorStep"});
  append(steps, filmCut());
  append(steps, {"wait:3000"});
  // The editor's four steps, each ended by Continue.
  append(steps, card("Track controls", "Solo, mute, reorder, set volume, or change a track category.", "trackHeadersAnchor",
                     "timelineAnchor"));
  append(steps, continueOn());
  append(steps, card("Waveform navigation", "Zoom the timeline and click anywhere to move the cursor.", "timelineAnchor",
                     "trackHeadersAnchor"));
  append(steps, continueOn());
  // The control bar's two clusters, spotlit from the frames the editor reports: Play and the
  // position display, then the tempo and grid controls, each pressed in its hole.
  append(steps, card("Transport and position", "Use Play and Stop; the position display shows bars or seconds.",
                     "transportSegment", "trackHeadersAnchor"));
  append(steps, {"wait-for-hole:tourVeil=lcdCluster"});
  append(steps, shot("import-2c-transport-and-position"));
  append(steps, {"click:transportSegment", kContinueReady, "click:tourPrimary"});
  append(steps, card("Tempo and grid", "Detect tempo from the audio or choose a different grid.", "trailingControls",
                     "transportSegment"));
  append(steps, continueOn());
  // import-3: Session settings, spotlit in the commit bar, is the only way on.
  append(steps, card("Open Session settings", "Click Next below to continue.", "barPrimary", "trackHeadersAnchor"));
  append(steps, filmHold());
  append(steps, {"click:barPrimary", "wait-for:ProToolsImportSessionView"});
  append(steps, filmCut());
  append(steps, {"wait:3000"});
  append(steps, card("Set the placement", "Choose where the imported audio starts on the timeline.", "placementCard",
                     "routeTracksCard"));
  append(steps, continueOn());
  // import-4c: a route picked for one track ends it.
  append(steps, card("Match tracks and outputs", "Choose an output for one track; its category fills matching routes.",
                     "routeTracksCard", "placementCard"));
  append(steps, {"click:routeButton", "wait:1000", "pick:Bus 1-2", "wait:500", "wait-for:tourPrimary", kContinueReady,
                 "click:tourPrimary"});
  // import-5: Import, then the confirmation, reaches the processing screen.
  append(steps, card("Import to Pro Tools", "Review the setup, then click Import.", "barPrimary", "routeTracksCard"));
  append(steps, filmHold());
  append(steps, {"click:barPrimary", "wait-for:PanelImportConfirmation", "click:confirmButton", "wait-for:ProcessingView"});
  append(steps, film("import--import-in-progress"));
  append(steps, shot("import--import-in-progress", {"wait-for:statusBadge", "wait:400"}));
  // import-6 has no card; the queue's completion ends the flow.
  append(steps, {"wait-for-text:statusBadge=Completed", "wait-for-text:dialogTitle=Ready to try it out?", "wait:500"});
  append(steps, shot("import--ready-to-try-it-out"));
  // The dialog offers the import's settings: they are walked in the settings window, then the hub
  // comes back.
  append(steps, {"click:dialogButton:Set up Import", "wait-for:tourCard"});
  block_ = "import-settings";
  append(steps, spotlit("Open Settings", "Click Settings in the toolbar.", "settingsButton", false));
  append(steps, {"wait-for:SettingsView", "wait-for-text:tourTitle=Import categories", kSettled});
  append(steps, shot("import-settings-2-import-categories"));
  append(steps, spotlit("Import categories", "Rename a category or open its instrument list.", "importCategoryTable",
                        "tourTitle", true));
  append(steps, {"wait-for-text:tourTitle=Stereo handling", kSettled});
  append(steps, shot("import-settings-3-stereo-handling", {"wait-for-still:stereoSection", "wait-for-still:tourCard"}));
  append(steps, spotlit("Stereo handling", "Choose the stereo behavior used for every import.", "stereoSection",
                        "tourTitle", true));
  append(steps, {"wait-for:OnboardingHubView"});
  append(steps, filmCut());
  append(steps, {"wait-for-text:hubChipText=Review Import audio", "absent:tourCard", "absent:SettingsView"});
  const testsupport::PluginHostRun run = walk(steps, "900x800");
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
  // The flow and its settings are stored as done.
  EXPECT_EQ(suite().string(kCompletedKey), "import,import-settings");
}

// The export flow and its settings block from the hub to the finale, the other three blocks done:
// at every step its control shows in the veil's hole and takes the user's click; the print editor
// carries the tour in its own window, a print made there is what the next steps point at, the
// print runs at the stand-in, and "Set up Export" in the dialog at the end walks the settings to
// the finale.
TEST_F(PanelOnboardingSessionTest, ANewUserWalksTheExportFlowThroughThePrintEditorAndItsSettingsToTheFinale) {
  ASSERT_NO_FATAL_FAILURE(installAndTrustHelper());
  suite().set("panel.access.welcomeSeen", platform::Value(false));
  suite().set(kCompletedKey, platform::Value("import,import-settings,organize"));
  block_ = "export";

  std::vector<std::string> steps{"wait-for:PanelWelcomeOverlay", "wait:1000", "key:Return",
                                 "wait-for:OnboardingHubView", "wait-for:hubColumn:export", "absent:hubWelcomeCard",
                                 "wait:500", "click:hubColumn:export", "wait-for:tourCard"};
  append(steps, spotlit("Choose the deliverables", "Use a favorite print or create one for this job.", "chooseExport",
                        false));
  append(steps, {"wait-for:PrintsListView", "wait:3000"});
  append(steps, spotlit("Favorite prints", "Favorite prints are reusable across sessions. Select the ones you need.",
                        "favoritesGroup", "tourTitle", true));
  // Steps 3 to 6: the create row, then the print editor's window with the tour in it, whose
  // sections move on with the narration.
  append(steps, {"wait-for-text:tourTitle=Create a custom print", kSettled});
  append(steps, shot("export-3-create-a-custom-print"));
  append(steps, spotlit("Create a custom print", "Build a print for the current session.", "CreateCustomPrintRow", false));
  append(steps, {"wait-for:printEditorTitle"});
  append(steps, passing("Print details", "printEditorGeneral"));
  append(steps, shot("export-4-print-details"));
  append(steps, passing("Render range", "printEditorRange"));
  append(steps, shot("export-5-render-range"));
  append(steps, passing("Audio and formats", "printEditorAudio"));
  append(steps, shot("export-6-audio-and-formats"));
  append(steps, passing("Included tracks", "printEditorTracks"));
  // Create leaves the editor open to use: the print gets its name and its tracks, then Create.
  append(steps, {"wait-for-text:tourTitle=Create the print"});
  append(steps, stepFilm("Create the print"));
  append(steps, {"wait-for-text:tourText=Review the setup, then click Create.",
                 // It dims nothing: its spotlight shows as the demo cursor's highlight.
                 kSettled, "absent:tourVeil", "wait-for:tourCursor"});
  append(steps, stepShot("Create the print"));
  append(steps, {"click:printEditorName", "type:Tour Print",
                 "click:selectAllTracks", "wait:300", "click:printEditorCommit"});
  append(steps, {"wait-for:printRow:Tour Print", "absent:printEditorTitle"});
  append(steps, passing("Custom print created", "printRow:Tour Print"));
  append(steps, passing("Print summary", "printMeta:Tour Print"));
  append(steps, {"wait-for-text:tourTitle=Print actions", kSettled});
  append(steps, shot("export-8-print-actions"));
  append(steps, spotlit("Print actions", "Preview the audio, save the print as a favorite, or edit its settings.",
                        "printActions:Tour Print", "tourTitle", true));
  append(steps, spotlit("Global print shortcuts",
                        "Run three print actions from any app. Assign their shortcuts in Settings.",
                        "shortcutsInfoButton", "tourTitle", true));
  append(steps, spotlit("Open Print settings", "Click Print settings below to continue.", "barPrimary", false));
  append(steps, {"wait-for:PrintSettingsView"});
  append(steps, passing("File naming", "exportSettingsNaming"));
  append(steps, passing("Bounce source", "exportSettingsBounce"));
  append(steps, passing("Output formats", "exportSettingsFormats"));
  append(steps, passing("Return to session", "exportSettingsDelivery"));
  append(steps, spotlit("Output folder", "Save beside the session or choose another folder.", "exportSettingsDestination",
                        "tourTitle", true));
  append(steps, spotlit("Start the print", "Review the setup, then click Print.", "barPrimary", false));
  // export-6 has no card; the queue's completion ends the flow, and the dialog offers its settings.
  append(steps, {"wait-for:ProcessingView"});
  append(steps, film("export--print-in-progress"));
  append(steps, shot("export--print-in-progress", {"wait-for:statusBadge", "wait:400"}));
  append(steps, {"wait-for-text:statusBadge=Completed", "wait-for-text:dialogTitle=Ready to try it out?", "wait:500"});
  append(steps, shot("export--ready-to-try-it-out"));
  append(steps, {"click:dialogButton:Set up Export", "wait-for:tourCard"});
  block_ = "export-settings";
  append(steps, spotlit("Open Settings", "Click Settings in the toolbar.", "settingsButton", false));
  append(steps, {"wait-for:SettingsView", "wait-for-text:tourTitle=Open Export settings"});
  append(steps, stepFilm("Open Export settings"));
  append(steps, {"wait-for-text:tourText=Select Export in the sidebar.", kSettled});
  append(steps, shot("export-settings-2-open-export-settings"));
  append(steps, filmHold());
  append(steps, {"click:sidebarRow_export"});
  append(steps, {"wait-for-text:tourTitle=Export categories", kSettled});
  append(steps, shot("export-settings-3-export-categories"));
  append(steps, spotlit("Export categories", "Assign a bus to a category to create its favorite print.",
                        "exportCategoryTable", "tourTitle", true));
  append(steps, {"wait-for:OnboardingFinaleView"});
  append(steps, filmCut());
  append(steps, {"wait-for:finaleStartWorking", "wait:1000"});
  append(steps, shot("finale"));
  append(steps, {"click:finaleStartWorking", "absent:OnboardingFinaleView"});
  const testsupport::PluginHostRun run = walk(steps, "1100x800");
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_THAT(run.output, Not(HasSubstr("FAILED"))) << run.output;
  EXPECT_EQ(suite().string(kCompletedKey), "export,export-settings,import,import-settings,organize");
  EXPECT_EQ(suite().boolValue("panel.onboarding.hasCompleted"), true);
}

// The organize flow, the last block left: the session's own two tracks in the workspace's editor,
// each step's control in its hole and clicked, the changes applied at the stand-in, and the finale.
TEST_F(PanelOnboardingSessionTest, TheLastFlowWalkedOverTheOpenSessionEndsInTheFinale) {
  ASSERT_NO_FATAL_FAILURE(installAndTrustHelper());
  suite().set("panel.access.welcomeSeen", platform::Value(false));
  suite().set(kCompletedKey, platform::Value("export,export-settings,import,import-settings"));
  block_ = "organize";

  std::vector<std::string> steps{"wait-for:PanelWelcomeOverlay", "wait:1000", "click:welcomeStart",
                                 "wait-for:hubColumn:organize", "wait:500", "click:hubColumn:organize",
                                 "wait-for:tourCard"};
  append(steps, {"wait-for-text:tourTitle=Choose a session", kSettled});
  append(steps, shot("organize-1-choose-a-session"));
  append(steps, spotlit("Choose a session", "Use the open session or select a .ptx file.", "chooseOrganize", false));
  append(steps, {"wait-for:editorStep", "wait:3000", "wait-for-text:tourTitle=Track controls", kSettled});
  append(steps, shot("organize-2a-track-controls"));
  append(steps, spotlit("Track controls", "Solo, mute, reorder, set volume, or change a track category.",
                        "trackHeadersAnchor", "tourTitle", true));
  append(steps, spotlit("Waveform navigation", "Zoom the timeline and click anywhere to move the cursor.",
                        "timelineAnchor", "tourTitle", true));
  append(steps, spotlit("Transport and position", "Use Play and Stop; the position display shows bars or seconds.",
                        "transportSegment", "tourTitle", true));
  append(steps, spotlit("Tempo and grid", "Detect tempo from the audio or choose a different grid.", "trailingControls",
                        "tourTitle", true));
  append(steps, spotlit("Open Session settings", "Click Next below to continue.", "barPrimary", false));
  append(steps, {"wait-for:ProToolsImportSessionView", "wait:2000"});
  append(steps, spotlit("Set the placement", "Choose where the imported audio starts on the timeline.", "placementCard",
                        "tourTitle", true));
  append(steps, {"wait-for-text:tourTitle=Match tracks and outputs"});
  append(steps, stepFilm("Match tracks and outputs"));
  append(steps, {kSettled, "wait-for-hole:tourVeil=routeButton"});
  append(steps, stepShot("Match tracks and outputs"));
  append(steps, {"click:routeButton", "wait:1000", "pick:Bus 1-2", "wait:500", "wait-for:tourPrimary",
                 kContinueReady, "click:tourPrimary"});
  append(steps, spotlit("Apply the changes", "Review the setup, then click Organize.", "barPrimary", false));
  append(steps, {"wait-for:PanelImportConfirmation", "click:confirmButton", "wait-for:ProcessingView"});
  append(steps, film("organize--changes-in-progress"));
  append(steps, shot("organize--changes-in-progress", {"wait-for:statusBadge", "wait:400"}));
  append(steps, {"wait-for-text:statusBadge=Completed"});
  append(steps, filmCut());
  append(steps, {"wait-for:OnboardingFinaleView",
                 "wait-for:finaleStartWorking", "wait:1000"});
  append(steps, shot("finale"));
  // Return ends it as "Start working" does, though the work went on in the workspace's window.
  append(steps, {"key:Return", "wait:500", "absent:OnboardingFinaleView"});
  const testsupport::PluginHostRun run = walk(steps, "900x800");
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_THAT(run.output, Not(HasSubstr("FAILED"))) << run.output;
  EXPECT_EQ(suite().string(kCompletedKey), "export,export-settings,import,import-settings,organize");
  EXPECT_EQ(suite().boolValue("panel.onboarding.hasCompleted"), true);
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
  std::vector<std::string> steps{"wait-for:HomeView", "wait:2000", "click:settingsButton",
                                 "wait-for:settingsOnboardingPrompt", "wait-for-text:promptTitle=Set up Export?",
                                 "wait-for-text:promptMessage=Takes about 1 minute in Settings.", "wait:500"};
  append(steps, shot("continue-export-settings"));
  append(steps, {"click:promptPrimary", "wait-for-text:tourTitle=Open Export settings",
                 "wait-for-text:tourText=Select Export in the sidebar.", "absent:settingsOnboardingPrompt", kSettled,
                 "click:sidebarRow_export", "wait-for-text:tourTitle=Export categories",
                 "wait-for-text:tourText=Assign a bus to a category to create its favorite print.", kSettled,
                 "wait-for-hole:tourVeil=exportCategoryTable", "covered:tourVeil=settingsSidebar"});
  for (const std::string& step : steps) {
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
