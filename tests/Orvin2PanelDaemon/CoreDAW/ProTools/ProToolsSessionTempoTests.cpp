// The session tempo step: its rules (rounding, refusal, dialog title, the tempo field and its
// reading after typing) as tables, and its drive of the Tempo Operations window of the in-process
// workstation stand-in on one virtual clock.
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsSessionTempo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Logging/LogCapture.h"
#include "tests/Orvin2PanelDaemon/CoreAutomation/AutomationHarness.h"
#include "tests/Orvin2PanelDaemon/Support/StandInDrivers.h"

namespace orvin2 {
namespace {

using json = nlohmann::json;
using testing::Contains;
using testing::IsEmpty;
using testsupport::StandInDrivers;
using Kind = FocusGatedSteps::Result::Kind;
using Tempo = ProToolsSessionTempo;

// The refusal judges the rounded number and not the one passed in: 0.5 becomes 1 and is accepted,
// while 0.4 becomes 0 and is refused. Halves move away from zero on both sides, so 119.5 gives 120
// and -0.5 gives -1. Values that have no usable whole number, such as NaN, infinity or 1e300, are
// refused and appear in the text as they were given.
TEST(ProToolsSessionTempoRulesTest, UsesTheTempoAsAWholeNumberRoundedHalfAwayFromZero) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  struct Case {
    double bpm;
    std::string name;
    std::optional<std::string> refusal;
  };
  const std::vector<Case> cases = {
      {120, "Tempo 120 BPM", std::nullopt},
      {119.5, "Tempo 120 BPM", std::nullopt},
      {120.49, "Tempo 120 BPM", std::nullopt},
      {128.6, "Tempo 129 BPM", std::nullopt},
      {0.5, "Tempo 1 BPM", std::nullopt},
      {0.4, "Tempo 0 BPM", "0 BPM is not a tempo"},
      {-3, "Tempo -3 BPM", "-3 BPM is not a tempo"},
      {-0.5, "Tempo -1 BPM", "-1 BPM is not a tempo"},
      {nan, "Tempo nan BPM", "nan BPM is not a tempo"},
      {infinity, "Tempo inf BPM", "inf BPM is not a tempo"},
      {1e300, "Tempo 1e+300 BPM", "1e+300 BPM is not a tempo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Tempo::stepName(c.bpm), c.name);
    EXPECT_EQ(Tempo::refusal(c.bpm), c.refusal);
  }
  EXPECT_EQ(Tempo::roundedTempo(128.6), 129);
  // The empty optional is what callers must check for before they use the result, because NaN has
  // no whole number to round to.
  EXPECT_EQ(Tempo::roundedTempo(std::nan("")), std::nullopt);
}

TEST(ProToolsSessionTempoRulesTest, FindsTheDialogByTempoInItsTitleIgnoringCase) {
  struct Case {
    std::optional<std::string> title;
    bool dialog;
  };
  // "Time Operations" is the row to keep: it is a title the meter step accepts, and the two steps
  // must not pick up each other's window.
  for (const Case& c : {Case{"Tempo Operations", true}, Case{"TEMPO", true}, Case{"Time Operations", false},
                        Case{"", false}, Case{std::nullopt, false}}) {
    SCOPED_TRACE(c.title.value_or("(untitled)"));
    EXPECT_EQ(Tempo::isTempoDialogTitle(c.title), c.dialog);
  }
}

// A value qualifies when, once trimmed, it is made up of digits around a full stop. The full stop
// tells the tempo field from the bar position "1|1|000" and from a plain "120". Any other
// character rules a value out even if a full stop is there, as in "1.2|3" and "120.0 BPM", and a
// full stop without digits is not enough.
TEST(ProToolsSessionTempoRulesTest, TakesTheFieldThatShowsADecimalNumber) {
  struct Case {
    std::string value;
    bool tempo;
  };
  for (const Case& c : {Case{"120.0000", true}, Case{" 96.5 ", true}, Case{"1|1|000", false}, Case{"120", false},
                        Case{"1.2|3", false}, Case{"120.0 BPM", false}, Case{".", false}, Case{"", false}}) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Tempo::isTempoFieldValue(c.value), c.tempo);
  }
}

TEST(ProToolsSessionTempoRulesTest, ChecksWhatTheFieldReadsAfterTyping) {
  struct Case {
    std::optional<std::string> value;
    bool reads;
  };
  // The reading is compared as a number, so "129", " 129.0 " and "129.0000" all count as 129. The
  // row with "1291.0000" guards against a comparison of leading characters, and "129.5000" against
  // one that drops the fraction. An empty or unreadable field counts as a mismatch.
  for (const Case& c : {Case{"129.0000", true}, Case{"129", true}, Case{" 129.0 ", true}, Case{"120.0000", false},
                        Case{"129.5000", false}, Case{"1291.0000", false}, Case{"", false}, Case{std::nullopt, false}}) {
    SCOPED_TRACE(c.value.value_or("(unreadable)"));
    EXPECT_EQ(Tempo::readsAs(c.value, 129), c.reads);
  }
  EXPECT_EQ(Tempo::mismatchReason(129, "120.0000"),
            "the Tempo Operations dialog's tempo field reads 120.0000 after typing, not 129");
  EXPECT_EQ(Tempo::mismatchReason(129, std::nullopt),
            "the Tempo Operations dialog's tempo field reads ? after typing, not 129");
}

// --- Against the stand-in's Tempo Operations window --------------------------------------------------

constexpr std::string_view kTempoOtherApplication = "org.orvin.standin.other";

// A session at 100 BPM, so that a tempo of 120 is a change.
std::unique_ptr<StandInDrivers> tempoStandIn(json switches = json::object()) {
  auto drivers = std::make_unique<StandInDrivers>(std::move(switches), [](standin::SessionDocument& session) {
    session.tracks.clear();
    session.tracks.push_back(standin::StandInTrack{.id = "id-Kick", .name = "Kick"});
    session.timeline.tempoBpm = 100;
  });
  drivers->client->connect("Varda!", "Orvin 2");
  return drivers;
}

// This reads the session document, so a value that was typed into the window but not applied is
// not seen.
double sessionTempo(StandInDrivers& drivers) { return drivers.session().timeline.tempoBpm; }

// The tempo is passed on unrounded, which leaves the rounding to the step under test.
FocusGatedSteps::Result applyTempo(StandInDrivers& drivers, double bpm, std::stop_token stop = {}) {
  const ProToolsSessionTempo step(drivers.jobContext());
  return drivers.run([&] { return step.applySessionTempo(bpm, stop); });
}

std::size_t tempoKeysReaching(StandInDrivers& drivers, std::string_view application) {
  std::size_t keys = 0;
  for (const standin::ui::InputRecord& record : drivers.workstation().inputLog()) {
    keys += record.kind == "key" && record.down && record.reached == application;
  }
  return keys;
}

// The window state is searched directly, because it also holds windows published only as an
// application child.
bool tempoWindowOpen(StandInDrivers& drivers) {
  const nlohmann::json state = drivers.workstation().state();
  for (const auto& window : state.at("windows")) {
    if (Tempo::isTempoDialogTitle(window.at("title").get<std::string>())) return true;
  }
  return false;
}

TEST(ProToolsSessionTempoTest, SetsTheRoundedTempoAndTheSessionReadsItBack) {
  for (const double bpm : {120.0, 128.6}) {
    SCOPED_TRACE(bpm);
    const auto drivers = tempoStandIn();
    const platform::LogCapture log = testsupport::automationLog();
    const FocusGatedSteps::Result result = applyTempo(*drivers, bpm);
    EXPECT_EQ(result.kind, Kind::applied) << result.reason;
    // The expected value is the rounded tempo, so 128.6 has to leave the session at exactly 129.
    // Whole numbers of this size are exact in a double, which makes a plain equality check sound.
    // Dereferencing the optional is fine because both inputs are finite and small.
    EXPECT_EQ(sessionTempo(*drivers), static_cast<double>(*Tempo::roundedTempo(bpm)));
    EXPECT_THAT(log.messages(),
                Contains("applySessionTempo: set session tempo to " + std::to_string(*Tempo::roundedTempo(bpm)) + " BPM"));
    EXPECT_FALSE(tempoWindowOpen(*drivers)) << "Escape closes the window after Apply";
  }
}

TEST(ProToolsSessionTempoTest, EachWindowVariantEndsAsItShould) {
  struct Case {
    std::string name;
    json switches;
    Kind kind;
    std::string reason;
    double tempo;  // the session's tempo afterwards
  };
  // Two rows differ from the meter step on purpose of the rules they check. One revert of the
  // field is enough to fail, since the tempo is not typed a second time, and a button titled OK
  // does not confirm this dialog. The 540 and 560 ms delays lie on either side of the last of the
  // twelve looks, so they depend on how many looks there are and how far apart they come.
  const std::vector<Case> cases = {
      {"an application child only", {{"timeOperations", {{"applicationChildOnly", true}}}}, Kind::applied, "", 120},
      {"the field reverts: not applied", {{"timeOperations", {{"revertingFields", {{"tmpo", 1}}}}}}, Kind::failed,
       "the Tempo Operations dialog's tempo field reads 100.0000 after typing, not 120", 100},
      {"no full stop in the tempo field", {{"timeOperations", {{"tempoWithoutFullStop", true}}}}, Kind::failed,
       std::string(Tempo::kNoFieldReason), 100},
      {"confirmed only by OK", {{"timeOperations", {{"tempoButton", "OK"}}}}, Kind::failed,
       std::string(Tempo::kNoApplyReason), 100},
      {"shows on the 12th look", {{"timeOperations", {{"tempoOpenDelayMs", 540}}}}, Kind::applied, "", 120},
      {"never shows in 12 looks", {{"timeOperations", {{"tempoOpenDelayMs", 560}}}}, Kind::failed,
       std::string(Tempo::kNoDialogReason), 100},
      {"menu item spelt with an ellipsis", {{"menuItems", {{"Event > Tempo Operations > Constant...", "otherSpelling"}}}},
       Kind::failed, std::string(Tempo::kMenuReason), 100},
      {"Pro Tools will not come to the front",
       {{"frontmost", std::string(kTempoOtherApplication)}, {"refuseActivations", 3}}, Kind::focusRefused, "", 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto drivers = tempoStandIn(c.switches);
    const FocusGatedSteps::Result result = applyTempo(*drivers, 120);
    EXPECT_EQ(result.kind, c.kind) << result.reason;
    EXPECT_EQ(result.reason, c.reason);
    EXPECT_EQ(sessionTempo(*drivers), c.tempo);
    // A window that opens too late may appear after the step has ended, so that row is not held to
    // this check.
    if (c.kind == Kind::failed && c.reason != Tempo::kNoDialogReason) {
      EXPECT_FALSE(tempoWindowOpen(*drivers)) << "a failed step leaves no window behind";
    }
    // This holds for the row where the front is refused as well: the step has to give up before
    // its first key, not after it.
    EXPECT_EQ(tempoKeysReaching(*drivers, kTempoOtherApplication), 0u);
  }
}

TEST(ProToolsSessionTempoTest, AnotherApplicationTakingTheFrontBeforeApplyGetsNoKeyAndNothingIsApplied) {
  // The other application takes the front at the fifth key press: the Return after "120".
  const auto drivers = tempoStandIn(
      json{{"frontmost", {{"application", kTempoOtherApplication}, {"trigger", "keyPress"}, {"count", 5}}}});
  EXPECT_EQ(applyTempo(*drivers, 120).kind, Kind::focusRefused);
  // The Return that causes the switch is counted for the other application, so one press is
  // expected. The step must notice the loss of the front before it goes on to Apply, which is why
  // the session keeps its 100 BPM.
  EXPECT_EQ(tempoKeysReaching(*drivers, kTempoOtherApplication), 1u) << "only the key that was under way";
  EXPECT_EQ(sessionTempo(*drivers), 100);
}

TEST(ProToolsSessionTempoTest, NothingIsTouchedForANonTempoOrAStoppedJob) {
  const auto drivers = tempoStandIn(json{{"frontmost", std::string(kTempoOtherApplication)}});
  // 0.4 is positive, but it rounds to 0 and is refused under that number, before the step tries to
  // come to the front.
  EXPECT_EQ(applyTempo(*drivers, 0.4).reason, "0 BPM is not a tempo");
  std::stop_source stopped;
  stopped.request_stop();
  // 120 passes the refusal, so the exception stems from the stop requested before the call. A
  // stopped job is reported by throwing and not as a failed Result.
  EXPECT_THROW(applyTempo(*drivers, 120, stopped.get_token()), platform::CancellationError);
  EXPECT_EQ(drivers->workstation().frontmost(), std::string(kTempoOtherApplication)) << "no attempt to take the front";
  EXPECT_THAT(drivers->workstation().menuPresses(), IsEmpty());
}

}  // namespace
}  // namespace orvin2
