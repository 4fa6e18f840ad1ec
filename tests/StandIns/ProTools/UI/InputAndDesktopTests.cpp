// How posted input is consumed (the front decides where HID events go, pid events always reach the
// workstation, key-ups and lone modifiers only get recorded), clicks by frames, and the desktop:
// activation with its refusal switch, Avid Link stealing the front and hiding, another
// application taking the front, and the desktop record the owner writes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Platform/Workspace/Workspace.h"
#include "UiHarness.h"

namespace standin::ui::testing {
namespace {

using ::testing::ElementsAre;

class InputTest : public UiTest {
 protected:
  json request(std::string_view op, std::string_view application) {
    return json{{"op", op}, {"bundleIdentifier", application}, {"ignoringOthers", true}};
  }
  json answer(std::string_view op, std::string_view application) {
    const auto reply = ax->localClient().call("local", request(op, application));
    return reply ? *reply : json("error");
  }
};

TEST_F(InputTest, HidEventsReachTheWorkstationOnlyWhileItIsInFrontAndPidEventsAlways) {
  start({track("Kick"), track("Snare")});
  client->selectTracksByName({"Snare"}, varda::protools::PTSLSelectionMode::replace);
  workstation().set(json{{"frontmost", "org.orvin.standin.other"}});
  press(platform::Key::p, kControl);
  EXPECT_THAT(selectedTracks(), ElementsAre("Snare"));
  const auto log = workstation().inputLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].reached, "org.orvin.standin.other");
  EXPECT_EQ(log[0].effect, "landed in org.orvin.standin.other");
  EXPECT_EQ(log[0].target, "hid");
  // The same keys posted to the process reach the workstation whatever is in front.
  press(platform::Key::p, kControl, true);
  EXPECT_THAT(selectedTracks(), ElementsAre("Kick"));
  const auto after = workstation().inputLog();
  EXPECT_EQ(after[2].reached, "com.avid.ProTools");
  EXPECT_EQ(after[2].target, "pid " + std::to_string(standIn->ui().pid()));
  EXPECT_EQ(after[2].effect, "selected 'Kick'");
  EXPECT_EQ(after[3].effect, "key up");
  // A click lands in whichever application is in front too.
  ASSERT_EQ(pressMenu({"Window", "Color Palette"}), AxError::success);
  clock.advance(200ms);
  click({920, 185});
  EXPECT_EQ(workstation().inputLog().back().effect, "landed in org.orvin.standin.other");
  EXPECT_EQ(standIn->session()->tracks[0].colorIndex, -1);
}

TEST_F(InputTest, ClicksLandOnTheTopmostWindowAndItsDeepestElement) {
  start({track("Kick")});
  client->selectTracksByName({"Kick"}, varda::protools::PTSLSelectionMode::replace);
  ASSERT_EQ(pressMenu({"Window", "Color Palette"}), AxError::success);
  clock.advance(200ms);
  const auto palette = *window("Color Palette");
  struct Case {
    platform::ax::Point point;
    const char* consumer;
    const char* effect;
  };
  const Case cases[] = {
      // Cell row 2, column 1: its top and left edges belong to it.
      {{909, 194}, "window 'Color Palette' AXButton ''", "picked palette cell 24"},
      // The right edge of the last cell of row 1 is not the cell's but the window's.
      {{909 + 23 * 23, 177}, "window 'Color Palette' AXWindow 'Color Palette'", "nothing there"},
      // Outside the palette the Edit window takes the click.
      {{100, 600}, "window 'Edit: Song' AXScrollArea ''", "nothing to press"},
      // The menu bar is no window.
      {{100, 10}, "", "hit no window"},
  };
  for (const auto& c : cases) {
    click(c.point);
    const auto log = workstation().inputLog();
    EXPECT_EQ(log.back().consumer, c.consumer) << c.point.x << "," << c.point.y;
    EXPECT_EQ(log.back().effect, c.effect) << c.point.x << "," << c.point.y;
    EXPECT_EQ(log[log.size() - 2].kind, "leftDown");
  }
  EXPECT_EQ(standIn->session()->tracks[0].colorIndex, 24);
  // A minimised window takes no clicks; restored, it does again.
  ASSERT_EQ(ax->set(palette, "AXMinimized", Value::fromBool(true)), AxError::success);
  EXPECT_EQ(windows().front(), palette);
  click({909, 177});
  EXPECT_EQ(workstation().inputLog().back().effect, "nothing to press");
  ASSERT_EQ(ax->set(palette, "AXMinimized", Value::fromBool(false)), AxError::success);
  click({909, 177});
  EXPECT_EQ(workstation().inputLog().back().effect, "picked palette cell 1");
}

TEST_F(InputTest, ActivationCanBeRefusedAndAvidLinkCanStealTheFront) {
  start({track("Kick")},
        json{{"refuseActivations", 2}, {"avidLinkStealsFront", 1}, {"frontmost", "org.orvin.standin.other"}});
  const auto front = [&] { return workstation().frontmost(); };
  EXPECT_EQ(front(), "org.orvin.standin.other");
  EXPECT_EQ(answer("activate", "com.avid.ProTools"), false);
  EXPECT_EQ(answer("activate", "com.avid.ProTools"), false);
  EXPECT_EQ(front(), "org.orvin.standin.other");
  // The third is accepted, and Avid Link takes the front right after it, once.
  EXPECT_EQ(answer("activate", "com.avid.ProTools"), false);
  EXPECT_EQ(front(), "com.avid.link");
  // Hidden, Avid Link gives the front back to the workstation.
  EXPECT_EQ(answer("hide", "com.avid.link"), true);
  EXPECT_EQ(front(), "com.avid.ProTools");
  EXPECT_EQ(answer("activate", "com.avid.ProTools"), true);
  EXPECT_EQ(front(), "com.avid.ProTools");
  // A refusing Avid Link stays.
  workstation().set(json{{"avidLinkRefusesHide", true}, {"frontmost", "com.avid.link"}});
  EXPECT_EQ(answer("hide", "com.avid.link"), false);
  EXPECT_EQ(front(), "com.avid.link");
  EXPECT_EQ(answer("activate", "com.nobody.knows"), false);
  EXPECT_EQ(post(json{{"op", "activate"}}), AxError::illegalArgument);
  const auto state = workstation().state();
  EXPECT_EQ(state["desktop"]["history"],
            json({"com.avid.ProTools", "org.orvin.standin.other", "com.avid.ProTools", "com.avid.link",
                  "com.avid.ProTools", "com.avid.link"}));
}

TEST_F(InputTest, ThePublishedDesktopRecordFollowsTheFront) {
  testsupport::TemporaryFolder workspaceFolder("standin-ui-workspace");
  const platform::Workspace workspace(workspaceFolder.path());
  StandInOptions options;
  options.sessionFolder = folder.path() / "Song";
  options.clock = &clock;
  options.workspaceFolder = workspaceFolder.path();
  options.accessibilityEndpoint = workspaceFolder.path() / "standin.ax";
  standIn = std::make_unique<ProToolsStandIn>(std::move(options));
  ax = std::make_unique<platform::ax::LocalEndpointBackend>(standIn->ui(), clock, standIn->ui().pid());
  const auto frontmost = [&] {
    const auto record = workspace.frontmost();
    return record ? record->bundleIdentifier : std::string("none");
  };
  EXPECT_EQ(frontmost(), "com.avid.ProTools");
  EXPECT_EQ(workspace.frontmost()->pid, standIn->ui().pid());
  // The phantom applications are registered under the stand-in's process and endpoint.
  const auto link = workspace.runningApplications("com.avid.link");
  ASSERT_EQ(link.size(), 1u);
  EXPECT_EQ(link[0].accessibilityEndpoint, workspaceFolder.path() / "standin.ax");
  workstation().set(json{{"frontmost", "com.avid.link"}});
  EXPECT_EQ(frontmost(), "com.avid.link");
  EXPECT_EQ(answer("hide", "com.avid.link"), true);
  EXPECT_EQ(frontmost(), "com.avid.ProTools");
  standIn->stop();
  EXPECT_EQ(frontmost(), "none");
  EXPECT_TRUE(workspace.runningApplications("com.avid.link").empty());
}

}  // namespace
}  // namespace standin::ui::testing
