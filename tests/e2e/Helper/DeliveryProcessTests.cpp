// Deliveries as a user gets them, end to end: the real orvin2-panel-daemon beside the real
// `protools-standin` program imports four stems of distinct pitch into a new session from the
// stand-in's default template, routed the way the import routes them (each to its category's
// routing folder through that folder's bus), and then exports them: track by track, a solo print of
// two, a ranged solo print and the Master, in WAV 48 kHz/24-bit with its MP3 twin and in AIFF
// 44.1 kHz/16-bit; and a new user's four automatic prints of the default template, as the export
// screen plans them; and the left and right halves of a stereo part, dropped and imported as the
// panel does. Every delivered file is read back and the level at each stem's own frequency
// says which stems it holds, and over which stretch of the session.
//
// Both programs run on the real clock; every wait is for a frame, a file or a process.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "Orvin2PanelUI/CoreManagers/Settings/SettingsManager.h"
#include "Orvin2PanelUI/CoreServices/StereoContent/StereoContentResolver.h"
#include "Orvin2PanelUI/Models/Template/DefaultSessionTemplate.h"
#include "Orvin2PanelUI/Screens/Export/DefaultTemplatePrints.h"
#include "Orvin2PanelUI/Screens/Export/FavoritePrints.h"
#include "Orvin2PanelUI/Screens/Import/ImportPayloadBuilding.h"
#include "Orvin2PanelUI/Screens/Import/ImportRunRules.h"
#include "Orvin2Shared/Models/Import/ImportCategoryDefault.h"
#include "Orvin2Shared/CoreUtils/ImportTempFiles.h"
#include "Orvin2Shared/Models/Import/ImportDestination.h"
#include "Orvin2Shared/Models/Jobs/QueueJobOutcome.h"
#include "Orvin2Shared/PanelWire/PanelOutcomeFrame.h"
#include "Platform/Paths/FileUrl.h"
#include "Platform/Defaults/Defaults.h"
#include "StandIns/ProTools/SessionDocument.h"
#include "VardaProToolsKit/Client/GRPCChannelPTSLTransport.h"
#include "VardaProToolsKit/Client/GRPCPTSLClient.h"
#include "tests/StandIns/ProTools/WavFiles.h"
#include "tests/e2e/Helper/HelperBesideStandIn.h"

namespace orvin2::e2e::delivery {
namespace {

using ::testing::IsEmpty;
using standin::testing::ReadBack;
using standin::testing::readWav;

const fs::path kDefaultTemplate = PROTOOLS_STANDIN_DEFAULT_TEMPLATE;

constexpr int kRate = 48000;
constexpr int kStemSeconds = 3;

// A stem: its name, category, the routing folder of the template it is routed to, its pitch, and
// whether it is silent for its first second (so a file's stretch shows in what it holds).
struct Stem {
  std::string name;
  std::string category;
  std::string folder;
  double hertz;
  bool entersLate = false;
  // The folder's input bus, where the import routes the stem; empty: "<folder> Bus".
  std::string bus;

  std::string routedTo() const { return bus.empty() ? folder + " Bus" : bus; }
};

const std::vector<Stem> kStems{
    {.name = "Kick In", .category = "Drums", .folder = "Drums", .hertz = 110},
    {.name = "Bass Amp", .category = "Bass", .folder = "Bass", .hertz = 247},
    {.name = "Clean Gtr", .category = "Guitars", .folder = "Guitars", .hertz = 523, .entersLate = true},
    {.name = "Lead Vox", .category = "Vocals", .folder = "Vocals", .hertz = 1109, .entersLate = true},
};

// A stem's tone at this level sounds at least this loud in a file that holds it, and a file that
// does not hold it shows less than kAbsent at its frequency.
constexpr double kStemLevel = 0.3;
constexpr double kPresent = 0.1;
constexpr double kAbsent = 0.01;

void writeStem(const fs::path& file, const Stem& stem) {
  std::vector<float> samples(static_cast<std::size_t>(kStemSeconds * kRate));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const bool sounding = !stem.entersLate || i >= static_cast<std::size_t>(kRate);
    samples[i] = sounding ? static_cast<float>(kStemLevel * std::sin(2 * M_PI * stem.hertz * static_cast<double>(i) / kRate))
                          : 0.0f;
  }
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
  SNDFILE* handle = sf_open(file.c_str(), SFM_WRITE, &info);
  ASSERT_NE(handle, nullptr) << sf_strerror(nullptr);
  EXPECT_EQ(sf_writef_float(handle, samples.data(), static_cast<sf_count_t>(samples.size())),
            static_cast<sf_count_t>(samples.size()));
  sf_close(handle);
}

// The amplitude of the tone at `hertz` in the left channel of `file` over [from, to) seconds of the
// file (a single-bin Fourier sum; a stereo file carries a centred mono stem on both sides).
double toneLevel(const ReadBack& file, double hertz, double from, double to) {
  const auto channels = static_cast<std::size_t>(file.info.channels);
  const auto rate = static_cast<double>(file.info.samplerate);
  const auto first = static_cast<std::size_t>(from * rate);
  const auto last = std::min(static_cast<std::size_t>(to * rate), static_cast<std::size_t>(file.info.frames));
  if (channels == 0 || last <= first) return 0;
  double re = 0;
  double im = 0;
  for (std::size_t i = first; i < last; ++i) {
    const double phase = 2 * M_PI * hertz * static_cast<double>(i) / rate;
    re += file.samples[i * channels] * std::cos(phase);
    im += file.samples[i * channels] * std::sin(phase);
  }
  return 2 * std::hypot(re, im) / static_cast<double>(last - first);
}

// Which stems a stretch of a file holds, by the level at each stem's frequency: "Kick In" for a
// stem clearly there, "-Kick In" for one clearly absent, "?Kick In" for anything between.
std::set<std::string> heardIn(const ReadBack& file, double from, double to, const std::vector<Stem>& stems = kStems) {
  std::set<std::string> heard;
  for (const Stem& stem : stems) {
    const double level = toneLevel(file, stem.hertz, from, to);
    heard.insert((level >= kPresent ? "" : level < kAbsent ? "-" : "?") + stem.name);
  }
  return heard;
}

// The expectation heardIn gives when exactly `names` are there.
std::set<std::string> only(const std::set<std::string>& names, const std::vector<Stem>& stems = kStems) {
  std::set<std::string> expected;
  for (const Stem& stem : stems) expected.insert((names.contains(stem.name) ? "" : "-") + stem.name);
  return expected;
}

std::string extensionOf(const std::string& formatLabel) {
  if (formatLabel.starts_with("MP3")) return ".mp3";
  if (formatLabel.starts_with("AIFF")) return ".aiff";
  return ".wav";
}

varda::protools::Track trackNamed(const std::string& name) {
  varda::protools::Track track;
  track.name = name;
  return track;
}

Print soloPrint(std::int64_t index, const std::string& name, const std::vector<std::string>& tracks) {
  Print print;
  print.index = index;
  print.name = name;
  for (const std::string& track : tracks) print.tracks.push_back(trackNamed(track));
  return print;
}

// How a case routes the stems before the export.
struct Routing {
  const char* label;
  bool moveTracks = false;
  // A stem sent straight to the main output instead of its folder.
  std::optional<std::string> straightToOutput;
  // Rows the user made solo-safe after the import.
  std::vector<std::string> soloSafe;
};

void PrintTo(const Routing& routing, std::ostream* os) { *os << routing.label; }

class DeliveryProcess : public HelperBesideStandInTest {
 protected:
  DeliveryProcess() {
    fs::create_directories(base_ / "home" / "Documents");
    setVariable("HOME", (base_ / "home").string());
    fs::create_directories(stems());
    fs::create_directories(base_ / "Sessions");
    fs::create_directories(delivery());
  }

  fs::path stems() const { return base_ / "Stems"; }
  fs::path delivery() const { return base_ / "Delivery"; }

  // The default template as the panel ships it, in resources of the test's own: what a new user's
  // settings name.
  DefaultSessionTemplate shippedDefaultTemplate() const {
    const fs::path shipped = base_ / "Resources" / "DefaultTemplate";
    fs::create_directories(shipped);
    fs::copy_file(kDefaultTemplate, shipped / "Varda_Template.ptx");
    fs::copy_file(ORVIN2_DEFAULT_TEMPLATE_BAKED_READ, shipped / "Varda_Template.json");
    return DefaultSessionTemplate({.resources = base_ / "Resources", .supportRoot = base_ / "support"});
  }

  // The import of every stem into "Song", a new session from the default template, each routed to
  // its category's routing folder (or as `routing` says).
  void importStems(const Routing& routing, const std::vector<Stem>& stemsToImport = kStems) {
    MultiTrackImportData data;
    data.path = stems().string();
    data.name = "Stems";
    for (const Stem& stem : stemsToImport) {
      const fs::path file = stems() / (stem.name + ".wav");
      writeStem(file, stem);
      Instrument track;
      track.oldName = stem.name;
      track.name = stem.name;
      track.type = stem.category;
      track.filePath = file.string();
      track.outputRoute = RouteOutput{.name = routing.straightToOutput == stem.name ? "Out 1-2" : stem.folder};
      track.routeSet = true;
      data.tracks.push_back(track);
    }
    data.routing = true;
    data.moveTracks = routing.moveTracks;
    data.importAt = ImportationType::sessionStart;
    data.placeTracks = PlaceTracksType::topOfSession;
    data.importMode = ImportMode::routing;
    runImport(data);
    if (HasFatalFailure()) return;
    // The stems are where the case puts them, routed as it asks.
    const nlohmann::json imported = standIn_->state();
    for (const auto& track : imported["session"]["tracks"]) {
      for (const Stem& stem : stemsToImport) {
        if (track["name"] != stem.name) continue;
        const bool straight = routing.straightToOutput == stem.name;
        EXPECT_EQ(track["output"], straight ? "Out 1-2" : stem.routedTo()) << stem.name;
        EXPECT_EQ(track["parent"], routing.moveTracks && !straight ? stem.folder : "") << stem.name;
      }
    }
    if (!routing.soloSafe.empty()) standIn_->set({{"soloSafe", routing.soloSafe}});
  }

  // The import job `data` into "Song", a new session from the default template: every track
  // applied, none failing its routing.
  void runImport(const MultiTrackImportData& data) {
    PanelRunRequest request = importRequest("Stems");
    request.payload.data = data;
    request.payload.destination = ImportDestination(ImportDestination::TemplateFile{
        platform::FileUrl(kDefaultTemplate), "Song", platform::FileUrl(base_ / "Sessions")});
    panel_->send(commandFrame(Orvin2Command::runImport, 3, request));
    std::optional<PanelOutcomeFrame> outcome;
    while (const std::optional<PanelFrame> frame = panel_->next()) {
      if (frame->requestId != 3 || frame->opcode == PanelOpcode::state || frame->opcode == PanelOpcode::progress) {
        continue;
      }
      ASSERT_EQ(frame->opcode, PanelOpcode::result) << describe(*frame) << "\n" << stderrOf("helper.err");
      outcome = PanelCodec::decode<PanelOutcomeFrame>(frame->payload);
      break;
    }
    ASSERT_TRUE(outcome.has_value()) << "the import was never answered; helper stderr: " << stderrOf("helper.err")
                                     << "\nstand-in stderr: " << stderrOf("standin.err");
    ASSERT_EQ(outcome->applied, static_cast<std::int64_t>(data.tracks.size()));
    ASSERT_THAT(outcome->routingFailures, IsEmpty());
  }

  std::optional<PanelExportOutcomeFrame> exportPrints(std::uint64_t requestId, const ExportData& data) {
    PanelExportRequest request;
    request.payload.sessionName = "Song";
    request.payload.exportData = data;
    request.title = "Song";
    panel_->send(commandFrame(Orvin2Command::runExport, requestId, request));
    while (const std::optional<PanelFrame> frame = panel_->next()) {
      if (frame->requestId != requestId || frame->opcode == PanelOpcode::state ||
          frame->opcode == PanelOpcode::progress) {
        continue;
      }
      EXPECT_EQ(frame->opcode, PanelOpcode::result) << describe(*frame) << "\n" << exportLog();
      if (frame->opcode != PanelOpcode::result) return std::nullopt;
      return PanelCodec::decode<PanelExportOutcomeFrame>(frame->payload);
    }
    ADD_FAILURE() << "the export was never answered; helper stderr: " << stderrOf("helper.err");
    return std::nullopt;
  }

  // Export settings into the Delivery folder through the main output.
  ExportData exportInto(std::vector<Print> prints, bool includeMaster) const {
    ExportData data;
    data.location = ExportLocation{.isSessionFolder = false, .customDirectory = delivery().string()};
    data.routeOutput = RouteOutput{.name = "Out 1-2", .type = RouteOutputType::output, .mappedOutput = {}};
    data.includeMaster = includeMaster;
    data.timelineRecall = true;
    data.prints = std::move(prints);
    data.multipleAudioFormats = {exportFormat(AudioFormat::wav, 48000, 24, true),
                                 exportFormat(AudioFormat::aiff, 44100, 16)};
    return data;
  }

  // The helper's log of the export and its solo calls, to show beside a failed expectation.
  std::string exportLog() const {
    std::istringstream lines(dailyLog());
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
      if (line.find("export") != std::string::npos || line.find("olo") != std::string::npos) kept += line + "\n";
    }
    return kept;
  }

  // Every solo, solo-safe and mute is as the import left it (`soloSafe` the rows made solo-safe).
  void expectSolosAndMutesAsImported(const std::vector<std::string>& soloSafe = {}) {
    const nlohmann::json after = standIn_->state();
    for (const auto& track : after["session"]["tracks"]) {
      const std::string name = track["name"].get<std::string>();
      EXPECT_FALSE(track["soloed"].get<bool>()) << name;
      EXPECT_FALSE(track["muted"].get<bool>()) << name;
      const bool safe = std::find(soloSafe.begin(), soloSafe.end(), name) != soloSafe.end();
      EXPECT_EQ(track["soloSafe"].get<bool>(), safe) << name;
    }
  }

  void start() {
    startStandIn(base_ / "Scratch", quickExportSwitches());
    startHelper();
    ASSERT_NE(panel_, nullptr);
  }
};

class DeliveryProcessTest : public DeliveryProcess, public ::testing::WithParamInterface<Routing> {};

TEST_P(DeliveryProcessTest, EveryDeliveredFileHoldsExactlyTheStemsItsPrintAsksForOverItsStretch) {
  const Routing& routing = GetParam();
  start();
  importStems(routing);
  if (HasFatalFailure()) return;

  Print stemsPrint = soloPrint(0, "Stems", {"Kick In", "Bass Amp", "Clean Gtr", "Lead Vox"});
  stemsPrint.format.individualTracks = true;
  Print rhythm = soloPrint(1, "Rhythm", {"Kick In", "Bass Amp"});
  Print top = soloPrint(2, "Top", {"Clean Gtr", "Lead Vox"});
  top.startTime = "0:01.000";
  top.stopTime = "0:02.000";
  const std::optional<PanelExportOutcomeFrame> outcome = exportPrints(4, exportInto({stemsPrint, rhythm, top}, true));
  ASSERT_TRUE(outcome.has_value());

  // Nothing skipped, failed or warned about; the queue calls the job complete.
  EXPECT_THAT(outcome->skippedPrints, IsEmpty());
  EXPECT_THAT(outcome->warnings, IsEmpty()) << exportLog();
  EXPECT_TRUE(QueueJobOutcome{outcome->toExportOutcome()}.isComplete());
  // Four stems, the two prints and the Master, each in WAV, its MP3 and AIFF.
  ASSERT_EQ(outcome->results.size(), 3u * (4 + 2 + 1));

  const std::map<std::string, std::set<std::string>> holds{
      {"Rhythm", {"Kick In", "Bass Amp"}},
      {"Top", {"Clean Gtr", "Lead Vox"}},
      {"Master", {"Kick In", "Bass Amp", "Clean Gtr", "Lead Vox"}}};
  for (const auto& result : outcome->results) {
    SCOPED_TRACE(result.fileName + " " + result.formatLabel);
    ASSERT_EQ(result.error, std::nullopt);
    const ReadBack file = readWav(delivery() / (result.fileName + extensionOf(result.formatLabel)));
    ASSERT_GT(file.info.frames, 0) << "not a readable audio file";
    EXPECT_EQ(file.info.samplerate, result.formatLabel.starts_with("AIFF") ? 44100 : 48000);
    const double seconds = static_cast<double>(file.info.frames) / file.info.samplerate;
    // An MP3 decodes to whole frames of its own, with the encoder's delay before the sound.
    const double slack = result.formatLabel.starts_with("MP3") ? 0.06 : 0.001;
    std::set<std::string> asked;
    if (result.printName == "Stems") {
      for (const Stem& stem : kStems) {
        if (result.fileName.ends_with(stem.name) || result.fileName.find("_" + stem.name + "_") != std::string::npos) {
          asked = {stem.name};
        }
      }
      ASSERT_EQ(asked.size(), 1u) << "a track-by-track file names its track";
    } else {
      asked = holds.at(result.printName);
    }
    if (result.printName == "Top") {
      // One second of the session, from 1 s, where both stems sound from its first moment.
      EXPECT_NEAR(seconds, 1.0, slack);
      EXPECT_EQ(heardIn(file, 0.1, 0.5), only(asked));
      EXPECT_EQ(heardIn(file, 0.5, 0.9), only(asked));
    } else {
      EXPECT_NEAR(seconds, kStemSeconds, slack);
      std::set<std::string> early;
      for (const Stem& stem : kStems) {
        if (asked.contains(stem.name) && !stem.entersLate) early.insert(stem.name);
      }
      EXPECT_EQ(heardIn(file, 0.2, 0.8), only(early)) << "the first second";
      EXPECT_EQ(heardIn(file, 1.5, 2.5), only(asked)) << "later on";
    }
  }

  expectSolosAndMutesAsImported(routing.soloSafe);
}

INSTANTIATE_TEST_SUITE_P(
    Routings, DeliveryProcessTest,
    ::testing::Values(Routing{.label = "toTheirFoldersBuses"},
                      Routing{.label = "movedIntoTheirFolders", .moveTracks = true},
                      Routing{.label = "oneStraightToTheOutputAndASoloSafeFolderOnTheWay",
                              .straightToOutput = "Lead Vox",
                              .soloSafe = {"Guitars"}}),
    [](const ::testing::TestParamInfo<Routing>& info) { return std::string(info.param.label); });

// A song as the default template's automatic prints divide it: a rhythm section and a guitar, the
// lead vocal with its printed effect, and a harmony, each routed to its category's routing folder.
const std::vector<Stem> kSongStems{
    {.name = "Kick In", .category = "Drums", .folder = "Drums", .hertz = 110},
    {.name = "Bass Amp", .category = "Bass", .folder = "Bass", .hertz = 247},
    {.name = "Clean Gtr", .category = "Guitars", .folder = "Guitars", .hertz = 523},
    {.name = "Lead Vox", .category = "Vocals", .folder = "Vocals", .hertz = 1109},
    {.name = "Lead Vox Verb", .category = "LV FX", .folder = "LV FX", .hertz = 1397, .bus = "LV FX"},
    {.name = "Harmony Vox", .category = "Backing Vocals", .folder = "Backing Vocals", .hertz = 1865},
};

using DefaultTemplatePrintsProcessTest = DeliveryProcess;

// A new user's automatic prints of a session made from the default template: planned from the
// factory settings and resolved against the session's tracks and routes as the export screen does,
// then printed by the helper. Each file holds what its print's name says.
TEST_F(DefaultTemplatePrintsProcessTest, EachAutomaticPrintOfTheDefaultTemplateHoldsWhatItsNameSays) {
  start();
  importStems(Routing{.label = "toTheirFoldersBuses"}, kSongStems);
  if (HasFatalFailure()) return;

  // The panel's settings of a new user, over the template it ships.
  const DefaultSessionTemplate defaultTemplate = shippedDefaultTemplate();
  platform::Defaults defaults("com.varda-co.orvin2");
  const SettingsManager settings({.defaults = defaults, .defaultTemplate = defaultTemplate, .paletteCells = nullptr});
  ASSERT_EQ(settings.importDefaults().templateName, std::string(kDefaultTemplateName));
  const std::vector<ExportCategory> categories = settings.exportCategories();
  const CategoryPrintPlan plan = defaultTemplatePrintPlan(categories, {}, false);
  ASSERT_EQ(plan.prints.size(), 4u) << ::testing::PrintToString(plan.notes);

  // The session as the export screen reads it: its tracks, the folders' inputs and the outputs.
  auto transport = std::make_shared<varda::protools::GRPCChannelPTSLTransport>("127.0.0.1", standIn_->port());
  varda::protools::GRPCPTSLClient client("127.0.0.1", standIn_->port(), transport, "e2e",
                                         varda::protools::PTSLHeaderVersion::current);
  client.connect("Varda!", "Orvin e2e");
  const std::vector<varda::protools::Track> tracks = client.getTrackList();
  client.close();
  CategoryContext context{.mode = settings.exportCategorySourceMode()};
  const nlohmann::json state = standIn_->state();
  for (const auto& track : state["session"]["tracks"]) {
    const std::string name = track.value("name", "");
    if (track.value("type", "") == "TT_RoutingFolder" && !track.value("input", "").empty()) {
      context.folderInputs[name] = track.value("input", "");
    }
    if (!track.value("output", "").empty()) context.trackOutputs[name] = track.value("output", "");
  }
  const std::vector<Print> prints = resolveFavorites(plan.prints, tracks, categories, context, {}, plan.prints);
  ASSERT_EQ(prints.size(), 4u);

  ExportData data = exportInto(prints, false);
  data.multipleAudioFormats = {exportFormat(AudioFormat::wav, 48000, 24)};
  const std::optional<PanelExportOutcomeFrame> outcome = exportPrints(4, data);
  ASSERT_TRUE(outcome.has_value());
  EXPECT_THAT(outcome->skippedPrints, IsEmpty());
  EXPECT_THAT(outcome->warnings, IsEmpty()) << exportLog();
  ASSERT_EQ(outcome->results.size(), 4u) << exportLog();

  const std::map<std::string, std::set<std::string>> holds{
      {"Accappella", {"Lead Vox", "Lead Vox Verb", "Harmony Vox"}},
      {"Instrumental", {"Kick In", "Bass Amp", "Clean Gtr"}},
      {"TV Mix", {"Kick In", "Bass Amp", "Clean Gtr", "Harmony Vox"}},
      {"Full Mix", {"Kick In", "Bass Amp", "Clean Gtr", "Lead Vox", "Lead Vox Verb", "Harmony Vox"}}};
  std::set<std::string> printed;
  for (const auto& result : outcome->results) {
    SCOPED_TRACE(result.printName + ": " + result.fileName);
    ASSERT_EQ(result.error, std::nullopt);
    printed.insert(result.printName);
    const ReadBack file = readWav(delivery() / (result.fileName + ".wav"));
    ASSERT_GT(file.info.frames, 0) << "not a readable audio file";
    EXPECT_EQ(heardIn(file, 0.2, 0.8, kSongStems), only(holds.at(result.printName), kSongStems)) << exportLog();
    EXPECT_EQ(heardIn(file, 1.5, 2.5, kSongStems), only(holds.at(result.printName), kSongStems));
  }
  EXPECT_EQ(printed, (std::set<std::string>{"Accappella", "Instrumental", "TV Mix", "Full Mix"}));
  expectSolosAndMutesAsImported();
}

using IndividualFilesProcessTest = DeliveryProcess;

// An "Individual files (Interleaved)" print over the default template's Drums, Bass and Keyboards,
// a stem imported into each: the print's tracks are each category's routing folder, the template's
// tracks inside it and the stem routed to it. Only the stems play; every other track of the three,
// the template's MIDI and instrument tracks as much as its empty audio tracks, has nothing to play,
// gets no file and is named in the outcome. Every delivered file holds its own stem's tone.
TEST_F(IndividualFilesProcessTest, TracksWithNothingToPlayOfEveryKindGetNoFileAndAreNamed) {
  const std::vector<Stem> played{
      {.name = "Kick In", .category = "Drums", .folder = "Drums", .hertz = 110},
      {.name = "Bass Amp", .category = "Bass", .folder = "Bass", .hertz = 247},
      {.name = "Keys Pad", .category = "Keyboards", .folder = "Keyboards", .hertz = 659},
  };
  start();
  importStems(Routing{.label = "toTheirFoldersBuses"}, played);
  if (HasFatalFailure()) return;

  // The print's tracks in session order: the three folders, what lies inside them and what is
  // routed to their buses.
  const nlohmann::json session = standIn_->state()["session"];
  std::map<std::string, std::string> parents;
  std::map<std::string, std::string> folderOfBus;
  for (const auto& track : session["tracks"]) {
    parents[track.value("name", "")] = track.value("parent", "");
    if (track.value("type", "") == "TT_RoutingFolder") folderOfBus[track.value("input", "")] = track.value("name", "");
  }
  const std::set<std::string> folders{"Drums", "Bass", "Keyboards"};
  const auto inFolders = [&](const std::string& name, const std::string& output) {
    for (std::string at = name; !at.empty(); at = parents[at]) {
      if (folders.contains(at)) return true;
    }
    const auto fed = folderOfBus.find(output);
    return fed != folderOfBus.end() && folders.contains(fed->second);
  };
  Print print = soloPrint(0, "Stems", {});
  std::vector<std::string> silent;
  for (const auto& track : session["tracks"]) {
    const std::string name = track.value("name", "");
    if (!inFolders(name, track.value("output", ""))) continue;
    print.tracks.push_back(trackNamed(name));
    const bool isStem = std::any_of(played.begin(), played.end(), [&](const Stem& stem) { return stem.name == name; });
    if (!isStem && track.value("type", "") != "TT_RoutingFolder") silent.push_back(name);
  }
  ASSERT_THAT(silent, ::testing::IsSupersetOf({"Keys MIDI", "Synth"}));
  for (const char* category : {"Drums", "Bass", "Keyboards"}) {
    print.categories.push_back(ExportCategory{.id = category, .categoryName = category});
  }
  print.format.individualTracks = true;
  ExportData data = exportInto({print}, false);
  data.multipleAudioFormats = {exportFormat(AudioFormat::wav, 48000, 24)};
  const std::optional<PanelExportOutcomeFrame> outcome = exportPrints(4, data);
  ASSERT_TRUE(outcome.has_value());

  EXPECT_THAT(outcome->skippedPrints, IsEmpty());
  // One warning naming each of them once.
  const std::string named = "Stems: no file for the track(s) without a clip: ";
  ASSERT_EQ(outcome->warnings.size(), 1u) << exportLog();
  ASSERT_TRUE(outcome->warnings.front().starts_with(named)) << outcome->warnings.front();
  std::vector<std::string> left;
  std::istringstream names(outcome->warnings.front().substr(named.size()));
  for (std::string name; std::getline(names >> std::ws, name, ',');) left.push_back(name);
  EXPECT_THAT(left, ::testing::UnorderedElementsAreArray(silent)) << exportLog();
  std::set<std::string> delivered;
  for (const auto& result : outcome->results) {
    SCOPED_TRACE(result.fileName);
    ASSERT_EQ(result.error, std::nullopt);
    delivered.insert(result.fileName);
    const ReadBack file = readWav(delivery() / (result.fileName + ".wav"));
    ASSERT_GT(file.info.frames, 0) << "not a readable audio file";
    const auto own = std::find_if(played.begin(), played.end(),
                                  [&](const Stem& stem) { return result.fileName.ends_with(stem.name); });
    ASSERT_NE(own, played.end()) << "a file of a track that has nothing to play";
    EXPECT_EQ(heardIn(file, 0.2, 2.5, played), only({own->name}, played));
  }
  EXPECT_EQ(delivered.size(), played.size()) << exportLog();
  expectSolosAndMutesAsImported();
}

using UntouchedOrganizeProcessTest = DeliveryProcess;

// "Kick" and "Snare" imported onto the default template's Kick and Snare (session order Kick,
// Snare, Overheads), then the session opened for an organize. The editor lists its tracks by
// category and then by where the category's instruments name them, and the drums' instruments name
// the snare before the kick: Snare above Kick. The user changes nothing and organizes: the job
// asks for the session's own order, and every track of the drums folder stays where it was.
TEST_F(UntouchedOrganizeProcessTest, AnOrganizeOfAnUntouchedSessionLeavesItsOrderAsItWas) {
  start();
  MultiTrackImportData imported;
  imported.name = "Stems";
  imported.path = stems().string();
  imported.clipRenaming = ClipRenaming::fromTrackName;
  const std::vector<Stem> drums{{.name = "Kick", .category = "Drums", .folder = "Drums", .hertz = 60},
                                {.name = "Snare", .category = "Drums", .folder = "Drums", .hertz = 200}};
  for (const Stem& stem : drums) {
    writeStem(stems() / (stem.name + ".wav"), stem);
    Instrument track;
    track.oldName = stem.name;
    track.name = stem.name;
    track.type = stem.category;
    track.filePath = (stems() / (stem.name + ".wav")).string();
    imported.tracks.push_back(track);
  }
  runImport(imported);
  if (HasFatalFailure()) return;
  const auto drumsFolder = [&] {
    std::vector<std::string> names;
    const nlohmann::json state = standIn_->state();
    for (const auto& track : state["session"]["tracks"]) {
      if (track.value("parent", "") == "Drums") names.push_back(track.value("name", ""));
    }
    return names;
  };
  ASSERT_THAT(drumsFolder(), ::testing::ElementsAre("Kick", "Snare", "Overheads"));

  // The load: the session's lanes in its order, listed by a new user's categories with the words a
  // recogniser gives a kick and a snare.
  const DefaultSessionTemplate defaultTemplate = shippedDefaultTemplate();
  platform::Defaults defaults("com.varda-co.orvin2");
  const SettingsManager settings({.defaults = defaults, .defaultTemplate = defaultTemplate, .paletteCells = nullptr});
  const ImportDefaults importDefaults = settings.importDefaults();
  struct Lane {
    std::string name;
    std::vector<std::string> instruments;
  };
  const std::vector<Lane> lanes = ImportCategoryDefault::ordered(
      std::vector<Lane>{{"Kick", {"kick"}}, {"Snare", {"snare"}}}, [](const Lane&) { return std::string("Drums"); },
      [](const Lane& lane) { return lane.instruments; }, importDefaults.categories);
  std::vector<std::string> editorOrder;
  ImportPayloadRequest request;
  request.isOrganize = true;
  request.defaults = importDefaults;
  for (const Lane& lane : lanes) {
    editorOrder.push_back(lane.name);
    std::vector<orvin::editor::TrackClip> clips;
    const fs::path file = stems() / (lane.name + ".wav");
    clips.emplace_back(platform::Uuid::random(), lane.name, 0.0, file, nullptr, 0.0, static_cast<double>(kStemSeconds));
    request.tracks.emplace_back(platform::Uuid::random(), lane.name, std::move(clips),
                                static_cast<std::int64_t>(request.tracks.size()),
                                orvin::editor::TrackCategory{"Drums", 0xFFC8102E}, lane.name);
  }
  ASSERT_THAT(editorOrder, ::testing::ElementsAre("Snare", "Kick")) << "the editor's order, not the session's";

  // The organize the user runs without touching anything.
  request.tracks = ImportRunRules::organizeTrackOrder(request.tracks, editorOrder, {"Kick", "Snare"}, true);
  PanelRunRequest run = importRequest("Song", true);
  run.payload = buildImportPayload(ImportChoices{}, request);
  panel_->send(commandFrame(Orvin2Command::runOrganize, 5, run));
  std::optional<PanelOutcomeFrame> outcome;
  while (const std::optional<PanelFrame> frame = panel_->next()) {
    if (frame->requestId != 5 || frame->opcode == PanelOpcode::state || frame->opcode == PanelOpcode::progress) continue;
    ASSERT_EQ(frame->opcode, PanelOpcode::result) << describe(*frame) << "\n" << stderrOf("helper.err");
    outcome = PanelCodec::decode<PanelOutcomeFrame>(frame->payload);
    break;
  }
  ASSERT_TRUE(outcome.has_value()) << "the organize was never answered; helper stderr: " << stderrOf("helper.err");
  EXPECT_THAT(outcome->warnings, IsEmpty());
  EXPECT_THAT(drumsFolder(), ::testing::ElementsAre("Kick", "Snare", "Overheads")) << dailyLog();
  EXPECT_EQ(dailyLog().find("re-appends"), std::string::npos) << "a track of the untouched session was moved";
}

using StereoPairProcessTest = DeliveryProcess;

// "Keys L" and "Keys R", the left and right halves of one stereo keyboard part, dropped together
// under a new user's stereo rules (left/right pairs to interleaved stereo). The drop keeps them two
// mono files (only "." or "_" before the side letter makes a pair it merges), so the import pans
// them hard left and hard right: a mix of the two has the left tone in the left channel only and
// the right tone in the right channel only.
TEST_F(StereoPairProcessTest, LeftAndRightHalvesDroppedTogetherAreHeardOnTheirOwnSides) {
  start();
  const Stem left{.name = "Keys L", .category = "Keys", .folder = "", .hertz = 330};
  const Stem right{.name = "Keys R", .category = "Keys", .folder = "", .hertz = 660};
  std::vector<fs::path> dropped;
  for (const Stem& stem : {left, right}) {
    dropped.push_back(stems() / (stem.name + ".wav"));
    writeStem(dropped.back(), stem);
  }

  // A new user's import settings, over the template the panel ships.
  const DefaultSessionTemplate defaultTemplate = shippedDefaultTemplate();
  platform::Defaults defaults("com.varda-co.orvin2");
  const SettingsManager settings({.defaults = defaults, .defaultTemplate = defaultTemplate, .paletteCells = nullptr});
  const ImportDefaults importDefaults = settings.importDefaults();
  ASSERT_EQ(importDefaults.stereoContent.splitStereoContent, StereoContentAction::interleavedStereo);

  // The drop's stereo step, as the panel runs it on the dropped files: nothing merged, nothing
  // converted.
  const StereoContentResolver::Merged merged =
      StereoContentResolver::mergePairs(dropped, importDefaults.stereoContent, 2, base_ / "merge");
  ASSERT_EQ(merged.files, dropped);
  ImportPayloadRequest request;
  request.defaults = importDefaults;
  for (const StereoContentResolver::Conversion& conversion :
       StereoContentResolver::convert(merged.files, importDefaults.stereoContent, 2, ImportTempFiles(base_ / "temp"))) {
    ASSERT_FALSE(conversion.converted) << conversion.input;
    ASSERT_EQ(conversion.outputs, std::vector<fs::path>{conversion.input});
  }
  // The editor's two tracks, and the import job the import screen makes of them.
  for (const fs::path& file : merged.files) {
    std::vector<orvin::editor::TrackClip> clips;
    clips.emplace_back(platform::Uuid::random(), file.filename().string(), 0.0, file, nullptr, 0.0,
                       static_cast<double>(kStemSeconds));
    request.tracks.emplace_back(platform::Uuid::random(), file.stem().string(), std::move(clips),
                                static_cast<std::int64_t>(request.tracks.size()),
                                orvin::editor::TrackCategory{"Keys", 0xFF3478F6});
  }
  ImportChoices choices;
  choices.importType = ImportationType::sessionStart;
  choices.placeTracks = PlaceTracksType::topOfSession;
  runImport(buildImportPayload(choices, request).data);
  if (HasFatalFailure()) return;

  const nlohmann::json imported = standIn_->state();
  std::map<std::string, std::int64_t> pans;
  for (const auto& track : imported["session"]["tracks"]) {
    const std::string name = track["name"].get<std::string>();
    if (name != left.name && name != right.name) continue;
    EXPECT_EQ(track["format"], "TF_Mono") << name;
    pans[name] = track["pan"].get<std::int64_t>();
  }
  EXPECT_EQ(pans, (std::map<std::string, std::int64_t>{{left.name, -100}, {right.name, 100}})) << dailyLog();

  ExportData data = exportInto({soloPrint(0, "Keys", {left.name, right.name})}, false);
  data.multipleAudioFormats = {exportFormat(AudioFormat::wav, 48000, 24)};
  const std::optional<PanelExportOutcomeFrame> outcome = exportPrints(4, data);
  ASSERT_TRUE(outcome.has_value());
  ASSERT_EQ(outcome->results.size(), 1u) << exportLog();
  ASSERT_EQ(outcome->results[0].error, std::nullopt);
  const ReadBack file = readWav(delivery() / (outcome->results[0].fileName + ".wav"));
  ASSERT_EQ(file.info.channels, 2);
  EXPECT_NEAR(standin::testing::toneAmplitude(file, left.hertz, 0), kStemLevel, 0.01) << "the left tone, left";
  EXPECT_LT(standin::testing::toneAmplitude(file, left.hertz, 1), kAbsent) << "the left tone, right";
  EXPECT_LT(standin::testing::toneAmplitude(file, right.hertz, 0), kAbsent) << "the right tone, left";
  EXPECT_NEAR(standin::testing::toneAmplitude(file, right.hertz, 1), kStemLevel, 0.01) << "the right tone, right";
  expectSolosAndMutesAsImported();
}

}  // namespace
}  // namespace orvin2::e2e::delivery
