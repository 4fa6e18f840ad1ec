/*
 * Checks the yes-or-no questions asked about an export: whether a route leaves the main output,
 * and whether a run needs live outputs, markers, timeline bounds or solo routing. The predicates
 * depend on their arguments alone, so plain structs are enough and no session is opened. Questions
 * about a single print are tested first, and the run-level ones then show that one print in need
 * is enough for the whole run. Two small filters for tracks and outputs are covered as well.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ExportRunPredicates.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace orvin2 {
namespace {

using varda::protools::Track;
using varda::protools::TrackType;

// The type is optional because a route without one is a case of its own.
RouteOutput predicateRoute(std::string name, std::optional<RouteOutputType> type) {
  return RouteOutput{.name = std::move(name), .type = type};
}

// A route counts as the main output when the name matches exactly, letter case included, and the
// type is output. A missing type is not taken for an output and gives true, whereas a missing
// route gives false.
TEST(ExportRunPredicates, OnlyTheTypedMainOutputStaysHome) {
  struct Case {
    std::optional<RouteOutput> route;
    bool expected;
  };
  const std::vector<Case> cases = {
      {std::nullopt, false},
      {predicateRoute("Out 1-2", RouteOutputType::output), false},
      {predicateRoute("Out 1-2", RouteOutputType::bus), true},
      {predicateRoute("Out 1-2", RouteOutputType::routingFolder), true},
      {predicateRoute("Out 1-2", std::nullopt), true},
      {predicateRoute("out 1-2", RouteOutputType::output), true},
      {predicateRoute("Out 3-4", RouteOutputType::output), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExportRunPredicates::routesSomewhereOtherThanMainOutput(c.route), c.expected)
        << (c.route ? c.route->name : "none");
  }
}

// Both filters keep the input order. assignedOutputs drops empty names but keeps repeated ones, so
// its result can be shorter than the track list yet still hold duplicates.
TEST(ExportRunPredicates, TrackFilters) {
  const std::vector<Track> tracks = {Track{.name = "A", .isOnline = true}, Track{.name = "B", .isOnline = false},
                                     Track{.name = "C", .isOnline = true}};
  std::vector<std::string> online;
  for (const Track& track : ExportRunPredicates::onlineTracks(tracks)) online.push_back(track.name);
  EXPECT_EQ(online, (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(ExportRunPredicates::assignedOutputs({"Bus 1-2", "", "Bus 1-2", "Out 1-2"}),
            (std::vector<std::string>{"Bus 1-2", "Bus 1-2", "Out 1-2"}));
}

// A range between two markers needs no bounds, even with recall off and no times. Otherwise the
// print's own times serve only when recall is on and both are filled in; with recall off they are
// ignored, so the last row needs the bounds in spite of having both.
TEST(ExportRunPredicates, NeedsTimelineBounds) {
  const MarkerRange markers{MarkerEndpoint::marker(1, "A"), MarkerEndpoint::marker(2, "B")};
  struct Case {
    const char* name;
    Print print;
    bool timelineRecall;
    bool expected;
  };
  const std::vector<Case> cases = {
      {"marker range, empty times", Print{.markerRange = markers}, false, false},
      {"recall on, both times", Print{.startTime = "0:01.000", .stopTime = "0:02.000"}, true, false},
      {"recall on, empty stop", Print{.startTime = "0:01.000"}, true, true},
      {"recall on, empty start", Print{.stopTime = "0:02.000"}, true, true},
      {"recall off", Print{.startTime = "0:01.000", .stopTime = "0:02.000"}, false, true},
  };
  for (const Case& c : cases) {
    ExportData data;
    data.timelineRecall = c.timelineRecall;
    EXPECT_EQ(ExportRunPredicates::needsTimelineBounds(c.print, data), c.expected) << c.name;
  }
}

// The second and third rows hold the same tracks and differ in the session alone, so the answer
// depends on the session as well as on the print. In the first row the print calls "Drums" audio
// while the session has it as a folder, and the result is still true. "FX" is not in the session,
// so its type in the print decides.
TEST(ExportRunPredicates, NeedsSoloRouting) {
  // A session routed through a folder, and one of tracks that all go straight to an output.
  const std::vector<Track> routed = {Track{.name = "Drums", .type = TrackType::routingFolder},
                                     Track{.name = "Kick", .type = TrackType::audio, .parent = "Drums"},
                                     Track{.name = "Keys", .type = TrackType::midi}};
  const std::vector<Track> flat = {Track{.name = "Kick", .type = TrackType::audio},
                                   Track{.name = "Keys", .type = TrackType::midi}};
  struct Case {
    const char* name;
    // Points at one of the two sessions above, which live until the test ends.
    const std::vector<Track>* session;
    bool solo;
    std::vector<Track> tracks;
    bool expected;
  };
  const std::vector<Case> cases = {
      {"solo print holding a folder", &routed, true, {Track{.name = "Drums", .type = TrackType::audio}}, true},
      {"solo print of audio and MIDI, which may reach the output through the folder", &routed, true,
       {Track{.name = "Kick"}, Track{.name = "Keys"}}, true},
      {"solo print of audio and MIDI in a session without a folder or aux", &flat, true,
       {Track{.name = "Kick"}, Track{.name = "Keys"}}, false},
      {"solo print naming no tracks", &routed, true, {}, false},
      {"mute print holding a folder", &routed, false, {Track{.name = "Drums"}}, false},
      {"unknown aux by its own type", &flat, true, {Track{.name = "FX", .type = TrackType::aux}}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExportRunPredicates::needsSoloRouting(Print{.tracks = c.tracks, .isSetSoloExport = c.solo}, *c.session),
              c.expected)
        << c.name;
  }
}

TEST(ExportRunPredicates, RunLevelDecisions) {
  ExportData data;
  data.routeOutput = predicateRoute("Out 1-2", RouteOutputType::output);
  EXPECT_FALSE(ExportRunPredicates::needsLiveOutputs(data));
  // The main output on both the export and its print still asks for no live outputs.
  data.prints = {Print{.routeOutput = predicateRoute("Out 1-2", RouteOutputType::output)}};
  EXPECT_FALSE(ExportRunPredicates::needsLiveOutputs(data));
  // The print has no route of its own, so its inherited bus counts and one such print is enough.
  data.prints = {Print{.inheritedSource = predicateRoute("Drums Bus", RouteOutputType::bus)}};
  EXPECT_TRUE(ExportRunPredicates::needsLiveOutputs(data));
  // A print's own route hides its inherited one.
  data.prints = {Print{.routeOutput = predicateRoute("Out 1-2", RouteOutputType::output),
                       .inheritedSource = predicateRoute("Drums Bus", RouteOutputType::bus)}};
  EXPECT_FALSE(ExportRunPredicates::needsLiveOutputs(data));

  // An empty print list asks for nothing but what the export's own route asks.
  EXPECT_FALSE(ExportRunPredicates::needsMarkers({}));
  // The print list passed in is what counts: data still holds a print here, but the empty argument
  // gives false.
  EXPECT_FALSE(ExportRunPredicates::needsTimelineBoundsForRun({}, data));
  EXPECT_FALSE(ExportRunPredicates::needsSoloRoutingForRun({}, {}));

  // Left at its defaults, which have timeline recall on; otherwise the timed print below would
  // need the bounds.
  ExportData recall;
  const Print timed{.startTime = "0:01.000", .stopTime = "0:02.000"};
  // Ends at the session's end, a position no marker supplies, so this range needs the bounds
  // although it starts at a marker.
  const Print toEnd{.markerRange = MarkerRange{MarkerEndpoint::marker(1, "A"), MarkerEndpoint::sessionEnd()}};
  const Print betweenMarkers{.markerRange = MarkerRange{MarkerEndpoint::marker(1, "A"), MarkerEndpoint::marker(2, "B")}};
  EXPECT_FALSE(ExportRunPredicates::needsTimelineBoundsForRun({timed, betweenMarkers}, recall));
  EXPECT_TRUE(ExportRunPredicates::needsTimelineBoundsForRun({timed, toEnd}, recall));
  // The timed print uses no markers; the other one is enough to require them for the run.
  EXPECT_TRUE(ExportRunPredicates::needsMarkers({timed, betweenMarkers}));
  // The "Master" print has no range of its own, so a run with it reads the bounds.
  EXPECT_TRUE(ExportRunPredicates::needsTimelineBoundsForRun({timed, Print{.name = "Master"}}, recall));
}

}  // namespace
}  // namespace orvin2
