// The track height step against the in-process workstation stand-in on one virtual clock: the
// helper's real automator selects the tracks through the scripting interface and sends the Edit
// window's Control+Option arrow keys; the stand-in moves the selected tracks' heights.
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackHeight.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/Events/EventFlags.h"
#include "VardaProToolsKit/Envelope/PTSLCommand.h"
#include "StandIns/ProTools/ScriptingHost.h"
#include "tests/Orvin2PanelDaemon/Support/StandInDrivers.h"

namespace orvin2 {
namespace {

using json = nlohmann::json;
using testsupport::StandInDrivers;
using Kind = FocusGatedSteps::Result::Kind;
namespace pt = varda::protools;

// Kick starts at micro, Snare at extreme, Vox at medium and selected.
std::unique_ptr<StandInDrivers> heightStandIn(json switches = json::object()) {
  // Heights are steps from 0, micro, to 6, extreme. Starting at both ends shows that the result
  // does not depend on the height before, and Vox, selected but not asked for, shows whether the
  // selection was replaced.
  auto drivers = std::make_unique<StandInDrivers>(std::move(switches), [](standin::SessionDocument& session) {
    session.tracks.clear();
    session.tracks.push_back(standin::StandInTrack{.id = "id-Kick", .name = "Kick", .heightStep = 0});
    session.tracks.push_back(standin::StandInTrack{.id = "id-Snare", .name = "Snare", .heightStep = 6});
    session.tracks.push_back(standin::StandInTrack{.id = "id-Vox", .name = "Vox", .heightStep = 3, .selected = true});
  });
  drivers->client->connect("Varda!", "Orvin 2");
  return drivers;
}

// An unknown name fails the test at once, and -1 is no valid step, so the caller's comparison
// fails as well.
std::int64_t heightOf(StandInDrivers& drivers, const std::string& name) {
  for (const standin::StandInTrack& track : drivers.session().tracks) {
    if (track.name == name) return track.heightStep;
  }
  ADD_FAILURE() << "no track " << name;
  return -1;
}

// The arrow presses that reached the workstation, as "D" and "U", in order.
std::string arrowsReceived(StandInDrivers& drivers) {
  std::string arrows;
  for (const standin::ui::InputRecord& record : drivers.workstation().inputLog()) {
    // Only the down half of a key press is counted, and only when Pro Tools received it; counting
    // both halves would double the letters.
    if (record.kind != "key" || !record.down || record.reached != "com.avid.ProTools") continue;
    if (record.flags != ProToolsTrackHeight::kStepFlags) continue;
    if (record.code == platform::Key::downArrow) arrows += "D";
    if (record.code == platform::Key::upArrow) arrows += "U";
  }
  return arrows;
}

std::size_t keysPosted(StandInDrivers& drivers) {
  std::size_t keys = 0;
  // Counts every key record, whatever its flags, direction or receiver, so 0 means that no key was
  // sent at all, not even to another application.
  for (const standin::ui::InputRecord& record : drivers.workstation().inputLog()) keys += record.kind == "key";
  return keys;
}

// The step runs inside the drivers' run, and its result tells whether the keys went out or the
// front could not be held.
FocusGatedSteps::Result applyHeight(StandInDrivers& drivers, TrackHeight height, const std::vector<std::string>& tracks) {
  const ProToolsTrackHeight step(drivers.jobContext());
  return drivers.run([&] { return step.applyTrackHeight(height, tracks); });
}

TEST(ProToolsTrackHeightTest, FloorsTheSelectedTracksThenStepsUpToTheHeightWhateverTheyShowedBefore) {
  struct Case {
    TrackHeight height;
    std::int64_t step;  // the stand-in's height step: small 2 … jumbo 5
  };
  for (const Case& c : {Case{TrackHeight::small, 2}, Case{TrackHeight::medium, 3}, Case{TrackHeight::large, 4},
                        Case{TrackHeight::jumbo, 5}}) {
    SCOPED_TRACE(ProToolsTrackHeight::stepName(c.height));
    const auto drivers = heightStandIn();
    const long before = drivers->elapsedMs();

    EXPECT_EQ(applyHeight(*drivers, c.height, {"Kick", "Snare"}).kind, Kind::applied);
    EXPECT_EQ(heightOf(*drivers, "Kick"), c.step);
    EXPECT_EQ(heightOf(*drivers, "Snare"), c.step);
    EXPECT_EQ(heightOf(*drivers, "Vox"), 3) << "a track not asked for keeps its height";
    // Eight presses down are more than the six steps from extreme to micro, so every selected
    // track ends at 0 and the rest have no effect. The presses up then count from a known floor:
    // for large, Snare goes from 6 to 0 to 4.
    EXPECT_EQ(arrowsReceived(*drivers), std::string(8, 'D') + std::string(c.step, 'U'));
    // 20 ms after each press and 100 ms between the series.
    EXPECT_GE(drivers->elapsedMs() - before, (8 + c.step) * 20 + 100);
  }
}

TEST(ProToolsTrackHeightTest, AnEmptyListTouchesNothing) {
  const auto drivers = heightStandIn();
  // Having nothing to do counts as applied, not as a failure. The early end matters because the
  // arrow keys act on whatever is selected, which here would be Vox.
  EXPECT_EQ(applyHeight(*drivers, TrackHeight::jumbo, {}).kind, Kind::applied);
  EXPECT_EQ(keysPosted(*drivers), 0u);
  EXPECT_TRUE(drivers->session().tracks.at(2).selected) << "the selection was not replaced";
  EXPECT_EQ(heightOf(*drivers, "Vox"), 3);
}

TEST(ProToolsTrackHeightTest, SendsNoKeyWhenProToolsWillNotComeToTheFront) {
  // Three refused activations are enough for the step to give up, and it has to do so before the
  // first key, since keys go to the application in front.
  const auto drivers = heightStandIn(json{{"frontmost", "org.orvin.standin.other"}, {"refuseActivations", 3}});
  EXPECT_EQ(applyHeight(*drivers, TrackHeight::small, {"Kick"}).kind, Kind::focusRefused);
  EXPECT_EQ(keysPosted(*drivers), 0u);
  EXPECT_EQ(heightOf(*drivers, "Kick"), 0);
}

TEST(ProToolsTrackHeightTest, ARefusedSelectionStillResizesWhatIsSelected) {
  const auto drivers = heightStandIn();
  // A refused selection is not treated as an error. The old selection stays, so the keys reach
  // Vox, which goes from 3 to 0 to 5, while Kick remains at micro.
  drivers->standIn->injectError(pt::PTSLCommand::selectTracksByName,
                                standin::ScriptingHost::errorPayload("PT_UnknownError", "refused"));
  EXPECT_EQ(applyHeight(*drivers, TrackHeight::jumbo, {"Kick"}).kind, Kind::applied);
  EXPECT_EQ(heightOf(*drivers, "Vox"), 5) << "the selection as it was";
  EXPECT_EQ(heightOf(*drivers, "Kick"), 0);
}

TEST(ProToolsTrackHeightTest, AnotherApplicationTakingTheFrontDuringTheDownPressesGetsNoUpPress) {
  // The other application takes the front at the eighth key press.
  const auto drivers = heightStandIn(
      json{{"frontmost", {{"application", "org.orvin.standin.other"}, {"trigger", "keyPress"}, {"count", 8}}}});
  // The eighth press is the last one down, so the front is lost exactly between the two series. It
  // has to be checked again before the first press up; the check at the start is not enough.
  EXPECT_EQ(applyHeight(*drivers, TrackHeight::large, {"Kick"}).kind, Kind::focusRefused);
  // Looks at the key code alone, without regard to flags or receiver, so an up arrow that went to
  // the other application is found as well.
  for (const standin::ui::InputRecord& record : drivers->workstation().inputLog()) {
    EXPECT_NE(record.code, platform::Key::upArrow) << "an up press was sent after the front was lost";
  }
}

}  // namespace
}  // namespace orvin2
