/*
 * Checks how prints are turned into bounce sources, scopes and per-track files by calling
 * PrintSourcePlanning and comparing its answers with literal expectations. The rule tests walk
 * tables of cases: small builders make the inputs, describe flattens returned sources into one
 * text, and the case name is attached to a failure. The tests that read routing or the I/O
 * catalogue replace the workstation with a scripted client and FakeRouteDiscovery, whose counters
 * and hook show how often and at what moment a reading happens. Log text is read from a capture
 * object that has to exist before the call being checked. Verdict and log wording is spelled out
 * here, so rewording it in the planning code means changing these tests too.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/PrintSourcePlanning.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Logging/LogCapture.h"
#include "tests/VardaProToolsKit/Support/FakePTSLClient.h"

namespace orvin2 {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using varda::protools::ExportSource;
using varda::protools::PTSLExportSourceType;
using varda::protools::Track;
using varda::protools::TrackType;

// Leaving out the type gives a route with no type at all, which is a case of its own: sources()
// turns it into an output, fallbackBus() into a bus. The mapped output matters only to the session
// default test.
RouteOutput sourceRoute(std::string name, std::optional<RouteOutputType> type = std::nullopt,
                  std::optional<std::string> mapped = std::nullopt) {
  return RouteOutput{.name = std::move(name), .type = type, .mappedOutput = std::move(mapped)};
}

ExportCategory category(std::string name, std::optional<RouteOutput> bus = std::nullopt) {
  ExportCategory c;
  c.categoryName = std::move(name);
  c.routeOutput = std::move(bus);
  return c;
}

// Kind, name and order end up in one string, such as "bus:Drums Bus;", so a single comparison
// covers all three. An empty list gives "", which is how the tables write "no source". Anything
// that is not a bus prints as "output:".
std::string describe(const std::vector<ExportSource>& sources) {
  std::string text;
  for (const ExportSource& source : sources) {
    text += (source.source_type == PTSLExportSourceType::bus ? "bus:" : "output:") + source.name + ";";
  }
  return text;
}

// Scripted route readings that count how often each is asked for.
class FakeRouteDiscovery final : public DAWRouteDiscovery {
 public:
  std::vector<RouteOutput> catalogue;
  TrackIOByName trackIO;
  int catalogueReads = 0;
  int trackIOReads = 0;
  // Runs inside trackIOReading, after the count is raised and before the value is returned. A test
  // uses it to make something happen in the middle of the reading: time passing, or a stop
  // request. Left empty, it is skipped.
  std::function<void()> duringTrackIO;

  std::vector<RouteOutput> discoverRoutes(std::stop_token) override { return {}; }
  // Returns the scripted catalogue with nothing missing and no caveats, so the caller sees a
  // complete reading. The count is what proves that SessionDefaultMixSource keeps its answer.
  RouteDiscoveryReading<std::vector<RouteOutput>> discoverAllRoutes(std::stop_token) override {
    ++catalogueReads;
    return {.value = catalogue, .missing = {}, .caveats = {}};
  }
  RouteDiscoveryReading<FolderInputs> routingFolderInputsReading(std::stop_token) override { return {}; }
  RouteDiscoveryReading<TrackIOByName> trackIOReading(std::stop_token) override {
    ++trackIOReads;
    if (duringTrackIO) duringTrackIO();
    return {.value = trackIO, .missing = {}, .caveats = {}};
  }
};

// The table fixes how strict each origin of a route is when the session does not show it. A
// print's own route is used anyway, an inherited one skips the print with a reason, and the
// export's route gives a warning and no source, leaving the main output. With no route at all, the
// three results are empty.
TEST(PrintSourcePlanning, MixSourceOfAPrint) {
  const std::vector<std::string> live = {"Drums Bus", "Out 1-2", "Vox (Stereo)"};
  ExportData withDefault;
  withDefault.routeOutput = sourceRoute("Stems Bus", RouteOutputType::bus);
  ExportData plain;
  struct Case {
    const char* name;
    Print print;
    // Points at one of the two locals above, which therefore have to outlive the table.
    const ExportData* data;
    // An empty list means nothing is known about the live outputs, not that none exist: the
    // inherited "Gone Bus" is then kept, while the same name against the filled list skips the
    // print.
    std::vector<std::string> liveOutputs;
    std::string sources;
    std::optional<std::string> warning;
    std::optional<std::string> skipReason;
  };
  // Rows are filled by position, the last two values being warning and skip reason. Names are
  // matched loosely: "drums bus" comes back as the live "Drums Bus", "Vox" matches "Vox (Stereo)"
  // but stays "Vox", and "Drums Bus Inactive." loses its suffix even with no live list to compare
  // against.
  const std::vector<Case> cases = {
      {"own route in another case gets the live spelling", Print{.routeOutput = sourceRoute("drums bus", RouteOutputType::bus)},
       &plain, live, "bus:Drums Bus;", {}, {}},
      {"own route matching nothing is taken unverified", Print{.routeOutput = sourceRoute("Gone Bus", RouteOutputType::bus)},
       &plain, live, "bus:Gone Bus;", {}, {}},
      {"a parenthesised live name matches", Print{.routeOutput = sourceRoute("Vox", RouteOutputType::output)}, &plain, live,
       "output:Vox;", {}, {}},
      {"an untyped route is an output", Print{.routeOutput = sourceRoute("Out 1-2")}, &plain, live, "output:Out 1-2;", {}, {}},
      {"a routing folder is an output", Print{.routeOutput = sourceRoute("Drums Bus", RouteOutputType::routingFolder)}, &plain,
       live, "output:Drums Bus;", {}, {}},
      {"no live outputs: every route unverified", Print{.inheritedSource = sourceRoute("Gone Bus", RouteOutputType::bus)},
       &plain, {}, "bus:Gone Bus;", {}, {}},
      {"inherited route not live skips, naming the first category",
       Print{.categories = {category("Drums"), category("Perc")}, .inheritedSource = sourceRoute("Gone Bus")}, &plain, live,
       "", {},
       "mix source 'Gone Bus' (required by category 'Drums') is not assigned to any track in the session \u2014 "
       "skipped rather than bouncing the main mix under this name"},
      {"inherited route of a print without category", Print{.inheritedSource = sourceRoute("Gone Bus")}, &plain, live, "", {},
       "mix source 'Gone Bus' (required by this print) is not assigned to any track in the session \u2014 skipped "
       "rather than bouncing the main mix under this name"},
      {"export route not live warns", Print{}, &withDefault, live, "",
       "mix source 'Stems Bus' is not assigned to any track in the session \u2014 bounced from the session's main "
       "output instead",
       {}},
      {"export route live", Print{}, &withDefault, {"stems bus"}, "bus:stems bus;", {}, {}},
      {"no route anywhere", Print{}, &plain, live, "", {}, {}},
      {"scrubbed names", Print{.routeOutput = sourceRoute("Drums Bus Inactive.", RouteOutputType::bus)}, &plain, {},
       "bus:Drums Bus;", {}, {}},
  };
  for (const Case& c : cases) {
    const MixSourceVerdict verdict = PrintSourcePlanning::sources(c.print, *c.data, c.liveOutputs);
    EXPECT_EQ(describe(verdict.sources), c.sources) << c.name;
    EXPECT_EQ(verdict.warning, c.warning) << c.name;
    EXPECT_EQ(verdict.skipReason, c.skipReason) << c.name;
  }
}

// A fallback exists only for a print with exactly one category, that category having a route and
// the print having none of its own. Untyped routes and routing folders count as buses here, the
// opposite of sources(), where both become outputs. A name missing from the live list, such as
// "Out 3-4", is still returned.
TEST(PrintSourcePlanning, FallbackBusOfASingleCategoryPrint) {
  const std::vector<std::string> live = {"DRUMS BUS"};
  struct Case {
    const char* name;
    Print print;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"live spelling, untyped is a bus", Print{.categories = {category("Drums", sourceRoute("Drums Bus"))}}, "bus:DRUMS BUS;"},
      {"an output stays an output", Print{.categories = {category("Main", sourceRoute("Out 3-4", RouteOutputType::output))}},
       "output:Out 3-4;"},
      {"a routing folder is a bus",
       Print{.categories = {category("Keys", sourceRoute("Keys", RouteOutputType::routingFolder))}}, "bus:Keys;"},
      {"own route: none",
       Print{.routeOutput = sourceRoute("X"), .categories = {category("Drums", sourceRoute("Drums Bus"))}}, ""},
      {"two categories: none",
       Print{.categories = {category("Drums", sourceRoute("Drums Bus")), category("Perc", sourceRoute("Perc Bus"))}}, ""},
      {"category without route: none", Print{.categories = {category("Drums")}}, ""},
  };
  for (const Case& c : cases) {
    const std::optional<ExportSource> bus = PrintSourcePlanning::fallbackBus(c.print, live);
    // No fallback becomes "", the same text the table uses for none; the optional is dereferenced
    // only when it holds a value.
    EXPECT_EQ(bus ? describe({*bus}) : "", c.expected) << c.name;
  }
}

TEST(PrintSourcePlanning, ScopeVerdict) {
  const Track a{.name = "A"}, b{.name = "B"}, c{.name = "C"};
  struct Case {
    const char* name;
    Print print;
    std::vector<Track> present;
    // The first text is for a print with nothing to bounce, the second for one that goes ahead
    // without some tracks. Both empty means there is nothing to report.
    ScopeVerdict expected;
  };
  // The missing count is wanted minus present: 3 tracks with 1 present gives "2 of 3". Repeated
  // names can make present the larger number, as with 2 wanted and 3 present, and that must give
  // an empty verdict rather than a negative or wrapped count.
  const std::vector<Case> cases = {
      {"none present", Print{.tracks = {a, b, c}}, {}, {"none of its 3 track(s) are in the open session", {}}},
      {"some missing", Print{.tracks = {a, b, c}}, {a}, {{}, "2 of 3 track(s) not in the open session \u2014 bounced without them"}},
      {"all present", Print{.tracks = {a, b, c}}, {a, b, c}, {}},
      {"more present through repeated names", Print{.tracks = {a, b}}, {a, b, b}, {}},
      {"no tracks, no categories", Print{}, {}, {}},
      {"categories without tracks", Print{.categories = {category("Drums"), category("Perc")}}, {a},
       {"no track in the open session belongs to Drums, Perc", {}}},
  };
  for (const Case& c : cases) EXPECT_EQ(PrintSourcePlanning::scopeVerdict(c.print, c.present), c.expected) << c.name;
}

TEST(PrintSourcePlanning, IsolatesNonSourcesBySessionTypeFirst) {
  // "FX" appears twice, aux first. The first case passes it as audio and still expects true, so
  // the aux row in the session outweighs both the later audio row and the type carried by the
  // track itself.
  const std::vector<Track> session = {Track{.name = "FX", .type = TrackType::aux},
                                      Track{.name = "FX", .type = TrackType::audio},
                                      Track{.name = "Kick", .type = TrackType::audio},
                                      Track{.name = "Keys", .type = TrackType::midi},
                                      Track{.name = "Band", .type = TrackType::basicFolder}};
  struct Case {
    const char* name;
    std::vector<Track> tracks;
    bool expected;
  };
  // A track's own type counts when the session does not hold its name, as with "New". "Kick" and
  // "Keys" are passed without a type and are judged by their session rows.
  const std::vector<Case> cases = {
      {"session says aux, track says audio", {Track{.name = "FX", .type = TrackType::audio}}, true},
      {"audio and MIDI only", {Track{.name = "Kick"}, Track{.name = "Keys"}}, false},
      {"basic folder", {Track{.name = "Kick"}, Track{.name = "Band"}}, true},
      {"not in session, own type routing folder", {Track{.name = "New", .type = TrackType::routingFolder}}, true},
      {"empty", {}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(PrintSourcePlanning::isolatesNonSources(c.tracks, session), c.expected) << c.name;
}

TEST(PrintSourcePlanning, ExpansionsMembershipAndLogTexts) {
  EXPECT_EQ(PrintSourcePlanning::plainExpansion("Drums"), (std::vector<std::string>{"Drums"}));
  const std::vector<Track> session = {Track{.name = "Drums", .type = TrackType::basicFolder},
                                      Track{.name = "Kick", .type = TrackType::audio, .parent = "Drums"},
                                      Track{.name = "Snare", .type = TrackType::audio, .parent = "Drums"},
                                      Track{.name = "Bass", .type = TrackType::audio}};
  // The lower-case request finds the folder, and the result starts with the session's spelling,
  // followed by the tracks whose parent is that folder, in session order. "Bass" has no parent and
  // stays out.
  EXPECT_EQ(PrintSourcePlanning::climbingExpansion("drums", session, {}),
            (std::vector<std::string>{"Drums", "Kick", "Snare"}));

  const std::unordered_set<std::string> names = {"Kick", "Bass"};
  // One matching name is enough when the row has no track.
  EXPECT_TRUE(PrintSourcePlanning::rowBelongs({.names = {"Snare", "Kick"}, .track = std::nullopt}, names));
  EXPECT_FALSE(PrintSourcePlanning::rowBelongs({.names = {"Snare"}, .track = std::nullopt}, names));
  // A row with a track is judged by its track alone.
  EXPECT_FALSE(PrintSourcePlanning::rowBelongs({.names = {"Kick"}, .track = Track{.name = "Snare"}}, names));
  // The track decides even when the row lists no names at all.
  EXPECT_TRUE(PrintSourcePlanning::rowBelongs({.names = {}, .track = Track{.name = "Bass"}}, names));

  // The two texts use different separators, " | " for the pool and ", " for the climb; an empty
  // pool gives an empty text without a stray separator.
  EXPECT_EQ(PrintSourcePlanning::poolText({"Out 1-2", "Drums Bus"}), "Out 1-2 | Drums Bus");
  EXPECT_EQ(PrintSourcePlanning::climbText({"Drums", "Kick"}), "Drums, Kick");
  EXPECT_EQ(PrintSourcePlanning::poolText({}), "");
}

// The files of a print bounced track by track: each track that plays once, folders and aux inputs
// standing for what they carry, tracks of every kind without a clip named instead.
TEST(PrintSourcePlanning, TrackByTrackMakesOneFilePerTrackThatPlays) {
  // Two ways of carrying tracks are set up: "Drums" holds Kick and Tom through their parent, while
  // "Room" takes in Overhead because its input is the bus Overhead plays into. "Empty" has
  // neither.
  const std::vector<Track> session = {
      Track{.name = "Drums", .type = TrackType::routingFolder},
      Track{.name = "Kick", .type = TrackType::audio, .parent = "Drums"},
      Track{.name = "Tom", .type = TrackType::audio, .parent = "Drums"},
      Track{.name = "Room", .type = TrackType::aux, .input = "Room Bus"},
      Track{.name = "Overhead", .type = TrackType::audio, .output = "Room Bus"},
      Track{.name = "Synth", .type = TrackType::instrument},
      Track{.name = "Keys MIDI", .type = TrackType::midi},
      Track{.name = "Lead MIDI", .type = TrackType::midi},
      Track{.name = "Empty", .type = TrackType::routingFolder}};
  const TrackIOByName io = {{"Room", TrackIO{.input = "Room Bus", .output = "Out 1-2"}},
                            {"Overhead", TrackIO{.input = "In 1", .output = "Room Bus"}}};
  // One clip is shared by the tracks that play; the cases depend on whether a track has a clip,
  // not on what is in it.
  const auto clip = varda::protools::SessionClipImport{.fileURL = "/a.wav", .startTime = 0, .duration = 1.0};
  // Tom, Synth and Keys MIDI have no clip; Overhead is not listed at all.
  const std::vector<varda::protools::SessionTrackImport> arrangement = {
      {.name = "Kick", .clips = {clip}},     {.name = "Tom", .clips = {}},
      {.name = "Synth", .clips = {}},        {.name = "Keys MIDI", .clips = {}},
      {.name = "Lead MIDI", .clips = {clip}}};
  const auto names = [](const TrackByTrackPlan& plan) {
    std::vector<std::string> files;
    for (const Track& track : plan.tracks) files.push_back(track.name);
    return files;
  };
  // Every row is typed audio, even for names that are folders or aux inputs in the session. The
  // expected files therefore come out right only if the plan looks up the real type in the
  // session. The names are taken by value because they are moved out.
  const auto rows = [](std::vector<std::string> trackNames) {
    std::vector<Track> tracks;
    for (std::string& name : trackNames) tracks.push_back(Track{.name = std::move(name), .type = TrackType::audio});
    return tracks;
  };
  struct Case {
    const char* name;
    std::vector<std::string> present;
    // False passes a null pointer for the routing, meaning it was not read, so rows are not
    // replaced by the tracks they carry.
    bool routing;
    // False passes a null arrangement. Without it no track can be called clipless, so Tom becomes
    // a file instead of being named.
    bool clips;
    std::vector<std::string> files;
    std::vector<std::string> withoutClips;
  };
  // With Drums, Kick and Tom chosen, the folder expands to Kick and Tom, Kick is listed once
  // although it was reached twice, and Tom goes to withoutClips. Overhead is absent from the
  // arrangement and still gets a file: only a track listed with no clips is left out. If nothing
  // remains to play, the chosen row itself is kept, as with "Empty".
  const std::vector<Case> cases = {
      {"a folder and its tracks", {"Drums", "Kick", "Tom"}, true, true, {"Kick"}, {"Tom"}},
      {"a folder alone stands for its tracks", {"Drums"}, true, true, {"Kick"}, {"Tom"}},
      {"an aux input for the track it takes in", {"Room", "Kick"}, true, true, {"Overhead", "Kick"}, {}},
      {"an instrument track without a clip is named", {"Synth", "Kick"}, true, true, {"Kick"}, {"Synth"}},
      {"a MIDI track without a clip is named", {"Keys MIDI", "Kick"}, true, true, {"Kick"}, {"Keys MIDI"}},
      {"a MIDI track with a clip plays", {"Lead MIDI"}, true, true, {"Lead MIDI"}, {}},
      {"a folder that carries nothing adds nothing", {"Empty", "Kick"}, true, true, {"Kick"}, {}},
      {"nothing that plays: the rows stand", {"Empty"}, true, true, {"Empty"}, {}},
      {"without the routing every row stands", {"Drums", "Kick"}, false, true, {"Drums", "Kick"}, {}},
      {"without the clips every track is kept", {"Drums", "Kick", "Tom"}, true, false, {"Kick", "Tom"}, {}},
  };
  for (const Case& c : cases) {
    const TrackByTrackPlan plan = PrintSourcePlanning::trackByTrack(rows(c.present), session, c.routing ? &io : nullptr,
                                                                    c.clips ? &arrangement : nullptr);
    EXPECT_EQ(names(plan), c.files) << c.name;
    EXPECT_EQ(plan.withoutClips, c.withoutClips) << c.name;
  }
}

TEST(PrintSourcePlanning, SoloRoutingOpensAndClosesClosedFoldersOnce) {
  platform::LogCapture log({.subsystem = std::string(Log::kSubsystem), .category = "automation"});
  platform::VirtualClock clock;
  testsupport::FakePTSLClient client;
  client.onSetTrackOpenState([](const std::vector<std::string>&, bool) {});
  FakeRouteDiscovery discovery;
  discovery.trackIO = {{"Kick", TrackIO{.input = "In 1", .output = "Drums Bus"}}};
  // The virtual clock moves only while the routing is being read, which makes the logged duration
  // exactly 1.500 s.
  discovery.duringTrackIO = [&] { clock.advance(std::chrono::milliseconds(1500)); };

  // Only Drums and Band are both folders and closed. "Open" is already open and must not be closed
  // afterwards, and Kick is closed but is not a folder.
  const std::vector<Track> tracks = {Track{.name = "Drums", .type = TrackType::routingFolder, .isOpen = false},
                                     Track{.name = "Open", .type = TrackType::basicFolder, .isOpen = true},
                                     Track{.name = "Kick", .type = TrackType::audio, .isOpen = false},
                                     Track{.name = "Band", .type = TrackType::basicFolder, .isOpen = false}};
  const TrackIOByName io = PrintSourcePlanning::readSoloRouting(tracks, client, discovery, clock, {});
  EXPECT_EQ(io, discovery.trackIO);
  // Both folders travel in one call each way, in the order of the track list, and the closing call
  // follows the opening one.
  EXPECT_THAT(client.calls(),
              ElementsAre("setTrackOpenState Drums|Band open", "setTrackOpenState Drums|Band closed"));
  EXPECT_THAT(log.messages(),
              ElementsAre("export routing for solo sources: 1 strip(s) read, 2 closed folder(s) opened and closed "
                          "again, 0 hidden track(s) shown and hidden again, in 1.500 s"));

  // With no closed folder in the list, the client must not be called at all.
  testsupport::FakePTSLClient untouched;
  PrintSourcePlanning::readSoloRouting({Track{.name = "Kick"}}, untouched, discovery, clock, {});
  EXPECT_TRUE(untouched.calls().empty());
}

TEST(PrintSourcePlanning, SoloRoutingReadsOnWhenFoldersCannotBeOpenedAndClosesThemAfterAStop) {
  testsupport::FakePTSLClient client;
  std::vector<bool> asked;
  client.onSetTrackOpenState([&](const std::vector<std::string>&, bool open) {
    // Recorded before the throw, so a refused request still shows up in the list.
    asked.push_back(open);
    if (open) throw std::runtime_error("refused");
  });
  FakeRouteDiscovery discovery;
  platform::VirtualClock clock;
  std::stop_source stop;
  // The stop arrives after the folders were asked to open and before they are closed again.
  discovery.duringTrackIO = [&] { stop.request_stop(); };
  const std::vector<Track> tracks = {Track{.name = "Drums", .type = TrackType::routingFolder, .isOpen = false}};
  PrintSourcePlanning::readSoloRouting(tracks, client, discovery, clock, stop.get_token());
  EXPECT_EQ(discovery.trackIOReads, 1);
  // The close request is expected although opening was refused and the token has been stopped;
  // making the clean-up depend on either would drop the second entry.
  EXPECT_EQ(asked, (std::vector<bool>{true, false}));
}

TEST(PrintSourcePlanning, SessionDefaultSourceIsReadOncePerRun) {
  platform::LogCapture log({.subsystem = std::string(Log::kSubsystem), .category = "automation"});
  FakeRouteDiscovery discovery;
  // Only the third path qualifies: the first is mapped but is an output, and the second is a bus
  // whose mapping reads "Path N/A".
  discovery.catalogue = {sourceRoute("Out 1-2 Inactive.", RouteOutputType::output, "Analog 1-2"),
                         sourceRoute("Dead", RouteOutputType::bus, "Path N/A"),
                         sourceRoute("Mix Bus", RouteOutputType::bus, "Analog 3-4")};
  SessionDefaultMixSource source(discovery);
  // Constructing the source reads nothing; the catalogue is fetched by the first get().
  EXPECT_FALSE(source.wasRead());
  const std::optional<ExportSource> first = source.get({});
  ASSERT_TRUE(first);
  EXPECT_EQ(describe({*first}), "bus:Mix Bus;");
  EXPECT_EQ(describe({*source.get({})}), "bus:Mix Bus;");
  EXPECT_EQ(discovery.catalogueReads, 1);
  // One message after two get() calls: the line is logged with the reading, not with each answer.
  EXPECT_THAT(log.messages(), ElementsAre("export: session default mix source 'Mix Bus' (mapped to 'Analog 3-4')"));

  FakeRouteDiscovery empty;
  // The lower-case spelling has to count as unmapped as well.
  empty.catalogue = {sourceRoute("Dead", RouteOutputType::bus, "path n/a")};
  SessionDefaultMixSource none(empty);
  EXPECT_EQ(none.get({}), std::nullopt);
  EXPECT_EQ(none.get({}), std::nullopt);
  // Finding no source is remembered too, so the second get() does not read the catalogue again.
  EXPECT_EQ(empty.catalogueReads, 1);
  // The capture still holds the message from the first source, so only the latest one is checked.
  EXPECT_THAT(log.messages().back(),
              HasSubstr("export: no bus in I/O Setup is mapped to a real output (1 path(s) read) \u2014 prints "
                        "without a mix source will be skipped"));
}

}  // namespace
}  // namespace orvin2
