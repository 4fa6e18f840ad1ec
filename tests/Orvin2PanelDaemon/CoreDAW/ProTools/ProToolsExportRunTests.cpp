// The export job and its run: against the workstation stand-in over real gRPC for every scripting
// read (session info, track list, memory locations, the session-info text), with a fake route
// discovery for the Edit window and I/O Setup readings and a scripted bouncer that delivers real
// files into the final folder, or fails as a bounce would.
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsAutomation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ExportRecovery.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsExportRun.h"
#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Logging/LogCapture.h"
#include "StandIns/ProTools/ProToolsStandIn.h"
#include "VardaProToolsKit/Client/GRPCChannelPTSLTransport.h"
#include "VardaProToolsKit/Client/GRPCPTSLClient.h"
#include "VardaProToolsKit/Errors/PTSLError.h"
#include "tests/Orvin2PanelDaemon/CoreAutomation/AutomationHarness.h"
#include "tests/StandIns/ProTools/WavFiles.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

using namespace std::chrono_literals;
using testsupport::automationLog;
using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using varda::protools::ExportSource;
using varda::protools::PTSLError;
using varda::protools::Track;
using SourceType = varda::protools::PTSLExportSourceType;

// --- Collaborators

class FakeRouteDiscovery final : public DAWRouteDiscovery {
 public:
  // Names handed out as the Edit window's outputs. The run matches wanted mix sources against
  // them, and they appear in the log as the pool, so a source left out here counts as not assigned
  // to any track.
  std::vector<RouteOutput> editWindowRoutes;
  // The full I/O Setup reading, from which the session's default source is taken. An entry whose
  // mappedOutput is "Out 1-2", such as the bus "Mix 1-2", makes that bus the default, while a bus
  // mapped to nothing leaves the run without one.
  std::vector<RouteOutput> catalogue;
  TrackIOByName trackIO;
  // Lets tests prove that the catalogue is read once and then reused, however many prints or
  // fallbacks need it.
  int catalogueReads = 0;

  // Ignores the stop token, as the other readings here do, so a cancelled run in these tests is
  // stopped by the job or the bouncer and not by route discovery.
  std::vector<RouteOutput> discoverRoutes(std::stop_token) override { return editWindowRoutes; }
  RouteDiscoveryReading<std::vector<RouteOutput>> discoverAllRoutes(std::stop_token) override {
    ++catalogueReads;
    return {.value = catalogue};
  }
  // Folder inputs are left empty here, so a test that needs a routing folder's input gives it
  // through trackIO, as the "Drums" entry in arrangeRoutedSession does.
  RouteDiscoveryReading<FolderInputs> routingFolderInputsReading(std::stop_token) override { return {}; }
  RouteDiscoveryReading<TrackIOByName> trackIOReading(std::stop_token) override { return {.value = trackIO}; }
};

std::string extensionOf(AudioFormat format) {
  switch (format) {
    case AudioFormat::wav: return ".wav";
    case AudioFormat::aiff: return ".aiff";
    case AudioFormat::mp3: return ".mp3";
  }
  // Reached only for a value outside the three enumerators. The switch has no default, so a
  // compiler can still warn when a new format is added without its extension.
  return ".wav";
}

// Delivers each bounce as a small file in the final folder, unless `script` answers the call
// itself (returning notes or throwing as a failed bounce would).
class ScriptedBouncer final : public ProToolsIsolatedBouncing {
 public:
  // Called with the request and its zero-based call number. Returning nullopt falls through to the
  // default delivery. Returning a vector, even an empty one, answers the call, and then the script
  // must have written the file itself. An exception leaves bounce() as a failed or cancelled
  // bounce would.
  std::function<std::optional<std::vector<std::string>>(const IsolatedBounceRequest&, std::size_t call)> script;
  // Holds refused and cancelled calls as well as delivered ones, because bounce() records before
  // it runs the script. Its size is therefore the number of attempts, not the number of files.
  std::vector<IsolatedBounceRequest> requests;
  int runs = 0;

  // Static so that a script can deliver the default file after doing its own work. The final
  // folder must already exist, because opening an ofstream does not create directories. The four
  // bytes are not a playable file, so the test that listens for silence writes real WAV data
  // instead.
  static void deliver(const IsolatedBounceRequest& request) {
    std::ofstream(request.finalDirectory / (request.fileName + extensionOf(request.format.audioFormat))) << "RIFF";
  }
  void beginRun() override { ++runs; }
  std::vector<std::string> bounce(const IsolatedBounceRequest& request, std::stop_token) override {
    // Recorded before the script runs, which makes size() - 1 the index of this very call: 0 for
    // the first, 1 for the second.
    requests.push_back(request);
    if (script) {
      // Tests whether the optional is engaged, not whether the notes are empty, so an empty vector
      // still suppresses the default delivery below.
      if (auto answer = script(request, requests.size() - 1)) return *answer;
    }
    deliver(request);
    return {};
  }
  // Base names without extension, in the order the run asked for them, with retries included.
  std::vector<std::string> fileNames() const {
    std::vector<std::string> names;
    for (const auto& request : requests) names.push_back(request.fileName);
    return names;
  }
};

Track track(std::string name, varda::protools::TrackType type = varda::protools::TrackType::audio) {
  Track t;
  t.name = std::move(name);
  t.type = type;
  return t;
}

// Builds a print whose tracks are known by name alone. With individualTracks set, the run bounces
// one file per track; otherwise all the tracks go into one. The index is left for exportOf to
// number.
Print print(std::string name, std::vector<std::string> trackNames = {}, bool individualTracks = false) {
  Print p;
  p.name = std::move(name);
  for (auto& trackName : trackNames) p.tracks.push_back(track(std::move(trackName)));
  p.format.individualTracks = individualTracks;
  return p;
}

MultipleAudioFormat audioFormat(AudioFormat kind, std::int64_t rate, std::int64_t depth, bool mp3 = false) {
  MultipleAudioFormat format;
  format.audioFormat = kind;
  format.sampleRate = rate;
  format.bitDepth = depth;
  format.includeMp3 = mp3;
  return format;
}

// Baseline job: one WAV format at 48 kHz and 24 bit, no master, and the session folder as the
// destination. Tests change it afterwards. Filling multipleAudioFormats replaces the single
// format, and resetting routeOutput makes the run look for a default source.
ExportData exportOf(std::vector<Print> prints) {
  ExportData data;
  data.includeMaster = false;
  data.audioFormat = AudioFormat::wav;
  data.sampleRate = 48000;
  data.bitDepth = 24;
  // The main output: no Edit-window reading, no default source needed.
  data.routeOutput = RouteOutput{.name = "Out 1-2", .type = RouteOutputType::output, .mappedOutput = std::nullopt};
  // Numbers the prints by position and overwrites any index they had. A test that assigns
  // data.prints later skips this step, so its prints keep the index they were built with.
  for (std::size_t i = 0; i < prints.size(); ++i) prints[i].index = static_cast<std::int64_t>(i);
  data.prints = std::move(prints);
  return data;
}

// Shorthand for a route. Passing nullopt as the type gives an untyped route, which is how these
// tests fill the Edit window; mapped names the output that a bus is assigned to.
RouteOutput exportRoute(std::string name, std::optional<RouteOutputType> type = RouteOutputType::bus,
                  std::optional<std::string> mapped = std::nullopt) {
  return RouteOutput{.name = std::move(name), .type = type, .mappedOutput = std::move(mapped)};
}

// The words "mix source" in this text are what matter: recovery looks for them, in any letter
// case, to tell a refused source from another failure. Rewording the message without them would
// turn the retry into a plain recorded error.
PTSLError mixSourceRefusal(const std::string& name) {
  return PTSLError::commandFailed("Pro Tools rejected an export parameter: Invalid mix source '" + name +
                                  "'. Close any open Pro Tools dialog/window, then try again.");
}

// One stand-in session "Song" with the given tracks, the real scripting client, the fakes.
struct Harness {
  // Starts the server first and the client second, because the client needs the server's port. The
  // arrange callback runs after the named tracks have been added, so it can build on them, and the
  // profile picks which host release is imitated.
  explicit Harness(std::vector<std::string> trackNames = {"Kick", "Snare", "Bass"},
                   const std::function<void(standin::SessionDocument&)>& arrange = {},
                   standin::HostProfile profile = standin::HostProfile::v2025_10_0()) {
    standin::StandInOptions options;
    options.sessionFolder = folder.path() / "Song";
    options.profile = std::move(profile);
    standIn.emplace(std::move(options));
    // Fills the session before the client is created, so the first reading the job makes already
    // sees the tracks.
    standIn->editSession([&](standin::SessionDocument& session) {
      for (const auto& name : trackNames) session.tracks.push_back(standin::StandInTrack{.name = name});
      if (arrange) arrange(session);
    });
    // The channel waits on the virtual clock, so its 30-second connection limit does not have to
    // cost real time. It keeps a plain pointer to that clock, which must therefore outlive the
    // transport and the client that holds it.
    auto transport = std::make_shared<varda::protools::GRPCChannelPTSLTransport>(
        "127.0.0.1", standIn->port(),
        varda::protools::GRPCChannelPTSLTransport::Options{.connectionWaitLimit = 30s, .sleeper = &clock});
    client = std::make_shared<varda::protools::GRPCPTSLClient>("127.0.0.1", standIn->port(), transport, "export",
                                                               varda::protools::PTSLHeaderVersion::current);
  }

  std::filesystem::path bounceFolder() const { return folder.path() / "Song" / "Bounced Files"; }

  // Makes a new job object on each call, but hands it the harness's own fakes. What they record
  // during a run is read from the harness afterwards, so the harness has to outlive the job.
  ProToolsAutomation automation() {
    return ProToolsAutomation({.ptsl = client,
                               .routeDiscovery = routes,
                               .bouncer = bouncer,
                               .clock = clock});
  }
  // Runs a job and appends its progress to reports, which is not cleared between runs. The default
  // token has no stop state, so a run without an explicit token cannot be stopped from outside.
  ExportOutcome run(const ExportData& data, std::stop_token stop = {}) {
    return automation().exportJob(
        data, [this](const ExportProgress& progress) { reports.push_back(progress); }, stop);
  }
  std::vector<std::int64_t> completedCounts() const {
    std::vector<std::int64_t> counts;
    for (const auto& report : reports) counts.push_back(report.completedBounces);
    return counts;
  }

  ::testsupport::TemporaryFolder folder{"orvin-export-run"};
  // Declaration order matters in these members. They are destroyed in reverse, so the client goes
  // before the clock and the server it uses, and the temporary folder goes last, after the server
  // working inside it.
  std::optional<standin::ProToolsStandIn> standIn;
  platform::VirtualClock clock;
  std::shared_ptr<varda::protools::GRPCPTSLClient> client;
  FakeRouteDiscovery routes;
  ScriptedBouncer bouncer;
  std::vector<ExportProgress> reports;
};

// One entry per recorded result, with "<ok>" where there was no error. Skipped prints do not show
// up here, and an empty outcome gives an empty list, which testing::Each accepts; callers
// therefore check the bounces separately.
std::vector<std::string> errorsOf(const ExportOutcome& outcome) {
  std::vector<std::string> errors;
  for (const auto& result : outcome.results) errors.push_back(result.error.value_or("<ok>"));
  return errors;
}

// --- Naming

struct NamingCase {
  const char* label;
  // Applied to a job with a single print "Drums" on the track Kick, just before the run. It may
  // change fields or replace the prints altogether.
  std::function<void(ExportData&)> settings;
  std::vector<std::string> existing;  // files already in the final folder
  // Base names in bounce order, without extension.
  std::vector<std::string> expected;
};
// Found by GoogleTest through argument-dependent lookup. Without it a failure would dump the
// struct's raw bytes instead of the case's label.
void PrintTo(const NamingCase& c, std::ostream* os) { *os << c.label; }

class ExportRunNamingTest : public testing::TestWithParam<NamingCase> {};

TEST_P(ExportRunNamingTest, NamesEveryBounceByTheGrammarAndFreeInBothFolders) {
  const NamingCase& c = GetParam();
  Harness harness;
  ExportData data = exportOf({print("Drums", {"Kick"})});
  c.settings(data);
  std::filesystem::create_directories(harness.bounceFolder());
  // The temporary stream closes at the end of the statement, so each file is on disk before the
  // run looks for taken names.
  for (const auto& name : c.existing) std::ofstream(harness.bounceFolder() / name) << "x";

  const ExportOutcome outcome = harness.run(data);

  // Compares the whole list, so a missing, extra or reordered bounce fails too. It also keeps the
  // check below from passing on an empty outcome.
  EXPECT_EQ(harness.bouncer.fileNames(), c.expected);
  EXPECT_THAT(errorsOf(outcome), testing::Each("<ok>"));
}

// The last argument turns each label into the test's name, so labels must be unique and made of
// letters, digits or underscores. The same holds for the other parameterised suites here.
INSTANTIATE_TEST_SUITE_P(
    Grammar, ExportRunNamingTest,
    testing::Values(
        NamingCase{"workedExample",
                   [](ExportData& d) {
                     // The parts join to "Song" + "_Drums" + "_v2". That name is taken by the
                     // existing WAV, so the first bounce gets "_1". The second format adds its
                     // rate and depth, "_44k_16bit", which is already free and needs no number.
                     d.baseFileName = "Song";
                     d.fileSuffixes = "_v2";
                     d.multipleAudioFormats = {audioFormat(AudioFormat::wav, 48000, 24),
                                               audioFormat(AudioFormat::aiff, 44100, 16)};
                   },
                   {"Song_Drums_v2.wav"},
                   {"Song_Drums_v2_1", "Song_Drums_v2_44k_16bit"}},
        NamingCase{"numberingUsesThePrefixRule",
                   [](ExportData& d) { d.prints[0].name = "Mix"; },
                   {"Mix.wav", "Mix_10.wav"},
                   {"Mix_2"}},
        NamingCase{"titleCasedAppliesToTheWholeName",
                   [](ExportData& d) {
                     d.baseFileName = "Song";
                     d.fileSuffixes = "_v2";
                     // The suffix becomes "_V2", while "44k" and "16bit" start with a digit and
                     // keep their lower-case letters.
                     d.namingStyle = NamingStyle::titleCased;
                     d.multipleAudioFormats = {audioFormat(AudioFormat::wav, 48000, 24),
                                               audioFormat(AudioFormat::aiff, 44100, 16)};
                   },
                   {},
                   {"Song_Drums_V2", "Song_Drums_V2_44k_16bit"}},
        NamingCase{"trackByTrack",
                   [](ExportData& d) { d.prints = {print("Stems", {"Kick", "Snare"}, true)}; },
                   {},
                   {"Stems_Kick", "Stems_Snare"}},
        NamingCase{"unnamedTrackByTrack",
                   [](ExportData& d) { d.prints = {print("", {"Kick", "Snare"}, true)}; },
                   {},
                   {"Kick", "Snare"}},
        NamingCase{"mp3TwinFindsTheFileJustWritten",
                   [](ExportData& d) { d.includeMp3 = true; },
                   {},
                   {"Drums", "Drums_1"}},
        // A print's and a track's names become one path component each, inside the two folders,
        // and never a hidden file.
        NamingCase{"namesThatWouldLeaveTheFolder",
                   [](ExportData& d) {
                     // Each dot or slash that matters turns into an underscore: "../x" has three
                     // such characters and gives "___x", "a/b" gives "a_b", and the leading dot of
                     // ".Mix" gives "_Mix".
                     d.prints = {print("../x", {"Kick"}), print("a/b", {"Kick"}), print(".Mix", {"Kick"})};
                   },
                   {},
                   {"___x", "a_b", "_Mix"}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ExportRunBadInputTests, EveryNameStaysOneComponentInsideTheFinalFolder) {
  Harness harness;
  // Longer than the 255 bytes that common file systems allow for one name, so the run has to
  // shorten it before adding an extension.
  const std::string longName(300, 'n');
  harness.run(exportOf({print("../x", {"Kick"}), print("a/b", {"Kick"}), print(longName, {"Kick"}),
                        print("Fine", {"Kick"})}));

  ASSERT_EQ(harness.bouncer.requests.size(), 4U);
  for (const auto& request : harness.bouncer.requests) {
    const std::filesystem::path name(request.fileName);
    // filename() returns the last path component, so it equals the whole text only when the name
    // holds no separator.
    EXPECT_EQ(name.filename().string(), request.fileName) << request.fileName;
    EXPECT_NE(request.fileName, "..");
    // The extension counts towards the limit: with the four characters of ".wav", the base name
    // may have at most 251.
    EXPECT_LE(request.fileName.size() + std::string_view(".wav").size(), 255U);
  }
  // Everything written landed in the bounce folder, and nothing beside it.
  std::vector<std::string> delivered;
  for (const auto& entry : std::filesystem::directory_iterator(harness.bounceFolder())) {
    delivered.push_back(entry.path().filename().string());
  }
  // Four files for four prints also shows that no two cleaned names collided and overwrote each
  // other.
  EXPECT_EQ(delivered.size(), 4U);
  // Where "../x" would land if it were joined to the bounce folder unchanged.
  EXPECT_FALSE(std::filesystem::exists(harness.folder.path() / "Song" / "x.wav"));
  // The odd names before it did not stop the run: the ordinary print still came last and kept its
  // name.
  EXPECT_EQ(harness.bouncer.requests.back().fileName, "Fine");
}

// --- Mix-source choice

struct MixSourceCase {
  const char* label;
  // The three possible sources, in order of precedence: the print's own, the one inherited from
  // its category, and the one set for the whole export. They differ in what happens when the pool
  // lacks them.
  std::optional<RouteOutput> own;
  std::optional<RouteOutput> inherited;
  std::optional<RouteOutput> exportRoute;
  std::vector<std::string> editWindow;  // outputs the Edit window shows (the pool, when read)
  std::vector<ExportSource> sources;    // what the bounce was asked for; empty: not bounced
  std::vector<std::string> skipped;
  std::vector<std::string> warnings;
  std::string diagnostic;  // the mix-source line; empty: none
};
void PrintTo(const MixSourceCase& c, std::ostream* os) { *os << c.label; }

class ExportRunMixSourceTest : public testing::TestWithParam<MixSourceCase> {};

TEST_P(ExportRunMixSourceTest, ChoosesBySourceOrderAgainstThePool) {
  const MixSourceCase& c = GetParam();
  Harness harness;
  // Untyped on purpose: the Edit window gives names alone, so the type sent with the bounce has to
  // come from the stored source.
  for (const auto& name : c.editWindow) harness.routes.editWindowRoutes.push_back(exportRoute(name, std::nullopt));
  // "Mix 1-2" is mapped to "Out 1-2", which makes the bus, not the output, the session's default
  // source. Cases that fall back therefore expect Bus "Mix 1-2".
  harness.routes.catalogue = {exportRoute("Out 1-2", RouteOutputType::output), exportRoute("Mix 1-2", RouteOutputType::bus, "Out 1-2")};
  Print p = print("Drums", {"Kick"});
  p.routeOutput = c.own;
  p.inheritedSource = c.inherited;
  // The category does not pick the source here; it supplies the name "Percussion" quoted in the
  // log line and the skip text.
  p.categories = {ExportCategory{.categoryName = "Percussion"}};
  ExportData data = exportOf({p});
  // Replaces the main output set by exportOf, with nothing at all in the cases that leave it
  // empty.
  data.routeOutput = c.exportRoute;
  // Capture has to begin before the run, or the mix-source line would already have been written.
  const auto log = automationLog();

  const ExportOutcome outcome = harness.run(data);

  if (c.sources.empty()) {
    EXPECT_THAT(harness.bouncer.requests, IsEmpty());
  } else {
    // An assertion rather than an expectation, because the next line indexes the first request.
    ASSERT_EQ(harness.bouncer.requests.size(), 1U);
    const auto& sent = harness.bouncer.requests[0].sources;
    ASSERT_EQ(sent.size(), c.sources.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
      EXPECT_EQ(sent[i].source_type, c.sources[i].source_type);
      EXPECT_EQ(sent[i].name, c.sources[i].name);
    }
  }
  EXPECT_EQ(outcome.skippedPrints, c.skipped);
  EXPECT_EQ(outcome.warnings, c.warnings);
  if (c.diagnostic.empty()) {
    EXPECT_THAT(log.messages(), Not(Contains(HasSubstr("mix source — category"))));
  } else {
    // Matches a complete message, not a part of it, so any change to the wording or punctuation of
    // the log line shows up here.
    EXPECT_THAT(log.messages(), Contains(c.diagnostic));
  }
}

// An own source is compared without its " Inactive." ending and without regard to case, and the
// pool's spelling is sent: "MIX bus Inactive." becomes "Mix Bus". An own source missing from the
// pool is still bounced as stored. A missing inherited source skips the print, since the main mix
// would otherwise carry the wrong name. A missing export source warns and takes "Mix 1-2", and
// with no source at all the same default is used without a warning.
INSTANTIATE_TEST_SUITE_P(
    RuleA, ExportRunMixSourceTest,
    testing::Values(
        MixSourceCase{"ownSourceTakesThePoolsSpelling", exportRoute("MIX bus Inactive."), std::nullopt, std::nullopt,
                      {"Mix Bus"}, {{SourceType::bus, "Mix Bus"}}, {}, {},
                      "export 'Drums' mix source — category:'Percussion' required stored:'MIX bus Inactive.' "
                      "display:'MIX bus' type:bus wire:[Bus:Mix Bus] pool:[Mix Bus]"},
        MixSourceCase{"ownSourceMissingIsBouncedUnverified", exportRoute("Stems", RouteOutputType::output), std::nullopt,
                      std::nullopt, {"Mix Bus"}, {{SourceType::output, "Stems"}}, {}, {},
                      "export 'Drums' mix source — category:'Percussion' required stored:'Stems' display:'Stems' "
                      "type:out wire:[Output:Stems] pool:[Mix Bus]"},
        MixSourceCase{"inheritedSourceMissingSkips", std::nullopt, exportRoute("Perc Bus"), std::nullopt, {"Mix Bus"}, {},
                      {"Drums — mix source 'Perc Bus' (required by category 'Percussion') is not assigned to any "
                       "track in the session — skipped rather than bouncing the main mix under this name"},
                      {}, ""},
        MixSourceCase{"exportSourceMissingFallsToTheSessionDefault", std::nullopt, std::nullopt, exportRoute("Gone"),
                      {"Mix Bus"}, {{SourceType::bus, "Mix 1-2"}}, {},
                      {"Drums: mix source 'Gone' is not assigned to any track in the session — bounced from the "
                       "session's main output instead"},
                      "export 'Drums' mix source — category:'Percussion' inherited stored:'Gone' display:'Gone' "
                      "type:bus wire:[Bus:Mix 1-2] pool:[Mix Bus]"},
        MixSourceCase{"noSourceAnywhereTakesTheSessionDefault", std::nullopt, std::nullopt, std::nullopt, {},
                      {{SourceType::bus, "Mix 1-2"}}, {}, {},
                      "export 'Drums' mix source — category:'Percussion' inherited stored:'<none>' display:'<none>' "
                      "type:<none> wire:[Bus:Mix 1-2] pool:[]"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ExportRunMixSourceTests, WithoutADefaultSourceEveryUnsourcedPrintIsSkippedAfterOneRead) {
  Harness harness;
  harness.routes.catalogue = {exportRoute("Bus 3", RouteOutputType::bus)};  // mapped to nothing
  ExportData data = exportOf({print("A", {"Kick"}), print("B", {"Snare"})});
  data.routeOutput.reset();

  const ExportOutcome outcome = harness.run(data);

  // Two prints need the default, yet the catalogue is read once: finding nothing is remembered as
  // well as finding something.
  EXPECT_EQ(harness.routes.catalogueReads, 1);
  EXPECT_THAT(outcome.skippedPrints,
              ElementsAre("A — " + std::string(ProToolsExportRun::kNoMixSourceReason),
                          "B — " + std::string(ProToolsExportRun::kNoMixSourceReason)));
  EXPECT_THAT(harness.bouncer.requests, IsEmpty());
}

// --- Progress

// --- The way to the mix source and the silence check

// Kick sits in the routing folder Drums and feeds it through its bus; Snare feeds an aux input;
// Perc's bus reaches nothing; Vox goes straight to the main output.
void arrangeRoutedSession(Harness& harness) {
  harness.standIn->editSession([](standin::SessionDocument& session) {
    // Drops whatever tracks the harness was built with, so the positions used below are known.
    session.tracks.clear();
    session.tracks.push_back(standin::StandInTrack{.name = "Drums", .type = "TT_RoutingFolder"});
    for (const char* name : {"Kick", "Snare", "Perc", "Vox"}) session.tracks.push_back(standin::StandInTrack{.name = name});
    // Index 1 is Kick, because the folder was added first at index 0. Inserting a track before it
    // would put the wrong one into the folder.
    session.tracks[1].parent = "Drums";
    session.tracks.push_back(standin::StandInTrack{.name = "Drum Aux", .type = "TT_Aux"});
  });
  // The way is followed by matching an output to another strip's input. Kick's "Drums Bus" is the
  // input of Drums, which goes on to "Out 1-2"; Snare's "Aux Bus" is the input of Drum Aux, which
  // does the same. No input carries "Lost Bus", so Perc's way ends there.
  harness.routes.trackIO = {{"Drums", TrackIO{.input = "Drums Bus", .output = "Out 1-2"}},
                            {"Kick", TrackIO{.input = "In 1", .output = "Drums Bus"}},
                            {"Snare", TrackIO{.input = "In 2", .output = "Aux Bus"}},
                            {"Perc", TrackIO{.input = "In 3", .output = "Lost Bus"}},
                            {"Vox", TrackIO{.input = "In 4", .output = "Out 1-2"}},
                            {"Drum Aux", TrackIO{.input = "Aux Bus", .output = "Out 1-2"}}};
}

TEST(ExportRunSoloPathTests, SoloBouncesSoloTheWayToTheMixSourceAndATrackThatCannotReachItIsNamedOnce) {
  Harness harness(std::vector<std::string>{});
  arrangeRoutedSession(harness);
  Print kit = print("Kit", {"Kick", "Snare"});
  Print stems = print("Stems", {"Kick", "Perc", "Vox"}, true);
  Print noKick = print("No Kick", {"Kick"});
  // With these two settings the print mutes its track instead of soloing it. The other tracks stay
  // audible, so no way has to be opened and its path is expected to be empty.
  noKick.isSetSoloExport = false;
  noKick.mode = Mode::mute;
  ExportData data = exportOf({kit, stems, noKick});
  data.multipleAudioFormats = {audioFormat(AudioFormat::wav, 48000, 24), audioFormat(AudioFormat::aiff, 44100, 16)};
  const auto log = automationLog();

  const ExportOutcome outcome = harness.run(data);

  std::vector<std::string> units;
  // Flattens each request into one line, so a mismatch in name, mode, isolated tracks or path can
  // be read at a glance in the failure text.
  for (const auto& request : harness.bouncer.requests) {
    std::string unit = request.fileName + (request.useSolo ? " solo [" : " mute [");
    for (const auto& name : request.isolate) unit += name + ";";
    unit += "] via [";
    for (const auto& name : request.path) unit += name + ";";
    units.push_back(unit + "]");
  }
  // A print finishes all its tracks in one format before it starts the next. The empty path means
  // two different things here: Vox already feeds "Out 1-2" directly, while Perc has no way to it.
  // Only the warning below tells them apart.
  EXPECT_THAT(units, ElementsAre("Kit solo [Kick;Snare;] via [Drums;Drum Aux;]",
                                 "Kit_44k_16bit solo [Kick;Snare;] via [Drums;Drum Aux;]",
                                 "Stems_Kick solo [Kick;] via [Drums;]", "Stems_Perc solo [Perc;] via []",
                                 "Stems_Vox solo [Vox;] via []", "Stems_Kick_44k_16bit solo [Kick;] via [Drums;]",
                                 "Stems_Perc_44k_16bit solo [Perc;] via []", "Stems_Vox_44k_16bit solo [Vox;] via []",
                                 "No Kick mute [Kick;] via []", "No Kick_44k_16bit mute [Kick;] via []"));
  // Perc is bounced twice, once per format, but the warning belongs to the print and its track and
  // appears once.
  EXPECT_THAT(outcome.warnings,
              ElementsAre("Stems: Perc is routed to Lost Bus, which no aux input or folder takes on to Out 1-2 "
                          "\u2014 it won't be heard in this print"));
  EXPECT_THAT(log.messages(), Contains("export 'Kit' WAV 48k/24b: soloing [Kick, Snare] with their way to Out 1-2 "
                                       "[Drums, Drum Aux]"));
}

// An aux input whose strip could not be read (a hidden one that could not be shown, say) may be
// where Perc's bus goes on: Perc is not said to reach nothing, only that its way could not be read.
TEST(ExportRunSoloPathTests, ABusIsSaidToReachNothingOnlyWhenEveryAuxAndFolderWasRead) {
  Harness harness(std::vector<std::string>{});
  arrangeRoutedSession(harness);
  // The track itself stays in the session as an aux input; only its input and output reading is
  // gone. The run can thus tell that a strip exists which it knows nothing about.
  harness.routes.trackIO.erase("Drum Aux");
  ExportData data = exportOf({print("Stems", {"Perc"}, true)});
  data.multipleAudioFormats = {audioFormat(AudioFormat::wav, 48000, 24)};

  const ExportOutcome outcome = harness.run(data);

  EXPECT_THAT(outcome.warnings,
              ElementsAre("Stems: Perc is routed to Lost Bus" + std::string(ProToolsExportRun::kUnreadWayNote) +
                          "Drum Aux" + std::string(ProToolsExportRun::kUnreadWayEnd)));
  // A way that could not be read is not proof of silence, so it must stay out of the count of
  // prints that won't be heard.
  EXPECT_EQ(outcome.unheardWarnings(), 0);
}

TEST(ExportRunSilenceTests, ASilentDeliveryIsWarnedAboutOnlyWhenItsTracksPlayInItsRange) {
  Harness harness({"Kick", "Snare", "Pad"});
  // Kick and Snare play the first second of the session; Pad has no clip.
  harness.standIn->editSession([&](standin::SessionDocument& session) {
    // 48000 frames at 48 kHz make exactly one second, and the same number is repeated as the
    // file's length and the clip's end. The clip finds its audio through fileId and its track by
    // name, so the three ids must agree.
    for (const char* name : {"Kick", "Snare"}) {
      const auto file = session.audioFolder() / (std::string(name) + ".wav");
      std::filesystem::create_directories(file.parent_path());
      standin::testing::writeWav(file, 48000, 1, 48000, 0.25f);
      session.files.push_back(standin::StandInAudioFile{.id = name, .path = file, .frames = 48000});
      session.clips.push_back(standin::StandInClip{
          .id = name, .name = name, .fileId = name, .track = name, .start = 0, .sourceEnd = 48000});
    }
  });
  // Kick's bounce comes out silent, Snare's holds its sound; Pad's is silent and Pad plays nothing;
  // Late's range starts after the clips end.
  harness.bouncer.script = [](const IsolatedBounceRequest& request, std::size_t) -> std::optional<std::vector<std::string>> {
    // Decided by the isolated track and not by the call number, so a print's WAV and MP3 bounces
    // get the same answer.
    const bool sounding = request.isolate == std::vector<std::string>{"Snare"};
    standin::testing::writeWav(request.finalDirectory / (request.fileName + extensionOf(request.format.audioFormat)),
                               request.format.sampleRate, 2, 4800, sounding ? 0.5f : 0.0f);
    // An engaged but empty answer. With nullopt the bouncer would go on to its default delivery
    // and replace this audio with its four bytes.
    return std::vector<std::string>{};
  };
  Print late = print("Late", {"Kick"});
  // Runs from second 2 to second 3, while Kick's clip ends at second 1. A silent file is right for
  // this range even though the track does have audio elsewhere.
  late.startTime = "0:02.000";
  late.stopTime = "0:03.000";
  ExportData data = exportOf({print("Kick", {"Kick"}), print("Snare", {"Snare"}), print("Pad", {"Pad"}), late});
  data.timelineRecall = true;
  // The last argument asks for an MP3 beside the WAV, so each print delivers two files and each
  // file is checked on its own.
  data.multipleAudioFormats = {audioFormat(AudioFormat::wav, 48000, 24, true)};
  const auto log = automationLog();

  const ExportOutcome outcome = harness.run(data);

  // One silent print gives two warnings, one per file. Snare has sound, Pad has no clip, and Late
  // lies after the clips, so none of them is mentioned.
  EXPECT_THAT(outcome.warnings,
              ElementsAre("Kick (WAV 48k/24b): the bounce is silent \u2014 check the tracks' routing to Out 1-2",
                          "Kick (MP3 48k/24b): the bounce is silent \u2014 check the tracks' routing to Out 1-2"));
  // Silence is a warning and not a failure: every result is still recorded without an error.
  EXPECT_THAT(errorsOf(outcome), Not(Contains(Not("<ok>"))));
  EXPECT_THAT(log.messages(), Contains("export bounce 'Pad': silent, and none of its tracks plays in its range"));
}

TEST(ExportRunProgressTests, CountsEveryPlannedBounceOnceAcrossSkipsAndMissingTracks) {
  Harness harness;
  Print gone = print("Gone", {"Nope"});
  Print partial = print("Stems", {"Kick", "Missing", "Snare"}, true);
  Print fine = print("Fine", {"Bass"});
  ExportData data = exportOf({gone, partial, fine});
  data.multipleAudioFormats = {audioFormat(AudioFormat::wav, 48000, 24), audioFormat(AudioFormat::aiff, 44100, 16)};
  data.routeOutput = exportRoute("Out 1-2", RouteOutputType::output);

  const ExportOutcome outcome = harness.run(data);

  // Planned bounces count before anything is skipped: Gone has one mix in two formats, Stems three
  // tracks in two formats, and Fine one mix in two formats, ten in all.
  EXPECT_EQ(outcome.requestedBounces, 2 + 6 + 2);
  // Gone is skipped (2); Stems' missing track is counted at once (2), then its 4 bounces; Fine's 2.
  EXPECT_EQ(harness.completedCounts(),
            (std::vector<std::int64_t>{2, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10}));
  for (const auto& report : harness.reports) EXPECT_EQ(report.totalBounces, 10);
  // The first report comes from a skipped print, which has no format under way. The third is the
  // start of the first real bounce and names its format.
  EXPECT_EQ(harness.reports.front().currentFormat, "");
  EXPECT_EQ(harness.reports[2].currentFormat, "WAV 48k/24b");
  // The index counts from zero, so the last of three prints is 2.
  EXPECT_EQ(harness.reports.back().printIndex, 2);
  EXPECT_EQ(harness.reports.back().printCount, 3);
  EXPECT_EQ(outcome.skippedPrints, std::vector<std::string>{"Gone — none of its 1 track(s) are in the open session"});
}

TEST(ExportRunProgressTests, ACancelledRunDropsItsOutcomeAndKeepsWhatWasDelivered) {
  Harness harness;
  std::stop_source stop;
  harness.bouncer.script = [&](const IsolatedBounceRequest& request, std::size_t call)
      -> std::optional<std::vector<std::string>> {
    // The stop arrives while the second bounce is in progress, and the file is still delivered.
    // The run must notice the request afterwards and not begin C.
    if (call == 1) stop.request_stop();  // the second bounce completes while the job is being stopped
    ScriptedBouncer::deliver(request);
    return std::vector<std::string>{};
  };
  ExportData data = exportOf({print("A", {"Kick"}), print("B", {"Snare"}), print("C", {"Bass"})});
  data.routeOutput = exportRoute("Out 1-2", RouteOutputType::output);

  // Cancelling ends in an exception, so the caller gets no outcome; the files and progress reports
  // are the only traces left to check.
  EXPECT_THROW(harness.run(data, stop.get_token()), platform::CancellationError);

  EXPECT_EQ(harness.bouncer.requests.size(), 2U);
  EXPECT_TRUE(std::filesystem::exists(harness.bounceFolder() / "A.wav"));
  EXPECT_TRUE(std::filesystem::exists(harness.bounceFolder() / "B.wav"));
  const auto counts = harness.completedCounts();
  EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
  // Progress must not claim the full three bounces when C was not made.
  EXPECT_LT(counts.back(), 3);
}

TEST(ExportRunProgressTests, ACancelledBounceEndsTheRunWithoutARecord) {
  Harness harness;
  harness.bouncer.script = [](const IsolatedBounceRequest&, std::size_t) -> std::optional<std::vector<std::string>> {
    throw platform::CancellationError();
  };
  const auto log = automationLog();
  ExportData data = exportOf({print("A", {"Kick"})});
  data.routeOutput = exportRoute("Out 1-2", RouteOutputType::output);

  // No stop was requested here; the exception thrown by the bouncer ends the run by itself. It
  // must pass through the failure handling untouched, or a cancelled bounce would be logged and
  // recorded as an error.
  EXPECT_THROW(harness.run(data), platform::CancellationError);
  EXPECT_THAT(log.messages(), Not(Contains(HasSubstr("failed"))));
}

// --- Failures, retry and fallback

struct RecoveryCase {
  const char* label;
  // When set, the print insists on this source and gets no fallback to the main output. When
  // empty, the print uses the export's source of the same name, for which the fallback is allowed.
  std::optional<RouteOutput> own;
  // Per call: nothing delivers, a text throws that PTSLError::commandFailed.
  std::vector<std::optional<std::string>> answers;
  std::vector<std::vector<ExportSource>> asked;  // the sources of each bounce call
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
  std::string logLine;
};
void PrintTo(const RecoveryCase& c, std::ostream* os) { *os << c.label; }

class ExportRunRecoveryTest : public testing::TestWithParam<RecoveryCase> {};

TEST_P(ExportRunRecoveryTest, RetriesTheOtherTypeThenTheMainOutputAndRecordsTheFirstError) {
  const RecoveryCase& c = GetParam();
  Harness harness;
  harness.routes.catalogue = {exportRoute("Mix 1-2", RouteOutputType::bus, "Out 1-2")};
  // The source is present in the pool, so choosing it succeeds and the refusal comes from the
  // bounce itself. Without this entry the default would be taken before any retry could be seen.
  harness.routes.editWindowRoutes = {exportRoute("Stem Bus", std::nullopt)};
  harness.bouncer.script = [&](const IsolatedBounceRequest& request,
                               std::size_t call) -> std::optional<std::vector<std::string>> {
    if (call < c.answers.size() && c.answers[call]) throw PTSLError::commandFailed(*c.answers[call]);
    ScriptedBouncer::deliver(request);
    // The note must come back as a warning prefixed with the print and format, which shows that
    // notes from a retried bounce are kept.
    return std::vector<std::string>{"note"};
  };
  Print p = print("Drums", {"Kick"});
  p.routeOutput = c.own;
  ExportData data = exportOf({p});
  data.routeOutput = exportRoute("Stem Bus");
  const auto log = automationLog();

  const ExportOutcome outcome = harness.run(data);

  // Both sides are turned into pairs of type and name, which compare with == and can be printed by
  // the test framework.
  std::vector<std::vector<std::pair<SourceType, std::string>>> asked;
  for (const auto& request : harness.bouncer.requests) {
    asked.emplace_back();
    for (const auto& source : request.sources) asked.back().emplace_back(source.source_type, source.name);
  }
  std::vector<std::vector<std::pair<SourceType, std::string>>> expected;
  for (const auto& sources : c.asked) {
    expected.emplace_back();
    for (const auto& source : sources) expected.back().emplace_back(source.source_type, source.name);
  }
  EXPECT_EQ(asked, expected);
  EXPECT_EQ(errorsOf(outcome), c.errors);
  EXPECT_EQ(outcome.warnings, c.warnings);
  EXPECT_THAT(log.messages(), Contains(c.logLine));
  // However many attempts were needed, and whether or not they succeeded, the planned bounce
  // counts once.
  EXPECT_EQ(harness.completedCounts().back(), 1);
}

// Contains "mix source", so it sets off the retry with the other type. The text below does not,
// and a failure with it is recorded at once.
const std::string kRefused = "Invalid mix source 'Stem Bus' (Bus)";
const std::string kOther = "disk full";

// Attempts run bus "Stem Bus", then output "Stem Bus", then the main output's bus "Mix 1-2", the
// last for an export-wide source alone. If none works, the first error is kept: in
// failedFallbackRecordsTheFirstError the calls fail with the refusal, "disk full" and "disk full",
// and the refusal is recorded, since it names the cause and the later ones follow from the
// attempts to recover.
INSTANTIATE_TEST_SUITE_P(
    Recovery, ExportRunRecoveryTest,
    testing::Values(
        RecoveryCase{"swappedTypeSucceeds", exportRoute("Stem Bus"), {kRefused},
                     {{{SourceType::bus, "Stem Bus"}}, {{SourceType::output, "Stem Bus"}}}, {"<ok>"},
                     {"Drums (WAV 48k/24b): note"},
                     "export bounce 'Drums': mix source 'Stem Bus' refused as bus — succeeded as output (the I/O "
                     "Setup tab typed it wrong)"},
        RecoveryCase{"retryFailsOwnSourceRecordsTheFirstError", exportRoute("Stem Bus"), {kRefused, kOther},
                     {{{SourceType::bus, "Stem Bus"}}, {{SourceType::output, "Stem Bus"}}},
                     {"commandFailed(\"" + kRefused + "\")"}, {},
                     "export bounce 'Drums' failed: commandFailed(\"" + kRefused + "\")"},
        RecoveryCase{"notAMixSourceFailureIsRecordedAtOnce", exportRoute("Stem Bus"), {kOther},
                     {{{SourceType::bus, "Stem Bus"}}}, {"commandFailed(\"disk full\")"}, {},
                     "export bounce 'Drums' failed: commandFailed(\"disk full\")"},
        RecoveryCase{"exportSourceFallsBackToTheMainOutput", std::nullopt, {kRefused, kRefused},
                     {{{SourceType::bus, "Stem Bus"}}, {{SourceType::output, "Stem Bus"}}, {{SourceType::bus, "Mix 1-2"}}},
                     {"<ok>"},
                     {"Drums (WAV 48k/24b): note",
                      "Drums (WAV 48k/24b): mix source 'Stem Bus' not in the session — bounced from 'Mix 1-2', the "
                      "session's main output"},
                     "export bounce 'Drums': mix source 'Stem Bus' not in session — bounced 'Mix 1-2', the session's "
                     "main output instead"},
        RecoveryCase{"failedFallbackRecordsTheFirstError", std::nullopt, {kRefused, kOther, kOther},
                     {{{SourceType::bus, "Stem Bus"}}, {{SourceType::output, "Stem Bus"}}, {{SourceType::bus, "Mix 1-2"}}},
                     {"commandFailed(\"" + kRefused + "\")"}, {},
                     "export bounce 'Drums' failed: commandFailed(\"" + kRefused + "\")"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ExportRunRecoveryTests, TheMainOutputWarningIsWrittenOncePerPrintAndFormat) {
  Harness harness;
  harness.routes.catalogue = {exportRoute("Mix 1-2", RouteOutputType::bus, "Out 1-2")};
  harness.routes.editWindowRoutes = {exportRoute("Stem Bus", std::nullopt)};
  harness.bouncer.script = [](const IsolatedBounceRequest& request,
                              std::size_t) -> std::optional<std::vector<std::string>> {
    // Refuses by name, whichever type is asked for, so the test does not depend on how many
    // attempts the run makes for each track.
    if (request.sources.front().name == "Stem Bus") throw mixSourceRefusal("Stem Bus");
    ScriptedBouncer::deliver(request);
    return std::vector<std::string>{};
  };
  ExportData data = exportOf({print("Stems", {"Kick", "Snare", "Bass"}, true)});
  data.routeOutput = exportRoute("Stem Bus");
  data.multipleAudioFormats = {audioFormat(AudioFormat::wav, 48000, 24), audioFormat(AudioFormat::aiff, 44100, 16)};

  const ExportOutcome outcome = harness.run(data);

  EXPECT_THAT(errorsOf(outcome), testing::Each("<ok>"));
  // Three tracks in two formats make six results, all of them from the main output, yet just two
  // warnings follow: one per format, not one per track.
  EXPECT_EQ(outcome.results.size(), 6U);
  EXPECT_EQ(outcome.warnings,
            (std::vector<std::string>{
                "Stems (WAV 48k/24b): mix source 'Stem Bus' not in the session — bounced from 'Mix 1-2', the "
                "session's main output",
                "Stems (AIFF 44k/16b): mix source 'Stem Bus' not in the session — bounced from 'Mix 1-2', the "
                "session's main output"}));
  // The main output is looked up for the first fallback and reused for the rest.
  EXPECT_EQ(harness.routes.catalogueReads, 1);
}

TEST(ExportRecoveryTests, ErrorTextsAndTheFallbackChoice) {
  // The parameter is taken by value with its own type, so make_exception_ptr stores the exact
  // error class and errorText can tell the kinds apart.
  const auto text = [](auto error) { return ExportRecovery::errorText(std::make_exception_ptr(error)); };
  EXPECT_EQ(text(CoreError::automationFailed("Bounce file never settled: Mix")),
            "Automation failed: Bounce file never settled: Mix");
  // Quotes, the backslash and the line break are escaped, so an error text always fits on one
  // line. Other exceptions, as in the next check, give their plain what() text.
  EXPECT_EQ(text(PTSLError::commandFailed("say \"hi\"\\\n")), R"(commandFailed("say \"hi\"\\\n"))");
  EXPECT_EQ(text(std::runtime_error("plain")), "plain");
  for (const char* words : {"MIX SOURCE refused", "could not set Mix Source pop-up"}) {
    EXPECT_TRUE(ExportRecovery::mentionsMixSource(words)) << words;
  }
  // The match ignores case but needs the two words with a space between them.
  for (const char* words : {"mix-source", "mixsource"}) EXPECT_FALSE(ExportRecovery::mentionsMixSource(words)) << words;
  // The swap is not symmetrical: bus becomes output, and every other type listed becomes bus.
  // Swapping twice restores bus and output, but turns physicalOut and renderer into output.
  EXPECT_EQ(ExportRecovery::swappedType(SourceType::bus), SourceType::output);
  for (const SourceType type : {SourceType::output, SourceType::physicalOut, SourceType::renderer}) {
    EXPECT_EQ(ExportRecovery::swappedType(type), SourceType::bus);
  }
  const ExportSource mix{SourceType::bus, "mix 1-2"};
  // The main output counts as already tried when the names match, whatever the letter case or
  // type, since another attempt would meet the same refusal. With nothing tried it is offered, and
  // a source without a name is not.
  EXPECT_FALSE(ExportRecovery::mainOutputFallbackSources(mix, {{SourceType::output, "Mix 1-2"}}));
  EXPECT_TRUE(ExportRecovery::mainOutputFallbackSources(mix, {}));
  EXPECT_FALSE(ExportRecovery::mainOutputFallbackSources({SourceType::bus, ""}, {}));
}

// --- The job's entry

TEST(ExportJobEntryTests, FailuresLeaveInTheJobsForm) {
  {
    SCOPED_TRACE("registration refused");
    Harness harness;
    harness.standIn->injectError(varda::protools::PTSLCommand::registerConnection,
                                 R"({"errors":[{"command_error_type":"PT_UnknownError","command_error_message":"no"}]})");
    try {
      // Even a job without prints registers first, so a refused connection is reported rather than
      // hidden behind an empty outcome.
      harness.run(exportOf({}));
      ADD_FAILURE() << "no failure";
    } catch (const CoreError& error) {
      EXPECT_EQ(error.kind(), CoreError::Kind::automationFailed);
      EXPECT_THAT(error.detail(), testing::StartsWith("PTSL connect failed: "));
    }
    // The bouncer's beginRun must not be reached when there is no connection to work with.
    EXPECT_EQ(harness.bouncer.runs, 0);
  }
  {
    SCOPED_TRACE("track list without its list");
    Harness harness;
    // Valid JSON that lacks the expected list, so the error comes from reading the response and
    // not from the call itself.
    harness.standIn->injectBody(varda::protools::PTSLCommand::getTrackList, "{}");
    try {
      harness.run(exportOf({print("A", {"Kick"})}));
      ADD_FAILURE() << "no failure";
    } catch (const CoreError& error) {
      EXPECT_EQ(error.kind(), CoreError::Kind::automationFailed);
      // Once connected, a scripting error is wrapped with "export failed: " before its own text,
      // unlike the "PTSL connect failed: " used while registering.
      EXPECT_EQ(error.detail(), "export failed: commandFailed(\"PTSL GetTrackList response missing 'track_list'\")");
    }
  }
  {
    SCOPED_TRACE("stopped before registering");
    Harness harness;
    std::stop_source stop;
    stop.request_stop();
    // Cancellation keeps its own type and is not wrapped as a CoreError, so callers can tell a
    // stop from a failure.
    EXPECT_THROW(harness.run(exportOf({print("A", {"Kick"})}), stop.get_token()), platform::CancellationError);
  }
}

TEST(ExportJobEntryTests, AnEmptyPrintListGivesAnEmptyOutcomeForTheFinalFolder) {
  Harness harness;
  const ExportOutcome outcome = harness.run(exportOf({}));
  EXPECT_EQ(outcome.requestedBounces, 0);
  EXPECT_THAT(outcome.results, IsEmpty());
  EXPECT_THAT(harness.reports, IsEmpty());
  ASSERT_TRUE(outcome.outputDirectory);
  EXPECT_EQ(*outcome.outputDirectory, platform::FileUrl(harness.bounceFolder()));
  // The job prepares its final folder even when there is nothing to bounce; the test does not
  // create it.
  EXPECT_TRUE(std::filesystem::is_directory(harness.bounceFolder()));
}

// --- Bad input

TEST(ExportRunBadInputTests, AFinalFolderThatIsAFileEndsTheJobBeforeAnyBounce) {
  Harness harness;
  const std::filesystem::path file = harness.folder.path() / "not-a-folder";
  std::ofstream(file) << "x";
  ExportData data = exportOf({print("A", {"Kick"})});
  // With isSessionFolder false, the custom directory is used in place of the session's own bounce
  // folder.
  data.location = ExportLocation{.isSessionFolder = false, .customDirectory = file.string()};
  try {
    harness.run(data);
    ADD_FAILURE() << "no failure";
  } catch (const CoreError& error) {
    // The constant ends with an opening quote before the path, which is why the closing quote is
    // added here.
    EXPECT_EQ(error, CoreError::invalidState(std::string(ProToolsExportRun::kFolderNotAFolder) + file.string() + "'"));
  }
  EXPECT_THAT(harness.bouncer.requests, IsEmpty());
}

TEST(ExportRunBadInputTests, AReadOnlyFinalFolderEndsTheJobBeforeAnyBounce) {
  // Root passes over the permission bits, so the folder would accept files and the refusal could
  // not be seen.
  if (::geteuid() == 0) GTEST_SKIP() << "a read-only folder is writable for root";
  Harness harness;
  ExportData data = exportOf({print("A", {"Kick"})});
  const std::filesystem::path readOnly = harness.folder.path() / "read-only";
  std::filesystem::create_directories(readOnly);
  ::chmod(readOnly.c_str(), 0555);
  data.location = ExportLocation{.isSessionFolder = false, .customDirectory = readOnly.string()};
  // The expected error is caught here, so the line that restores the folder's permissions is still
  // reached.
  try {
    harness.run(data);
    ADD_FAILURE() << "no failure";
  } catch (const CoreError& error) {
    EXPECT_EQ(error.detail(), std::string(ProToolsExportRun::kFolderNotWritable) + readOnly.string() + "'");
  }
  ::chmod(readOnly.c_str(), 0755);
  EXPECT_THAT(harness.bouncer.requests, IsEmpty());
}

TEST(ExportRunBadInputTests, AFormatTheHostRefusesAndAGoneMarkerSpareTheOtherPrints) {
  Harness harness({"Kick", "Snare"}, [](standin::SessionDocument& session) {
    session.memoryLocations.push_back(standin::StandInMemoryLocation{.number = 1, .name = "Verse", .start = 48000});
    session.memoryLocations.push_back(standin::StandInMemoryLocation{.number = 2, .name = "Chorus", .start = 96000});
  });
  const std::string refusal = "Pro Tools rejected an export parameter: Invalid sample rate 22050.";
  harness.bouncer.script = [&](const IsolatedBounceRequest& request,
                               std::size_t) -> std::optional<std::vector<std::string>> {
    // Depends on the format alone, so the same print succeeds at 48000 and fails at 22050.
    if (request.format.sampleRate == 22050) throw PTSLError::commandFailed(refusal);
    ScriptedBouncer::deliver(request);
    return std::vector<std::string>{};
  };
  Print gone = print("Verse", {"Kick"});
  // The session has markers 1 and 2, so the range's start, number 3, cannot be found and the print
  // is skipped before either format is bounced.
  gone.markerRange = MarkerRange{MarkerEndpoint::marker(3, ""), MarkerEndpoint::marker(2, "Chorus")};
  Print marked = print("Hook", {"Snare"});
  marked.markerRange = MarkerRange{MarkerEndpoint::marker(1, "Verse"), MarkerEndpoint::marker(2, "Chorus")};
  ExportData data = exportOf({gone, marked});
  data.routeOutput = exportRoute("Out 1-2", RouteOutputType::output);
  data.multipleAudioFormats = {audioFormat(AudioFormat::wav, 48000, 24), audioFormat(AudioFormat::wav, 22050, 24)};

  const ExportOutcome outcome = harness.run(data);

  EXPECT_EQ(outcome.skippedPrints,
            std::vector<std::string>{"Verse — range start — marker 3 is no longer in this session"});
  // Both entries belong to Hook, one per format. The refusal mentions no mix source, so it is
  // recorded without a retry and the delivered 48 kHz file stays.
  EXPECT_EQ(errorsOf(outcome), (std::vector<std::string>{"<ok>", "commandFailed(\"" + refusal + "\")"}));
  EXPECT_TRUE(std::filesystem::exists(harness.bounceFolder() / "Hook.wav"));
  ASSERT_FALSE(harness.bouncer.requests.empty());
  ASSERT_TRUE(harness.bouncer.requests[0].timeline);
  // Two bounces skipped with the first print and two attempted for the second reach the planned
  // four, so skips and failures count as done.
  EXPECT_EQ(harness.completedCounts().back(), outcome.requestedBounces);
}

// A range whose ends stay in two notations (bars and beats are not converted) is refused before
// any bounce where the host needs one notation, and sent as it is to a host that takes both.
TEST(ExportRunBadInputTests, ARangeInTwoNotationsIsSkippedBeforeItsBouncesOnAHostThatNeedsOne) {
  // The same job runs against both hosts, so the difference in outcome comes from the host profile
  // alone.
  for (const bool olderHost : {true, false}) {
    SCOPED_TRACE(olderHost ? "2024.10" : "2025.10");
    Harness harness({"Kick", "Snare"}, {},
                    olderHost ? standin::HostProfile::v2024_10() : standin::HostProfile::v2025_10_0());
    Print mixed = print("Intro", {"Kick"});
    // Bars and beats at the start against minutes and seconds at the end. The second print uses
    // one notation throughout, to show that its neighbour's refusal does not affect it.
    mixed.startTime = "1|1|000";
    mixed.stopTime = "0:02.000";
    Print plain = print("Verse", {"Snare"});
    plain.startTime = "0:01.000";
    plain.stopTime = "0:02.000";
    ExportData data = exportOf({mixed, plain});
    data.timelineRecall = true;

    const ExportOutcome outcome = harness.run(data);

    std::vector<std::string> bounced;
    for (const auto& request : harness.bouncer.requests) bounced.push_back(request.fileName);
    if (olderHost) {
      EXPECT_EQ(outcome.skippedPrints,
                std::vector<std::string>{"Intro \u2014 its range is written in two notations (1|1|000 \u2192 "
                                         "0:02.000), which this Pro Tools can\u2019t bounce \u2014 give both ends in "
                                         "one notation (bars and beats can\u2019t be converted)"});
      EXPECT_EQ(bounced, std::vector<std::string>{"Verse"});
    } else {
      EXPECT_TRUE(outcome.skippedPrints.empty());
      EXPECT_EQ(bounced, (std::vector<std::string>{"Intro", "Verse"}));
      ASSERT_TRUE(harness.bouncer.requests.front().timeline);
      // Both ends arrive exactly as written, with no conversion on the way.
      EXPECT_EQ(*harness.bouncer.requests.front().timeline, (BounceTimeline{"1|1|000", "0:02.000"}));
    }
    EXPECT_EQ(harness.completedCounts().back(), outcome.requestedBounces);
  }
}

}  // namespace
}  // namespace orvin2
