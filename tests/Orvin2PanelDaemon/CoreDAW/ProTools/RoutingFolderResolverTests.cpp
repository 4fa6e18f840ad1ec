// Which routing folder each track goes into, from the route it asks for.
#include "Orvin2PanelDaemon/CoreDAW/ProTools/RoutingFolderResolver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Platform/Logging/LogCapture.h"
#include "tests/Orvin2PanelDaemon/CoreAutomation/AutomationHarness.h"
#include "tests/Orvin2PanelDaemon/CoreDAW/ProTools/JobContextHarness.h"

namespace orvin2 {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using Resolver = RoutingFolderResolver;

// Passing nullopt leaves outputRoute unset, while any string sets it, so a track without a route
// stays distinct from one whose route text scrubs down to nothing.
Instrument routedTrack(std::string name, std::optional<std::string> route) {
  Instrument instrument;
  instrument.name = std::move(name);
  if (route) instrument.outputRoute = RouteOutput{.name = *route};
  return instrument;
}

// Both lookups ignore case and surrounding whitespace: "drum bus " finds the bus "Drum Bus", and
// "\tkeys" finds the folder "Keys", which no bus of that name feeds.
TEST(RoutingFolderResolverTest, ARouteFindsItsFolderByInputBusFirstThenByTheFolderName) {
  const std::set<std::string> folders{"Drums", "Keys", "Bass"};
  // "Bass" is both a bus that feeds Keys and the name of a folder, so the two lookups disagree
  // about it; the expected "Keys" holds only while the bus map is asked first.
  const Resolver::FolderByBus byBus{{"Drum Bus", "Drums"}, {"Bass", "Keys"}};
  const struct {
    const char* route;
    std::optional<std::string> folder;
  } cases[] = {
      {"drum bus ", "Drums"},  {"DRUMS", "Drums"}, {"\tkeys", "Keys"},
      {"Bass", "Keys"},        // the bus wins over a folder of that name
      {"Synth Bus", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(Resolver::routingFolder(c.route, folders, byBus), c.folder) << c.route;
}

TEST(RoutingFolderResolverTest, FoldersFedByOneBusKeepTheFirstAndTheResolverScrubsTheRoute) {
  // The pairs go in as folder and input bus and come out keyed by bus. "Shared" feeds both A and
  // B, so the earlier pair keeps the entry and B cannot be reached through its bus.
  EXPECT_EQ(Resolver::folderByBus({{"A", "Shared"}, {"B", "Shared"}, {"C", "Own"}}),
            (Resolver::FolderByBus{{"Shared", "A"}, {"Own", "C"}}));

  // The capture has to exist before the resolver runs, because the check at the end compares the
  // complete list of messages.
  const platform::LogCapture log(testsupport::automationLog());
  const auto resolve = Resolver::resolverOver({"Drums"}, {{"Drum Bus", "Drums"}});
  // The trailing " Inactive." is dropped before the lookup, so "Drum Bus Inactive." is looked up,
  // and logged, as "Drum Bus".
  EXPECT_EQ(resolve(routedTrack("Kick", "Drum Bus Inactive.")), "Drums");
  // The double space shrinks to one. No folder matches either way, so this shows only in the
  // logged text 'Vox Bus'.
  EXPECT_EQ(resolve(routedTrack("Vox", "Vox  Bus")), std::nullopt);
  EXPECT_EQ(resolve(routedTrack("Pad", std::nullopt)), std::nullopt);
  EXPECT_EQ(resolve(routedTrack("Noise", " Active. ")), std::nullopt);
  // Four tracks give two messages: Pad has no route and Noise has nothing left after scrubbing,
  // and neither is logged.
  EXPECT_THAT(log.messages(), ElementsAre("folderResolver: 'Kick' route 'Drum Bus' → folder 'Drums'",
                                          "folderResolver: 'Vox' route 'Vox Bus' → no matching folder (imports loose)"));
}

// A session with one closed routing folder fed by "Drum Bus", a track inside it and a loose track.
// The resolver is declared after the harness because members are initialised in that order and it
// needs the harness's context.
class RoutingFolderResolverInSession : public ::testing::Test {
 protected:
  testsupport::JobContextHarness harness{nlohmann::json::object(), [](standin::SessionDocument& session) {
    standin::StandInTrack drums{.id = "f-drums", .name = "Drums"};
    drums.type = "TT_RoutingFolder";
    drums.input = "Drum Bus";
    drums.open = false;
    standin::StandInTrack kick{.id = "t-kick", .name = "Kick"};
    kick.parent = "Drums";
    session.tracks = {drums, kick, standin::StandInTrack{.id = "t-vox", .name = "Vox"}};
  }};
  Resolver resolver{harness.context()};
};

// Both flags are set here, which is what lets the resolver touch the session at all; the next test
// leaves moveTracks alone and gets no reads.
TEST_F(RoutingFolderResolverInSession, OpensTheFoldersReadsTheirInputsAndResolvesFromThem) {
  MultiTrackImportData data;
  data.routing = true;
  data.moveTracks = true;
  const platform::LogCapture log(testsupport::automationLog());
  const auto resolve = harness.drivers->run([&] { return resolver.folderResolver(data); });
  EXPECT_TRUE(harness.drivers->session().tracks[0].open) << "a closed folder shows no input to read";
  EXPECT_EQ(resolve(routedTrack("Snare", "drum bus")), "Drums");
  // No input bus is called "DRUMS", so this match comes from the folder's own name.
  EXPECT_EQ(resolve(routedTrack("Tom", "DRUMS")), "Drums");
  EXPECT_EQ(resolve(routedTrack("Lead", "Vox Bus")), std::nullopt);
  // Contains is used because the lookups above log their own lines too. The count is 1 since
  // neither Kick, a child of the folder, nor Vox is a routing folder.
  EXPECT_THAT(log.messages(), Contains("folderResolver: 1 routing folder(s) [Drums]; input buses [Drum Bus→Drums]"));
}

TEST_F(RoutingFolderResolverInSession, MoveIntoFolderOffReadsNothingAndSaysSo) {
  MultiTrackImportData data;
  data.routing = true;
  // Requests made while the harness was set up are dropped, so the empty list below speaks for
  // folderResolver alone.
  harness.drivers->standIn->clearRequests();
  const platform::LogCapture log(testsupport::automationLog());
  const auto resolve = harness.drivers->run([&] { return resolver.folderResolver(data); });
  // "Drum Bus" does feed a folder in this session, so nullopt comes from the switch and not from a
  // failed match.
  EXPECT_EQ(resolve(routedTrack("Snare", "Drum Bus")), std::nullopt);
  EXPECT_TRUE(harness.drivers->standIn->requests().empty());
  EXPECT_THAT(log.messages(), ElementsAre(HasSubstr("folderResolver: move-into-folder is off")));
}

}  // namespace
}  // namespace orvin2
