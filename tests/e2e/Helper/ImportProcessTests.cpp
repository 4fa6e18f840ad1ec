// The import job as a whole process: the real orvin2-panel-daemon beside the real `protools-standin`
// program, both children of the test in its temporary XDG folders and home, asked over the panel
// socket to import eight stems made by the test into a new session from the stand-in's default
// template. The job asks for nearly everything an import can do at once: colours, a left/right pair
// with hard pans, routes through routing folders, Strip Silence on the vocals, normalising, clip
// names from the track names, a track height, the session's meter and tempo, and the rows of a
// second template of which the session already holds some. The same job runs on a host that colours
// by palette index and on one that colours through the Color Palette window.
//
// The job asks for the files to be added without copying, while the helper imports normalised
// temporary copies of them: afterwards the helper is stopped and started again (its start purges its
// temporary folders) and every clip of the session must still read a file inside the session's own
// folder.
//
// Both programs run on the real clock; every wait is for a frame, a file or a process.
#include <signal.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <thread>

#include <fmt/format.h>

#include "Orvin2Shared/Models/Import/ImportDestination.h"
#include "Orvin2Shared/PanelWire/PanelOutcomeFrame.h"
#include "Orvin2Shared/PanelWire/PanelProgressFrame.h"
#include "Platform/Paths/FileUrl.h"
#include "StandIns/ProTools/SessionDocument.h"
#include "tests/Support/StandInProcess.h"
#include "tests/e2e/Helper/HelperBesideStandIn.h"
#include "VardaProToolsKit/Client/GRPCChannelPTSLTransport.h"
#include "VardaProToolsKit/Client/GRPCPTSLClient.h"

namespace orvin2::e2e {
namespace {

using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::Not;
using varda::protools::PTSLTimelineLocationType;

const fs::path kDefaultTemplate = PROTOOLS_STANDIN_DEFAULT_TEMPLATE;

constexpr int kRate = 48000;

// Apple's system colours as the panel hands them over.
constexpr std::uint32_t kRed = 0xFFFF3B30;
constexpr std::uint32_t kBrown = 0xFFA2845E;
constexpr std::uint32_t kOrange = 0xFFFF9500;
constexpr std::uint32_t kPurple = 0xFFAF52DE;
constexpr std::uint32_t kBlue = 0xFF007AFF;

// One stem of the job: its file (and track) name, category, colour, the routing folder it is routed
// through, the pan it gets, and whether it has silence around its sound for Strip Silence to take.
struct Stem {
  std::string name;
  std::string category;
  std::uint32_t colour;
  std::string folder;
  std::optional<TrackPan> pan;
  bool silentEdges = false;
};

// "Kick" and "Lead Vocal" are also tracks of the template the session is made from, and "Lead Vocal"
// a row of the job's own template.
const std::vector<Stem> kStems{
    {.name = "Kick", .category = "Drums", .colour = kRed, .folder = "Drums"},
    {.name = "Snare Top", .category = "Drums", .colour = kRed, .folder = "Drums"},
    {.name = "Bass Amp", .category = "Bass", .colour = kBrown, .folder = "Bass"},
    {.name = "Gtr L", .category = "Guitars", .colour = kOrange, .folder = "Guitars", .pan = TrackPan::hardLeft},
    {.name = "Gtr R", .category = "Guitars", .colour = kOrange, .folder = "Guitars", .pan = TrackPan::hardRight},
    {.name = "Lead Vocal", .category = "Vocals", .colour = kPurple, .folder = "Vocals", .silentEdges = true},
    {.name = "Harmony Vox", .category = "Vocals", .colour = kPurple, .folder = "Vocals", .silentEdges = true},
    {.name = "Pad", .category = "Keys", .colour = kBlue, .folder = "Keyboards"},
};

// Two seconds of a 16-bit mono tone at half scale; with silent edges, the tone fills only the middle
// second.
void writeStem(const fs::path& file, double hertz, bool silentEdges) {
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* handle = sf_open(file.c_str(), SFM_WRITE, &info);
  ASSERT_NE(handle, nullptr) << sf_strerror(nullptr);
  std::vector<float> samples(2 * kRate);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const bool sounding = !silentEdges || (i >= kRate / 2 && i < 3 * kRate / 2);
    samples[i] = sounding ? 0.5f * static_cast<float>(std::sin(2 * M_PI * hertz * static_cast<double>(i) / kRate)) : 0;
  }
  EXPECT_EQ(sf_writef_float(handle, samples.data(), static_cast<sf_count_t>(samples.size())),
            static_cast<sf_count_t>(samples.size()));
  sf_close(handle);
}

// The highest absolute sample of a file, in dBFS.
double peakDbfs(const fs::path& file) {
  SF_INFO info{};
  SNDFILE* handle = sf_open(file.c_str(), SFM_READ, &info);
  if (handle == nullptr) return -1000;
  std::vector<float> samples(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_float(handle, samples.data(), info.frames);
  sf_close(handle);
  float peak = 0;
  for (const float sample : samples) peak = std::max(peak, std::abs(sample));
  return 20 * std::log10(peak);
}

class ImportProcessTest : public HelperBesideStandInTest, public ::testing::WithParamInterface<std::string> {
 protected:
  // How the import request went: its progress reports in order and its outcome.
  struct ImportRun {
    std::vector<PanelProgressFrame> progress;
    std::string answer;
    std::optional<PanelOutcomeFrame> outcome;
  };

  ImportProcessTest() {
    fs::create_directories(home() / "Documents");
    setVariable("HOME", home().string());
    fs::create_directories(stems());
    fs::create_directories(sessions());
  }

  fs::path home() const { return base_ / "home"; }
  fs::path stems() const { return base_ / "Stems"; }
  fs::path sessions() const { return base_ / "Sessions"; }
  fs::path song() const { return sessions() / "Song"; }
  fs::path bandTemplate() const { return base_ / "Band.ptxt"; }

  // A second template: the routing folder "Vocals" with "Lead Vocal" and "Vocal Comp" in it, and
  // "Click" at the top. A session made from the default template holds "Vocals" and "Lead Vocal" (at
  // the top level) but not the others.
  void writeBandTemplate() const {
    auto band = standin::SessionDocument::create("Band", base_ / "source" / "Band", kRate, "Bit24");
    band.tracks.push_back(standin::StandInTrack{
        .id = "vocals", .name = "Vocals", .type = "TT_RoutingFolder", .format = "TF_Stereo", .input = "Vocals Bus"});
    band.tracks.push_back(
        standin::StandInTrack{.id = "lead", .name = "Lead Vocal", .parent = "Vocals", .output = "Vocals Bus"});
    band.tracks.push_back(
        standin::StandInTrack{.id = "comp", .name = "Vocal Comp", .parent = "Vocals", .output = "Vocals Bus"});
    band.tracks.push_back(standin::StandInTrack{.id = "click", .name = "Click"});
    band.buses.push_back(standin::StandInIOPath{"Vocals Bus", "Stereo", true, "Out 1-2"});
    band.save();
    fs::copy_file(base_ / "source" / "Band" / "Band.ptx", bandTemplate());
  }

  // The job: the stems in order, every setting the case covers.
  MultiTrackImportData job() const {
    MultiTrackImportData data;
    data.path = stems().string();
    data.name = "Stems";
    double hertz = 110;
    for (const Stem& stem : kStems) {
      const fs::path file = stems() / (stem.name + ".wav");
      writeStem(file, hertz, stem.silentEdges);
      hertz *= 1.25;
      Instrument track;
      track.oldName = stem.name;
      track.name = stem.name;
      track.type = stem.category;
      track.colorArgb = stem.colour;
      track.filePath = file.string();
      track.outputRoute = RouteOutput{.name = stem.folder};
      track.routeSet = true;
      track.pan = stem.pan;
      data.tracks.push_back(track);
    }
    data.routing = true;
    data.importAudioMode = ImportAudioMode::addWithoutCopying;
    data.clipRenaming = ClipRenaming::fromTrackName;
    data.trackHeight = TrackHeight::medium;
    data.importAt = ImportationType::sessionStart;
    data.placeTracks = PlaceTracksType::topOfSession;
    data.stripSilenceParams.emplace("Vocals", StripSilenceParams{});
    data.normalizeCeilingDBFS = -1.0f;
    data.normalizeMode = NormalizeMode::peak;
    data.colourStyle = ColourStyle::colorPalette;
    data.importMode = ImportMode::routing;
    data.templatePath = bandTemplate().string();
    data.templateRows = {
        {"Vocals", std::nullopt}, {"Lead Vocal", "Vocals"}, {"Vocal Comp", "Vocals"}, {"Click", std::nullopt}};
    data.importsTemplateTracks = true;
    data.sessionMeter = SessionMeter{.beats = 6, .noteValue = 8};
    data.sessionTempoBPM = 120.0;
    return data;
  }

  // The stand-in on the host version of the case with a scratch session open, its imports making
  // tracks at a large height (the one last used), then the trusted helper, connected.
  void start() {
    startStandIn(base_ / "Scratch", nlohmann::json{{"imports", {{"newTrackHeightStep", 5}}}},
                 {"--host-version", GetParam()});
    startHelper();
  }

  void stopHelper() {
    ASSERT_EQ(shutDown(*panel_, *helper_, 98), 0) << stderrOf("helper.err");
    panel_.reset();
    helper_.reset();
  }

  ImportRun runImport(std::uint64_t requestId, const MultiTrackImportData& data) {
    PanelRunRequest request = importRequest("Stems");
    request.payload.data = data;
    request.payload.destination = ImportDestination(ImportDestination::TemplateFile{
        platform::FileUrl(kDefaultTemplate), "Song", platform::FileUrl(sessions())});
    panel_->send(commandFrame(Orvin2Command::runImport, requestId, request));
    ImportRun run;
    while (const std::optional<PanelFrame> frame = panel_->next()) {
      if (frame->requestId != requestId || frame->opcode == PanelOpcode::state) continue;
      if (frame->opcode == PanelOpcode::progress) {
        const auto report = PanelProgressFrame::fromProgressPayload(frame->payload);
        EXPECT_TRUE(report.has_value()) << "an import progress frame that does not decode";
        if (report) run.progress.push_back(*report);
        continue;
      }
      run.answer = describe(*frame);
      if (frame->opcode == PanelOpcode::result) run.outcome = PanelCodec::decode<PanelOutcomeFrame>(frame->payload);
      return run;
    }
    ADD_FAILURE() << "the import was never answered; helper stderr: " << stderrOf("helper.err");
    return run;
  }

};

TEST_P(ImportProcessTest, EightStemsArriveInANewSessionFromTheDefaultTemplateAndStayPlayableAfterARestart) {
  writeBandTemplate();
  const MultiTrackImportData data = job();
  std::map<std::string, std::string> before;
  for (const Stem& stem : kStems) before[stem.name] = readFile(stems() / (stem.name + ".wav"));
  start();
  ASSERT_NE(panel_, nullptr);

  const ImportRun run = runImport(3, data);
  ASSERT_EQ(run.answer, "result") << stderrOf("helper.err");
  ASSERT_TRUE(run.outcome.has_value());

  // Every stem became a track, "Kick" and "Lead Vocal" the template's own; every route was set;
  // the one word is for the template's "Snare", left empty beside the stem "Snare Top".
  EXPECT_EQ(run.outcome->requested, 8);
  EXPECT_EQ(run.outcome->applied, 8);
  EXPECT_EQ(run.outcome->routedTrackCount, 8);
  EXPECT_THAT(run.outcome->skipped, IsEmpty());
  EXPECT_THAT(run.outcome->routingFailures, IsEmpty());
  EXPECT_THAT(run.outcome->warnings,
              ::testing::ElementsAre("Template track \u201CSnare\u201D stayed empty beside \u201CSnare Top\u201D: their "
                                     "names differ, so the stem has a track of its own. Move its audio there or "
                                     "rename one of them."));
  EXPECT_THAT(run.outcome->notApplied, IsEmpty());

  // Each report carries the job's plan; the phases begin in the plan's order, units counting up.
  const std::vector<std::string> plan{"preparingSession", "connecting",          "importingTemplateData",
                                      "processingAudio",  "importingTracks",     "routing",
                                      "applyingTrackHeight", "strippingSilence", "settingSessionMeter",
                                      "settingSessionTempo"};
  std::vector<std::string> reports;
  for (const PanelProgressFrame& report : run.progress) {
    EXPECT_EQ(report.phases, plan);
    reports.push_back(std::to_string(report.phaseIndex) + " " + report.detail + " " +
                      std::to_string(report.unitsDone) + "/" + std::to_string(report.unitsTotal));
  }
  const auto reportsFrom = [&](std::string_view phase) {
    std::vector<std::string> some;
    for (const std::string& report : reports) {
      if (report.starts_with(phase)) some.push_back(report);
    }
    return some;
  };
  EXPECT_THAT(reportsFrom("0 "), ElementsAre("0 Preparing session\u2026 0/0"));
  EXPECT_THAT(reportsFrom("1 "), ElementsAre("1 Connecting to Pro Tools\u2026 0/0"));
  // Routing moves bus by bus: Drums, Bass, Guitars, Vocals, Keyboards.
  EXPECT_THAT(std::vector<std::string>(reports.begin() + static_cast<std::ptrdiff_t>(reports.size() - 23), reports.end()),
              ElementsAre("2 Importing template data\u2026 0/0", "3 Processing audio\u2026 0/8",
                          "3 Processing audio (1 of 8)\u2026 1/8", "3 Processing audio (2 of 8)\u2026 2/8",
                          "3 Processing audio (3 of 8)\u2026 3/8", "3 Processing audio (4 of 8)\u2026 4/8",
                          "3 Processing audio (5 of 8)\u2026 5/8", "3 Processing audio (6 of 8)\u2026 6/8",
                          "3 Processing audio (7 of 8)\u2026 7/8", "3 Processing audio (8 of 8)\u2026 8/8",
                          "4 Importing tracks\u2026 0/8", "4 Importing tracks (8 of 8)\u2026 8/8",
                          "5 Routing tracks\u2026 0/8", "5 Routing tracks (2 of 8)\u2026 2/8",
                          "5 Routing tracks (3 of 8)\u2026 3/8", "5 Routing tracks (5 of 8)\u2026 5/8",
                          "5 Routing tracks (7 of 8)\u2026 7/8", "5 Routing tracks (8 of 8)\u2026 8/8",
                          "6 Applying track height\u2026 0/0",
                          "7 Stripping silence\u2026 0/0", "8 Setting time signature\u2026 0/0",
                          "9 Setting session tempo\u2026 0/0", "9 Setting session tempo 1/1"))
      << ::testing::PrintToString(reports);
  int lastIndex = 0;
  for (const PanelProgressFrame& report : run.progress) {
    EXPECT_GE(report.phaseIndex, lastIndex);
    lastIndex = static_cast<int>(report.phaseIndex);
  }

  // The open session as the stand-in holds it. The stems without a track of their name in the
  // template sit at the top in the job's order, named, coloured from the palette cell of each Apple
  // colour, routed to their folders' buses, the guitars panned apart, at medium height.
  const nlohmann::json session = standIn_->state()["session"];
  struct Expected {
    std::string name;
    std::string output;
    std::string colour;
    int pan;
  };
  const std::vector<Expected> expected{{"Snare Top", "Drums Bus", "#FFBC1516", 0},
                                       {"Bass Amp", "Bass Bus", "#FF724718", 0},
                                       {"Gtr L", "Guitars Bus", "#FFBB471B", -100},
                                       {"Gtr R", "Guitars Bus", "#FFBB471B", 100},
                                       {"Harmony Vox", "Vocals Bus", "#FF8331F3", 0},
                                       {"Pad", "Keyboards Bus", "#FF077AF5", 0}};
  const nlohmann::json& tracks = session["tracks"];
  ASSERT_GE(tracks.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    const nlohmann::json& track = tracks[i];
    EXPECT_EQ(track["name"], expected[i].name);
    EXPECT_EQ(track["type"], "TT_Audio");
    EXPECT_EQ(track["parent"], "");
    EXPECT_EQ(track["output"], expected[i].output);
    EXPECT_EQ(track["color"], expected[i].colour);
    EXPECT_EQ(track["pan"], expected[i].pan);
    EXPECT_EQ(track["heightStep"], 3);
  }
  // The template's tracks follow as the template had them; of the job's template rows, "Vocal Comp"
  // joined the folder "Vocals" and "Click" came in after it, the session's own rows kept their
  // names, and no placement track is left. The stems "Kick" and "Lead Vocal" are on the template's
  // own empty tracks of their names, which keep the template's outputs (their folders' buses, which
  // the stems are routed to) and colours, no numbered twin beside them.
  std::vector<std::string> rest;
  for (std::size_t i = expected.size(); i < tracks.size(); ++i) {
    const std::string parent = tracks[i]["parent"];
    rest.push_back(parent.empty() ? tracks[i]["name"].get<std::string>() : parent + "/" + tracks[i]["name"].get<std::string>());
  }
  EXPECT_THAT(rest, ElementsAre("Rhythm Section", "Rhythm Section/Drums", "Drums/Kick", "Drums/Snare", "Drums/Overheads",
                                "Rhythm Section/Percussion", "Rhythm Section/Bass", "Bass/Bass DI", "Guitars", "Keyboards",
                                "Keyboards/Piano", "Keyboards/Keys MIDI", "Keyboards/Synth", "Vocals", "Vocals/Lead Vocal",
                                "Vocals/Vocal Comp", "Click", "Backing Vocals", "Strings", "Brass", "Woodwinds", "SFX",
                                "Others", "Stem Buses", "Stem Buses/LV BUSS", "Stem Buses/LV FX", "Stem Buses/ACCAPPELLA",
                                "Stem Buses/INSTRUMENTAL", "FX Returns", "FX Returns/Reverb", "FX Returns/Delay",
                                "Music VCA", "Mix Print"));
  std::map<std::string, nlohmann::json> prepared;
  const nlohmann::json defaultTemplate = nlohmann::json::parse(readFile(kDefaultTemplate));
  for (const auto& track : defaultTemplate["tracks"]) prepared[track["name"].get<std::string>()] = track;
  for (const nlohmann::json& track : tracks) {
    const std::string name = track["name"];
    if (name != "Kick" && name != "Lead Vocal") continue;
    SCOPED_TRACE(name);
    EXPECT_EQ(track["output"], prepared.at(name)["output"]);
    EXPECT_EQ(track["color"], fmt::format("#{:08X}", prepared.at(name)["color"].get<std::uint32_t>()));
    EXPECT_EQ(track["heightStep"], 3);
    EXPECT_EQ(track["pan"], 0);
  }
  EXPECT_EQ(run.outcome->trackNames, (std::vector<std::string>{"Kick", "Snare Top", "Bass Amp", "Gtr L", "Gtr R",
                                                                "Lead Vocal", "Harmony Vox", "Pad"}));
  EXPECT_EQ(session["timeline"]["meter"], nlohmann::json::array({6, 8}));
  EXPECT_EQ(session["timeline"]["tempoBpm"], 120.0);

  // One clip per stem at session start, named after its track; Strip Silence left the vocals only
  // their sounding middle second. The clips moved onto the template's tracks come last.
  std::vector<std::string> clips;
  for (const auto& clip : session["clips"]) {
    clips.push_back(clip["track"].get<std::string>() + ": " + clip["name"].get<std::string>() + " @" +
                    std::to_string(clip["start"].get<std::int64_t>()) + "+" +
                    std::to_string(clip["length"].get<std::int64_t>()));
  }
  EXPECT_THAT(clips, ElementsAre("Snare Top: Snare Top @0+96000", "Bass Amp: Bass Amp @0+96000",
                                 "Gtr L: Gtr L @0+96000", "Gtr R: Gtr R @0+96000",
                                 "Harmony Vox: Harmony Vox-01 @24000+48000", "Pad: Pad @0+96000",
                                 "Kick: Kick @0+96000", "Lead Vocal: Lead Vocal-01 @24000+48000"));

  // The user's files are untouched: the helper normalised copies.
  for (const Stem& stem : kStems) {
    EXPECT_EQ(readFile(stems() / (stem.name + ".wav")), before[stem.name]) << stem.name << " is the user's file";
  }

  // The helper starts again and purges its temporary folders; every clip still reads a file inside
  // the session's own folder, normalised to the job's ceiling.
  stopHelper();
  startHelper();
  ASSERT_NE(panel_, nullptr);
  // The earlier helper's copies are gone: their owner ended.
  const fs::path temporary = base_ / "runtime" / "Orvin2-ImportTemp";
  EXPECT_TRUE(!fs::exists(temporary) || fs::is_empty(temporary)) << "the helper purged its temporary folders";
  const nlohmann::json after = standIn_->state()["session"]["clips"];
  ASSERT_EQ(after.size(), kStems.size());
  for (const auto& clip : after) {
    SCOPED_TRACE(clip.dump());
    const fs::path file = clip.value("file", "");
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(*fs::relative(file, song()).begin(), "Audio Files");
    EXPECT_NEAR(peakDbfs(file), -1.0, 0.05);
  }
}

// The energy of a file's first channel at `hertz` (a single-bin DFT), as a share of its whole energy.
double shareAt(const fs::path& file, double hertz) {
  SF_INFO info{};
  SNDFILE* handle = sf_open(file.c_str(), SFM_READ, &info);
  if (handle == nullptr) return 0;
  std::vector<float> samples(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_float(handle, samples.data(), info.frames);
  sf_close(handle);
  double re = 0;
  double im = 0;
  double total = 0;
  for (sf_count_t i = 0; i < info.frames; ++i) {
    const double x = samples[static_cast<std::size_t>(i * info.channels)];
    const double phase = 2 * M_PI * hertz * static_cast<double>(i) / info.samplerate;
    re += x * std::cos(phase);
    im += x * std::sin(phase);
    total += x * x;
  }
  if (total == 0) return 0;
  return 2 * (re * re + im * im) / (static_cast<double>(info.frames) * total);
}

// A new user's session from the default template, which holds empty tracks named Kick, Snare,
// Bass DI and Lead Vocal, each in its folder, routed and coloured: each stem of one of those names
// lands on that track, which keeps the template's folder, output and colour, and no numbered twin
// is left beside it; a stem without a track of its name becomes a track of its own. The outcome
// names the tracks as the session gave them.
TEST_P(ImportProcessTest, StemsLandOnTheDefaultTemplatesEmptyTracksOfTheirNamesAndTheOutcomeNamesThemSo) {
  struct Named {
    std::string name;
    std::string category;
    std::string folder;
    double hertz;
  };
  const std::vector<Named> named{{"Kick", "Drums", "Drums", 110},
                                 {"Snare", "Drums", "Drums", 220},
                                 {"Bass DI", "Bass", "Bass", 330},
                                 {"Lead Vocal", "Vocals", "Vocals", 440},
                                 {"Perc Loop", "Percussion", "Percussion", 550}};
  MultiTrackImportData data;
  data.path = stems().string();
  data.name = "Stems";
  for (const Named& stem : named) {
    const fs::path file = stems() / (stem.name + ".wav");
    writeStem(file, stem.hertz, false);
    Instrument track;
    track.oldName = stem.name;
    track.name = stem.name;
    track.type = stem.category;
    track.colorArgb = kBlue;
    track.filePath = file.string();
    track.outputRoute = RouteOutput{.name = stem.folder};
    track.routeSet = true;
    data.tracks.push_back(track);
  }
  data.routing = true;
  data.clipRenaming = ClipRenaming::fromTrackName;
  data.trackHeight = TrackHeight::medium;
  data.placeTracks = PlaceTracksType::topOfSession;
  data.colourStyle = ColourStyle::colorPalette;
  data.importMode = ImportMode::routing;
  start();
  ASSERT_NE(panel_, nullptr);

  const ImportRun run = runImport(4, data);
  ASSERT_EQ(run.answer, "result") << stderrOf("helper.err");
  ASSERT_TRUE(run.outcome.has_value());
  EXPECT_EQ(run.outcome->requested, 5);
  EXPECT_EQ(run.outcome->applied, 5);
  EXPECT_THAT(run.outcome->skipped, IsEmpty());
  EXPECT_THAT(run.outcome->warnings, IsEmpty());
  EXPECT_THAT(run.outcome->notApplied, IsEmpty());
  // Every stem is routed to its folder's bus, the one the template gave its track.
  EXPECT_EQ(run.outcome->routedTrackCount, 5);

  // The template's tracks as the default template has them.
  std::map<std::string, nlohmann::json> prepared;
  const nlohmann::json defaultTemplate = nlohmann::json::parse(readFile(kDefaultTemplate));
  for (const auto& track : defaultTemplate["tracks"]) prepared[track["name"].get<std::string>()] = track;
  const nlohmann::json session = standIn_->state()["session"];
  std::map<std::string, nlohmann::json> tracks;
  std::vector<std::string> names;
  for (const auto& track : session["tracks"]) {
    names.push_back(track["name"].get<std::string>());
    tracks[names.back()] = track;
  }
  for (const char* twin : {"Kick 1", "Snare 1", "Bass DI 1", "Lead Vocal 1", "Bass Di", "Perc Loop 1"}) {
    EXPECT_THAT(names, Not(Contains(twin))) << ::testing::PrintToString(names);
  }
  // One clip per stem, each on the track of its stem's name, playing that stem.
  std::map<std::string, std::vector<nlohmann::json>> clipsOn;
  for (const auto& clip : session["clips"]) clipsOn[clip["track"].get<std::string>()].push_back(clip);
  ASSERT_EQ(session["clips"].size(), named.size());
  for (const Named& stem : named) {
    SCOPED_TRACE(stem.name);
    ASSERT_EQ(clipsOn[stem.name].size(), 1u);
    const nlohmann::json& clip = clipsOn[stem.name][0];
    EXPECT_EQ(clip["name"], stem.name);
    EXPECT_EQ(clip["start"], 0);
    EXPECT_EQ(clip["length"], 2 * kRate);
    EXPECT_GT(shareAt(clip.value("file", ""), stem.hertz), 0.9) << "the clip plays its own stem";
    ASSERT_TRUE(tracks.contains(stem.name));
    const nlohmann::json& track = tracks.at(stem.name);
    EXPECT_EQ(track["type"], "TT_Audio");
    EXPECT_EQ(track["heightStep"], 3);
    if (stem.name == "Perc Loop") {
      // No track of its name: a track of its own at the top, routed and coloured as asked.
      EXPECT_EQ(names.front(), stem.name);
      EXPECT_EQ(track["output"], "Percussion Bus");
      continue;
    }
    const nlohmann::json& own = prepared.at(stem.name);
    EXPECT_EQ(track["parent"], own["parent"]);
    EXPECT_EQ(track["output"], own["output"]);
    EXPECT_EQ(track["color"], fmt::format("#{:08X}", own["color"].get<std::uint32_t>()));
  }

  // The outcome names each stem's track as the session has it, in the job's order: the card lists
  // these.
  std::vector<std::string> holding;
  for (const Named& stem : named) {
    for (const auto& clip : session["clips"]) {
      if (clip["name"] == stem.name) holding.push_back(clip["track"].get<std::string>());
    }
  }
  EXPECT_EQ(run.outcome->trackNames, holding);
  EXPECT_THAT(run.outcome->trackNames, ElementsAre("Kick", "Snare", "Bass DI", "Lead Vocal", "Perc Loop"));
}

// A helper killed (SIGKILL) in the middle of an import into the user's session, and the same import
// asked again of the helper started anew, as a user retries the failed job. The session "Song"
// holds two tracks of the user's own, "Click" and "Guide Vox" (a clip of the user's recording); each
// stem plays a tone of its own, so each clip is read back for the stem it holds. The workstation
// shows its busy window for a while after every Import, which holds the job's first step that waits
// for it.
class ImportRetryProcessTest : public ImportProcessTest {
 protected:
  struct Retried {
    std::string name;
    double hertz;
  };
  inline static const std::vector<Retried> kRetried{
      {"Kick In", 110}, {"Bass Amp", 220}, {"Clean Gtr", 330}, {"Lead Vox", 440}};
  static constexpr double kGuideHertz = 660;

  fs::path songFolder() const { return base_ / "Song"; }
  fs::path guideFile() const { return songFolder() / "Audio Files" / "Guide Vox.wav"; }

  void startOnTheUsersSession() {
    auto song = standin::SessionDocument::create("Song", songFolder(), kRate, "Bit24");
    song.tracks.push_back(standin::StandInTrack{.id = "click", .name = "Click"});
    song.tracks.push_back(standin::StandInTrack{.id = "guide", .name = "Guide Vox"});
    fs::create_directories(guideFile().parent_path());
    writeStem(guideFile(), kGuideHertz, false);
    song.files.push_back(standin::StandInAudioFile{.id = "guide", .path = guideFile(), .frames = 2 * kRate});
    song.clips.push_back(standin::StandInClip{
        .id = "guide", .name = "Guide Vox", .fileId = "guide", .track = "Guide Vox", .start = kRate, .sourceEnd = 2 * kRate});
    song.save();
    guide_ = readFile(guideFile());
    startStandIn(songFolder(), nlohmann::json{{"imports", {{"audioBusyMs", 3000}}}}, {"--host-version", GetParam()});
    startHelper();
  }

  // Four stems into the open session, at the top, clips named after their tracks, at medium height;
  // when `stripping`, the vocal sounds in its middle second only and Strip Silence cuts it there, and
  // the session's meter is set after it.
  MultiTrackImportData retriedJob(bool stripping = false) const {
    MultiTrackImportData data;
    data.path = stems().string();
    data.name = "Stems";
    for (const Retried& stem : kRetried) {
      const fs::path file = stems() / (stem.name + ".wav");
      const bool vocal = stem.name == "Lead Vox";
      if (!fs::exists(file)) writeStem(file, stem.hertz, stripping && vocal);
      Instrument track;
      track.oldName = stem.name;
      track.name = stem.name;
      track.type = vocal ? "Vocals" : "Other";
      track.filePath = file.string();
      data.tracks.push_back(track);
    }
    data.clipRenaming = ClipRenaming::fromTrackName;
    data.trackHeight = TrackHeight::medium;
    data.placeTracks = PlaceTracksType::topOfSession;
    if (stripping) {
      data.stripSilenceParams.emplace("Vocals", StripSilenceParams{});
      data.sessionMeter = SessionMeter{.beats = 6, .noteValue = 8};
    }
    return data;
  }

  // Reads request `requestId`'s frames until it reports `phase`; false when it never does.
  bool untilPhase(std::uint64_t requestId, std::string_view phase) {
    while (const std::optional<PanelFrame> frame = panel_->next()) {
      if (frame->requestId != requestId || frame->opcode != PanelOpcode::progress) continue;
      const auto report = PanelProgressFrame::fromProgressPayload(frame->payload);
      if (report && report->phaseIndex >= 0 && static_cast<std::size_t>(report->phaseIndex) < report->phases.size() &&
          report->phases[static_cast<std::size_t>(report->phaseIndex)] == phase) {
        return true;
      }
    }
    return false;
  }

  // The job killed at `killed` (as the first stem's track appears, or once Strip Silence has cut the
  // vocal), then retried: one track per stem under its own name, each playing its own stem, no
  // placement track, the user's two tracks as they were, and nothing to warn about.
  enum class Kill { asTheFirstTrackAppears, afterStripSilence };
  void retryAfterAKill(Kill killed) {
    startOnTheUsersSession();
    ASSERT_NE(panel_, nullptr);
    const bool stripping = killed == Kill::afterStripSilence;
    const MultiTrackImportData data = retriedJob(stripping);
    send(3, data);
    if (stripping) {
      ASSERT_TRUE(untilPhase(3, "settingSessionMeter")) << stderrOf("helper.err");
    } else {
      const auto deadline = std::chrono::steady_clock::now() + kDeadline;
      bool appeared = false;
      while (!appeared && std::chrono::steady_clock::now() < deadline) {
        const std::vector<std::string> names = trackNames();
        appeared =
            std::any_of(names.begin(), names.end(), [](const std::string& name) { return name.starts_with("Kick In"); });
        if (!appeared) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      ASSERT_TRUE(appeared) << stderrOf("helper.err");
    }
    ASSERT_NO_FATAL_FAILURE(killHelperDuring(3));
    const std::vector<std::string> left = trackNames();

    startHelper();
    ASSERT_NE(panel_, nullptr);
    send(4, data);
    const ImportRun run = answerOf(4);
    ASSERT_EQ(run.answer, "result") << stderrOf("helper.err");
    ASSERT_TRUE(run.outcome.has_value());
    EXPECT_EQ(run.outcome->requested, 4);
    EXPECT_EQ(run.outcome->applied, 4);
    EXPECT_THAT(run.outcome->warnings, IsEmpty());
    EXPECT_EQ(run.outcome->trackNames, (std::vector<std::string>{"Kick In", "Bass Amp", "Clean Gtr", "Lead Vox"}));

    EXPECT_THAT(trackNames(), ::testing::UnorderedElementsAre("Kick In", "Bass Amp", "Clean Gtr", "Lead Vox", "Click",
                                                              "Guide Vox"))
        << "the killed run left " << ::testing::PrintToString(left);
    for (const Retried& stem : kRetried) {
      expectOneClipOf(stem.name, stem.hertz, stripping && stem.name == "Lead Vox" ? 0.45 : 0.9);
    }
    if (stripping) {
      // The retry's own cut: the vocal's sounding second.
      const nlohmann::json vocal = clipsByTrack()["Lead Vox"].front();
      EXPECT_NEAR(vocal["start"].get<double>(), kRate / 2, kRate / 100);
      EXPECT_NEAR(vocal["length"].get<double>(), kRate, kRate / 50);
    }
    expectTheUsersTracksAsTheyWere();
  }

  void send(std::uint64_t requestId, const MultiTrackImportData& data) {
    PanelRunRequest request = importRequest("Stems");
    request.payload.data = data;
    panel_->send(commandFrame(Orvin2Command::runImport, requestId, request));
  }

  ImportRun answerOf(std::uint64_t requestId) {
    ImportRun run;
    while (const std::optional<PanelFrame> frame = panel_->next()) {
      if (frame->requestId != requestId || frame->opcode == PanelOpcode::state) continue;
      if (frame->opcode == PanelOpcode::progress) continue;
      run.answer = describe(*frame);
      if (frame->opcode == PanelOpcode::result) run.outcome = PanelCodec::decode<PanelOutcomeFrame>(frame->payload);
      return run;
    }
    ADD_FAILURE() << "the import was never answered; helper stderr: " << stderrOf("helper.err");
    return run;
  }

  // The names of the session's tracks, in order.
  std::vector<std::string> trackNames() {
    const nlohmann::json state = standIn_->state();
    std::vector<std::string> names;
    for (const auto& track : state["session"]["tracks"]) names.push_back(track["name"].get<std::string>());
    return names;
  }

  // Kills the helper while request `requestId` runs; fails when the request was answered first (the
  // job ended before the kill, so there was nothing to retry).
  void killHelperDuring(std::uint64_t requestId) {
    ASSERT_EQ(::kill(helper_->pid(), SIGKILL), 0);
    while (const std::optional<PanelFrame> frame = panel_->next()) {
      const bool answered = frame->opcode == PanelOpcode::result || frame->opcode == PanelOpcode::error;
      ASSERT_FALSE(frame->requestId == requestId && answered) << "the import ended before the helper was killed";
    }
    panel_.reset();
    helper_.reset();  // reaped
  }

  // The session's clips by the track they lie on.
  std::map<std::string, std::vector<nlohmann::json>> clipsByTrack() {
    const nlohmann::json state = standIn_->state();
    std::map<std::string, std::vector<nlohmann::json>> clips;
    for (const auto& clip : state["session"]["clips"]) {
      if (!clip.value("track", "").empty()) clips[clip["track"].get<std::string>()].push_back(clip);
    }
    return clips;
  }

  // The user's own two tracks as they were: "Click" empty, "Guide Vox" holding the user's clip of
  // the user's file, which is unchanged.
  void expectTheUsersTracksAsTheyWere() {
    const std::vector<std::string> names = trackNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "Click"), 1) << ::testing::PrintToString(names);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Guide Vox"), 1) << ::testing::PrintToString(names);
    auto clips = clipsByTrack();
    EXPECT_THAT(clips["Click"], IsEmpty());
    ASSERT_EQ(clips["Guide Vox"].size(), 1u);
    const nlohmann::json& guide = clips["Guide Vox"].front();
    EXPECT_EQ(guide["name"], "Guide Vox");
    EXPECT_EQ(guide["start"], kRate);
    EXPECT_EQ(guide["length"], 2 * kRate);
    EXPECT_EQ(guide.value("file", ""), guideFile().string());
    EXPECT_EQ(readFile(guideFile()), guide_) << "the user's recording is untouched";
  }

  // `track` holds one clip, which plays `hertz`: at least `share` of its file's energy (a stem that
  // sounds half its length holds half).
  void expectOneClipOf(const std::string& track, double hertz, double share = 0.9) {
    SCOPED_TRACE(track);
    auto clips = clipsByTrack();
    ASSERT_EQ(clips[track].size(), 1u) << ::testing::PrintToString(trackNames());
    EXPECT_GT(shareAt(clips[track].front().value("file", ""), hertz), share) << "the clip plays its own stem";
  }

  std::string guide_;
};

TEST_P(ImportRetryProcessTest, ARetryAfterTheHelperWasKilledMidImportLeavesOneTrackPerStemAndTheUsersTracksAsTheyWere) {
  retryAfterAKill(Kill::asTheFirstTrackAppears);
}

// Killed after Strip Silence cut the vocal's clip: the journal holds the track as the run left it,
// cut, so it is still the run's own to replace.
TEST_P(ImportRetryProcessTest, ARetryAfterTheHelperWasKilledOnceStripSilenceHadCutAClipLeavesOneTrackPerStem) {
  retryAfterAKill(Kill::afterStripSilence);
}

// Killed once the four stems' tracks are made and named: then the user renames "Bass Amp" and moves
// the clip of "Clean Gtr" a second on. Those two are the user's now: the retry keeps them, names its own
// tracks as ever, and says so; the two left as the dead run left them give way to the retry's.
TEST_P(ImportRetryProcessTest, ALeftOverTrackTheUserChangedIsKeptAndTheRetrysOutcomeSaysSo) {
  startOnTheUsersSession();
  ASSERT_NE(panel_, nullptr);
  const MultiTrackImportData data = retriedJob();
  send(3, data);
  ASSERT_TRUE(untilPhase(3, "applyingTrackHeight")) << stderrOf("helper.err");
  ASSERT_NO_FATAL_FAILURE(killHelperDuring(3));
  ASSERT_THAT(trackNames(), ::testing::IsSupersetOf({"Kick In", "Bass Amp", "Clean Gtr", "Lead Vox"}));

  // The user's changes, through the workstation's scripting port.
  auto transport = std::make_shared<varda::protools::GRPCChannelPTSLTransport>("127.0.0.1", standIn_->port());
  varda::protools::GRPCPTSLClient user("127.0.0.1", standIn_->port(), transport, "e2e",
                                       varda::protools::PTSLHeaderVersion::current);
  user.connect("Varda!", "Orvin e2e");
  user.renameTargetTrack("Bass Amp", "Bass Amp Keep");
  user.selectAllClipsOnTrack("Clean Gtr");
  user.cut();
  user.setTimelineSelection(std::to_string(kRate), std::to_string(kRate), std::to_string(kRate),
                           PTSLTimelineLocationType::samples);
  user.selectTracksByName({"Clean Gtr"}, varda::protools::PTSLSelectionMode::replace);
  user.paste();
  user.close();
  ASSERT_EQ(clipsByTrack()["Clean Gtr"].size(), 1u);
  ASSERT_EQ(clipsByTrack()["Clean Gtr"].front()["start"], kRate) << "the user moved the clip a second on";

  startHelper();
  ASSERT_NE(panel_, nullptr);
  send(4, data);
  const ImportRun run = answerOf(4);
  ASSERT_EQ(run.answer, "result") << stderrOf("helper.err");
  ASSERT_TRUE(run.outcome.has_value());
  EXPECT_EQ(run.outcome->applied, 4);
  EXPECT_THAT(run.outcome->warnings,
              ElementsAre("\u201CBass Amp Keep\u201D was left by an import that did not finish; the new track is "
                          "\u201CBass Amp\u201D.",
                          "\u201CClean Gtr\u201D was left by an import that did not finish; the new track is "
                          "\u201CClean Gtr 1\u201D."));
  EXPECT_EQ(run.outcome->trackNames, (std::vector<std::string>{"Kick In", "Bass Amp", "Clean Gtr 1", "Lead Vox"}));

  EXPECT_THAT(trackNames(), ::testing::UnorderedElementsAre("Kick In", "Bass Amp", "Bass Amp Keep", "Clean Gtr",
                                                            "Clean Gtr 1", "Lead Vox", "Click", "Guide Vox"));
  expectOneClipOf("Kick In", 110);
  expectOneClipOf("Bass Amp", 220);
  expectOneClipOf("Bass Amp Keep", 220);
  expectOneClipOf("Clean Gtr", 330);
  EXPECT_EQ(clipsByTrack()["Clean Gtr"].front()["start"], kRate) << "kept as the user left it";
  expectOneClipOf("Clean Gtr 1", 330);
  expectOneClipOf("Lead Vox", 440);
  expectTheUsersTracksAsTheyWere();
}

INSTANTIATE_TEST_SUITE_P(Hosts, ImportRetryProcessTest, ::testing::Values("2025.10.0", "2025.6.0"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = "Host" + info.param;
                           std::replace(name.begin(), name.end(), '.', '_');
                           return name;
                         });

INSTANTIATE_TEST_SUITE_P(Hosts, ImportProcessTest, ::testing::Values("2025.10.0", "2025.6.0"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = "Host" + info.param;
                           std::replace(name.begin(), name.end(), '.', '_');
                           return name;
                         });

}  // namespace
}  // namespace orvin2::e2e
