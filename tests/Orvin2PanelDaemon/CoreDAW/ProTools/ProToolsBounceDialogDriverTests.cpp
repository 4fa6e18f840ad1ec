// The Bounce Mix dialog driver against the workstation stand-in's own dialog, on one virtual
// clock: the dialog road under each of the stand-in's switches, whole-session and ranged bounces
// that produce real files, the "Add MP3" clean-up, a stopped bounce, and the two rules that decide
// when a value is set and when a bounce is over.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsBounceDialogDriver.h"
#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Platform/Concurrency/CancellationError.h"
#include "StandIns/ProTools/UI/BounceMixDialog.h"
#include "tests/Orvin2PanelDaemon/Support/StandInDrivers.h"

namespace orvin2 {
namespace {

using nlohmann::json;
using testsupport::StandInDrivers;

constexpr int kRate = 48000;
constexpr sf_count_t kClipFrames = 48000;  // one second

// A mono file of one constant level, 24-bit.
void writeTone(const std::filesystem::path& file, sf_count_t frames, float level) {
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
  SNDFILE* handle = sf_open(file.c_str(), SFM_WRITE, &info);
  ASSERT_NE(handle, nullptr) << sf_strerror(nullptr);
  const std::vector<float> samples(static_cast<std::size_t>(frames), level);
  sf_writef_float(handle, samples.data(), frames);
  sf_close(handle);
}

// Channels and frames of a written file; zeros when it cannot be read.
SF_INFO fileInfo(const std::filesystem::path& file) {
  SF_INFO info{};
  if (SNDFILE* handle = sf_open(file.c_str(), SFM_READ, &info)) {
    sf_close(handle);
  } else {
    info = SF_INFO{};
  }
  return info;
}

// The session: one mono track "Kick" on "Out 1-2" playing one second of a tone from the start.
void oneTrackSession(standin::SessionDocument& session) {
  const std::filesystem::path tone = session.folder / "kick.wav";
  writeTone(tone, kClipFrames, 0.5f);
  standin::StandInTrack kick;
  kick.id = "track-kick";
  kick.name = "Kick";
  kick.type = "TT_Audio";
  kick.format = "TF_Mono";
  kick.output = "Out 1-2";
  session.tracks = {kick};
  session.files = {standin::StandInAudioFile{"file-kick", tone, kClipFrames, 1, kRate}};
  standin::StandInClip clip;
  clip.id = "clip-kick";
  clip.name = "kick";
  clip.fileId = "file-kick";
  clip.track = "Kick";
  clip.sourceEnd = kClipFrames;
  session.clips = {clip};
}

class BounceDialogDriverTest : public ::testing::Test {
 protected:
  void start(json switches = json::object(), const std::function<void(standin::SessionDocument&)>& more = {}) {
    drivers = std::make_unique<StandInDrivers>(std::move(switches), [&](standin::SessionDocument& session) {
      oneTrackSession(session);
      if (more) more(session);
    });
  }

  // A whole-session AIFF bounce from the main output, effects bypassed, watched in the bounce folder.
  ProToolsBounceDialogPlan plan(std::string fileName = "Print A") const {
    ProToolsBounceDialogPlan p;
    p.fileName = std::move(fileName);
    p.fileTypeLabel = "AIFF";
    p.fileFormatLabel = "Interleaved";
    p.bitDepthLabel = "24 Bit";
    p.sampleRateLabel = "48 kHz";
    p.offline = true;
    p.bypassEffects = true;
    p.mixSourceName = "Out 1-2";
    p.bounceFolder = drivers->bounceFolder();
    return p;
  }

  std::vector<std::string> bounce(const ProToolsBounceDialogPlan& p, std::stop_token stop = {}) {
    return drivers->run([&] { return drivers->bounceDialog->bounce(p, stop); });
  }

  bool anyWindowTitled(std::string_view title) {
    const auto titles = drivers->windowTitles();
    return std::find(titles.begin(), titles.end(), title) != titles.end();
  }

  std::int64_t nowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(drivers->clock.now().time_since_epoch()).count();
  }

  // When the last "Progress" window closed, by the workstation's window history.
  std::optional<std::int64_t> progressClosedAtMs() {
    std::optional<std::int64_t> closed;
    for (const auto& record : drivers->workstation().windowHistory()) {
      if (record.title == "Progress" && record.event == "closed") closed = record.timeMs;
    }
    return closed;
  }

  std::size_t escapesSent() {
    std::size_t count = 0;
    for (const auto& record : drivers->workstation().inputLog()) {
      if (record.kind == "key" && record.down && record.code == ProToolsBounceDialogDriver::kEscapeKey) ++count;
    }
    return count;
  }

  bool menuPressed(std::string_view path) {
    const auto presses = drivers->workstation().menuPresses();
    return std::any_of(presses.begin(), presses.end(), [&](const auto& record) { return record.path == path; });
  }

  std::unique_ptr<StandInDrivers> drivers;
};

// --- The rules ---------------------------------------------------------------------------------------

TEST(BounceDialogDriverRules, APopUpValueCountsAsSetOnlyWhenItEqualsTheWantedTitle) {
  struct Case {
    std::optional<std::string> shown;
    std::string wanted;
    bool satisfied;
  };
  const Case cases[] = {
      {"Multiple mono", "Multiple mono", true},
      {"Mono", "Multiple mono", false},  // contained in the wanted title
      {"Multiple mono", "Mono", false},  // contains the wanted title
      {"wav", "WAV", true},              // letter case does not count
      {"48 kHz", "48 kHz", true},
      {"8 kHz", "48 kHz", false},
      {"Out 1-2", "Out 1", false},
      {std::nullopt, "WAV", false},
      {"", "WAV", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProToolsBounceDialogDriver::valueSatisfies(c.shown, c.wanted), c.satisfied)
        << c.shown.value_or("(none)") << " for " << c.wanted;
  }
}

TEST(BounceDialogDriverRules, AMenuItemIsChosenByTheRuleItsValueIsCheckedWith) {
  struct Case {
    std::vector<std::string> titles;
    std::string wanted;
    std::optional<std::size_t> chosen;
  };
  const Case cases[] = {
      {{"Interleaved", "Multiple mono", "Mono"}, "Mono", 2u},
      {{"Interleaved", "multiple mono", "Multiple mono"}, "Multiple mono", 2u},  // the exact title first
      {{"Interleaved", "multiple mono"}, "Multiple mono", 1u},                   // then letter case aside
      {{"Interleaved", "Multiple mono"}, "multiple", std::nullopt},              // never a part of a title
      {{"Out 1-2", "Bus 1-2"}, "Bus 1", std::nullopt},
      {{"Bus 1-2", "Bus 1"}, "Bus 1", 1u},
      {{"Interleaved"}, "Stereo", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProToolsBounceDialogDriver::chosenItem(c.titles, c.wanted), c.chosen) << c.wanted;
  }
}

// --- Bounces that produce files ------------------------------------------------------------------------

TEST_F(BounceDialogDriverTest, AWholeSessionBounceSelectsAllAndWritesTheFileWithTheDialogsValues) {
  start();
  const std::vector<std::string> warnings = bounce(plan("Print A"));

  EXPECT_TRUE(warnings.empty());
  EXPECT_TRUE(menuPressed("Edit > Select All"));
  const SF_INFO info = fileInfo(drivers->bounceFolder() / "Print A.aiff");
  EXPECT_EQ(info.channels, 2);
  EXPECT_EQ(info.samplerate, kRate);
  EXPECT_EQ(info.frames, kClipFrames);
  EXPECT_FALSE(anyWindowTitled("Progress"));
  EXPECT_FALSE(anyWindowTitled("Bounce Mix"));
  const auto settings = drivers->session().bounceSettings;
  EXPECT_EQ(settings.lastFileName, "Print A");
  EXPECT_EQ(settings.fileType, "AIFF");
  EXPECT_TRUE(settings.bypassEffects);
}

TEST_F(BounceDialogDriverTest, ARangedBounceLeavesTheSelectionAsTheCallerSetItAndBouncesOnlyThatRange) {
  start(json::object(), [](standin::SessionDocument& session) {
    session.selection.in = 12000;
    session.selection.out = 36000;
  });
  ProToolsBounceDialogPlan ranged = plan("Ranged");
  ranged.timelineStart = "0:00.250";
  ranged.timelineStop = "0:00.750";
  bounce(ranged);

  EXPECT_FALSE(menuPressed("Edit > Select All"));
  EXPECT_EQ(fileInfo(drivers->bounceFolder() / "Ranged.aiff").frames, 24000);
}

TEST_F(BounceDialogDriverTest, AFormatThatOnlyContainsTheWantedOneIsChangedToIt) {
  // "Mono" is contained in "Multiple mono": left alone, the bounce would write one mono file.
  start(json::object(), [](standin::SessionDocument& session) { session.bounceSettings.fileFormat = "Mono"; });
  ProToolsBounceDialogPlan split = plan("Split");
  split.fileFormatLabel = "Multiple mono";
  bounce(split);

  EXPECT_EQ(drivers->session().bounceSettings.fileFormat, "Multiple mono");
  EXPECT_EQ(fileInfo(drivers->bounceFolder() / "Split.L.aiff").channels, 1);
  EXPECT_EQ(fileInfo(drivers->bounceFolder() / "Split.R.aiff").channels, 1);
  EXPECT_FALSE(std::filesystem::exists(drivers->bounceFolder() / "Split.aiff"));
}

TEST_F(BounceDialogDriverTest, AMixSourceTheMenuLacksFailsWithoutChoosingOneThatOnlyContainsItsName) {
  start(json::object(), [](standin::SessionDocument& session) {
    session.buses.push_back(standin::StandInIOPath{"Bus 1-2", "Stereo", true, "Out 1-2"});
  });
  ProToolsBounceDialogPlan toBus = plan("Bus");
  toBus.mixSourceName = "Bus 1";
  try {
    bounce(toBus);
    ADD_FAILURE() << "the bounce went through";
  } catch (const CoreError& error) {
    EXPECT_EQ(error.detail(), "Bounce dialog: could not set mix source pop-up to 'Bus 1'");
  }
  // The dialog keeps what it showed: the next bounce from it is not taken from "Bus 1-2".
  EXPECT_EQ(drivers->session().bounceSettings.mixSource, "Out 1-2");
  EXPECT_FALSE(std::filesystem::exists(drivers->bounceFolder() / "Bus.aiff"));
}

// --- When a bounce is over ---------------------------------------------------------------------------

TEST_F(BounceDialogDriverTest, ALateProgressWindowIsWaitedForRatherThanTakenForAFinishedBounce) {
  // The window comes up after more than a second of quiet looks, and stays up for a while.
  start(json{{"bounce", {{"progressDelayMs", 1200}, {"minimumProgressMs", 800}}}});
  ProToolsBounceDialogPlan unwatched = plan("Late");
  unwatched.bounceFolder.reset();  // only the progress window tells
  bounce(unwatched);

  const std::optional<std::int64_t> closed = progressClosedAtMs();
  ASSERT_TRUE(closed) << "the driver came back before the progress window had even shown";
  EXPECT_LE(*closed, nowMs());
}

TEST_F(BounceDialogDriverTest, ABounceThatNeverStartsEndsTheWaitSoonAndLeavesTheVerdictToItsFiles) {
  // The workstation takes the confirmation and bounces nothing: no progress window, no file.
  start(json{{"bounce", {{"confirmation", "rendersNothing"}}}});
  const std::int64_t begun = nowMs();
  const std::vector<std::string> warnings = bounce(plan("Silent"));

  EXPECT_TRUE(warnings.empty());
  // Well inside a minute, not the 30 the limit allows: the workstation gate is free again.
  EXPECT_LE(nowMs() - begun, 15'000);
  EXPECT_GE(nowMs() - begun, ProToolsBounceDialogDriver::kStartLimitMs);
  EXPECT_FALSE(std::filesystem::exists(drivers->bounceFolder() / "Silent.aiff"));
  EXPECT_FALSE(anyWindowTitled("Bounce Mix"));
}

TEST_F(BounceDialogDriverTest, AnAlertInPlaceOfTheBounceFailsItWithTheAlertsTextAndIsAcknowledged) {
  start(json{{"bounce", {{"confirmation", "alert"}}}});
  const std::int64_t begun = nowMs();
  try {
    bounce(plan("Alerted"));
    ADD_FAILURE() << "the bounce went through";
  } catch (const CoreError& error) {
    EXPECT_EQ(error.kind(), CoreError::Kind::automationFailed);
    EXPECT_EQ(error.detail(), "Bounce dialog: Pro Tools did not bounce and said \u201c" +
                                  std::string(standin::ui::BounceMixDialog::kAlertText) + "\u201d");
  }
  EXPECT_LE(nowMs() - begun, 5'000);
  // Its one button pressed, the alert no longer stands in the way of the next print.
  const auto titles = drivers->windowTitles();
  EXPECT_EQ(std::count(titles.begin(), titles.end(), ""), 0) << "the alert is still up";
  EXPECT_FALSE(std::filesystem::exists(drivers->bounceFolder() / "Alerted.aiff"));
}

TEST_F(BounceDialogDriverTest, ARealTimeBounceWithoutProgressWindowIsWaitedForByItsGrowingFile) {
  start(json{{"bounce", {{"progressNeverShows", true}}}});
  standin::RenderingSwitches slow;
  slow.realtimeFactor = 2.0;  // one second of audio takes two
  drivers->renderer().setSwitches(slow);
  ProToolsBounceDialogPlan realTime = plan("Realtime");
  realTime.offline = false;
  bounce(realTime);

  EXPECT_EQ(fileInfo(drivers->bounceFolder() / "Realtime.aiff").frames, kClipFrames);
  EXPECT_TRUE(drivers->renderer().growingFiles().empty());
}

TEST_F(BounceDialogDriverTest, AStoppedBounceSendsOneEscapeWhichStopsTheBounceAndLeavesNoProgressWindow) {
  start();
  standin::RenderingSwitches held;
  held.held = true;  // half the file is written, then the bounce waits
  drivers->renderer().setSwitches(held);
  std::stop_source stopper;
  ProToolsBounceDialogPlan realTime = plan("Stopped");
  realTime.offline = false;
  std::thread stopping([&] {
    // Stops the job once the driver is waiting for a bounce that is under way.
    while (drivers->renderer().growingFiles().empty()) std::this_thread::yield();
    stopper.request_stop();
  });

  EXPECT_THROW(bounce(realTime, stopper.get_token()), platform::CancellationError);
  stopping.join();
  EXPECT_EQ(escapesSent(), 1u);
  EXPECT_FALSE(anyWindowTitled("Progress"));
  EXPECT_FALSE(anyWindowTitled("Bounce Mix"));
  const SF_INFO partial = fileInfo(drivers->bounceFolder() / "Stopped.aiff");
  EXPECT_LT(partial.frames, kClipFrames);
}

// --- The Add MP3 clean-up ----------------------------------------------------------------------------

TEST_F(BounceDialogDriverTest, TurningAddMp3OffLeavesItOffInTheSettingsAndClosesTheDialogWithoutBouncing) {
  start(json::object(), [](standin::SessionDocument& session) { session.bounceSettings.addMp3 = true; });
  drivers->run([&] { drivers->bounceDialog->turnOffAddMp3(); });

  EXPECT_FALSE(drivers->session().bounceSettings.addMp3);
  EXPECT_FALSE(anyWindowTitled("Bounce Mix"));
  EXPECT_FALSE(std::filesystem::exists(drivers->bounceFolder()) &&
               !std::filesystem::is_empty(drivers->bounceFolder()));
}

// Without Accessibility trust nothing is pressed: the bounce and the "Add MP3" clean-up fail at once
// with the text that says what to grant, and the same bounce goes through once trust is granted.
TEST_F(BounceDialogDriverTest, WithoutTrustNothingIsDrivenAndTheFailureSaysWhatToGrant) {
  start(json::object(), [](standin::SessionDocument& session) { session.bounceSettings.addMp3 = true; });
  drivers->trusted = false;
  const auto failureOf = [&](const std::function<void()>& call) {
    try {
      drivers->run([&] { call(); });
    } catch (const CoreError& error) {
      return error.localizedDescription();
    }
    return std::string("no failure");
  };
  EXPECT_EQ(failureOf([&] { bounce(plan("Print A")); }), ProToolsBounceDialogDriver::notTrustedText());
  EXPECT_EQ(failureOf([&] { drivers->bounceDialog->turnOffAddMp3(); }), ProToolsBounceDialogDriver::notTrustedText());
  EXPECT_TRUE(drivers->workstation().menuPresses().empty());
  EXPECT_EQ(escapesSent(), 0u);
  EXPECT_FALSE(std::filesystem::exists(drivers->bounceFolder() / "Print A.aiff"));
  EXPECT_TRUE(drivers->session().bounceSettings.addMp3);

  drivers->trusted = true;
  EXPECT_TRUE(bounce(plan("Print A")).empty());
  EXPECT_EQ(fileInfo(drivers->bounceFolder() / "Print A.aiff").frames, kClipFrames);
}

// --- The dialog road under each switch ---------------------------------------------------------------

struct RoadCase {
  std::string name;
  json switches;
  // Empty: the bounce succeeds and writes "Road.aiff"; else the start of its failure text.
  std::string failure;
  // A warning the bounce returns, when one is expected.
  std::string warning;

  friend void PrintTo(const RoadCase& c, std::ostream* os) { *os << c.name; }
};

class BounceDialogRoadTest : public BounceDialogDriverTest, public ::testing::WithParamInterface<RoadCase> {};

TEST_P(BounceDialogRoadTest, TheDialogRoadEndsAsTheSwitchMakesIt) {
  const RoadCase& c = GetParam();
  start(json{{"bounce", c.switches.value("bounce", json::object())},
             {"menuItems", c.switches.value("menuItems", json::object())}});
  const ProToolsBounceDialogPlan p = plan("Road");
  if (c.failure.empty()) {
    const std::vector<std::string> warnings = bounce(p);
    EXPECT_EQ(fileInfo(drivers->bounceFolder() / "Road.aiff").frames, kClipFrames);
    if (c.warning.empty()) {
      EXPECT_TRUE(warnings.empty());
    } else {
      EXPECT_EQ(warnings, std::vector<std::string>{c.warning});
    }
  } else {
    try {
      bounce(p);
      ADD_FAILURE() << "the bounce went through";
    } catch (const CoreError& error) {
      EXPECT_EQ(error.kind(), CoreError::Kind::automationFailed);
      EXPECT_TRUE(error.detail().starts_with(c.failure)) << error.detail();
    }
    // A failure after the dialog opened cancels it before it reaches the caller. A dialog that
    // comes only after the driver gave up waiting for it is not the driver's to close (the next
    // bounce takes it as its own), so the cases without a dialog are not looked at here.
    if (c.failure.find("never appeared") == std::string::npos) {
      drivers->clock.advance(std::chrono::seconds(10));
      EXPECT_FALSE(anyWindowTitled("Bounce Mix"));
    }
  }
  EXPECT_FALSE(anyWindowTitled("Progress"));
}

const RoadCase kRoadCases[] = {
    {"plain", json::object(), "", ""},
    {"fileNameNotSettable", {{"bounce", {{"fileNameSettable", false}}}}, "", ""},
    {"menuOpensLate", {{"bounce", {{"popUpMenuDelayMs", 300}}}}, "", ""},
    {"typeChangesOnSecondAttempt", {{"bounce", {{"popUpFaults", {{"fileType", "secondAttempt"}}}}}}, "", ""},
    {"typeMenuNeverOpens", {{"bounce", {{"popUpFaults", {{"fileType", "menuNeverOpens"}}}}}},
     "Bounce dialog: could not set file type pop-up to 'AIFF'", ""},
    {"typeItemInert", {{"bounce", {{"popUpFaults", {{"fileType", "itemInert"}}}}}},
     "Bounce dialog: could not set file type pop-up to 'AIFF'", ""},
    {"typeItemMissing", {{"bounce", {{"missingItems", {"AIFF"}}}}},
     "Bounce dialog: could not set file type pop-up to 'AIFF'", ""},
    {"noTypePopUp", {{"bounce", {{"popUpsMissing", {"fileType"}}}}},
     "Bounce dialog: file type pop-up not found by its value domain", ""},
    {"noMixSourcePopUp", {{"bounce", {{"popUpsMissing", {"mixSource"}}}}}, "",
     std::string(ProToolsBounceDialogDriver::kMixSourceMissingWarning)},
    {"bypassOnSecondPress", {{"bounce", {{"checkboxFaults", {{"Bypass Effects", "secondPress"}}}}}}, "", ""},
    {"bypassStuck", {{"bounce", {{"checkboxFaults", {{"Bypass Effects", "stuck"}}}}}},
     "Bounce dialog: Bypass Effects checkbox did not verify as ticked", ""},
    {"bypassUnreadable", {{"bounce", {{"checkboxFaults", {{"Bypass Effects", "unreadable"}}}}}},
     "Bounce dialog: Bypass Effects checkbox value is unreadable", ""},
    {"noBypass", {{"bounce", {{"checkboxFaults", {{"Bypass Effects", "missing"}}}}}},
     "Bounce dialog: Bounce dialog has no Bypass Effects control", ""},
    {"bypassProcessing", {{"bounce", {{"bypassTitle", "Bypass Processing"}}}}, "", ""},
    {"noOffline", {{"bounce", {{"checkboxFaults", {{"Offline", "missing"}}}}}},
     "Bounce dialog: Offline checkbox not found", ""},
    {"addMp3Stuck", {{"bounce", {{"checkboxFaults", {{"Add MP3", "stuck"}}}}}}, "", ""},
    {"noDefaultButton", {{"bounce", {{"noDefaultButton", true}}}}, "", ""},
    {"okInsteadOfBounce", {{"bounce", {{"noDefaultButton", true}, {"confirmTitle", "OK"}}}}, "", ""},
    {"confirmClosesLate", {{"bounce", {{"confirmCloseDelayMs", 1000}}}}, "", ""},
    {"confirmNeverCloses", {{"bounce", {{"confirmNeverCloses", true}}}},
     "Bounce dialog: Bounce dialog did not confirm", ""},
    {"dialogLate", {{"bounce", {{"dialogOpenDelayMs", 2000}}}}, "", ""},
    {"dialogTooLate", {{"bounce", {{"dialogOpenDelayMs", 6000}}}}, "Bounce dialog: Bounce dialog never appeared", ""},
    {"dialogNever", {{"bounce", {{"dialogNeverAppears", true}}}}, "Bounce dialog: Bounce dialog never appeared", ""},
    {"menuItemMissing", {{"menuItems", {{"File > Bounce Mix\u2026", "missing"}}}},
     "Bounce dialog: no Bounce menu item found", ""},
    {"menuItemOtherSpelling", {{"menuItems", {{"File > Bounce Mix\u2026", "otherSpelling"}}}}, "", ""},
    {"progressLate", {{"bounce", {{"progressDelayMs", 1500}}}}, "", ""},
    {"progressNever", {{"bounce", {{"progressNeverShows", true}}}}, "", ""},
    // A modal that shows the bounce's progress text is the bounce under way, not an alert.
    {"progressAsTextOnlyDialog", {{"bounce", {{"progressTextOnlyDialog", true}, {"minimumProgressMs", 1500}}}}, "",
     ""},
    {"progressLingers", {{"bounce", {{"progressLingerMs", 2500}}}}, "", ""},
};

INSTANTIATE_TEST_SUITE_P(Switches, BounceDialogRoadTest, ::testing::ValuesIn(kRoadCases),
                         [](const ::testing::TestParamInfo<RoadCase>& info) { return info.param.name; });

}  // namespace
}  // namespace orvin2
