// The pan step against the in-process workstation stand-in on one virtual clock: the helper's real
// window operations switch the Edit window's I/O view on and find each track's strip, and the mono
// pan sliders are stepped to hard left or hard right; the stand-in's session model shows the pans.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackPan.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Logging/LogCapture.h"
#include "tests/Orvin2PanelDaemon/CoreAutomation/AutomationHarness.h"
#include "tests/Orvin2PanelDaemon/Support/StandInDrivers.h"

namespace orvin2 {
namespace {

using json = nlohmann::json;
using testing::ElementsAre;
using testing::IsEmpty;
using testsupport::StandInDrivers;

// Kick and Snare mono and centred, Bass mono and already hard right, Pad stereo.
std::unique_ptr<StandInDrivers> panStandIn(json switches = json::object()) {
  // Pans run from -100, hard left, to 100, hard right. Bass already stands at one end and Pad at
  // the end opposite to the one later asked for, so both a needless action and an unwanted change
  // would show.
  auto drivers = std::make_unique<StandInDrivers>(std::move(switches), [](standin::SessionDocument& session) {
    session.tracks.clear();
    for (const char* name : {"Kick", "Snare"}) {
      session.tracks.push_back(standin::StandInTrack{.id = std::string("id-") + name, .name = name});
    }
    session.tracks.push_back(standin::StandInTrack{.id = "id-Bass", .name = "Bass", .pan = 100});
    session.tracks.push_back(standin::StandInTrack{.id = "id-Pad", .name = "Pad", .format = "TF_Stereo", .pan = -100});
  });
  drivers->client->connect("Varda!", "Orvin 2");
  return drivers;
}

// The 0 returned for an unknown name is also the value of a centred track, so the recorded failure
// is what tells the two apart.
std::int64_t panOf(StandInDrivers& drivers, const std::string& name) {
  for (const standin::StandInTrack& track : drivers.session().tracks) {
    if (track.name == name) return track.pan;
  }
  ADD_FAILURE() << "no track " << name;
  return 0;
}

// Sliders are moved by increment and decrement actions, so counting these two in the accessibility
// log shows whether any slider was touched.
std::size_t sliderActions(StandInDrivers& drivers) {
  std::size_t actions = 0;
  for (const standin::ui::AccessibilityRecord& record : drivers.workstation().accessibilityLog()) {
    actions += record.name == "AXIncrement" || record.name == "AXDecrement";
  }
  return actions;
}

// Keeps only messages that begin with "pan: ", so other lines of the automation log do not disturb
// the exact comparison.
std::vector<std::string> panLines(const platform::LogCapture& log) {
  std::vector<std::string> lines;
  for (const std::string& message : log.messages()) {
    if (message.rfind("pan: ", 0) == 0) lines.push_back(message);
  }
  return lines;
}

using Target = ProToolsTrackPan::Target;

// Returns the names that could not be panned. The default stop token has no source behind it, so
// it can never ask for a stop.
std::vector<std::string> applyPan(StandInDrivers& drivers, const std::vector<Target>& request,
                                  std::stop_token stop = {}) {
  return drivers.run([&] { return ProToolsTrackPan::apply(request, drivers.jobContext(), stop); });
}

TEST(ProToolsTrackPanStepTest, PansEachTrackInRequestOrderAndNamesTheOnesItCouldNot) {
  const auto drivers = panStandIn();
  const platform::LogCapture log = testsupport::automationLog();

  // Pad fails in second place and Kick after it is still panned: a track that cannot be done is
  // noted and the rest go on. The failed names come back in request order, whether the track is
  // missing or merely has no mono slider.
  EXPECT_THAT(applyPan(*drivers, {{"Snare", TrackPan::hardLeft},
                                  {"Pad", TrackPan::hardRight},
                                  {"Kick", TrackPan::hardRight},
                                  {"Gone", TrackPan::hardLeft}}),
              ElementsAre("Pad", "Gone"));
  EXPECT_EQ(panOf(*drivers, "Snare"), -100);
  EXPECT_EQ(panOf(*drivers, "Kick"), 100);
  EXPECT_EQ(panOf(*drivers, "Pad"), -100) << "a stereo track has no mono slider and stays as it was";
  // The I/O view is still on after the step; it is switched on to reach the sliders and is not put
  // back.
  EXPECT_TRUE(drivers->session().view.io);
  EXPECT_THAT(panLines(log), ElementsAre("pan: 'Snare' → hardLeft", "pan: no mono pan slider for 'Pad' — left centred",
                                         "pan: 'Kick' → hardRight",
                                         "pan: no mono pan slider for 'Gone' — left centred"));
}

TEST(ProToolsTrackPanStepTest, ATrackAlreadyThereIsPannedWithoutASliderAction) {
  const auto drivers = panStandIn();
  EXPECT_THAT(applyPan(*drivers, {{"Bass", TrackPan::hardRight}}), IsEmpty());
  // The slider's value is compared with the target before the first action, so 100 against a
  // wanted 100 needs none, and the track still counts as done.
  EXPECT_EQ(sliderActions(*drivers), 0u);
}

TEST(ProToolsTrackPanStepTest, ASliderThatStopsShortIsReportedWithWhereItStopped) {
  const auto drivers = panStandIn(json{{"panSliderFaults", {{"Kick", "stopsAt98"}, {"Snare", "unreadable"}}}});
  const platform::LogCapture log = testsupport::automationLog();
  // A pan only counts when the slider reads the exact end value. Kick stops at 98 of 100 and
  // Snare's value cannot be read, so both are returned, and the log names the last reading beside
  // the value wanted.
  EXPECT_THAT(applyPan(*drivers, {{"Kick", TrackPan::hardRight}, {"Snare", TrackPan::hardLeft}}),
              ElementsAre("Kick", "Snare"));
  EXPECT_THAT(panLines(log), ElementsAre("pan: 'Kick' stopped at 98, wanted 100",
                                         "pan: 'Snare' stopped at unreadable, wanted -100"));
}

TEST(ProToolsTrackPanStepTest, AnEmptyRequestDoesNotEvenSwitchTheIOViewOn) {
  const auto drivers = panStandIn();
  EXPECT_THAT(applyPan(*drivers, {}), IsEmpty());
  // An empty request ends before the view is touched, so the user's Edit window stays as it was.
  EXPECT_FALSE(drivers->session().view.io);
  EXPECT_THAT(drivers->workstation().menuPresses(), IsEmpty());
}

TEST(ProToolsTrackPanStepTest, AStoppedJobPansNothing) {
  const auto drivers = panStandIn();
  std::stop_source stopped;
  stopped.request_stop();
  // The stop is requested before the call, so the exception has to come before the first menu
  // press. A later check would already have switched the I/O view on or moved a slider.
  EXPECT_THROW(applyPan(*drivers, {{"Kick", TrackPan::hardRight}}, stopped.get_token()), platform::CancellationError);
  EXPECT_EQ(panOf(*drivers, "Kick"), 0);
  EXPECT_THAT(drivers->workstation().menuPresses(), IsEmpty());
}

}  // namespace
}  // namespace orvin2
