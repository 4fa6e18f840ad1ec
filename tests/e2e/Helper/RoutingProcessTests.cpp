// Whole-process tests of the helper's routing: the real orvin2-panel-daemon beside the real
// `protools-standin` program (from its assembled bundle), both children of the test in its
// temporary XDG folders, asked over the panel socket for the session's routes in each scope and to
// route tracks again. The helper reads I/O Setup and the Edit window's I/O view and picks routes in
// the output pop-up through the stand-in's published interface; what it set is what the stand-in's
// session file then holds.
//
// Both programs run on the real clock; the stand-in's delays are its defaults (a few hundred ms).
#include <memory>

#include "Orvin2Shared/PanelWire/PanelRetryRoutingRequest.h"
#include "Orvin2Shared/PanelWire/PanelRoutesReply.h"
#include "Orvin2Shared/PanelWire/PanelRoutesRequest.h"
#include "Orvin2Shared/PanelWire/PanelRoutingPassReply.h"
#include "StandIns/ProTools/SessionDocument.h"
#include "tests/Support/StandInProcess.h"
#include "tests/e2e/Helper/HelperBesideStandIn.h"

namespace orvin2::e2e {
namespace {

using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;


class RoutingProcessTest : public HelperBesideStandInTest {
 protected:
  // The stand-in with the session "Song": Kick, Snare and Bass on "Out 1-2", the outputs "Out 1-2"
  // and "Out 3-4", the buses "Bus 1-2" and "Drums Bus"; then the trusted helper, connected.
  void start(const nlohmann::json& switches = nlohmann::json::object()) {
    auto song = standin::SessionDocument::create("Song", base_ / "Song", 48000, "Bit24");
    for (const std::string name : {"Kick", "Snare", "Bass"}) {
      standin::StandInTrack track;
      track.id = name;
      track.name = name;
      song.tracks.push_back(track);
    }
    song.buses.push_back(standin::StandInIOPath{"Drums Bus", "Stereo", true, "Out 3-4"});
    song.save();
    startBesideStandIn(base_ / "Song", switches);
  }

  PanelRoutesReply routes(std::uint64_t requestId, PanelRouteScope scope) {
    const std::string answer = this->answer(*panel_, commandFrame(Orvin2Command::discoverRoutes, requestId,
                                                                  PanelRoutesRequest{.scope = scope}));
    EXPECT_EQ(answer, "result");
    return PanelCodec::decode<PanelRoutesReply>(lastAnswer_.payload);
  }

  PanelRoutingPassReply retry(std::uint64_t requestId, const std::vector<RouteAssignment>& assignments) {
    const std::string answer = this->answer(
        *panel_, commandFrame(Orvin2Command::retryRouting, requestId, PanelRetryRoutingRequest::from(assignments)));
    EXPECT_EQ(answer, "result");
    return PanelCodec::decode<PanelRoutingPassReply>(lastAnswer_.payload);
  }

  // Each track's output in the stand-in's open session (routing is a change the user saves later,
  // so the session file does not hold it yet).
  std::map<std::string, std::string> outputsInSession() const {
    std::map<std::string, std::string> outputs;
    const nlohmann::json state = standIn_->state();
    for (const auto& track : state["session"]["tracks"]) {
      outputs.emplace(track["name"].get<std::string>(), track["output"].get<std::string>());
    }
    return outputs;
  }

};

std::vector<std::string> names(const std::vector<RouteOutput>& routes) {
  std::vector<std::string> result;
  for (const RouteOutput& route : routes) result.push_back(route.name);
  return result;
}

TEST_F(RoutingProcessTest, EveryScopeListsTheSessionsRoutesAndARoutingRetryRoutesTheTracks) {
  start();

  // Every output and bus, from I/O Setup, with the bus's mapping.
  const PanelRoutesReply all = routes(3, PanelRouteScope::all);
  EXPECT_THAT(all.missing, IsEmpty());
  EXPECT_THAT(names(all.routes), Contains(testing::StartsWith("Out 1-2")));
  EXPECT_THAT(names(all.routes), Contains(testing::StartsWith("Out 3-4")));
  EXPECT_THAT(names(all.routes), Contains(testing::StartsWith("Drums Bus")));
  for (const RouteOutput& route : all.routes) {
    if (route.name.starts_with("Drums Bus")) {
      EXPECT_EQ(route.mappedOutput, "Out 3-4");
    }
  }

  // Each track's input and output, from the Edit window's I/O view.
  const PanelRoutesReply tracks = routes(4, PanelRouteScope::trackOutputs);
  EXPECT_THAT(tracks.missing, IsEmpty());
  ASSERT_EQ(tracks.trackOutputs.size(), 3u);
  for (const PanelTrackOutput& track : tracks.trackOutputs) {
    EXPECT_EQ(track.output, "Out 1-2") << track.track;
  }

  // What the tracks are routed to, and the routing folders' inputs (there are none).
  EXPECT_THAT(names(routes(5, PanelRouteScope::assigned).routes), Contains("Out 1-2"));
  const PanelRoutesReply folders = routes(6, PanelRouteScope::folderInputs);
  EXPECT_THAT(folders.missing, IsEmpty());
  EXPECT_THAT(folders.folderInputs, IsEmpty());

  // A routing retry routes Kick and Snare to the drums bus, and the stand-in's session shows it.
  const PanelRoutingPassReply routed =
      retry(7, {RouteAssignment{"Kick", "Drums Bus"}, RouteAssignment{"Snare", "Drums Bus"}});
  EXPECT_THAT(routed.failedBuses, IsEmpty());
  EXPECT_THAT(routed.failedAssignments, IsEmpty());
  const auto outputs = outputsInSession();
  EXPECT_EQ(outputs.at("Kick"), "Drums Bus");
  EXPECT_EQ(outputs.at("Snare"), "Drums Bus");
  EXPECT_EQ(outputs.at("Bass"), "Out 1-2");

  // A route the pop-up refuses comes back as failed, and the track keeps its output.
  standIn_->call({{"op", "standin.set"}, {"switches", {{"routesRefused", {"Bus 1-2"}}}}});
  const PanelRoutingPassReply refused = retry(8, {RouteAssignment{"Bass", "Bus 1-2"}});
  EXPECT_THAT(refused.failedBuses, UnorderedElementsAre("Bus 1-2"));
  ASSERT_EQ(refused.failedAssignments.size(), 1u);
  EXPECT_EQ(refused.failedAssignments[0].track, "Bass");
  EXPECT_EQ(outputsInSession().at("Bass"), "Out 1-2");
}

TEST_F(RoutingProcessTest, WithIOSetupLeftOpenTheTrackOutputsAreReportedMissing) {
  start({{"ioSetupOpen", true}});
  const PanelRoutesReply tracks = routes(3, PanelRouteScope::trackOutputs);
  EXPECT_THAT(tracks.trackOutputs, IsEmpty());
  EXPECT_THAT(tracks.missing, testing::ElementsAre(
                                  "the tracks\u2019 inputs and outputs (Pro Tools\u2019 I/O Setup window is open \u2014 "
                                  "close it and try again)"));
}

}  // namespace
}  // namespace orvin2::e2e
