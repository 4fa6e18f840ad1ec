// Whole-process tests of the helper's workstation automation: the real `protools-standin` program
// started from its bundle in temporary XDG folders, driven by the helper's own automation objects
// as its composition root (DaemonContainer) builds them, over the real endpoint socket: going to a
// track by Scroll to Track with each entry way the field takes and with none, colouring a selection
// through the Color Palette window, deleting a selected track through Track > Delete and through
// the guarded Delete-key fallback, dismissing stray dialogs, and the English check reading the
// stand-in's language preferences with its `standin-defaults`. After each gesture the stand-in's
// state and input log, the session as the scripting client reads it and the helper's log lines
// must all tell the same story.
//
// The stand-in runs in its own process, so the helper's pauses run on the real clock, as they do
// in the helper; the stand-in's own delays are switched to zero. Going to a track waits about two
// seconds for each entry way the field refuses (the helper's fifteen looks for the dialog to
// close), so those cases are separate tests that ctest can run side by side.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>
#include <sndfile.h>

#include "Orvin2PanelDaemon/CoreAutomation/AXUIAutomator.h"
#include "Orvin2PanelDaemon/CoreAutomation/ProToolsLanguageGate.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsStereoFolding.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsStripSilence.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackPresetRecall.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackPan.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackReorder.h"
#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Orvin2PanelDaemon/Daemon/DaemonContainer.h"
#include "Platform/Defaults/Defaults.h"
#include "Platform/Events/KeyLayout.h"
#include "Platform/Logging/LogCapture.h"
#include "Platform/Uuid/Uuid.h"
#include "StandIns/ProTools/SessionDocument.h"
#include "VardaProToolsKit/Client/GRPCChannelPTSLTransport.h"
#include "VardaProToolsKit/Client/GRPCPTSLClient.h"
#include "VardaProToolsKit/Errors/PTSLError.h"
#include "tests/Support/StandInProcess.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

// The session's tracks, in order; none of them holds a word a window lookup matches.
const std::vector<std::string> kTracks = {"Kick", "Snare", "Bass", "Pad", "Vox"};
// The stand-in's palette cell (1, 10), as the scripting interface reports a track coloured with it.
constexpr std::uint32_t kCell1x10 = 0xFFBB471B;

// The switches every test starts with: no delays in the stand-in's windows.
json scenario(json switches = json::object()) {
  switches["scrollToTrackOpenDelayMs"] = 0;
  switches["scrollToTrackCloseDelayMs"] = 0;
  switches["colorPaletteOpenDelayMs"] = 0;
  switches["colorPaletteCloseDelayMs"] = 0;
  return switches;
}

// What the posted key downs and mouse ups did, in order (key ups and mouse downs do nothing the
// tests look at).
std::vector<std::string> effects(const json& inputLog) {
  std::vector<std::string> result;
  for (const auto& entry : inputLog) {
    const std::string kind = entry.value("kind", "");
    if (kind == "leftUp" || (kind == "key" && entry.value("down", false))) result.push_back(entry.value("effect", "?"));
  }
  return result;
}

class WorkstationAutomationTest : public ::testing::Test {
 protected:
  WorkstationAutomationTest() {
    for (const char* name : {"data", "config", "runtime"}) {
      fs::create_directories(root.path() / name);
      fs::permissions(root.path() / name, fs::perms::owner_all, fs::perm_options::replace);
    }
    setVariable("XDG_DATA_HOME", (root.path() / "data").string());
    setVariable("XDG_CONFIG_HOME", (root.path() / "config").string());
    setVariable("XDG_RUNTIME_DIR", (root.path() / "runtime").string());
  }
  ~WorkstationAutomationTest() override {
    helper.reset();
    client.reset();
    standIn.reset();
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        ::unsetenv(it->first.c_str());
      }
    }
  }

  void setVariable(const std::string& name, const std::string& value) {
    const char* current = ::getenv(name.c_str());
    saved_.emplace_back(name, current ? std::optional<std::string>(current) : std::nullopt);
    ::setenv(name.c_str(), value.c_str(), 1);
  }

  // Starts the stand-in with the session "Song" of kTracks (the timeline selection over the first
  // second, a clip on "Bass" inside it) and `switches`; then the helper's composition root, whose
  // scripting clients reach the stand-in.
  void start(json switches = json::object(), const std::function<void(standin::SessionDocument&)>& edit = {}) {
    auto session = standin::SessionDocument::create("Song", root.path() / "Song", 48000, "Bit24");
    for (const auto& name : kTracks) {
      standin::StandInTrack track;
      track.id = platform::Uuid::random().text();
      track.name = name;
      session.tracks.push_back(track);
    }
    session.clips.push_back(standin::StandInClip{.id = "bass-clip", .name = "Bass_01", .track = "Bass", .start = 0,
                                                 .sourceStart = 0, .sourceEnd = 24000});
    session.selection.in = 0;
    session.selection.out = 48000;
    if (edit) edit(session);
    session.save();
    standIn = std::make_unique<testsupport::StandInProcess>(
        PROTOOLS_STANDIN_BUNDLE, root.path() / "Song", scenario(std::move(switches)), root.path() / "scenario.json",
        root.path() / "standin.err");

    auto transport = std::make_shared<varda::protools::GRPCChannelPTSLTransport>("127.0.0.1", standIn->port());
    client = std::make_shared<varda::protools::GRPCPTSLClient>("127.0.0.1", standIn->port(), transport, "e2e",
                                                               varda::protools::PTSLHeaderVersion::current);
    client->connect("Varda!", "Orvin 2");

    setVariable("PTSL_PORT", std::to_string(standIn->port()));
    DaemonWorkers workers;
    workers.classify = [](const fs::path&, std::stop_token) { return AudioClassification{}; };
    workers.account = [](const PanelAccountRequest&, std::stop_token) { return PanelAccountReply{}; };
    helper = std::make_unique<DaemonContainer>(std::move(workers));
    ASSERT_NE(helper->windowOps(), nullptr);
    ASSERT_NE(helper->automator(), nullptr);
    // Route discovery fills the routes slot; routing waits for the automation slot.
    ASSERT_EQ(helper->workers().routes.get(), helper->routeDiscovery());
    ASSERT_NE(helper->routing(), nullptr);
  }

  DAWWindowOps& windows() { return *helper->windowOps(); }

  std::vector<std::string> trackNames() {
    std::vector<std::string> names;
    for (const auto& track : client->getTrackList()) names.push_back(track.name);
    return names;
  }
  std::vector<std::string> selectedTracks() {
    std::vector<std::string> names;
    for (const auto& track : client->getSelectedTracks()) names.push_back(track.name);
    return names;
  }
  void select(const std::vector<std::string>& names) {
    client->selectTracksByName(names, varda::protools::PTSLSelectionMode::replace);
  }
  // The helper's automation lines since the capture began.
  std::vector<std::string> helperLines() const { return automationLog.messages(); }
  // Every window the stand-in opened or closed: "opened 'T'", "closed 'T' by H".
  std::vector<std::string> windowHistory() {
    std::vector<std::string> result;
    json state = standIn->state();
    for (const auto& entry : state.at("windowHistory")) {
      std::string line = entry.value("event", "?") + " '" + entry.value("title", "?") + "'";
      if (const std::string how = entry.value("how", ""); !how.empty()) line += " by " + how;
      result.push_back(line);
    }
    return result;
  }

  testsupport::TemporaryFolder root{"workstation-automation"};
  platform::LogCapture automationLog{{.subsystem = std::string(Log::kSubsystem), .category = "automation"}};
  std::unique_ptr<testsupport::StandInProcess> standIn;
  std::shared_ptr<varda::protools::GRPCPTSLClient> client;
  std::unique_ptr<DaemonContainer> helper;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// ---- 1. Going to a track by Scroll to Track

struct EntryCase {
  const char* name;
  // The entry ways the field takes.
  std::vector<std::string> accepted;
  // How the name arrived, "" when it never did.
  std::string arrivedBy;
  // What the posted keys and clicks did, in order.
  std::vector<std::string> inputEffects;
  // The helper's lines, in order.
  std::vector<std::string> helperLines;
};

void PrintTo(const EntryCase& c, std::ostream* out) { *out << c.name; }

class GoToTrackTest : public WorkstationAutomationTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(GoToTrackTest, TheTrackComesIntoViewByTheFirstEntryWayTheFieldTakes) {
  const EntryCase& c = GetParam();
  start({{"scrollToTrackTechniques", c.accepted}});
  const bool confirms = !c.arrivedBy.empty();

  if (confirms) {
    EXPECT_NO_THROW(windows().goToTrack("Pad"));
  } else {
    try {
      windows().goToTrack("Pad");
      ADD_FAILURE() << "no error";
    } catch (const CoreError& error) {
      EXPECT_EQ(error.kind(), CoreError::Kind::invalidState);
      EXPECT_EQ(error.localizedDescription(), "Scroll to Track dialog did not confirm for 'Pad'");
    }
  }

  // The stand-in: one use of the dialog, confirmed with OK (or cancelled by the helper), and the
  // keys and clicks it got.
  json state = standIn->state();
  ASSERT_EQ(state["scrollToTrack"].size(), 1u) << state["scrollToTrack"].dump();
  json& use = state["scrollToTrack"][0];
  EXPECT_EQ(use["name"], confirms ? "Pad" : "");
  EXPECT_EQ(use["arrivedBy"], c.arrivedBy);
  EXPECT_EQ(use["confirmedBy"], confirms ? "OK" : "Cancel");
  EXPECT_EQ(use["track"], confirms ? "Pad" : "");
  EXPECT_THAT(effects(standIn->log()), ElementsAreArray(c.inputEffects));
  EXPECT_THAT(windowHistory(),
              ElementsAre("opened 'Edit: Song'", "opened 'Scroll To Track'",
                          std::string("closed 'Scroll To Track' by ") + (confirms ? "OK" : "Cancel")));
  EXPECT_EQ(state["session"]["view"]["firstVisibleTrack"], confirms ? 3 : 0);

  // The scripting interface: Pad alone selected when it was scrolled to, nothing otherwise.
  EXPECT_EQ(selectedTracks(), confirms ? std::vector<std::string>{"Pad"} : std::vector<std::string>{});
  EXPECT_EQ(trackNames(), kTracks);

  EXPECT_THAT(helperLines(), ElementsAreArray(c.helperLines));
}

// The keys and clicks of each entry way, as the stand-in saw them: the click that focuses the
// field, then Command-A and "Pad" typed with the layout (Shift down, P, a, d) by HID or to the
// process, or Command-A by HID before an AXSelectedText write (the writes are no input).
const std::string kFocused = "focused the field";
std::vector<std::string> keys(const std::string& way, bool accepted) {
  const std::string ignored = "ignored by the field (" + way + " is off)";
  if (!accepted) return {ignored, "modifier", ignored, ignored, ignored};
  return {"selected all in the Scroll To Track field", "modifier", "typed 'P' into 'Scroll To Track' field",
          "typed 'a' into 'Scroll To Track' field", "typed 'd' into 'Scroll To Track' field"};
}
std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}
// The helper's lines: the field has the keyboard, then per way its diagnostic and its press on
// the default button (read back as '?' once the press has closed the dialog), and the close.
const std::string kFocusLine = "goToTrack('Pad'): frontmost=com.avid.ProTools focusedIsField=1 focusedRole=AXTextField";
const std::vector<std::string> kHidRefusedLines = {"goToTrack('Pad'): [hidKeycodes] chars=0 (diagnostic)",
                                                   "goToTrack('Pad'): [hidKeycodes] default 'OK' press=0"};
const std::vector<std::string> kPidRefusedLines = {"goToTrack('Pad'): [pidKeycodes] default 'OK' press=0"};
const std::vector<std::string> kSelectedTextRefusedLines = {"goToTrack('Pad'): selectedText write=1",
                                                            "goToTrack('Pad'): [selectedText] default 'OK' press=0"};
std::vector<std::string> confirmedLines(const std::string& way) {
  return {"goToTrack('Pad'): [" + way + "] default '?' press=1",
          "goToTrack('Pad'): [" + way + "] dialog closed \u2713"};
}

INSTANTIATE_TEST_SUITE_P(
    EntryWays, GoToTrackTest,
    ::testing::Values(
        EntryCase{"hidKeycodes",
                  {"hidKeycodes", "pidKeycodes", "selectedText", "valueWrite"},
                  "hidKeycodes",
                  joined({{kFocused}, keys("hidKeycodes", true)}),
                  joined({{kFocusLine, "goToTrack('Pad'): [hidKeycodes] chars=3 (diagnostic)"},
                          confirmedLines("hidKeycodes")})},
        EntryCase{"pidKeycodes",
                  {"pidKeycodes"},
                  "pidKeycodes",
                  joined({{kFocused}, keys("hidKeycodes", false), keys("pidKeycodes", true)}),
                  joined({{kFocusLine}, kHidRefusedLines, confirmedLines("pidKeycodes")})},
        EntryCase{"selectedText",
                  {"selectedText"},
                  "selectedText",
                  joined({{kFocused}, keys("hidKeycodes", false), keys("pidKeycodes", false),
                          {"ignored by the field (hidKeycodes is off)"}}),
                  joined({{kFocusLine}, kHidRefusedLines, kPidRefusedLines, {"goToTrack('Pad'): selectedText write=1"},
                          confirmedLines("selectedText")})},
        EntryCase{"valueWrite",
                  {"valueWrite"},
                  "valueWrite",
                  joined({{kFocused}, keys("hidKeycodes", false), keys("pidKeycodes", false),
                          {"ignored by the field (hidKeycodes is off)"}}),
                  joined({{kFocusLine}, kHidRefusedLines, kPidRefusedLines, kSelectedTextRefusedLines,
                          {"goToTrack('Pad'): AXValue write=1"}, confirmedLines("valueWrite")})},
        EntryCase{"none",
                  {},
                  "",
                  joined({{kFocused}, keys("hidKeycodes", false), keys("pidKeycodes", false),
                          {"ignored by the field (hidKeycodes is off)"}}),
                  joined({{kFocusLine}, kHidRefusedLines, kPidRefusedLines, kSelectedTextRefusedLines,
                          {"goToTrack('Pad'): AXValue write=1", "goToTrack('Pad'): [valueWrite] default 'OK' press=0",
                           "goToTrack('Pad'): all entries failed \u2014 chars=0 selected=''",
                           "dismissScrollToTrackDialog: cancelling a lingering dialog"}})}),
    [](const ::testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

// ---- 2. Colouring a selection through the Color Palette window

TEST_F(WorkstationAutomationTest, ASelectionIsColouredThroughTheColorPaletteWindow) {
  start();
  select({"Kick", "Vox"});

  EXPECT_TRUE(windows().colorSelection(1, 10, PaletteApplyTarget::tracks));
  EXPECT_TRUE(windows().closeColorPalette());

  json state = standIn->state();
  for (const auto& track : state["session"]["tracks"]) {
    const bool coloured = track["name"] == "Kick" || track["name"] == "Vox";
    EXPECT_EQ(track["colorIndex"], coloured ? 10 : -1) << track["name"];
  }
  EXPECT_EQ(state["session"]["view"]["paletteApplyTo"], "Tracks");
  EXPECT_THAT(effects(standIn->log()), IsEmpty()) << "the cell is pressed, not clicked";
  EXPECT_THAT(windowHistory(), ElementsAre("opened 'Edit: Song'", "opened 'Color Palette'",
                                           "closed 'Color Palette' by Window > Color Palette"));
  for (const auto& track : client->getTrackList()) {
    if (track.name == "Kick" || track.name == "Vox") {
      EXPECT_EQ(track.color, kCell1x10) << track.name;
    } else {
      EXPECT_NE(track.color, kCell1x10) << track.name;
    }
  }
  // The selector's inventory lines come once per helper process; this program opens the palette
  // in this test only.
  EXPECT_THAT(helperLines(),
              ElementsAre(StartsWith("paletteApplyPopUp: 2 pop-up(s) in the palette: [#0 title='' desc='Apply to' "
                                     "id='CPSl' value='Tracks'"),
                          StartsWith("paletteApplyPopUp: selector attributes(settable*)="),
                          "clickPaletteCell: 1_10 via AX table",
                          "colorSelection: cell 1_10 target=Tracks confirmed=1 clicked=1"));
}

// ---- 3. Deleting the selected track

TEST_F(WorkstationAutomationTest, TrackDeleteDeletesTheSelectedTrack) {
  start();
  select({"Snare"});

  EXPECT_TRUE(windows().deleteSelectedTrack());

  EXPECT_THAT(trackNames(), ElementsAre("Kick", "Bass", "Pad", "Vox"));
  json state = standIn->state();
  ASSERT_EQ(state["menus"]["pressed"].size(), 1u);
  EXPECT_EQ(state["menus"]["pressed"][0]["path"], "Track > Delete");
  EXPECT_EQ(state["menus"]["pressed"][0]["result"], "success");
  EXPECT_THAT(effects(standIn->log()), IsEmpty()) << "no key";
  EXPECT_THAT(helperLines(), IsEmpty());
}

TEST_F(WorkstationAutomationTest, WhenTrackDeleteRefusesTheDeleteKeyIsSentAndCountsOnlyWhenATrackWent) {
  // The stand-in's Delete key clears the clips in the timeline selection and never deletes a
  // track, so the helper's read-back finds every track still there.
  start({{"menuItems", {{"Track > Delete", "refused"}}}});
  select({"Bass"});

  EXPECT_FALSE(windows().deleteSelectedTrack());

  EXPECT_EQ(trackNames(), kTracks);
  json state = standIn->state();
  EXPECT_THAT(state["session"]["clips"], IsEmpty()) << "the key cleared the clip in the selection";
  ASSERT_EQ(state["menus"]["pressed"].size(), 1u);
  EXPECT_EQ(state["menus"]["pressed"][0]["result"], "cannotComplete");
  json input = standIn->log();
  EXPECT_THAT(effects(input), ElementsAre("cleared 1 clip(s) in the selection"));
  EXPECT_EQ(input[0]["code"], platform::Key::deleteKey);
  EXPECT_EQ(input[0]["target"], "pid " + std::to_string(standIn->pid()));
  EXPECT_THAT(helperLines(),
              ElementsAre("deleteSelectedTrack: every 'Track \u25b8 Delete' item refused and the Delete key removed no "
                          "track \u2014 it may have cleared the selected clips instead"));
}

// ---- 4. Dismissing a stray dialog

TEST_F(WorkstationAutomationTest, AStrayDialogIsDismissedByItsBestWayOut) {
  start();
  struct Case {
    json dialog;
    // How the stand-in saw it close; empty when it stays.
    std::string closedBy;
    std::vector<std::string> inputEffects;
    std::vector<std::string> helperLines;
  };
  const Case cases[] = {
      {{{"title", "Save changes?"}},
       "'Cancel' pressed (Cancel)",
       {},
       {"dismissUnexpectedModal: dismissed 'Save changes?'"}},
      {{{"title", "Session Notes"}}, "'No' pressed (No)", {}, {"dismissUnexpectedModal: dismissed 'Session Notes'"}},
      {{{"title", "Render Warning"}, {"buttons", {"Keep Going"}}, {"closeButton", true}},
       "close button",
       {},
       {"dismissUnexpectedModal: dismissed 'Render Warning'"}},
      // No way out the helper may take: Escape is tried, and the dialog stays up for the user.
      {{{"title", "Render Warning"}, {"buttons", {"Keep Going"}}},
       "",
       {"ignored"},
       {"dismissUnexpectedModal: found modal 'Render Warning' but could not dismiss it \u2014 role=AXWindow "
        "subrole=AXDialog id=? frame=540,320/360\u00d7140 buttons=[Keep Going]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog.dump());
    automationLog.clear();
    const auto inputsBefore = standIn->state()["inputEvents"].get<std::uint64_t>();
    standIn->set({{"dialogs", {c.dialog}}});
    const std::string title = c.dialog["title"];
    ASSERT_EQ(standIn->state()["windows"].size(), 2u);

    auto& ax = helper->automator()->ax();
    const auto app = ax.application();
    ASSERT_TRUE(app);
    EXPECT_EQ(ax.dismissUnexpectedModal(*app, {}), !c.closedBy.empty());

    json state = standIn->state();
    if (c.closedBy.empty()) {
      ASSERT_EQ(state["windows"].size(), 2u);
      EXPECT_EQ(windowHistory().back(), "opened '" + title + "'");
    } else {
      ASSERT_EQ(state["windows"].size(), 1u);
      EXPECT_EQ(state["windows"][0]["title"], "Edit: Song");
      EXPECT_EQ(windowHistory().back(), "closed '" + title + "' by " + c.closedBy);
    }
    EXPECT_THAT(effects(standIn->log("input", inputsBefore + 1)), ElementsAreArray(c.inputEffects));
    EXPECT_THAT(helperLines(), ElementsAreArray(c.helperLines));
  }
  EXPECT_EQ(trackNames(), kTracks);
}

// ---- 5. A dialog while a session opens

TEST_F(WorkstationAutomationTest, ADialogUpWhileASessionOpensIsNamedAsBlockingAndHoldsTheSession) {
  start({{"dialogs", {{{"title", "Save changes?"}, {"trigger", "sessionOpen"}}}}});
  auto other = standin::SessionDocument::create("Other", root.path() / "Other", 48000, "Bit24");
  other.save();
  auto& ax = helper->automator()->ax();
  const auto app = ax.application();
  ASSERT_TRUE(app);
  EXPECT_EQ(ax.blockingModalDescription(*app), std::nullopt);

  // The workstation asks while it opens the session; the session is not there for reading yet.
  client->openSession(other.filePath().string());
  EXPECT_EQ(ax.blockingModalDescription(*app), "Save changes?");
  try {
    client->sessionName();
    ADD_FAILURE() << "the session read while the dialog is up";
  } catch (const varda::protools::PTSLError& error) {
    EXPECT_EQ(error.kind(), varda::protools::PTSLError::Kind::noOpenSession);
  }

  // Answered, it lets the session through.
  EXPECT_TRUE(ax.dismissUnexpectedModal(*app, {}));
  EXPECT_EQ(ax.blockingModalDescription(*app), std::nullopt);
  EXPECT_EQ(client->sessionName(), "Other");
}

// ---- 5. Strip Silence and the pan slider

// A mono 48 kHz WAV made of (seconds, level) segments.
void writeSegments(const fs::path& file, const std::vector<std::pair<double, float>>& segments) {
  SF_INFO info{};
  info.samplerate = 48000;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* handle = sf_open(file.c_str(), SFM_WRITE, &info);
  ASSERT_NE(handle, nullptr) << sf_strerror(nullptr);
  for (const auto& [seconds, level] : segments) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * 48000), level);
    sf_writef_float(handle, samples.data(), static_cast<sf_count_t>(samples.size()));
  }
  sf_close(handle);
}

TEST_F(WorkstationAutomationTest, StripSilenceOnTwoTracksWithTheSameParametersIsOnePassThatCutsTheirClips) {
  start({}, [](standin::SessionDocument& session) {
    const fs::path audio = session.audioFolder();
    fs::create_directories(audio);
    // Sound, two seconds of silence, sound.
    writeSegments(audio / "kick.wav", {{1.0, 0.5f}, {2.0, 0.0f}, {1.0, 0.5f}});
    writeSegments(audio / "snare.wav", {{1.0, -0.5f}, {2.0, 0.0f}, {1.0, -0.5f}});
    session.files = {standin::StandInAudioFile{"kick-file", audio / "kick.wav", 192000, 1, 48000},
                     standin::StandInAudioFile{"snare-file", audio / "snare.wav", 192000, 1, 48000}};
    session.clips = {standin::StandInClip{.id = "k", .name = "Kick_01", .fileId = "kick-file", .track = "Kick",
                                          .start = 0, .sourceStart = 0, .sourceEnd = 192000},
                     standin::StandInClip{.id = "s", .name = "Snare_01", .fileId = "snare-file", .track = "Snare",
                                          .start = 0, .sourceStart = 0, .sourceEnd = 192000}};
  });
  const std::size_t clipsBefore = client->clipList(48000).size();

  // The import and organize runs register the automation's client before their steps.
  const auto automation = helper->client(DaemonContainer::ClientRole::automation);
  automation->connect("Varda!", "Orvin 2");
  const ProToolsStripSilence stripSilence(automation, windows(), *helper->automator());
  const StripSilenceParams params{.thresholdDBFS = -48, .minDurationSeconds = 0.5, .startPadMs = 0, .endPadMs = 0};
  const std::vector<std::string> warnings =
      stripSilence.stripGrouped({{.track = "Kick", .params = params}, {.track = "Snare", .params = params}});

  EXPECT_THAT(warnings, IsEmpty());
  EXPECT_GT(client->clipList(48000).size(), clipsBefore) << "the silences were cut out";
  const std::vector<std::string> history = windowHistory();
  EXPECT_EQ(std::count(history.begin(), history.end(), "opened 'Strip Silence'"), 1) << "one pass for both tracks";
}

TEST_F(WorkstationAutomationTest, ThePanDriveReachesHardLeftAndHardRight) {
  start();
  // The pan sliders are in the strips' I/O section.
  windows().setIOView();
  const std::optional<std::vector<AXUIElement>> strips = windows().trackGroupsByPriority("Kick");
  ASSERT_TRUE(strips.has_value() && !strips->empty());
  const std::optional<AXUIElement> slider = helper->automator()->ax().monoPanSlider(strips->front());
  ASSERT_TRUE(slider.has_value());
  EXPECT_EQ(ProToolsTrackPan::drive(*slider, -100), -100);
  EXPECT_EQ(ProToolsTrackPan::drive(*slider, 100), 100);
}

// ---- 6. The English check

// The menu bar shows three menus, too few to tell (the ones it shows are English), so the
// workstation's preferences decide, read with the stand-in's own reader of preferences from its
// bundle. Whether the helper goes ahead, with what it logs.
class EnglishCheckTest : public WorkstationAutomationTest {
 protected:
  bool checkWithPreferredLanguages(const platform::Array& languages) {
    platform::Defaults("com.avid.ProTools").set("AppleLanguages", languages);
    start(json{{"menuBarMenus", 3}});
    ProToolsLanguageGate* gate = helper->languageGate();
    EXPECT_NE(gate, nullptr);
    if (gate == nullptr) return true;
    EXPECT_THAT(gate->menuBarTitles(), ElementsAre("Apple", "Pro Tools", "File"));
    return gate->isProToolsEnglish();
  }
};

TEST_F(EnglishCheckTest, AWorkstationWhosePreferencesSayFrenchIsRefused) {
  EXPECT_FALSE(checkWithPreferredLanguages({"fr"}));
  EXPECT_THAT(helperLines(), Contains("ProToolsLanguageGate: Pro Tools is not in English (fr, preferred [\"fr\"] "
                                      "against localizations [\"de\", \"en\", \"fr\", \"ja\"])"));
}

TEST_F(EnglishCheckTest, AWorkstationWhosePreferencesSayBritishEnglishGoesAhead) {
  EXPECT_TRUE(checkWithPreferredLanguages({"en-GB", "fr"}));
  EXPECT_THAT(helperLines(), Not(Contains(StartsWith("ProToolsLanguageGate:"))));
}

// ---- Track order into a folder

TEST_F(WorkstationAutomationTest, TracksArePlacedIntoAFolderAndReorderedThroughItsTrackMenu) {
  start({}, [](standin::SessionDocument& session) {
    standin::StandInTrack drums;
    drums.id = platform::Uuid::random().text();
    drums.name = "Drums";
    drums.type = "TT_BasicFolder";
    drums.format = "TF_Unknown";
    session.tracks.insert(session.tracks.begin(), drums);
  });
  const auto automation = helper->client(DaemonContainer::ClientRole::automation);
  automation->connect("Varda!", "Orvin 2");
  const ProToolsTrackReorder reorder(automation, windows(), *helper->automator(), &helper->workstationGate());

  EXPECT_THAT(reorder.place({"Kick", "Snare"}, "Drums"), IsEmpty());
  EXPECT_THAT(reorder.reorder({"Bass", "Drums", "Snare", "Kick", "Vox", "Pad"}), IsEmpty());

  json state = standIn->state();
  std::vector<std::string> rows;
  for (const auto& track : state["session"]["tracks"]) {
    const std::string parent = track["parent"];
    rows.push_back(parent.empty() ? track["name"].get<std::string>() : parent + "/" + track["name"].get<std::string>());
  }
  EXPECT_THAT(rows, ElementsAre("Bass", "Drums", "Drums/Snare", "Drums/Kick", "Vox", "Pad"));
  // Every move went through the track name's menu by keys: nothing was typed while the workstation
  // was behind, and no Delete key fell on the session.
  const std::vector<std::string> done = effects(standIn->log());
  EXPECT_THAT(done, Not(IsEmpty()));
  EXPECT_THAT(done, Not(Contains(testing::HasSubstr("cleared"))));
}

// ---- 7. Stereo folding

// Each clip of the stand-in's state as "track:name@start/channel".
std::vector<std::string> stateClips(const json& state) {
  std::vector<std::string> clips;
  for (const auto& clip : state.at("session").at("clips")) {
    clips.push_back(clip.at("track").get<std::string>() + ":" + clip.at("name").get<std::string>() + "@" +
                    std::to_string(clip.at("start").get<std::int64_t>()) + "/" +
                    std::to_string(clip.at("channel").get<int>()));
  }
  return clips;
}

TEST_F(WorkstationAutomationTest, APairOfMonoHalvesFoldsIntoOneStereoTrackWithEachHalfOnItsChannel) {
  start({}, [](standin::SessionDocument& session) {
    for (const char* half : {"Gtr.L", "Gtr.R"}) {
      session.tracks.push_back(standin::StandInTrack{.id = platform::Uuid::random().text(), .name = half});
    }
    session.clips.push_back(standin::StandInClip{.id = "l", .name = "Gtr_L", .track = "Gtr.L", .start = 48000,
                                                 .sourceStart = 0, .sourceEnd = 48000});
    session.clips.push_back(standin::StandInClip{.id = "r", .name = "Gtr_R", .track = "Gtr.R", .start = 480000,
                                                 .sourceStart = 0, .sourceEnd = 48000});
  });
  const auto automation = helper->client(DaemonContainer::ClientRole::automation);
  automation->connect("Varda!", "Orvin 2");
  const ProToolsStereoFolding folding({.ptsl = automation,
                                       .windowOps = windows(),
                                       .automator = *helper->automator(),
                                       .workstationGate = &helper->workstationGate()});
  const StereoTrackPair pair{.base = "Gtr", .left = "Gtr.L", .right = "Gtr.R", .hasClips = true};
  const ProToolsStereoFolding::Outcome outcome = folding.fold({pair}, automation->getTrackList());

  EXPECT_THAT(outcome.folded, ElementsAre(pair));
  EXPECT_THAT(outcome.warnings, IsEmpty());
  const json state = standIn->state();
  std::vector<std::string> tracks;
  for (const auto& track : state.at("session").at("tracks")) {
    tracks.push_back(track.at("name").get<std::string>() + "/" + track.at("format").get<std::string>());
  }
  EXPECT_THAT(tracks, ElementsAre("Kick/TF_Mono", "Snare/TF_Mono", "Bass/TF_Mono", "Pad/TF_Mono", "Vox/TF_Mono",
                                  "Gtr/TF_Stereo"));
  EXPECT_THAT(stateClips(state),
              ::testing::UnorderedElementsAre("Bass:Bass_01@0/0", "Gtr:Gtr_L@48000/1", "Gtr:Gtr_R@480000/2"));
  EXPECT_THAT(helperLines(), Contains(::testing::MatchesRegex("stereoCombine: 'Orvin Stereo Merge [0-9A-F]{6}' "
                                                             "renamed to 'Gtr'")));
}

// ---- 8. Track preset recall

TEST_F(WorkstationAutomationTest, APresetRecalledOntoTwoTracksIsRecordedOnBothAfterOneReturn) {
  // The stand-in lists, and the helper looks for, the presets of the same home folder.
  const fs::path home = root.path() / "home";
  fs::create_directories(home / "Documents" / "Pro Tools" / "Track Presets" / "Avid");
  std::ofstream(home / "Documents" / "Pro Tools" / "Track Presets" / "Avid" / "Vocal Chain.ptxp")
      << R"({"output": "Bus 1-2"})";
  setVariable("HOME", home.string());
  start();
  const auto automation = helper->client(DaemonContainer::ClientRole::automation);
  automation->connect("Varda!", "Orvin 2");
  const ProToolsTrackPresetRecall recall({.ptsl = automation,
                                          .windowOps = windows(),
                                          .automator = *helper->automator(),
                                          .searchFolder = ProToolsTrackPresetRecall::defaultUserFolder(),
                                          .workstationGate = &helper->workstationGate()});
  recall.recall("Vocal Chain", {"Pad", "Vox"});

  const json state = standIn->state();
  ASSERT_EQ(state.at("presetsRecalled").size(), 1u);
  EXPECT_EQ(fs::path(state["presetsRecalled"][0]["file"].get<std::string>()).filename(), "Vocal Chain.ptxp");
  EXPECT_EQ(state["presetsRecalled"][0]["tracks"], json({"Pad", "Vox"}));
  std::size_t returns = 0;
  for (const auto& entry : standIn->log()) {
    if (entry.value("kind", "") == "key" && entry.value("down", false) && entry.value("code", -1) == 36) ++returns;
  }
  EXPECT_EQ(returns, 1u);
  EXPECT_THAT(helperLines(), Contains("trackPreset: menu path [Recall Track Preset \u25b8 Avid \u25b8 Vocal Chain]"));
  EXPECT_THAT(helperLines(), Contains("trackPreset: recalled 'Vocal Chain' onto 2 track(s) [Pad | Vox]"));
}

}  // namespace
}  // namespace orvin2
