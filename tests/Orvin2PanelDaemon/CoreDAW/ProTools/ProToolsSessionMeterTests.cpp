// The session meter step: its rules (refusal, dialog title, confirming button, click points, the
// check's reading and the inventory line) as tables, and its drive of the Time Operations window of
// the in-process workstation stand-in on one virtual clock.
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsSessionMeter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace orvin2 {
namespace {

using Kind = FocusGatedSteps::Result::Kind;
using Meter = ProToolsSessionMeter;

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
  for (const Case& c : {Case{{60, 20}, false, {130, 210}}, Case{{60, 20}, true, {105, 210}},
                        Case{{12, 20}, true, {104, 210}}, Case{{0, 0}, true, {100, 200}}}) {
    EXPECT_EQ(Meter::clickPoint({100, 200}, c.size, c.nearLeftEdge), c.point);
  }
}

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

}  // namespace
}  // namespace orvin2
