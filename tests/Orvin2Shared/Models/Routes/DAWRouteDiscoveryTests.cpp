/*
 * Checks how a routing catalogue is built from a discovery's readings, and how readings carry
 * their notes. The fake returns preset readings and logs its calls; readRoutingCatalogue,
 * inherited from the base, asks it for the routes and then the folder inputs, and keeps the values
 * without the notes. A reading holds a value, what is missing and its caveats; missing notes make
 * it incomplete while caveats do not.
 */
#include <gtest/gtest.h>

#include <stop_token>
#include <string>
#include <vector>

#include "Orvin2Shared/Models/Routes/DAWRouteDiscovery.h"

namespace orvin2 {
namespace {

// A discovery whose readings are set by the test and which records the order of the calls made to
// it and whether each saw a stop request.
class FakeDiscovery final : public DAWRouteDiscovery {
 public:
  RouteDiscoveryReading<std::vector<RouteOutput>> allRoutes;
  RouteDiscoveryReading<FolderInputs> folderInputs;
  std::vector<std::string> calls;

  // Logged too, so a catalogue that used this call would fail the comparison of the call list.
  std::vector<RouteOutput> discoverRoutes(std::stop_token stop) override {
    record("discoverRoutes", stop);
    return {};
  }
  RouteDiscoveryReading<std::vector<RouteOutput>> discoverAllRoutes(std::stop_token stop) override {
    record("discoverAllRoutes", stop);
    return allRoutes;
  }
  RouteDiscoveryReading<FolderInputs> routingFolderInputsReading(std::stop_token stop) override {
    record("routingFolderInputsReading", stop);
    return folderInputs;
  }
  RouteDiscoveryReading<TrackIOByName> trackIOReading(std::stop_token stop) override {
    record("trackIOReading", stop);
    return {};
  }

 private:
  void record(const std::string& name, const std::stop_token& stop) {
    // The stop state is read at the moment of the call and kept as a suffix, so one list shows
    // both the order of calls and whether the request was passed on.
    calls.push_back(name + (stop.stop_requested() ? " (stopped)" : ""));
  }
};

TEST(DAWRouteDiscoveryTest, RoutingCatalogueReadsRoutesThenFolderInputsAndDropsTheNotes) {
  FakeDiscovery discovery;
  // The parts are value, missing, caveats, in that order. The missing note makes this reading
  // incomplete, yet its routes must still reach the catalogue.
  discovery.allRoutes = {{RouteOutput{"Out 1-2", RouteOutputType::output, {}}, RouteOutput{"Drums", RouteOutputType::bus, "Out 1-2"}},
                         {"the bus list (the I/O Setup window did not open)"},
                         {"the output paths (read from a collapsed list)"}};
  discovery.folderInputs = {{{"DRUMS", "Drums"}}, {}, {"the folder inputs (two folders share a name)"}};

  const RoutingCatalogue catalogue = discovery.readRoutingCatalogue({});
  EXPECT_EQ(catalogue.routes, discovery.allRoutes.value);
  EXPECT_EQ(catalogue.routes.at(1).mappedOutput, "Out 1-2");
  EXPECT_EQ(catalogue.folderInputs, (FolderInputs{{"DRUMS", "Drums"}}));
  EXPECT_EQ(discovery.calls, (std::vector<std::string>{"discoverAllRoutes", "routingFolderInputsReading"}));
}

TEST(DAWRouteDiscoveryTest, SessionWithoutRoutingFoldersGivesAnEmptyMap) {
  FakeDiscovery discovery;
  discovery.allRoutes.value = {RouteOutput{"Out 1-2", RouteOutputType::output, {}}};
  const RoutingCatalogue catalogue = discovery.readRoutingCatalogue({});
  EXPECT_EQ(catalogue.routes.size(), 1u);
  EXPECT_TRUE(catalogue.folderInputs.empty());
}

TEST(DAWRouteDiscoveryTest, RoutingCatalogueHandsTheStopRequestToBothReadings) {
  FakeDiscovery discovery;
  std::stop_source stop;
  stop.request_stop();
  // The fake does not act on the request, so the empty catalogue comes from its unset readings;
  // the second reading is still asked for and must see the stop as well.
  EXPECT_EQ(discovery.readRoutingCatalogue(stop.get_token()), RoutingCatalogue{});
  EXPECT_EQ(discovery.calls,
            (std::vector<std::string>{"discoverAllRoutes (stopped)", "routingFolderInputsReading (stopped)"}));
}

TEST(RouteDiscoveryReadingTest, CompleteWhenNothingIsMissingWhateverTheCaveats) {
  RouteDiscoveryReading<FolderInputs> reading;
  EXPECT_TRUE(reading.isComplete());
  reading.caveats.push_back("the folder inputs (read from a collapsed list)");
  EXPECT_TRUE(reading.isComplete());
  reading.missing.push_back("the folder inputs (the read was cancelled)");
  EXPECT_FALSE(reading.isComplete());
}

TEST(RouteDiscoveryReadingTest, CombinedReadingsKeepTheirNotesInCallOrder) {
  RouteDiscoveryReading<std::vector<RouteOutput>> first{{}, {"a (1)"}, {"c (1)"}};
  const RouteDiscoveryReading<TrackIOByName> second{{{"Kick", TrackIO{"In 1", std::nullopt}}}, {"b (2)"}, {"d (2)"}};
  // The two readings hold different value types, so what is merged is the notes: each list keeps
  // its own entries first and adds the other's after them.
  first.appendNotes(second);
  EXPECT_EQ(first.missing, (std::vector<std::string>{"a (1)", "b (2)"}));
  EXPECT_EQ(first.caveats, (std::vector<std::string>{"c (1)", "d (2)"}));
}

}  // namespace
}  // namespace orvin2
