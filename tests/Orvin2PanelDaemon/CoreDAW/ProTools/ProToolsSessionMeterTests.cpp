// The session meter step: its rules (refusal, dialog title, confirming button, click points, the
// check's reading and the inventory line) as tables, and its drive of the Time Operations window of
// the in-process workstation stand-in on one virtual clock.
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsSessionMeter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testsupport::StandInDrivers;
using Kind = FocusGatedSteps::Result::Kind;
using Meter = ProToolsSessionMeter;

// A refusal is the text that explains why a meter cannot be used, and nullopt lets the step go
// ahead. Both numbers must be at least 1: 1/1 is the smallest pair in the table that passes, and a
// zero on either side or a negative numerator is turned down with the pair quoted as given.
TEST(ProToolsSessionMeterRulesTest, OnlyPositiveNumbersMakeATimeSignature) {
  struct Case {
    SessionMeter meter;
    std::optional<std::string> refusal;
  };
  for (const Case& c : {Case{{6, 8}, std::nullopt}, Case{{1, 1}, std::nullopt},
                        Case{{0, 4}, "0/4 is not a time signature"}, Case{{4, 0}, "4/0 is not a time signature"},
                        Case{{-3, 4}, "-3/4 is not a time signature"}}) {
    SCOPED_TRACE(c.meter.text());
    EXPECT_EQ(Meter::refusal(c.meter), c.refusal);
  }
  EXPECT_EQ(Meter::stepName({6, 8}), "Meter 6/8");
}

// The "Tempo Operations" row matters most here: it shares the word "Operations" with the meter's
// window, so a looser match would let the meter step type into the tempo window. A missing title
// counts as no match, just like an empty one.
TEST(ProToolsSessionMeterRulesTest, FindsTheDialogByMeterOrTimeOperationsInItsTitleIgnoringCase) {
  struct Case {
    std::optional<std::string> title;
    bool dialog;
  };
  for (const Case& c : {Case{"Time Operations", true}, Case{"Change Meter", true}, Case{"TIME OPERATIONS", true},
                        Case{"meter", true}, Case{"Tempo Operations", false}, Case{"Edit: Song", false},
                        Case{"", false}, Case{std::nullopt, false}}) {
    SCOPED_TRACE(c.title.value_or("(untitled)"));
    EXPECT_EQ(Meter::isMeterDialogTitle(c.title), c.dialog);
  }
}

// Unlike the dialog title, the button title is compared with case and spaces intact, so "apply"
// and "Apply " both fail. The role has to match as well, which keeps a static label reading
// "Apply" from being taken for the button.
TEST(ProToolsSessionMeterRulesTest, ConfirmsWithAButtonTitledExactlyApplyOrOK) {
  struct Case {
    std::optional<std::string> role;
    std::optional<std::string> title;
    bool confirms;
  };
  for (const Case& c : {Case{"AXButton", "Apply", true}, Case{"AXButton", "OK", true}, Case{"AXButton", "apply", false},
                        Case{"AXButton", "Apply ", false}, Case{"AXButton", "Cancel", false},
                        Case{"AXStaticText", "Apply", false}, Case{"AXButton", std::nullopt, false},
                        Case{std::nullopt, "OK", false}}) {
    SCOPED_TRACE(c.title.value_or("(untitled)"));
    EXPECT_EQ(Meter::isApplyButton(c.role, c.title), c.confirms);
  }
}

TEST(ProToolsSessionMeterRulesTest, ClicksAFieldInItsMiddleOrAtMostFivePointsInFromItsLeftEdge) {
  struct Case {
    platform::ax::Size size;
    bool nearLeftEdge;
    platform::ax::Point point;
  };
  // The field's top left corner is at 100,200 in each row. A 60 by 20 field gives 130,210 for the
  // middle and 105,210 near the left edge. At a width of 12 the inset shrinks to 4 points, giving
  // 104, and a field without size yields the corner itself, so the point does not go past the
  // field.
  for (const Case& c : {Case{{60, 20}, false, {130, 210}}, Case{{60, 20}, true, {105, 210}},
                        Case{{12, 20}, true, {104, 210}}, Case{{0, 0}, true, {100, 200}}}) {
    EXPECT_EQ(Meter::clickPoint({100, 200}, c.size, c.nearLeftEdge), c.point);
  }
}

// Readings are trimmed before they are quoted, so " 4 " appears as 4 in the reason. A field that
// could not be read shows as a question mark, which tells it apart from one that holds a wrong
// number.
TEST(ProToolsSessionMeterRulesTest, SaysWhatTheFieldsReadWhenTheyAreNotTheMeter) {
  EXPECT_EQ(Meter::trimmedReading(" 6 \n"), "6");
  EXPECT_EQ(Meter::mismatchReason({6, 8}, "4", " 4 "), "the Change Meter dialog's fields read 4/4 after typing, not 6/8");
  EXPECT_EQ(Meter::mismatchReason({6, 8}, std::nullopt, "8"),
            "the Change Meter dialog's fields read ?/8 after typing, not 6/8");
}

TEST(ProToolsSessionMeterRulesTest, DescribesAControlOnOneInventoryLine) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    Meter::ControlReading control;
    std::string line;
  };
  // Coordinates lose their fraction towards zero: 10.9 becomes 10 and -20.5 becomes -20. A
  // position or size that is absent prints one question mark, while a NaN or infinite part is
  // replaced on its own and its finite neighbour is kept, as in "?,1" and "1x?". Converting such a
  // value to an integer would be undefined behaviour, so it has to be caught first.
  const std::vector<Case> cases = {
      {{.role = "AXTextField", .identifier = "nmnu", .value = "4", .position = {{10.9, -20.5}}, .size = {{40, 16}}},
       "#3 role='AXTextField' title='' desc='' id='nmnu' value='4' pos=10,-20 size=40x16"},
      {{.role = "AXPopUpButton", .title = "Mode", .description = "mode"},
       "#3 role='AXPopUpButton' title='Mode' desc='mode' id='' value='' pos=? size=?"},
      {{.position = {{nan, 1}}, .size = {{1, std::numeric_limits<double>::infinity()}}},
       "#3 role='' title='' desc='' id='' value='' pos=?,1 size=1x?"},
  };
  for (const Case& c : cases) EXPECT_EQ(Meter::describeControl(3, c.control), c.line);
}

// --- Against the stand-in's Time Operations window ---------------------------------------------------

constexpr std::string_view kOtherApplication = "org.orvin.standin.other";

std::unique_ptr<StandInDrivers> meterStandIn(json switches = json::object()) {
  auto drivers = std::make_unique<StandInDrivers>(std::move(switches), [](standin::SessionDocument& session) {
    session.tracks.clear();
    session.tracks.push_back(standin::StandInTrack{.id = "id-Kick", .name = "Kick"});
  });
  drivers->client->connect("Varda!", "Orvin 2");
  return drivers;
}

std::string sessionMeter(StandInDrivers& drivers) {
  const standin::SessionDocument session = drivers.session();
  return std::to_string(session.timeline.meterNumerator) + "/" + std::to_string(session.timeline.meterDenominator);
}

// A new step object is built for every call, while the job context belongs to the drivers and
// carries over between calls. The default stop token has no stop source behind it, so it can't
// report a stop. A cancellation leaves through run as an exception, not as a Result.
FocusGatedSteps::Result applyMeter(StandInDrivers& drivers, SessionMeter meter, std::stop_token stop = {}) {
  const ProToolsSessionMeter step(drivers.jobContext());
  return drivers.run([&] { return step.applySessionMeter(meter, stop); });
}

// The key presses (down) that reached `application`.
std::size_t keysReaching(StandInDrivers& drivers, std::string_view application) {
  std::size_t keys = 0;
  for (const standin::ui::InputRecord& record : drivers.workstation().inputLog()) {
    // The condition adds 1 when it holds and 0 otherwise. Key releases are left out so that one
    // press counts once.
    keys += record.kind == "key" && record.down && record.reached == application;
  }
  return keys;
}

bool meterWindowOpen(StandInDrivers& drivers) {
  for (const std::string& title : drivers.windowTitles()) {
    if (Meter::isMeterDialogTitle(title)) return true;
  }
  // A window published only as an application child is not in the list; the state has them all.
  const nlohmann::json state = drivers.workstation().state();
  for (const auto& window : state.at("windows")) {
    if (Meter::isMeterDialogTitle(window.at("title").get<std::string>())) return true;
  }
  return false;
}

TEST(ProToolsSessionMeterTest, SetsSixEightAndTheSessionReadsItBack) {
  const auto drivers = meterStandIn();
  // The capture has to exist before the step runs, because the typed lines checked below are
  // logged during the run.
  const platform::LogCapture log = testsupport::automationLog();

  const FocusGatedSteps::Result result = applyMeter(*drivers, {6, 8});
  EXPECT_EQ(result.kind, Kind::applied) << result.reason;
  EXPECT_EQ(sessionMeter(*drivers), "6/8");
  EXPECT_FALSE(meterWindowOpen(*drivers)) << "Escape closes the window after Apply";
  // The start bar first, then the denominator, then the numerator, each read after its Return.
  std::vector<std::string> typed;
  for (const std::string& message : log.messages()) {
    // Finding the prefix at position 0 with rfind is a starts-with test, so other messages that
    // mention typing further in are skipped. The messages keep their order, which ElementsAre then
    // checks along with their number.
    if (message.rfind("applySessionMeter: typed", 0) == 0) typed.push_back(message);
  }
  EXPECT_THAT(typed, testing::ElementsAre("applySessionMeter: typed '1' into 'stbr' — field now reads '1|1|000'",
                                          "applySessionMeter: typed '8' into 'nmde' — field now reads '8'",
                                          "applySessionMeter: typed '6' into 'nmnu' — field now reads '6'"));
  EXPECT_THAT(log.messages(), Contains("applySessionMeter: set session meter to 6/8"));
  EXPECT_EQ(keysReaching(*drivers, kOtherApplication), 0u);
}

TEST(ProToolsSessionMeterTest, EachWindowVariantEndsAsItShould) {
  struct Case {
    std::string name;
    json switches;
    Kind kind;
    std::string reason;
    std::string meter;  // the session's meter afterwards
  };
  // The denominator is typed before the numerator, so when the numerator falls back to 4 the
  // fields read 4/8 even though the session itself still holds 4/4.
  const std::string stillFourFour = "the Change Meter dialog's fields read 4/8 after typing, not 6/8";
  // In revertingFields the number is how many times a field drops what was typed, and -1 means
  // every time. A single revert is cured by typing again. The two delays bracket the last of the
  // twelve looks on the virtual clock: a window that opens after 540 ms is still found, one that
  // opens after 560 ms is not. Changing the number of looks or the wait between them moves that
  // limit, and these two rows with it.
  const std::vector<Case> cases = {
      {"titled Change Meter", {{"timeOperations", {{"meterTitle", "Change Meter"}}}}, Kind::applied, "", "6/8"},
      {"an application child only", {{"timeOperations", {{"applicationChildOnly", true}}}}, Kind::applied, "", "6/8"},
      {"confirmed by OK", {{"timeOperations", {{"meterButton", "OK"}}}}, Kind::applied, "", "6/8"},
      {"the numerator reverts once: typed again", {{"timeOperations", {{"revertingFields", {{"nmnu", 1}}}}}},
       Kind::applied, "", "6/8"},
      {"the numerator always reverts: not applied", {{"timeOperations", {{"revertingFields", {{"nmnu", -1}}}}}},
       Kind::failed, stillFourFour, "4/4"},
      {"no numerator field: not applied", {{"timeOperations", {{"numeratorMissing", true}}}}, Kind::failed,
       "the Change Meter dialog's fields read ?/8 after typing, not 6/8", "4/4"},
      {"no confirming button", {{"timeOperations", {{"meterButton", "none"}}}}, Kind::failed,
       std::string(Meter::kNoApplyReason), "4/4"},
      {"shows on the 12th look", {{"timeOperations", {{"meterOpenDelayMs", 540}}}}, Kind::applied, "", "6/8"},
      {"never shows in 12 looks", {{"timeOperations", {{"meterOpenDelayMs", 560}}}}, Kind::failed,
       std::string(Meter::kNoDialogReason), "4/4"},
      {"menu item spelt with an ellipsis", {{"menuItems", {{"Event > Time Operations > Change Meter...", "otherSpelling"}}}},
       Kind::failed, std::string(Meter::kMenuReason), "4/4"},
      {"Pro Tools will not come to the front",
       {{"frontmost", std::string(kOtherApplication)}, {"refuseActivations", 3}}, Kind::focusRefused, "", "4/4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto drivers = meterStandIn(c.switches);
    const FocusGatedSteps::Result result = applyMeter(*drivers, {6, 8});
    EXPECT_EQ(result.kind, c.kind) << result.reason;
    EXPECT_EQ(result.reason, c.reason);
    EXPECT_EQ(sessionMeter(*drivers), c.meter);
    // The row whose window is too slow is left out, since that window may still open after the
    // step has given up looking for it. The other failures must have closed whatever they opened.
    if (c.kind == Kind::failed && c.reason != Meter::kNoDialogReason) {
      EXPECT_FALSE(meterWindowOpen(*drivers)) << "a failed step leaves no window behind";
    }
    EXPECT_EQ(keysReaching(*drivers, kOtherApplication), 0u);
  }
}

TEST(ProToolsSessionMeterTest, AnotherApplicationTakingTheFrontMidwayGetsNoMoreKeysAndNothingIsApplied) {
  // The other application takes the front at the fourth key press (in the denominator's burst).
  const auto drivers = meterStandIn(
      json{{"frontmost", {{"application", kOtherApplication}, {"trigger", "keyPress"}, {"count", 4}}}});
  EXPECT_EQ(applyMeter(*drivers, {6, 8}).kind, Kind::focusRefused);
  // The press that triggers the switch is itself logged as reaching the other application, hence 1
  // and not 0. A count of 2 would mean the step went on typing without checking who was in front.
  EXPECT_EQ(keysReaching(*drivers, kOtherApplication), 1u) << "only the key that was under way";
  EXPECT_EQ(sessionMeter(*drivers), "4/4");
}

TEST(ProToolsSessionMeterTest, NothingIsTouchedForANonMeterOrAStoppedJob) {
  // The other application is in front from the start and nothing here refuses an activation, so a
  // step that tried to come forward would succeed and change the front application. That makes the
  // check on frontmost below a real proof that nothing was attempted.
  const auto drivers = meterStandIn(json{{"frontmost", std::string(kOtherApplication)}});
  EXPECT_EQ(applyMeter(*drivers, {0, 4}).reason, "0/4 is not a time signature");
  std::stop_source stopped;
  stopped.request_stop();
  // The meter is a valid one, so the exception can come only from the stop that was requested
  // beforehand, not from the refusal.
  EXPECT_THROW(applyMeter(*drivers, {6, 8}, stopped.get_token()), platform::CancellationError);
  EXPECT_EQ(drivers->workstation().frontmost(), std::string(kOtherApplication)) << "no attempt to take the front";
  EXPECT_THAT(drivers->workstation().menuPresses(), IsEmpty());
}

TEST(ProToolsSessionMeterTest, ASecondMeterStepDoesNotLogTheDialogsControlsAgain) {
  const auto drivers = meterStandIn();
  applyMeter(*drivers, {3, 4});
  // The capture starts after the first step, so the inventory logged by that step is not in it. As
  // both calls build their own step object, the record that the controls were already logged must
  // outlive a single step.
  const platform::LogCapture log = testsupport::automationLog();
  // This check keeps the next one meaningful: a step that failed before it reached the dialog
  // would log no inventory either.
  EXPECT_EQ(applyMeter(*drivers, {6, 8}).kind, Kind::applied);
  EXPECT_THAT(log.messages(), Not(Contains(HasSubstr("control(s) in the Change Meter dialog"))));
}

}  // namespace
}  // namespace orvin2
