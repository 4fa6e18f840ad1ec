#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsGroupMoveGesture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Platform/Events/EventFlags.h"
#include "tests/Orvin2PanelDaemon/CoreAutomation/AutomationHarness.h"
#include "tests/Orvin2PanelDaemon/Support/StandInDrivers.h"

namespace orvin2 {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using testsupport::automationLog;
using testsupport::AutomationHarness;
using testsupport::FakeDesktop;
using testsupport::StandInDrivers;
using json = nlohmann::json;
namespace ax = platform::ax;

// Escape closes the dialog in one row and is ignored in another, yet both take 150 ms of harness
// time; what differs is the warning. In the last row the dialog is open too, but the application
// doesn't answer, so no warning is returned and the batch may go on.
TEST(ProToolsGroupMoveGesturePreparation, ABatchIsRefusedOnlyWhenADialogStaysOpen) {
  struct Case {
    const char* what;
    bool dialog;
    bool escapeCloses;
    bool unresponsive;
    std::optional<std::string> warning;
    long elapsedMs;
  };
  const std::vector<Case> cases = {
      {"nothing open", false, false, false, std::nullopt, 0},
      {"a dialog that closes", true, true, false, std::nullopt, 150},
      {"a dialog that stays", true, false, false, "Track order not applied — a Pro Tools dialog was open", 150},
      {"no answer: the gestures meet their own checks", true, false, true, std::nullopt, 15500},
  };
  for (const Case& c : cases) {
    AutomationHarness h;
    h.desktop.setFrontmost(FakeDesktop::kProTools);
    if (c.dialog) {
      const ax::Element dialog = h.ui.addWindow("Save changes?", "AXDialog", {100, 100, 300, 200});
      // Reacts to the key-down alone, since a press also sends a key-up. The dialog handle is
      // copied into the handler, while the harness and the row are held by reference and must
      // outlive it.
      h.poster.onKey([&h, dialog, &c](const platform::KeyEvent& key, const std::string&) {
        if (key.down && key.code == platform::Key::escape && c.escapeCloses) h.ui.closeWindow(dialog);
      });
    }
    // Makes reads of the application's menu bar fail with cannotComplete, which is how this row
    // imitates an application that doesn't answer.
    if (c.unresponsive) h.tree.failWith(h.ui.app(), "AXMenuBar", ax::AxError::cannotComplete);
    WorkstationGate gate;
    // Preparation gets by without a PTSL client, so none is passed. The gate is handed over by
    // pointer and must outlive the gesture; it has to be free again once preparation returns.
    const ProToolsGroupMoveGesture gesture(nullptr, *h.windowOps, *h.automator, &gate);
    auto log = automationLog();
    EXPECT_EQ(h.run([&] { return gesture.prepareForGestures("Track order"); }), c.warning) << c.what;
    EXPECT_EQ(h.elapsedMs(), c.elapsedMs) << c.what;
    EXPECT_FALSE(gate.isHeld()) << c.what;
    if (c.warning) {
      EXPECT_THAT(log.messages(), Contains("Track order: a Pro Tools dialog is open — not attempting it")) << c.what;
    }
  }
}

// The stand-in with the folder "Drums" and "Bass", "Kick", "Snare" (inside "Drums" when `inDrums`).
std::unique_ptr<StandInDrivers> gestureDrumsSession(json switches, bool inDrums) {
  auto drivers = std::make_unique<StandInDrivers>(std::move(switches), [&](standin::SessionDocument& session) {
    session.tracks.clear();
    session.clips.clear();
    session.tracks.push_back(standin::StandInTrack{.id = "id-Drums", .name = "Drums", .type = "TT_BasicFolder"});
    for (const char* name : {"Kick", "Snare"}) {
      session.tracks.push_back(standin::StandInTrack{.id = std::string("id-") + name, .name = name});
      // Sets the parent on the track just pushed, so this has to follow the push_back. Without it
      // the track stays outside the folder although it is listed right after it.
      if (inDrums) session.tracks.back().parent = "Drums";
    }
    session.tracks.push_back(standin::StandInTrack{.id = "id-Bass", .name = "Bass"});
  });
  drivers->client->connect("Varda!", "Orvin 2");
  return drivers;
}

std::string gestureParentOf(const StandInDrivers& drivers, const std::string& name) {
  for (const standin::StandInTrack& track : drivers.session().tracks) {
    if (track.name == name) return track.parent;
  }
  return "(gone)";
}

// The key-downs that reached an application other than the workstation, by key code.
std::vector<std::uint16_t> gestureKeysElsewhere(StandInDrivers& drivers) {
  std::vector<std::uint16_t> codes;
  for (const standin::ui::InputRecord& record : drivers.workstation().inputLog()) {
    if (record.kind == "key" && record.down && record.reached != "com.avid.ProTools") codes.push_back(record.code);
  }
  return codes;
}

// One row of the parameterized test. `committed` is what moveSelection returns, not proof that the
// tracks moved: in "commitDoesNothing" it is true while both tracks stay where they were, so
// `parent` is checked separately.
struct GroupMoveGestureCase {
  const char* what;
  json switches;
  bool inDrums;
  const char* entry;
  bool committed;
  // Where Kick and Snare are afterwards.
  const char* parent;
  // A line the gesture logs.
  const char* logged;
};

class ProToolsGroupMoveGestureRoad : public ::testing::TestWithParam<GroupMoveGestureCase> {};

TEST_P(ProToolsGroupMoveGestureRoad, TheGroupEndsWhereTheMenuTookIt) {
  const GroupMoveGestureCase& c = GetParam();
  auto drivers = gestureDrumsSession(c.switches, c.inDrums);
  const ProToolsGroupMoveGesture gesture(drivers->client, *drivers->windowOps, *drivers->automator,
                                         &drivers->workstationGate);
  auto log = automationLog();
  EXPECT_EQ(drivers->run([&] { return gesture.moveSelection({"Kick", "Snare"}, "Kick", false, c.entry); }),
            c.committed);
  EXPECT_EQ(gestureParentOf(*drivers, "Kick"), c.parent);
  EXPECT_EQ(gestureParentOf(*drivers, "Snare"), c.parent);
  EXPECT_FALSE(drivers->workstationGate.isHeld());
  // Tests the first character, so a row with an empty `logged` skips the log check.
  if (*c.logged) {
    EXPECT_THAT(log.messages(), Contains(HasSubstr(c.logged)));
  }
  // Matters most in the rows where another application takes the front midway. Return, Escape and
  // Right must not land there; other keys, such as the letters of the type-ahead, are not checked.
  for (std::uint16_t code : gestureKeysElsewhere(*drivers)) {
    EXPECT_NE(code, platform::Key::returnKey) << "Return went to another application";
    EXPECT_NE(code, platform::Key::escape) << "Escape went to another application";
    EXPECT_NE(code, platform::Key::rightArrow) << "Right went to another application";
  }
}

json gestureTrackMenu(json switches) { return json{{"trackMenu", std::move(switches)}}; }
// Brings the other application to the front on a key press count. In the rows below a count of 3
// ends in the refusal to send Right, and a count of 8 in the refusal to send the arrow keys.
json gestureOtherAppAtKey(int count) {
  return json{{"frontmost", {{"application", FakeDesktop::kOtherApp}, {"trigger", "keyPress"}, {"count", count}}}};
}

// Numbered or bulleted entries still match "Drums", but adding "Old Drums" to a numbered menu
// makes the entry unrecognisable, and nothing moves. The lambda at the end turns `what` into the
// test name, so it must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Switches, ProToolsGroupMoveGestureRoad,
    ::testing::Values(
        GroupMoveGestureCase{"intoFolder", json::object(), false, "Drums", true, "Drums", "gesture — scroll+settle"},
        GroupMoveGestureCase{"toTop", json::object(), true, "Top", true, "", "'Top' gesture"},
        GroupMoveGestureCase{"numberedEntries", gestureTrackMenu({{"entryPrefix", "number"}}), false, "Drums", true, "Drums", ""},
        GroupMoveGestureCase{"bulletedEntries", gestureTrackMenu({{"entryPrefix", "bullet"}}), false, "Drums", true, "Drums", ""},
        GroupMoveGestureCase{"ambiguousSuffix", gestureTrackMenu({{"entryPrefix", "number"}, {"extraEntries", {"Old Drums"}}}), false,
                    "Drums", false, "", "'Drums' isn't a recognisable 'Move to' entry"},
        GroupMoveGestureCase{"submenuAsWindow", gestureTrackMenu({{"submenuAsWindow", true}}), false, "Drums", true, "Drums", ""},
        GroupMoveGestureCase{"submenuAsWindowToTop", gestureTrackMenu({{"submenuAsWindow", true}}), true, "Top", true, "", ""},
        GroupMoveGestureCase{"showMenuOpensNothing", gestureTrackMenu({{"opensBy", "rightClick"}}), false, "Drums", false, "",
                    "reorder: the menu window never appeared for 'Kick'"},
        GroupMoveGestureCase{"menuPlacedAway", gestureTrackMenu({{"menuAway", true}}), false, "Drums", false, "",
                    "reorder: the menu window never appeared for 'Kick'"},
        GroupMoveGestureCase{"commitDoesNothing", gestureTrackMenu({{"commitDoesNothing", true}}), false, "Drums", true, "", ""},
        GroupMoveGestureCase{"otherAppAtTheTypeAhead", gestureOtherAppAtKey(3), false, "Drums", false, "",
                    "reorder: Pro Tools is not frontmost — not sending Right for 'Drums'"},
        GroupMoveGestureCase{"otherAppAtTheArrow", gestureOtherAppAtKey(8), false, "Drums", false, "",
                    "reorder: Pro Tools is not frontmost — not sending the arrow keys for 'Drums'"}),
    [](const ::testing::TestParamInfo<GroupMoveGestureCase>& info) { return std::string(info.param.what); });

TEST(ProToolsGroupMoveGestureGate, TheGestureIsOneSequenceUnderTheWorkstationGate) {
  auto drivers = gestureDrumsSession(json::object(), false);
  const ProToolsGroupMoveGesture gesture(drivers->client, *drivers->windowOps, *drivers->automator,
                                         &drivers->workstationGate);
  drivers->run([&] {
    // Holding the ticket makes the nested moveSelection throw instead of waiting for a gate its
    // own caller owns. The ticket goes out of scope with the lambda, which frees the gate for the
    // successful move that follows.
    const WorkstationGate::Ticket held = drivers->workstationGate.acquire({});
    EXPECT_THROW(gesture.moveSelection({"Kick"}, "Kick", false, "Drums"), WorkstationGateReentry);
  });
  EXPECT_TRUE(drivers->run([&] { return gesture.moveSelection({"Kick"}, "Kick", false, "Drums"); }));
  EXPECT_FALSE(drivers->workstationGate.isHeld());
  EXPECT_EQ(gestureParentOf(*drivers, "Kick"), "Drums");
  EXPECT_EQ(gestureParentOf(*drivers, "Snare"), "") << "a one-track group moves that track only";
}

}  // namespace
}  // namespace orvin2
