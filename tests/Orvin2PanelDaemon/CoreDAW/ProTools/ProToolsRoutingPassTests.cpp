#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsRoutingPass.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsRouteDiscovery.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsRouting.h"
#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Platform/Defaults/Defaults.h"
#include "tests/Orvin2PanelDaemon/Support/StandInDrivers.h"

namespace orvin2 {
namespace {

using testing::ElementsAre;
using testsupport::StandInDrivers;
using Pass = ProToolsRoutingPass;
using Verdict = RoutePreflightVerdict;

// --- The pure rules ------------------------------------------------------------------------------

TEST(RoutingPassRules, RoutesToApplyFollowTheVerdictAndSpareTracksCarryingTheirOwnIO) {
  // Two tracks share "Drums Bus", so that leaving out a route and leaving out a track give
  // different results in the cases below.
  const std::vector<RouteAssignment> asked = {{"Kick", "Drums Bus"}, {"Snare", "Drums Bus"}, {"Bass", "Bass Bus"},
                                              {"Pad", "Out 3-4"}};
  struct Case {
    const char* what;
    Verdict verdict;
    // Names of tracks that keep the input and output they already carry; their assignments are
    // dropped whatever the verdict says.
    std::set<std::string> ownIO;
    std::vector<RouteAssignment> kept;
  };
  // Both filters apply together. In the partial case Kick and Snare go because "Drums Bus" was not
  // judged and Pad goes because it has its own I/O, which leaves only Bass.
  const std::vector<Case> cases = {
      {"verified: all", Verdict::verified(), {}, asked},
      {"verified: a matched track keeps its I/O", Verdict::verified(), {"Snare"},
       {{"Kick", "Drums Bus"}, {"Bass", "Bass Bus"}, {"Pad", "Out 3-4"}}},
      {"partly: unjudged routes are left", Verdict::partlyUnverifiable({"Drums Bus"}), {"Pad"}, {{"Bass", "Bass Bus"}}},
      {"unverifiable: nothing, however valid", Verdict::routesUnverifiable("the route catalogue"), {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Pass::routesToApply(asked, c.verdict, c.ownIO), c.kept) << c.what;
  }
}

TEST(RoutingPassRules, FolderRoutesBecomeTheirInputBusAndBusesGroupInOrderOfFirstAppearance) {
  // The input buses are deliberately untidy: " Bass Bus " has to be trimmed, and the blank one of
  // "Percussion" counts as having no input bus.
  const FolderInputs folders = {{"Bass", " Bass Bus "}, {"Percussion", "  "}, {"Vocals", "Vox Bus"}};
  struct Case {
    const char* what;
    std::vector<RouteAssignment> asked;
    std::vector<Pass::BusGroup> groups;
  };
  // Folder names are turned into buses before the grouping. That is why DI, sent to the folder "
  // bASS ", and Amp, sent straight to "Bass Bus", end up in one group and need only one routing.
  // Only a route that names a folder is trimmed; " Out 3-4" keeps its leading space.
  const std::vector<Case> cases = {
      {"three to A and one to B give two groups, tracks in input order",
       {{"t1", "A"}, {"t2", "B"}, {"t3", "A"}, {"t4", "A"}},
       {{"A", {"t1", "t3", "t4"}}, {"B", {"t2"}}}},
      {"a folder named in other case with spaces routes to its trimmed input bus",
       {{"DI", "  bASS "}, {"Amp", "Bass Bus"}},
       {{"Bass Bus", {"DI", "Amp"}}}},
      {"a folder without an input bus is dropped, not failed", {{"Shaker", "percussion"}, {"Lead", "Vocals"}},
       {{"Vox Bus", {"Lead"}}}},
      {"a route naming no folder passes as written, spaces included", {{"Pad", " Out 3-4"}}, {{" Out 3-4", {"Pad"}}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Pass::groupedByBus(c.asked, folders), c.groups) << c.what;
  }
}

TEST(RoutingPassRules, APassThatClicksNothingFailsEveryRouteAsGivenOnce) {
  // No folder is looked up here, so "bass" is reported exactly as asked. "A" is listed once among
  // the buses, although both of its tracks stay in the assignments.
  const RoutingPassResult result = Pass::allFailed({{"t1", "A"}, {"t2", "A"}, {"t3", "bass"}});
  EXPECT_THAT(result.failedBuses, ElementsAre("A", "bass"));
  EXPECT_EQ(result.failedAssignments, (std::vector<RouteAssignment>{{"t1", "A"}, {"t2", "A"}, {"t3", "bass"}}));
}

// --- The pass against the stand-in ---------------------------------------------------------------

// Routes every call through the real routing, and stops the job once `stopAfter` buses were routed.
class StoppingRouting final : public DAWRouting {
 public:
  // Keeps only a reference, so the real routing must outlive this object.
  explicit StoppingRouting(DAWRouting& real) : real_(real) {}
  void setRoute(const std::vector<std::string>& tracks, std::string_view route, std::stop_token stop) override {
    // Recorded before the real call, so a bus whose routing throws still counts as tried.
    buses.emplace_back(route);
    real_.setRoute(tracks, route, stop);
    // Not reached when the real call throws, so the stop follows only a routing that returned. By
    // then the bus is done, and the pass sees the stop before it begins the next one.
    if (static_cast<int>(buses.size()) == stopAfter) job.request_stop();
  }
  // A new job, stopped after `routings` buses.
  std::stop_token stopAfterRouting(int routings) {
    // A stop request cannot be withdrawn, so each job needs a new source. The bus list is emptied
    // with it because its length is what is compared with the limit.
    job = std::stop_source();
    buses.clear();
    stopAfter = routings;
    return job.get_token();
  }

  // The buses in the order they were tried, since the last stopAfterRouting or since construction.
  std::vector<std::string> buses;

 private:
  DAWRouting& real_;
  std::stop_source job;
  // No list has a size of -1, so by default the job is never stopped.
  int stopAfter = -1;
};

// A session with the tracks Kick, Snare, Hat, DI and Pad on "Out 1-2", the routing folders "Drums"
// (input bus "Drums Bus"), "Bass" ("Bass Bus") and "Ghost" (a bus the session lacks), and the
// helper's routing over it.
class RoutingPassTest : public ::testing::Test {
 protected:
  // The session is complete before any helper is built on it, and the client is connected last,
  // before a test body runs.
  RoutingPassTest()
      : drivers([] {
          return std::make_unique<StandInDrivers>(nlohmann::json::object(), [](standin::SessionDocument& session) {
            session.tracks.clear();
            session.clips.clear();
            const auto add = [&](const std::string& name, const std::string& type, const std::string& input) {
              session.tracks.push_back(
                  standin::StandInTrack{.id = "id-" + name, .name = name, .type = type, .input = input});
            };
            add("Drums", "TT_RoutingFolder", "Drums Bus");
            add("Bass", "TT_RoutingFolder", "Bass Bus");
            add("Ghost", "TT_RoutingFolder", "Ghost Bus");  // its bus is not in the session
            for (const std::string name : {"Kick", "Snare", "Hat", "DI", "Pad"}) add(name, "TT_Audio", "In 1");
            session.buses.push_back(standin::StandInIOPath{"Drums Bus", "Stereo", true, "Out 1-2"});
            session.buses.push_back(standin::StandInIOPath{"Bass Bus", "Stereo", true, "Out 1-2"});
          });
        }()),
        routing(ProToolsRouting::Dependencies{
            .automator = *drivers->automator,
            .windowOps = *drivers->windowOps,
            .selectTracks =
                [client = drivers->client](const std::vector<std::string>& names) {
                  // Replace mode makes the group the whole selection. Tracks left selected from
                  // the bus before would otherwise be part of the next gesture, which acts on the
                  // selected tracks.
                  client->selectTracksByName(names, varda::protools::PTSLSelectionMode::replace);
                },
            .workstationGate = &drivers->workstationGate}),
        stopping(routing),
        routes(ProToolsRouteDiscovery::Dependencies{.automator = *drivers->automator,
                                                    .windowOps = *drivers->windowOps,
                                                    .workstationGate = &drivers->workstationGate}),
        defaults("com.varda.tests.routing-pass", drivers->folder.path()) {
    drivers->client->connect("Varda-Co", "Orvin");
  }

  // Builds a new pass on each call over the same helpers. It is given `stopping` rather than
  // `routing`, otherwise no bus would be recorded and no job could be stopped.
  Pass pass() {
    return Pass(ProToolsJobContext{.ptsl = drivers->client,
                                   .windowOps = *drivers->windowOps,
                                   .routing = stopping,
                                   .routeDiscovery = routes,
                                   .automator = *drivers->automator,
                                   .workstationGate = &drivers->workstationGate,
                                   .languageGate = nullptr,
                                   .defaults = defaults,
                                   .clock = drivers->clock});
  }

  // Shows what the session really holds, whatever the pass reported. It is keyed by track name, so
  // the names in the session have to differ.
  std::map<std::string, std::string> outputs() const {
    std::map<std::string, std::string> shown;
    for (const auto& track : drivers->session().tracks) shown[track.name] = track.output;
    return shown;
  }

  // Declared first because the members below are built from it. They hold references into it and
  // are destroyed before it.
  std::unique_ptr<StandInDrivers> drivers;
  ProToolsRouting routing;
  StoppingRouting stopping;
  ProToolsRouteDiscovery routes;
  platform::Defaults defaults;
};

TEST_F(RoutingPassTest, RoutesEachBusOnceThroughFolderInputsAndGoesOnPastAFailedBus) {
  const auto outcome = drivers->run([&] {
    // Six assignments come down to four buses: "drums" and "Drums Bus" are one, as are "Bass" and
    // "Bass Bus". Neither "Shaker" nor "Nowhere Bus" exists in the session.
    return pass().routeGroupedByBus({{"Kick", "drums"},
                                     {"DI", "Bass"},
                                     {"Hat", "Ghost"},
                                     {"Snare", "Drums Bus"},
                                     {"Shaker", "Nowhere Bus"},
                                     {"Pad", "Bass Bus"}});
  });
  EXPECT_THAT(stopping.buses, ElementsAre("Drums Bus", "Bass Bus", "Ghost Bus", "Nowhere Bus"));
  // A folder's failure names the bus tried, so that a retry asks for that bus.
  EXPECT_THAT(outcome.failures.failedBuses, ElementsAre("Ghost Bus", "Nowhere Bus"));
  EXPECT_EQ(outcome.failures.failedAssignments,
            (std::vector<RouteAssignment>{{"Hat", "Ghost Bus"}, {"Shaker", "Nowhere Bus"}}));
  // Kick and Snare on one bus, DI and Pad on the other. Hat and Shaker failed and are not counted.
  EXPECT_EQ(outcome.routedTrackCount, 4);
  // Failed buses do not make a pass cancelled; only a stop does.
  EXPECT_FALSE(outcome.cancelled);
  const auto shown = outputs();
  EXPECT_EQ(shown.at("Kick"), "Drums Bus");
  EXPECT_EQ(shown.at("Snare"), "Drums Bus");
  EXPECT_EQ(shown.at("DI"), "Bass Bus");
  EXPECT_EQ(shown.at("Pad"), "Bass Bus");
  // A failed bus leaves its track on the output it had.
  EXPECT_EQ(shown.at("Hat"), "Out 1-2");
}

TEST_F(RoutingPassTest, ACancelledPassHandsBackTheAssignmentsItNeverTriedAndCountsOnlyRoutedTracks) {
  const std::vector<RouteAssignment> asked = {{"Kick", "Drums Bus"}, {"DI", "Bass"}, {"Snare", "Drums Bus"},
                                              {"Pad", "Out 3-4"}};
  // The stop arrives once "Drums Bus" is routed, so its whole group, Kick and Snare, is finished
  // before the pass ends.
  const auto outcome = drivers->run([&] { return pass().routeGroupedByBus(asked, stopping.stopAfterRouting(1)); });
  EXPECT_THAT(stopping.buses, ElementsAre("Drums Bus"));
  EXPECT_TRUE(outcome.cancelled);
  // Assignments that were never tried are kept apart from failures.
  EXPECT_TRUE(outcome.failures.isClean());
  // They come back resolved: DI was sent to the folder "Bass" and is handed back with "Bass Bus",
  // so a later pass can take them as they are.
  EXPECT_EQ(outcome.unattempted, (std::vector<RouteAssignment>{{"DI", "Bass Bus"}, {"Pad", "Out 3-4"}}));
  EXPECT_EQ(outcome.routedTrackCount, 2);
  EXPECT_EQ(outputs().at("Kick"), "Drums Bus");
  EXPECT_EQ(outputs().at("DI"), "Out 1-2");

  // A retry reports what it never tried as failed too, so the panel keeps offering it.
  const RoutingPassResult retried =
      drivers->run([&] { return pass().retryRouting({{"DI", "Bass"}, {"Pad", "Out 3-4"}}, stopping.stopAfterRouting(1)); });
  // Only the retry's bus is listed, because stopAfterRouting emptied the record of the first pass.
  EXPECT_THAT(stopping.buses, ElementsAre("Bass Bus"));
  EXPECT_THAT(retried.failedBuses, ElementsAre("Out 3-4"));
  EXPECT_EQ(retried.failedAssignments, (std::vector<RouteAssignment>{{"Pad", "Out 3-4"}}));
}

TEST_F(RoutingPassTest, WhileIOSetupIsOpenNothingIsClickedAndEveryAssignmentFails) {
  drivers->run([&] {
    AXUIAutomator& automator = *drivers->automator;
    const auto application = automator.query().application(automator.ax().bundleIdentifier());
    // An ASSERT inside a lambda leaves only the lambda, so the test would carry on; the window
    // check after the call is what stops it.
    ASSERT_TRUE(application);
    const auto item = automator.query().menuItem({"Setup", "I/O\u2026"}, *application);
    ASSERT_TRUE(item && item->press());
    // Gives the window time to open before its title is looked for.
    automator.sleeper().sleepFor(std::chrono::seconds(2), {});
  });
  ASSERT_THAT(drivers->windowTitles(), testing::Contains(testing::HasSubstr("I/O Setup")));

  // With nothing to route the open window is no failure, and the outcome equals an empty one.
  EXPECT_EQ(drivers->run([&] { return pass().routeGroupedByBus({}); }), Pass::Outcome{});
  const auto outcome = drivers->run(
      [&] { return pass().routeGroupedByBus({{"t1", "A"}, {"t2", "A"}, {"t3", "B"}}); });
  EXPECT_THAT(outcome.failures.failedBuses, ElementsAre("A", "B"));
  EXPECT_EQ(outcome.failures.failedAssignments.size(), 3u);
  // The pass gives up before it calls the routing at all, so each bus is reported as failed
  // without having been tried.
  EXPECT_TRUE(stopping.buses.empty());
  EXPECT_EQ(outcome.routedTrackCount, 0);
}

// A small screen leaves the Edit window short. The pass routes as long as any of an output pop-up
// can show, clicking the part that shows; when none can, each bus fails with a message naming the
// track, and no routing click lands outside the track area. Reading routes needs no scrolling at
// any height of the Edit or I/O Setup window.
TEST_F(RoutingPassTest, RoutesAtTheSmallestEditWindowHeightsAndNamesTheTrackWhoseOutputCannotShow) {
  struct Case {
    const char* what;
    nlohmann::json height;
    bool routes;
  };
  const std::vector<Case> cases = {
      {"the default height", nullptr, true},
      {"one strip and the top of the next", 230, true},
      {"only the output pop-up's top 4 points", 176, true},
      {"the smallest: no output pop-up can show", 166, false},
  };
  const std::vector<RouteAssignment> asked = {{"Kick", "Drums Bus"}, {"Pad", "Bass Bus"}, {"DI", "Bass Bus"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from unrouted tracks and an unscrolled window. Outputs left over from the
    // case before would already match, and a track already on its bus gets no click.
    drivers->standIn->editSession([](standin::SessionDocument& session) {
      for (auto& track : session.tracks) track.output = "Out 1-2";
      session.view.firstVisibleTrack = 0;
    });
    drivers->workstation().set({{"editWindowHeight", c.height}});
    // The input log keeps growing over the cases, so only the entries from this index on belong to
    // the current one.
    const std::size_t before = drivers->workstation().inputLog().size();
    std::vector<std::int64_t> tried;
    const auto outcome = drivers->run(
        [&] { return pass().routeGroupedByBus(asked, {}, [&](std::int64_t tracks) { tried.push_back(tracks); }); });
    // Each bus counts once it was tried, routed or failed: Drums Bus's one track, then Bass Bus's two.
    EXPECT_THAT(tried, ElementsAre(1, 3));
    const auto& log = drivers->workstation().inputLog();
    const auto routingClicks = std::count_if(log.begin() + static_cast<long>(before), log.end(), [](const auto& r) {
      // Shift and Option held together mark the click on an output pop-up that applies to all
      // selected tracks, which sets it apart from other clicks in the log.
      return r.kind == "leftDown" && r.flags == (platform::ModifierFlag::shift | platform::ModifierFlag::option);
    });
    const auto shown = outputs();
    if (c.routes) {
      EXPECT_TRUE(outcome.failures.isClean()) << ::testing::PrintToString(outcome.failures.failedBuses);
      EXPECT_EQ(shown.at("Kick"), "Drums Bus");
      EXPECT_EQ(shown.at("Pad"), "Bass Bus");
      EXPECT_EQ(shown.at("DI"), "Bass Bus");
      EXPECT_EQ(routingClicks, 2) << "one click per bus";
    } else {
      // The pass goes on after the first bus fails, so both are listed.
      EXPECT_THAT(outcome.failures.failedBuses, ElementsAre("Drums Bus", "Bass Bus"));
      EXPECT_EQ(shown.at("Kick"), "Out 1-2");
      EXPECT_EQ(shown.at("Pad"), "Out 1-2");
      EXPECT_EQ(routingClicks, 0) << "a click at a pop-up out of sight lands on something else";
    }
  }

  // What the user reads names the track and what to do.
  const std::string error = drivers->run([&]() -> std::string {
    // The routing is called directly because the outcome carries only bus and track names, not the
    // message. The window still has the height of the last case, where no pop-up can show.
    try {
      routing.setRoute({"Kick", "Snare"}, "Drums Bus");
    } catch (const CoreError& failure) {
      return failure.localizedDescription();
    }
    // Returned only when nothing was thrown, so an unexpected success shows up in the comparison
    // below.
    return "(routed)";
  });
  EXPECT_EQ(error,
            "The output pop-up of 'Kick' stays out of sight in the Edit window even when scrolled to the track \u2014 "
            "make the Edit window taller, then route again");

  // Values read at the smallest heights, every track's and every I/O Setup row's.
  drivers->workstation().set({{"ioSetupHeight", 170}});
  const auto io = drivers->run([&] { return routes.trackIOReading({}); });
  EXPECT_TRUE(io.missing.empty()) << ::testing::PrintToString(io.missing);
  // Three routing folders and five audio tracks.
  EXPECT_EQ(io.value.size(), 8u);
  // The last case put all outputs back to "Out 1-2" and then failed to route, so this is the value
  // to be read.
  EXPECT_EQ(io.value.at("Pad").output, "Out 1-2");
  const auto catalogue = drivers->run([&] { return routes.discoverAllRoutes({}); });
  EXPECT_TRUE(catalogue.missing.empty()) << ::testing::PrintToString(catalogue.missing);
  std::vector<std::string> names;
  // Names are compared after scrubbing, so whatever the reading adds around a plain name does not
  // matter here.
  for (const RouteOutput& route : catalogue.value) names.push_back(RouteOutput::scrubbedName(route.name));
  EXPECT_THAT(names, ElementsAre("Out 1-2", "Out 3-4", "Bus 1-2", "Drums Bus", "Bass Bus"));
  EXPECT_GT(drivers->session().buses.size(), 2u) << "more buses than the short list shows";
}

}  // namespace
}  // namespace orvin2
